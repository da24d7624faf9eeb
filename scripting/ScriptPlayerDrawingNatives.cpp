// 2D drawing and shader-material natives of the player.

#include "engine/IQSPlayerScriptHost.h"
#include "engine/IScriptEngine.h"
#include "scripting/CScriptNativeCall.h"
#include "scripting/CScriptShaderCallback.h"
#include "scripting/ScriptPlayerNativeHandlers.h"

namespace irr
{
namespace playernatives
{
namespace
{

//! Arguments of a drawing native: what to draw and the rectangle from (x1, y1) to (x2, y2).
const u32 DrawArgumentCount = 5;

//! The driver while scripts may draw (the frame functions are running) and the call has a
//! drawing's arguments, else null.
video::IVideoDriver* drawingDriver(const CScriptNativeCall& call)
{
    // The host is tested before it is asked for its state, so a call without a player ends here.
    // Outside the frame functions the drawing natives do nothing and log nothing.
    if (!call.getHost() || !call.getHost()->isRunningFrameEvents() || !call.getDevice() ||
        call.getCount() != DrawArgumentCount)
        return nullptr;
    return call.getDevice()->getVideoDriver();
}

// Argument 0 is the colour or texture name, so the corners start at 1. For example, 10, 20, 110,
// 70 after it gives a rectangle 100 wide and 50 high.
core::recti drawRectangle(const CScriptNativeCall& call)
{
    io::IAttributes* arguments = call.getArguments();
    return core::recti(arguments->getAttributeAsInt(1), arguments->getAttributeAsInt(2),
                       arguments->getAttributeAsInt(3), arguments->getAttributeAsInt(4));
}

// Shared body of the two texture natives, which differ only in whether the texture's alpha channel
// is used.
s32 drawTexture(IScriptEngine* engine, bool useAlpha)
{
    CScriptNativeCall call(engine);
    video::IVideoDriver* driver = drawingDriver(call);
    if (!driver)
        return 0;
    // The driver's texture cache keeps it loaded for the next frame.
    video::ITexture* texture =
        driver->getTexture(call.getArguments()->getAttributeAsString(0).c_str());
    if (!texture)
        return 0;
    // Irrlicht measures the source rectangle of a 2D image in the original size, even if the
    // driver resized the texture on loading. The whole image is therefore stretched to the target:
    // a 64 by 64 texture drawn to a 128 by 32 rectangle doubles in width and halves in height.
    const core::dimension2du size = texture->getOriginalSize();
    driver->draw2DImage(texture, drawRectangle(call),
                        core::recti(0, 0, s32(size.Width), s32(size.Height)), nullptr, nullptr,
                        useAlpha);
    return 0;
}

// Scripts pass these numbers as the first argument of setShaderConstant, so the values must stay
// as they are.
enum EShaderConstantType
{
    ESCT_VERTEX = 1,
    ESCT_PIXEL = 2
};

//! Shader type, name and four numbers.
const u32 ShaderConstantArgumentCount = 6;
// Vertex shader source, pixel shader source, base material and a number for the callback.
const u32 CreateMaterialArgumentCount = 4;

} // namespace

s32 drawColoredRectangle(IScriptEngine* engine)
{
    CScriptNativeCall call(engine);
    if (video::IVideoDriver* driver = drawingDriver(call))
        driver->draw2DRectangle(video::SColor(call.getColor(0)), drawRectangle(call));
    return 0;
}

s32 drawTextureRectangle(IScriptEngine* engine)
{
    return drawTexture(engine, false);
}

s32 drawTextureRectangleWithAlpha(IScriptEngine* engine)
{
    return drawTexture(engine, true);
}

// Compiles a shader material and returns its type number, or -1 when the driver has no programming
// services or Irrlicht rejects the shaders. It may be called outside the frame functions, since
// nothing is drawn.
s32 createMaterial(IScriptEngine* engine)
{
    CScriptNativeCall call(engine);
    if (call.getCount() != CreateMaterialArgumentCount)
    {
        call.log("Wrong amount of arguments for qstCreateMaterial().");
        return 0;
    }
    io::IAttributes* arguments = call.getArguments();
    const core::stringc vertexShader = arguments->getAttributeAsString(0);
    const core::stringc pixelShader = arguments->getAttributeAsString(1);
    // A negative base material becomes 0, Irrlicht's solid material.
    const s32 baseMaterial = core::max_(arguments->getAttributeAsInt(2), 0);
    video::IGPUProgrammingServices* gpu =
        call.getDevice() ? call.getDevice()->getVideoDriver()->getGPUProgrammingServices()
                         : nullptr;
    s32 material = -1;
    if (gpu)
    {
        CScriptShaderCallback* callback = new CScriptShaderCallback();
        // An empty source is passed as null, which tells Irrlicht that the material has no shader
        // for that stage. The last script argument goes in as user data, which Irrlicht hands back
        // to the callback when constants are set.
        material = gpu->addHighLevelShaderMaterial(
            vertexShader.empty() ? nullptr : vertexShader.c_str(), "main", video::EVST_VS_3_0,
            pixelShader.empty() ? nullptr : pixelShader.c_str(), "main", video::EPST_PS_3_0,
            callback, video::E_MATERIAL_TYPE(baseMaterial), arguments->getAttributeAsInt(3));
        // The material's renderer keeps its own reference.
        callback->drop();
    }
    engine->setReturnInt(material);
    return 0;
}

s32 setShaderConstant(IScriptEngine* engine)
{
    CScriptNativeCall call(engine);
    // The services are checked before the argument count, so a call at the wrong time gets the
    // message about timing even if its arguments are wrong as well.
    video::IMaterialRendererServices* services =
        call.getHost() ? call.getHost()->getShaderServices() : nullptr;
    if (!services)
    {
        call.log("Your can call qstSetShaderConstant() only during a shader callback.");
        return 0;
    }
    if (call.getCount() != ShaderConstantArgumentCount)
    {
        call.log("Wrong amount of arguments for qstSetShaderConstant().");
        return 0;
    }
    io::IAttributes* arguments = call.getArguments();
    const core::stringc name = arguments->getAttributeAsString(1);
    // Four numbers are sent on each call. For example, 2, "tint", 1, 0, 0, 1 sets the pixel shader
    // constant tint to (1, 0, 0, 1).
    const f32 values[4] = {arguments->getAttributeAsFloat(2), arguments->getAttributeAsFloat(3),
                           arguments->getAttributeAsFloat(4), arguments->getAttributeAsFloat(5)};
    switch (arguments->getAttributeAsInt(0))
    {
    case ESCT_VERTEX:
        services->setVertexShaderConstant(name.c_str(), values, 4);
        break;
    case ESCT_PIXEL:
        services->setPixelShaderConstant(name.c_str(), values, 4);
        break;
    // Another type number sets nothing and is only logged.
    default:
        call.log("Invalid shader type set for qstSetShaderConstant().");
    }
    return 0;
}

} // namespace playernatives
} // namespace irr
