/*
 * Runs script-defined scene node behaviours in a real script engine and checks which script calls
 * they cause. The fixture loads a handful of script classes and attaches behaviours that name one
 * of them; animating a node then drives the script object, whose reports go through the native
 * `note` into `Notes`, while engine log lines land in `Log`. Natives receive nothing but the
 * engine, so they reach the running test through the file-level pointers `Control` and `Seen`,
 * which SetUp must fill before script code runs. The tests compare whole report lists, so an
 * extra, missing or reordered call fails as surely as a wrong value.
 */
#include "behaviours/CTarnoAnimatorExtensionScript.h"
#include "engine/CTarnoSceneManager.h"
#include "engine/IQSControlInterface.h"
#include "engine/ETarnoNodeTypes.h"
#include "engine/TarnoSceneManagers.h"
#include "nodes/CTarnoNodeFactory.h"
#include "player/CVantorServices.h"
#include "scripting/CSpidermonkeyScriptEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace irr;
using namespace irr::scene;

namespace
{

//! The player as script behaviours see it: a real script engine and the behaviour event
//! receiver it keeps while script code runs.
class CScriptControl : public IQSControlInterface
{
public:
    explicit CScriptControl(IScriptEngine* engine) : Engine(engine) {}
    void switchToScene(const c8*) override {}
    void reloadScene(const c8*) override {}
    void setActiveCamera(ICameraSceneNode*) override {}
    IQSVariable* getVariable(const c8*, bool) override { return nullptr; }
    void onVariableChanged(IQSVariable*) override {}
    IScriptEngine* getScriptEngine() override { return Engine; }
    physics::IPhysicsSimulation* getPhysicsSimulation() override { return nullptr; }
    void storeOrLoadVariable(IQSVariable*, bool) override {}
    // Remembers the behaviour on whose behalf script runs, which lets the native below know whom a
    // registration is for. A null pointer clears it again.
    void setBehaviorEventReceiver(ISceneNodeAnimator* behaviour) override { Receiver = behaviour; }
    s32 registerActionHandler(IQSActionHandler*) override { return -1; }
    video::IVideoStreamControl* getVideoStream(const c8*, bool, IQSActionHandler*) override
    {
        return nullptr;
    }
    net::INetworkSupport* getNetworkSupport() override { return nullptr; }

    // Held without a reference count. One test sets it to null to play a player without a script
    // engine; the fixture keeps its own pointer for the teardown.
    IScriptEngine* Engine;
    ISceneNodeAnimator* Receiver = nullptr;
};

// Reached by the natives, which are plain functions and cannot capture the fixture. Valid from
// SetUp to TearDown.
CScriptControl* Control = nullptr;

// The player's native as far as behaviours need it.
s32 registerBehaviorEventReceiver(IScriptEngine* engine)
{
    // The argument list comes with a reference that the native has to give back, hence the drop at
    // the end of both natives.
    io::IAttributes* arguments = engine->getArguments();
    // With no receiver set, or one that takes no script events, the cast gives null and the
    // registration is ignored.
    if (auto* receiver = dynamic_cast<ITarnoScriptEventReceiver*>(Control->Receiver))
        receiver->setWantedEvents(arguments->getAttributeAsBool(0),
                                  arguments->getAttributeAsBool(1));
    arguments->drop();
    return 0;
}

// Points at the Notes of the running fixture; SetUp redirects it before each test.
std::vector<std::string>* Seen = nullptr;

// note(text): what the script objects report.
s32 note(IScriptEngine* engine)
{
    io::IAttributes* arguments = engine->getArguments();
    Seen->push_back(arguments->getAttributeAsString(0).c_str());
    arguments->drop();
    return 0;
}

// Counter reports its node's name, its own count, the time and its tag, so one line shows which
// object ran and with which properties. Listener has event methods and Deaf has none, which is the
// difference the event tests rely on. Broken throws in every frame but the third and changes its
// message from frame 5 on.
const char* const Classes = R"(
function Counter() { this.count = 0; }
Counter.prototype.onAnimate = function(node, time) {
    ++this.count;
    note(qstGetSceneNodeProperty(node, 'Name') + ' ' + this.count + ' at ' + time + ' ' + this.tag);
};
function Listener() {}
Listener.prototype.onAnimate = function(node, time) {};
Listener.prototype.onMouseEvent = function(code, wheel) { note('mouse ' + code + ' ' + wheel); };
Listener.prototype.onKeyEvent = function(key, down) { note('key ' + key + ' ' + down); };
function Deaf() {}
Deaf.prototype.onAnimate = function(node, time) {};
function Broken() { this.frames = 0; }
Broken.prototype.onAnimate = function(node, time) {
    if (++this.frames == 3) return;
    throw new Error(this.frames < 5 ? 'first trouble' : 'other trouble');
};
)";

class ExtensionScriptBehaviour : public ::testing::Test, public IEventReceiver
{
protected:
    void SetUp() override
    {
        Device = createDevice(video::EDT_NULL);
        // Installed before the engine and the scene exist, so that log lines from their setup
        // reach Log too.
        Device->setEventReceiver(this);
        Services = new vantor::CVantorServices(Device, nullptr);
        Engine = new CSpidermonkeyScriptEngine(Device, nullptr, true, true, false);
        Control = new CScriptControl(Engine);
        Services->setControlInterface(Control);
        Seen = &Notes;
        Smgr = createTarnoSceneManager(Device);
        Engine->setSceneManager(Smgr);
        Engine->registerNative(registerBehaviorEventReceiver, "qstRegisterBehaviorEventReceiver");
        Engine->registerNative(note, "note");
        // The classes must be defined before a behaviour is first animated, since its ClassName is
        // looked up in the engine.
        ASSERT_TRUE(Engine->executeCode(Classes, "classes.js"));
    }
    void TearDown() override
    {
        // The engine lets go of the scene before the scene is released. The scene with its
        // behaviours goes before the control and the engine, so both still exist while behaviours
        // are destroyed. The device was created first and goes last.
        Engine->setSceneManager(nullptr);
        Smgr->drop();
        Services->setControlInterface(nullptr);
        delete Control;
        Control = nullptr;
        Engine->drop();
        Services->drop();
        Device->setEventReceiver(nullptr);
        Device->drop();
    }
    bool OnEvent(const SEvent& event) override
    {
        if (event.EventType == EET_LOG_TEXT_EVENT)
            Log.push_back(event.LogEvent.Text);
        // True marks a log line as handled, which keeps Irrlicht from printing it as well; other
        // events pass on unhandled.
        return event.EventType == EET_LOG_TEXT_EVENT;
    }

    //! A behaviour of the class on a new node of that name (the node holds it).
    CTarnoAnimatorExtensionScript* addBehaviour(const char* className, const char* nodeName,
                                                ISceneNode* node = nullptr)
    {
        if (!node)
            node = Smgr->addEmptySceneNode(nullptr, NextId++);
        node->setName(nodeName);
        auto* behaviour = new CTarnoAnimatorExtensionScript(Smgr, nullptr);
        behaviour->ClassName = className;
        // The property shows up in script as this.tag. It starts out equal to the node name, but
        // renaming the node later leaves it alone, which tells a clone's copied properties from
        // its own name.
        SExtensionScriptProperty tag;
        tag.Type = SExtensionScriptProperty::EESPT_STRING;
        tag.Name = "tag";
        tag.StringValue = nodeName;
        behaviour->Properties.add(tag);
        node->addAnimator(behaviour);
        // The node holds its own reference, so the returned pointer stays usable as long as the
        // node keeps the behaviour.
        behaviour->drop();
        return behaviour;
    }

    IrrlichtDevice* Device = nullptr;
    vantor::CVantorServices* Services = nullptr;
    CSpidermonkeyScriptEngine* Engine = nullptr;
    ISceneManager* Smgr = nullptr;
    s32 NextId = 1;
    std::vector<std::string> Notes;
    std::vector<std::string> Log;
};

TEST_F(ExtensionScriptBehaviour, EachBehaviourAndEachCloneHasItsOwnObject)
{
    CTarnoAnimatorExtensionScript* first = addBehaviour("Counter", "first");
    CTarnoAnimatorExtensionScript* second = addBehaviour("Counter", "second");
    ISceneNode* firstNode = Smgr->getSceneNodeFromName("first");
    firstNode->OnAnimate(100);
    firstNode->OnAnimate(120);
    Smgr->getSceneNodeFromName("second")->OnAnimate(120);
    // Indices follow the order in which the objects came into being: 0 for the first animated
    // behaviour, 1 for the second.
    EXPECT_EQ(first->getScriptObjectIndex(), 0);
    EXPECT_EQ(second->getScriptObjectIndex(), 1);

    // Cloned under the same parent, which holds it.
    ISceneNode* copy = firstNode->clone();
    copy->setID(NextId++);
    copy->setName("copy");
    // The original already counted to 2, so a clone sharing its object would report 3 here. The
    // expected line is "copy 1 at 140 first": a new count and the new node name, but the tag
    // copied from the original.
    copy->OnAnimate(140);
    firstNode->OnAnimate(140);
    const auto* cloned = static_cast<CTarnoAnimatorExtensionScript*>(*copy->getAnimators().begin());
    EXPECT_EQ(cloned->getScriptObjectIndex(), 2);
    EXPECT_EQ(Notes, (std::vector<std::string>{"first 1 at 100 first", "first 2 at 120 first",
                                               "second 1 at 120 second", "copy 1 at 140 first",
                                               "first 3 at 140 first"}));
    EXPECT_EQ(Control->Receiver, nullptr) << "the receiver is set only while script code runs";
    EXPECT_TRUE(Log.empty());
}

TEST_F(ExtensionScriptBehaviour, EventsReachOnlyObjectsThatAskForThem)
{
    CTarnoAnimatorExtensionScript* listener = addBehaviour("Listener", "listener");
    CTarnoAnimatorExtensionScript* deaf = addBehaviour("Deaf", "deaf");
    Smgr->getSceneNodeFromName("listener")->OnAnimate(10);
    Smgr->getSceneNodeFromName("deaf")->OnAnimate(10);
    EXPECT_TRUE(listener->isEventReceiverEnabled());
    EXPECT_FALSE(deaf->isEventReceiverEnabled());
    // Both join the scene's event receivers; the deaf one ignores what it gets.
    EXPECT_EQ(CTarnoSceneManager::from(Smgr)->getEventReceiverCount(), 2u);

    SEvent event{};
    event.EventType = EET_MOUSE_INPUT_EVENT;
    const EMOUSE_INPUT_EVENT mouse[] = {EMIE_LMOUSE_PRESSED_DOWN, EMIE_RMOUSE_PRESSED_DOWN,
                                        EMIE_LMOUSE_LEFT_UP,      EMIE_RMOUSE_LEFT_UP,
                                        EMIE_MOUSE_MOVED,         EMIE_MMOUSE_PRESSED_DOWN,
                                        EMIE_MOUSE_WHEEL};
    for (EMOUSE_INPUT_EVENT kind : mouse)
    {
        event.MouseInput.Event = kind;
        // The wheel value is filled in for every kind, and the expected notes show 0 for all but
        // the wheel event itself. Seven events give six notes: the middle button press reaches no
        // script method.
        event.MouseInput.Wheel = kind == EMIE_MOUSE_WHEEL ? -1.5f : 3.f;
        EXPECT_FALSE(Smgr->postEventFromUser(event));
    }
    event.EventType = EET_KEY_INPUT_EVENT;
    // KEY_KEY_W is key code 87, the number in the expected notes.
    event.KeyInput.Key = KEY_KEY_W;
    event.KeyInput.PressedDown = true;
    Smgr->postEventFromUser(event);
    event.KeyInput.PressedDown = false;
    Smgr->postEventFromUser(event);
    EXPECT_EQ(Notes, (std::vector<std::string>{"mouse 3 0", "mouse 5 0", "mouse 2 0", "mouse 4 0",
                                               "mouse 0 0", "mouse 1 -1.5", "key 87 true",
                                               "key 87 false"}));
    EXPECT_TRUE(Log.empty());
}

TEST_F(ExtensionScriptBehaviour, ABehaviourOnACameraGetsEventsThroughTheCameraOnly)
{
    // The creation record gives the parent, the scene manager, the id 50 and the position. The
    // parent holds the new camera, so the creator's reference can be dropped at once.
    STarnoNodeCreation creation{Smgr->getRootSceneNode(), Smgr, 50, core::vector3df(), nullptr};
    ISceneNode* camera = CTarnoNodeFactory::create(ETNT_CAMERA, creation);
    camera->drop();
    CTarnoAnimatorExtensionScript* listener = addBehaviour("Listener", "camera", camera);
    camera->OnAnimate(5);
    EXPECT_TRUE(listener->isEventReceiverEnabled());
    // A count of 0 means the scene would not deliver the event itself. The event is therefore
    // handed over through the camera, and the single note shows it arrives once.
    EXPECT_EQ(CTarnoSceneManager::from(Smgr)->getEventReceiverCount(), 0u);
    SEvent event{};
    event.EventType = EET_KEY_INPUT_EVENT;
    event.KeyInput.Key = KEY_KEY_W;
    event.KeyInput.PressedDown = true;
    EXPECT_FALSE(CTarnoBehaviourServices::forwardEventToBehaviours(camera, event));
    EXPECT_EQ(Notes, std::vector<std::string>{"key 87 true"});
}

TEST_F(ExtensionScriptBehaviour, AnObjectThatThrowsEveryFrameIsReportedOncePerMessage)
{
    addBehaviour("Broken", "broken");
    ISceneNode* node = Smgr->getSceneNodeFromName("broken");
    // The success in frame 3 ends the suppression, so the same message counts as new in frame 4.
    // That makes reports in frames 1, 4 and 5.
    for (u32 frame = 1; frame <= 7; ++frame)
        node->OnAnimate(frame * 20);
    // Frames 1, 2: first trouble (once); 3 succeeds; 4: first trouble again; 5-7: other.
    ASSERT_EQ(Log.size(), 3u);
    EXPECT_NE(Log[0].find("first trouble"), std::string::npos) << Log[0];
    EXPECT_NE(Log[1].find("first trouble"), std::string::npos) << Log[1];
    EXPECT_NE(Log[2].find("other trouble"), std::string::npos) << Log[2];
    // The message opens with the name under which SetUp loaded the script.
    EXPECT_EQ(Log[0].rfind("classes.js:", 0), 0u) << Log[0];
}

TEST_F(ExtensionScriptBehaviour, AMissingClassOrEngineDoesNothingButReport)
{
    addBehaviour("Nowhere", "lost");
    ISceneNode* node = Smgr->getSceneNodeFromName("lost");
    node->OnAnimate(10);
    node->OnAnimate(30);
    // Both lines come from the first frame; the second frame fails in the same way and adds
    // nothing.
    ASSERT_EQ(Log.size(), 2u) << "the object, then its first call";
    EXPECT_NE(Log[0].find("Nowhere is not defined"), std::string::npos) << Log[0];
    // The control now reports no engine. The behaviour has to cope with that in mid-life, after it
    // has already run, and must not log about it.
    Control->Engine = nullptr;
    node->OnAnimate(50);
    EXPECT_EQ(Log.size(), 2u);
}

} // namespace
