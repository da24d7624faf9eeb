// Input, screen and output natives of the player.

#include "engine/IQSPlayerScriptHost.h"
#include "engine/IScriptEngine.h"
#include "engine/ITarnoScriptEventReceiver.h"
#include "platform/Utf8.h"
#include "scripting/CScriptNativeCall.h"
#include "scripting/ScriptPlayerNativeHandlers.h"

namespace irr
{
namespace playernatives
{
namespace
{

// Common body of the four key and mouse registrations, which differ only in the handler slot. The
// script function is passed to the host by name, not as a function value, and arguments after the
// first are ignored.
s32 registerHandler(IScriptEngine* engine, IQSPlayerScriptHost::EScriptHandler handler)
{
    CScriptNativeCall call(engine);
    if (call.getHost() && call.getCount() >= 1)
        call.getHost()->setScriptHandlerName(handler,
                                             call.getArguments()->getAttributeAsString(0).c_str());
    return 0;
}

// Gives null without a device, so the caller needs only one check.
gui::ICursorControl* cursorOf(const CScriptNativeCall& call)
{
    IrrlichtDevice* device = call.getDevice();
    return device ? device->getCursorControl() : nullptr;
}

//! The cursor or screen size component the native returns, when it takes no arguments.
template <typename Read> s32 returnWithoutArguments(IScriptEngine* engine, Read read)
{
    // The device is tested here, so the read functions passed in may use it directly. A call with
    // arguments sets no return value at all, rather than returning 0.
    CScriptNativeCall call(engine);
    if (call.getCount() == 0 && call.getDevice())
        engine->setReturnInt(read(call.getDevice()));
    return 0;
}

} // namespace

s32 registerBehaviorEventReceiver(IScriptEngine* engine)
{
    CScriptNativeCall call(engine);
    if (!call.getHost() || call.getCount() != 2)
        return 0;
    // A cast of null gives null, so a missing receiver and one of another class are both passed
    // over silently. The two flags are handed on in the order the script gives them.
    if (auto* receiver = dynamic_cast<scene::ITarnoScriptEventReceiver*>(
            call.getHost()->getBehaviorEventReceiver()))
        receiver->setWantedEvents(call.getArguments()->getAttributeAsBool(0),
                                  call.getArguments()->getAttributeAsBool(1));
    return 0;
}

s32 registerKeyDownEvent(IScriptEngine* engine)
{
    return registerHandler(engine, IQSPlayerScriptHost::ESH_KEY_DOWN);
}

s32 registerKeyUpEvent(IScriptEngine* engine)
{
    return registerHandler(engine, IQSPlayerScriptHost::ESH_KEY_UP);
}

s32 registerMouseDownEvent(IScriptEngine* engine)
{
    return registerHandler(engine, IQSPlayerScriptHost::ESH_MOUSE_DOWN);
}

s32 registerMouseUpEvent(IScriptEngine* engine)
{
    return registerHandler(engine, IQSPlayerScriptHost::ESH_MOUSE_UP);
}

s32 getMousePosX(IScriptEngine* engine)
{
    // The position is in pixels, the same unit getScreenWidth and getScreenHeight return, so
    // scripts can compare them directly.
    return returnWithoutArguments(engine, [](IrrlichtDevice* device)
                                  { return device->getCursorControl()->getPosition().X; });
}

s32 getMousePosY(IScriptEngine* engine)
{
    return returnWithoutArguments(engine, [](IrrlichtDevice* device)
                                  { return device->getCursorControl()->getPosition().Y; });
}

s32 getScreenWidth(IScriptEngine* engine)
{
    // The size is asked of the driver on each call, so a script sees the current value after a
    // resize.
    return returnWithoutArguments(engine, [](IrrlichtDevice* device)
                                  { return s32(device->getVideoDriver()->getScreenSize().Width); });
}

s32 getScreenHeight(IScriptEngine* engine)
{
    return returnWithoutArguments(engine,
                                  [](IrrlichtDevice* device) {
                                      return s32(device->getVideoDriver()->getScreenSize().Height);
                                  });
}

// Needs neither the host nor the arguments, so it works on the engine's device directly. Closing
// the device makes Irrlicht's run() return false; the script itself carries on after this call,
// and the program ends when its main loop next checks.
s32 endProgram(IScriptEngine* engine)
{
    if (IrrlichtDevice* device = engine->getDevice())
        device->closeDevice();
    return 0;
}

s32 setCloseOnEscapePressed(IScriptEngine* engine)
{
    CScriptNativeCall call(engine);
    // Exactly one argument is required; a call without one changes nothing instead of counting as
    // false.
    if (call.getHost() && call.getCount() == 1)
        call.getHost()->setCloseOnEscapePressed(call.getArguments()->getAttributeAsBool(0));
    return 0;
}

s32 setCursorVisible(IScriptEngine* engine)
{
    CScriptNativeCall call(engine);
    if (gui::ICursorControl* cursor = cursorOf(call))
        if (call.getCount() == 1)
            cursor->setVisible(call.getArguments()->getAttributeAsBool(0));
    return 0;
}

// Prints the first argument only; further ones are accepted and ignored.
s32 print(IScriptEngine* engine)
{
    CScriptNativeCall call(engine);
    if (call.getHost() && call.getCount() >= 1)
        call.getHost()->printToConsole(
            platform::decodeUtf8(call.getArguments()->getAttributeAsString(0).c_str()).c_str(),
            true);
    return 0;
}

} // namespace playernatives
} // namespace irr
