/*
 * Feeds shader constants at draw time: the matrices are set first, from the driver's current
 * transforms, and then the script function is called with the material's user data. The player
 * host holds the services only while that function runs.
 */
#include "scripting/CScriptShaderCallback.h"

#include "engine/IQSControlInterface.h"
#include "engine/IQSPlayerScriptHost.h"
#include "engine/IScriptEngine.h"

namespace irr
{
namespace
{

void setMatrix(video::IMaterialRendererServices* services, const c8* name,
               const core::matrix4& matrix)
{
    services->setVertexShaderConstant(name, matrix.pointer(), 16);
}

} // namespace

void CScriptShaderCallback::OnSetConstants(video::IMaterialRendererServices* services, s32 userData)
{
    video::IVideoDriver* driver = services->getVideoDriver();
    const core::matrix4& world = driver->getTransform(video::ETS_WORLD);
    core::matrix4 inverseWorld = world;
    // A world matrix without an inverse, such as one scaled to zero on an axis, is passed on
    // uninverted.
    if (!inverseWorld.makeInverse())
        inverseWorld = world;
    setMatrix(services, "mInvWorld", inverseWorld);
    // Matrices apply from right to left: world, then view, then projection.
    setMatrix(services, "mWorldViewProj",
              driver->getTransform(video::ETS_PROJECTION) * driver->getTransform(video::ETS_VIEW) *
                  world);
    setMatrix(services, "mTransWorld", world.getTransposed());

    IQSPlayerScriptHost* host = IQSPlayerScriptHost::fromServices();
    IQSControlInterface* control = IQSControlInterface::fromServices();
    IScriptEngine* engine = control ? control->getScriptEngine() : nullptr;
    if (userData == NoScriptCallback || !host || !engine)
        return;
    // The previous services are put back afterwards, even when the script fails, so a callback
    // inside another one does not end the outer one's access.
    video::IMaterialRendererServices* outer = host->getShaderServices();
    host->setShaderServices(services);
    engine->callFunction("qstCallShaderCallbackImpl", userData);
    host->setShaderServices(outer);
}

} // namespace irr
