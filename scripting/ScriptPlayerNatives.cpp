/*
 * Makes the player's handlers callable from scripts by pairing each with its script name and
 * passing the pairs to the engine one by one. Nothing of the player is used at this point; the
 * handlers look for it each time they are called, so registration does not depend on a running
 * player.
 */
#include "scripting/ScriptPlayerNatives.h"

#include "engine/IScriptEngine.h"
#include "scripting/ScriptPlayerNativeHandlers.h"

namespace irr
{

void registerPlayerScriptNatives(IScriptEngine* engine)
{
    using namespace playernatives;
    // The table lives only for this call, but the names in it are string literals and the handlers
    // are plain functions, so both outlast it.
    const struct
    {
        IScriptEngine::NativeHandler Handler;
        // The name scripts call, which need not follow the handler's: createMaterial is registered
        // as qstCreateMaterialImpl, and print has no prefix. Changing one breaks the scripts that
        // use it.
        const c8* Name;
    } natives[] = {
        {cloneSceneNode, "qstCloneSceneNode"},
        {registerBehaviorEventReceiver, "qstRegisterBehaviorEventReceiver"},
        {registerKeyDownEvent, "qstRegisterKeyDownEvent"},
        {registerKeyUpEvent, "qstRegisterKeyUpEvent"},
        {registerMouseDownEvent, "qstRegisterMouseDownEvent"},
        {registerMouseUpEvent, "qstRegisterMouseUpEvent"},
        {switchToScene, "qstSwitchToScene"},
        {getMousePosX, "qstGetMousePosX"},
        {getMousePosY, "qstGetMousePosY"},
        {getScreenWidth, "qstGetScreenWidth"},
        {getScreenHeight, "qstGetScreenHeight"},
        {invokeAction, "qstInvokeAction"},
        {drawColoredRectangle, "qstDrawColoredRectangle"},
        {drawTextureRectangle, "qstDrawTextureRectangle"},
        {drawTextureRectangleWithAlpha, "qstDrawTextureRectangleWithAlpha"},
        {endProgram, "qstEndProgram"},
        {setCloseOnEscapePressed, "qstSetCloseOnEscapePressed"},
        {setCursorVisible, "qstSetCursorVisible"},
        {setActiveCamera, "qstSetActiveCamera"},
        {getActiveCamera, "qstGetActiveCamera"},
        {get3DPosFrom2DPos, "qstGet3DPosFrom2DPos"},
        {get2DPosFrom3DPos, "qstGet2DPosFrom3DPos"},
        {getQuillstoneVariable, "qstGetQuillstoneVariable"},
        {setQuillstoneVariable, "qstSetQuillstoneVariable"},
        {doHTTPRequest, "qstDoHTTPRequestImpl"},
        {cancelHTTPRequest, "qstCancelHTTPRequest"},
        {createMaterial, "qstCreateMaterialImpl"},
        {setShaderConstant, "qstSetShaderConstant"},
        {setPhysicsVelocity, "qstSetPhysicsVelocity"},
        {aiCommand, "qstAICommand"},
        {print, "print"},
    };
    for (const auto& native : natives)
        engine->registerNative(native.Handler, native.Name);
}

} // namespace irr
