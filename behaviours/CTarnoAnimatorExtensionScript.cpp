/*
 * Drives a script object purely by building JavaScript source text and running it in the script
 * engine. The first usable frame creates the object and stores its index; after that each frame,
 * and each input event the object wants, becomes one call on that cache entry. While such code
 * runs, this behaviour is set as the control interface's event receiver, so that the registration
 * made by the script comes back to setWantedEvents; it is cleared straight afterwards. Events that
 * come before the index is set are ignored.
 */
#include "behaviours/CTarnoAnimatorExtensionScript.h"

#include "engine/ETarnoNodeTypes.h"
#include "engine/IQSControlInterface.h"
#include "engine/IScriptEngine.h"

#include <cstdio>
#include <string>

namespace irr
{
namespace scene
{

namespace
{

const c8* const ClassAttribute = "ScriptClass";
const c8* const PropertiesField = "Properties";

// Script codes of the mouse events the object's onMouseEvent gets.
enum EScriptMouseEvent
{
    ESME_MOVED = 0,
    ESME_WHEEL = 1,
    ESME_LEFT_UP = 2,
    ESME_LEFT_DOWN = 3,
    ESME_RIGHT_UP = 4,
    ESME_RIGHT_DOWN = 5
};

//! The script code of a mouse event, or -1 for the events scripts do not get.
s32 scriptMouseEvent(EMOUSE_INPUT_EVENT event)
{
    switch (event)
    {
    case EMIE_MOUSE_MOVED:
        return ESME_MOVED;
    case EMIE_MOUSE_WHEEL:
        return ESME_WHEEL;
    case EMIE_LMOUSE_LEFT_UP:
        return ESME_LEFT_UP;
    case EMIE_LMOUSE_PRESSED_DOWN:
        return ESME_LEFT_DOWN;
    case EMIE_RMOUSE_LEFT_UP:
        return ESME_RIGHT_UP;
    case EMIE_RMOUSE_PRESSED_DOWN:
        return ESME_RIGHT_DOWN;
    default:
        return -1;
    }
}

std::string printedFloat(f32 value)
{
    // The largest float prints as a sign, 39 digits, a point and six decimals, 47 characters in
    // all, so the text is not cut off.
    c8 text[64];
    std::snprintf(text, sizeof(text), "%0.6f", value);
    return text;
}

} // namespace

std::string CTarnoAnimatorExtensionScript::objectPrefix() const
{
    return "_qstScriptCache[" + std::to_string(ObjectIndex) + "].";
}

void CTarnoAnimatorExtensionScript::createScriptObject(IScriptEngine* engine,
                                                       IQSControlInterface* control,
                                                       ISceneNode* node)
{
    // The index is taken before any code runs, so a constructor that throws is not tried again in
    // the next frame.
    ObjectIndex = engine->getNextUniqueId();
    // Has to be known before the registration code below runs, because setWantedEvents reads it.
    OnCamera = node && node->getType() == ESCENE_NODE_TYPE(ETNT_CAMERA);
    const std::string prefix = objectPrefix();
    const std::string index = std::to_string(ObjectIndex);
    // Whichever behaviour comes first creates the two shared arrays. With index 7 and a class
    // named Door, the last statement reads _qstScriptCache[7] = new Door();
    engine->executeCode(
        ("if (typeof _qstScriptCache == 'undefined') _qstScriptCache = new Array(); "
         "if (typeof _qstScriptErrors == 'undefined') _qstScriptErrors = new Array(); "
         "_qstScriptCache[" +
         index + "] = new " + ClassName.c_str() + "();")
            .c_str());
    // Run apart from the creation and with errors swallowed, so a failing assignment still leaves
    // an object to register and animate.
    engine->executeCode(("try {" +
                         std::string(Properties.assignmentCode(prefix.c_str(), control).c_str()) +
                         "} catch(e) {}")
                            .c_str());
    // If the constructor threw, the cache entry is undefined, looking up a handler on it throws as
    // well, and no events are asked for.
    engine->executeCode(("try { qstRegisterBehaviorEventReceiver(typeof " + prefix +
                         "onMouseEvent != 'undefined', typeof " + prefix +
                         "onKeyEvent != 'undefined'); } catch(e) {}")
                            .c_str());
}

void CTarnoAnimatorExtensionScript::animateNode(ISceneNode* node, u32 timeMs)
{
    if (!SceneManager || isEditor() || ClassName.empty())
        return;
    IQSControlInterface* control = IQSControlInterface::fromServices();
    if (!control)
        return;
    control->setBehaviorEventReceiver(this);
    if (IScriptEngine* engine = control->getScriptEngine())
    {
        if (ObjectIndex == -1)
            createScriptObject(engine, control, node);
        // An object that throws every frame is reported once for each new message: the
        // message is kept per object until a call succeeds again.
        const std::string error = "_qstScriptErrors[" + std::to_string(ObjectIndex) + "]";
        const std::string call = objectPrefix() + "onAnimate(qstGetSceneNodeFromId(" +
                                 std::to_string(node ? node->getID() : -1) + "), " +
                                 std::to_string(timeMs) + ");";
        // The error's text is compared because separately thrown error objects are never equal to
        // each other. A repeated message is swallowed here, while a new one is thrown on to the
        // engine.
        engine->executeCode(("try { " + call + " " + error +
                             " = undefined; } catch (e) { if (String(e) !== " + error + ") { " +
                             error + " = String(e); throw e; } }")
                                .c_str(),
                            ClassName.c_str());
    }
    control->setBehaviorEventReceiver(nullptr);
}

void CTarnoAnimatorExtensionScript::runEventCode(const std::string& call)
{
    if (ObjectIndex == -1)
        return;
    IQSControlInterface* control = IQSControlInterface::fromServices();
    IScriptEngine* engine = control ? control->getScriptEngine() : nullptr;
    if (!engine)
        return;
    control->setBehaviorEventReceiver(this);
    // There is no try block as there is around onAnimate, so an exception in a handler leaves the
    // code each time it happens.
    engine->executeCode((objectPrefix() + call).c_str(), ClassName.c_str());
    control->setBehaviorEventReceiver(nullptr);
}

bool CTarnoAnimatorExtensionScript::OnEvent(const SEvent& event)
{
    if (event.EventType == EET_MOUSE_INPUT_EVENT && WantsMouseEvents)
    {
        const s32 code = scriptMouseEvent(event.MouseInput.Event);
        // A wheel movement of -1 becomes onMouseEvent(1,-1.000000); the other events pass zero as
        // the second argument.
        if (code != -1)
            runEventCode("onMouseEvent(" + std::to_string(code) + "," +
                         printedFloat(code == ESME_WHEEL ? event.MouseInput.Wheel : 0.f) + ");");
    }
    else if (event.EventType == EET_KEY_INPUT_EVENT && WantsKeyEvents)
        runEventCode("onKeyEvent(" + std::to_string(s32(event.KeyInput.Key)) + ", " +
                     (event.KeyInput.PressedDown ? "true" : "false") + ");");
    return false;
}

void CTarnoAnimatorExtensionScript::setWantedEvents(bool mouseEvents, bool keyEvents)
{
    WantsMouseEvents = mouseEvents;
    WantsKeyEvents = keyEvents;
    // Registration happens even when neither kind is wanted; isEventReceiverEnabled then answers
    // false.
    if (!OnCamera)
        registerEventReceiver();
}

void CTarnoAnimatorExtensionScript::serializeAttributes(
    io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
    CTarnoBehaviourBase::serializeAttributes(out, options);
    Properties.serializeAttributes(out, SceneManager);
}

void CTarnoAnimatorExtensionScript::deserializeAttributes(io::IAttributes* in,
                                                          io::SAttributeReadWriteOptions* options)
{
    CTarnoBehaviourBase::deserializeAttributes(in, options);
    Properties.deserializeAttributes(in, SceneManager);
}

void CTarnoAnimatorExtensionScript::visitFields(IQSRecordVisitor& visitor)
{
    visitor.visitString(ClassAttribute, ClassName);
    // The reserved field has no name, so its place between the class name and the properties has
    // to be kept.
    visitor.visitReserved();
    visitor.visitArray(PropertiesField, Properties);
}

} // namespace scene
} // namespace irr
