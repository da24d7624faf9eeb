/*
 * Runs the actions that steer the player's flow: executing script, making script objects,
 * reloading scenes, opening web pages and restarting behaviours. The fixture joins a real script
 * engine to a recording player interface and listens to the device's log, so script errors become
 * strings a test can compare. Actions are built without arguments and find the player through the
 * services object set up beforehand. The last test checks the stored byte layout of each action
 * and reads it back through the action factory.
 */
#include "actions/CQSActionExecuteJavaScript.h"
#include "actions/CQSActionExtensionScript.h"
#include "actions/CQSActionFactory.h"
#include "actions/CQSActionOpenWebpage.h"
#include "actions/CQSActionReloadScene.h"
#include "actions/CQSActionRestartBehaviors.h"
#include "engine/IQSControlInterface.h"
#include "record/CTarnoDeserializer.h"
#include "record/CTarnoSerializer.h"
#include "engine/ITarnoAnimatorExtras.h"
#include "platform/WebBrowser.h"
#include "record/ETarnoChunkTag.h"
#include "player/CVantorServices.h"
#include "scripting/CSpidermonkeyScriptEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace irr;

namespace
{

//! The player as these actions see it: a real script engine, recorded scene and web requests.
class CFlowControl : public IQSControlInterface
{
public:
    explicit CFlowControl(IScriptEngine* engine) : Engine(engine) {}
    void switchToScene(const c8*) override {}
    // Requests are recorded as text in call order, so one comparison covers which calls were made,
    // their arguments and their sequence.
    void reloadScene(const c8* name) override { Calls.push_back(std::string("reload ") + name); }
    void setActiveCamera(scene::ICameraSceneNode*) override {}
    IQSVariable* getVariable(const c8*, bool) override { return nullptr; }
    void onVariableChanged(IQSVariable*) override {}
    IScriptEngine* getScriptEngine() override { return Engine; }
    physics::IPhysicsSimulation* getPhysicsSimulation() override { return nullptr; }
    void storeOrLoadVariable(IQSVariable*, bool) override {}
    void setBehaviorEventReceiver(scene::ISceneNodeAnimator*) override {}
    s32 registerActionHandler(IQSActionHandler*) override { return -1; }
    video::IVideoStreamControl* getVideoStream(const c8*, bool, IQSActionHandler*) override
    {
        return nullptr;
    }
    net::INetworkSupport* getNetworkSupport() override { return nullptr; }
    void openWebPage(const c8* url) override { Calls.push_back(std::string("open ") + url); }

    // A bare pointer that takes no reference; a test may set it to null to play a player without
    // scripting.
    IScriptEngine* Engine;
    std::vector<std::string> Calls;
};

//! Counts its restarts into a shared log.
class CRestartCounter : public scene::ISceneNodeAnimator, public scene::ITarnoAnimatorExtras
{
public:
    // The log is held by reference, so counters sharing one vector also reveal the order in which
    // they were restarted. The vector must outlive any restart.
    CRestartCounter(const char* name, std::vector<std::string>& log) : Name(name), Log(log) {}
    void animateNode(scene::ISceneNode*, u32) override {}
    scene::ISceneNodeAnimator* createClone(scene::ISceneNode*, scene::ISceneManager*) override
    {
        return nullptr;
    }
    void restart() override { Log.push_back(Name); }
    std::string Name;
    std::vector<std::string>& Log;
};

class FlowActionsTest : public ::testing::Test, public IEventReceiver
{
protected:
    // The fixture becomes the event receiver before the script engine exists, so it hears what the
    // engine logs. Clearing Log comes last, so messages from the setup itself do not count in a
    // test's expected number of entries.
    void SetUp() override
    {
        Device = createDevice(video::EDT_NULL);
        Device->setEventReceiver(this);
        Smgr = Device->getSceneManager();
        Engine = new CSpidermonkeyScriptEngine(Device, nullptr, true, true, false);
        Control = new CFlowControl(Engine);
        Services = new vantor::CVantorServices(Device, nullptr);
        Services->setControlInterface(Control);
        Log.clear();
    }
    void TearDown() override
    {
        // The services go first because they were given Control, and Control goes before the
        // engine it points to. The receiver is then removed so that the device cannot send events
        // to the fixture while it shuts down.
        Services->drop();
        delete Control;
        Engine->drop();
        Device->setEventReceiver(nullptr);
        Device->drop();
    }
    // Returning true marks the log event as handled, which keeps Irrlicht from printing it too.
    // The text is copied into a string because the event just carries a pointer.
    bool OnEvent(const SEvent& event) override
    {
        if (event.EventType != EET_LOG_TEXT_EVENT)
            return false;
        Log.push_back(event.LogEvent.Text);
        return true;
    }

    //! The action's record body written and read back into a new action of its type.
    //! The action's record body written, and read back inside an action chunk as the
    //! document holds it, into a new action of its type.
    IQSAction* roundTrip(IQSAction& action, std::vector<u8>& bytes)
    {
        // The body is written twice: bare into bytes, so that callers can compare it without a
        // chunk header, and again inside a chunk for reading. The caller receives a new action and
        // must drop it.
        CTarnoSerializer writer;
        action.writeBody(writer);
        bytes = writer.data();
        CTarnoSerializer chunk;
        chunk.beginChunk(TAG_ACTION);
        action.writeBody(chunk);
        chunk.endChunk();
        // The memory file reads from this vector without owning it, so it has to live until the
        // file is dropped.
        std::vector<u8> stored = chunk.data();
        io::IReadFile* file = Device->getFileSystem()->createMemoryReadFile(
            stored.data(), s32(stored.size()), "body", false);
        CTarnoDeserializer reader(file, Device, nullptr);
        // The header must be consumed first, since readBody starts at the first field of the body.
        reader.readChunkHeader();
        IQSAction* copy = CQSActionFactory::create(action.getType(), SQSActionCreation{});
        copy->readBody(reader);
        file->drop();
        return copy;
    }

    IrrlichtDevice* Device = nullptr;
    scene::ISceneManager* Smgr = nullptr;
    CSpidermonkeyScriptEngine* Engine = nullptr;
    CFlowControl* Control = nullptr;
    vantor::CVantorServices* Services = nullptr;
    std::vector<std::string> Log;
};

TEST_F(FlowActionsTest, ExecuteJavaScriptRunsItsCodeWithoutANode)
{
    CQSActionExecuteJavaScript action;
    action.execute(nullptr, nullptr); // empty code: nothing, nothing logged
    // Counts its own runs in a global: the first run finds it undefined and makes 0 + 1 = 1, the
    // second makes 2. The value shows both that the code ran and that globals last between
    // executions.
    action.Code = "var ran = (typeof ran == 'undefined' ? 0 : ran) + 1;";
    action.execute(nullptr, nullptr);
    action.execute(Smgr->getRootSceneNode(), Smgr);
    // ran is a number, so ran.x is undefined and reading y from it throws; this is the single
    // entry expected in the log.
    action.Code = "ran.x.y;";
    action.execute(nullptr, nullptr);
    ASSERT_EQ(Log.size(), 1u);
    EXPECT_EQ(Log[0], "script:1:TypeError: ran.x is undefined");
    EXPECT_TRUE(Engine->executeCode("if (ran != 2) throw 'ran ' + ran;"));

    // The failing code is still set, so an unchanged log size means that nothing was executed.
    Control->Engine = nullptr; // a player without a script engine
    action.execute(nullptr, nullptr);
    EXPECT_EQ(Log.size(), 1u);
}

TEST_F(FlowActionsTest, ReloadAndOpenWebpageAskThePlayer)
{
    CQSActionReloadScene reload;
    // Scene is still empty here and no request may follow, which is why the expected calls hold
    // one reload and not two.
    reload.execute(nullptr, nullptr);
    reload.Scene = "Hall";
    reload.execute(nullptr, nullptr);
    CQSActionOpenWebpage open;
    // The semicolon and the $(x) must reach the player unchanged, neither escaped nor expanded.
    open.Url = "https://example.org/?a=1;b=$(x)";
    open.execute(nullptr, nullptr);
    EXPECT_EQ(Control->Calls,
              (std::vector<std::string>{"reload Hall", "open https://example.org/?a=1;b=$(x)"}));
}

TEST_F(FlowActionsTest, OnlyHttpAndHttpsAddressesCountAsWebPages)
{
    // The scheme is matched without regard to case and something must follow "://"; a blank in the
    // address does not matter. Empty and null strings count as no web page.
    const std::pair<const char*, bool> cases[] = {
        {"http://example.org", true},
        {"HTTPS://example.org/a b", true},
        {"http://", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"--help", false},
        {"", false},
        {nullptr, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::isWebUrl(c.first), c.second) << (c.first ? c.first : "null");
}

TEST_F(FlowActionsTest, RestartBehaviorsRestartsEveryBehaviourOfTheTarget)
{
    std::vector<std::string> restarted;
    scene::ISceneNode* node = Smgr->addEmptySceneNode(nullptr, 30);
    scene::ISceneNode* current = Smgr->addEmptySceneNode(nullptr, 31);
    for (const char* name : {"first", "second"})
    {
        auto* behaviour = new CRestartCounter(name, restarted);
        // The node takes its own reference, so the drop leaves it as owner. Behaviours are
        // restarted in the order in which they were added.
        node->addAnimator(behaviour);
        behaviour->drop();
    }
    // A behaviour of the engine's own, without the extra operations, is left alone.
    scene::ISceneNodeAnimator* stock = Smgr->createRotationAnimator(core::vector3df(0, 1, 0));
    node->addAnimator(stock);
    stock->drop();

    CQSActionRestartBehaviors action;
    action.Target.NodeId = 30;
    // A null current node stops the action even though its target is given by id and could be
    // found without one.
    action.execute(nullptr, Smgr); // no current node: nothing
    action.execute(current, Smgr);
    EXPECT_EQ(restarted, (std::vector<std::string>{"first", "second"}));

    // NodeId is still 30 while the flag is set. Had the id been used, the second execute with node
    // 31 would have restarted both behaviours again and left four entries.
    action.Target.UseCurrentNode = true;
    restarted.clear();
    action.execute(node, Smgr);
    action.execute(current, Smgr); // the current node has no behaviours
    EXPECT_EQ(restarted, (std::vector<std::string>{"first", "second"}));

    // The stored id is replaced even while UseCurrentNode keeps it from being used.
    action.replaceSceneNodeId(30, 77);
    EXPECT_EQ(action.Target.NodeId, 77);
}

TEST_F(FlowActionsTest, ExtensionScriptMakesAnObjectWithItsPropertiesAndCallsExecute)
{
    scene::ISceneNode* current = Smgr->addEmptySceneNode(nullptr, 31);
    // The constructor numbers its objects and execute publishes the object as lastDoor, so a later
    // script can inspect what the action built and which node it was passed.
    ASSERT_TRUE(Engine->executeCode(R"(
        var made = 0;
        function Door() { this.serial = ++made; }
        Door.prototype.execute = function(node) {
            this.sawNode = qstGetSceneNodeProperty(node, 'Id');
            lastDoor = this;
        };
    )"));
    CQSActionExtensionScript action;
    action.ClassName = "Door";
    scene::SExtensionScriptProperty speed;
    speed.Type = scene::SExtensionScriptProperty::EESPT_FLOAT;
    speed.Name = "speed";
    speed.FloatValue = 1.5f;
    action.Properties.add(speed);
    scene::SExtensionScriptProperty label;
    label.Type = scene::SExtensionScriptProperty::EESPT_STRING;
    label.Name = "label";
    label.StringValue = "say \"hi\"";
    action.Properties.add(label);

    // made must stay 0 here; the next two runs then bring both made and serial to 2.
    action.execute(nullptr, Smgr); // no current node: nothing
    action.execute(current, Smgr);
    action.execute(current, Smgr); // a new object each time
    EXPECT_TRUE(
        Engine->executeCode("if (lastDoor.serial != 2 || made != 2 || lastDoor.speed != 1.5 || "
                            "lastDoor.label != 'say \"hi\"' || lastDoor.sawNode != 31 || "
                            "_qstScriptTmp !== lastDoor) throw 'wrong';"));
    EXPECT_TRUE(Log.empty());

    // Each step fails on its own and is reported; the call names the class.
    action.ClassName = "Missing";
    // The temporary still holds the Door of the last run. A failed construction assigns nothing,
    // so without this reset the remaining steps would succeed on the old object and log no errors.
    Engine->executeCode("_qstScriptTmp = undefined;");
    action.execute(current, Smgr);
    // Three entries stand for three separate steps: construction, property assignment and the
    // execute call. The two properties share one entry, so they run as one piece of code. Log[0]
    // carries the name "script", while Log[2] carries the class name.
    ASSERT_EQ(Log.size(), 3u);
    EXPECT_EQ(Log[0], "script:1:ReferenceError: Missing is not defined");
    EXPECT_EQ(Log[2].rfind("Missing:1:TypeError: ", 0), 0u) << Log[2];

    action.ClassName = "";
    // An empty class name runs no step, so the log keeps its three entries.
    action.execute(current, Smgr);
    EXPECT_EQ(Log.size(), 3u);
}

TEST_F(FlowActionsTest, RecordsReadBackInTheirFieldOrder)
{
    // Overwritten by each roundTrip call; every block compares it with bytes written by hand, so a
    // swapped or resized field fails even if reading mirrors the same mistake.
    std::vector<u8> bytes;
    {
        CQSActionExecuteJavaScript action;
        action.Code = "a();";
        IQSAction* copy = roundTrip(action, bytes);
        CTarnoSerializer expected;
        expected.writeInt32(0);
        expected.writeString("a();");
        EXPECT_EQ(bytes, expected.data());
        EXPECT_EQ(static_cast<CQSActionExecuteJavaScript*>(copy)->Code, "a();");
        copy->drop();
    }
    {
        CQSActionReloadScene action;
        action.Scene = "Hall";
        IQSAction* copy = roundTrip(action, bytes);
        CTarnoSerializer expected;
        expected.writeInt32(0);
        expected.writeString("Hall");
        EXPECT_EQ(bytes, expected.data());
        EXPECT_EQ(static_cast<CQSActionReloadScene*>(copy)->Scene, "Hall");
        copy->drop();
    }
    {
        CQSActionOpenWebpage action;
        IQSAction* copy = roundTrip(action, bytes);
        CTarnoSerializer expected;
        expected.writeInt32(0);
        expected.writeString("http://");
        expected.writeString("_blank");
        EXPECT_EQ(bytes, expected.data());
        EXPECT_EQ(static_cast<CQSActionOpenWebpage*>(copy)->Target, "_blank");
        copy->drop();
    }
    {
        CQSActionExtensionScript action;
        action.ClassName = "Door";
        scene::SExtensionScriptProperty frame;
        frame.Type = scene::SExtensionScriptProperty::EESPT_SCENE_NODE;
        frame.Name = "frame";
        frame.IntValue = 12;
        action.Properties.add(frame);
        IQSAction* copy = roundTrip(action, bytes);
        // Here the class name precedes the zero, followed by the property count and then type,
        // name and value of each property.
        CTarnoSerializer expected;
        expected.writeString("Door");
        expected.writeInt32(0);
        expected.writeInt32(1);
        expected.writeInt32(frame.Type);
        expected.writeString("frame");
        expected.writeInt32(12);
        EXPECT_EQ(bytes, expected.data());
        // Changing the id in the copy must leave the source action at 12, which the last check of
        // this block confirms.
        copy->replaceSceneNodeId(12, 14);
        auto* read = static_cast<CQSActionExtensionScript*>(copy);
        EXPECT_EQ(read->ClassName, "Door");
        ASSERT_EQ(read->Properties.size(), 1u);
        EXPECT_EQ(read->Properties[0].IntValue, 14);
        EXPECT_EQ(action.Properties[0].IntValue, 12);
        copy->drop();
    }
    {
        CQSActionRestartBehaviors action;
        action.Target.NodeId = 12;
        action.Target.UseCurrentNode = true;
        IQSAction* copy = roundTrip(action, bytes);
        CTarnoSerializer expected;
        // The target comes first, its id as 32 bits and its flag as one byte, and the id is stored
        // even though the flag is set.
        expected.writeInt32(12);
        expected.writeBool8(true);
        expected.writeInt32(0);
        EXPECT_EQ(bytes, expected.data());
        EXPECT_EQ(static_cast<CQSActionRestartBehaviors*>(copy)->Target.NodeId, 12);
        EXPECT_TRUE(static_cast<CQSActionRestartBehaviors*>(copy)->Target.UseCurrentNode);
        copy->drop();
    }
}

} // namespace
