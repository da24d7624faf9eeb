// The natives the player registers, called from scripts in a headless player: normal calls,
// wrong argument counts and nodes that are not in the shown scene.

#include "player/CPlayer.h"

#include "actions/CQSActionHandler.h"
#include "behaviours/CTarnoAnimatorRigidPhysicsBody.h"
#include "engine/ETarnoBehaviourTypes.h"
#include "engine/IPhysicsBody.h"
#include "engine/INetworkSupport.h"
#include "engine/IScriptEngine.h"
#include "engine/ITarnoActorCommands.h"
#include "engine/ITarnoScriptEventReceiver.h"

#include "PlayerTestSupport.h"
#include "tests/support/CLoopbackHttpServer.h"

#include <chrono>

using namespace irr;

namespace
{

//! Runs nowhere: notes the node and scene manager it was asked to run on.
class CRecordingActions : public CQSActionHandler
{
public:
    // Only counts and remembers, so a test can tell whether a list was run and on which node.
    void execute(scene::ISceneNode* node, scene::ISceneManager* sceneManager) override
    {
        ++Runs;
        Node = node;
    }
    int Runs = 0;
    // Compared by address only, so no reference is taken.
    scene::ISceneNode* Node = nullptr;
};

//! A behaviour of a chosen type that does nothing when animated.
class CIdleBehaviour : public scene::ISceneNodeAnimator
{
public:
    explicit CIdleBehaviour(s32 type) : Type(type) {}
    void animateNode(scene::ISceneNode*, u32) override {}
    scene::ISceneNodeAnimator* createClone(scene::ISceneNode*, scene::ISceneManager*) override
    {
        return nullptr;
    }
    // The cast lets a behaviour report the ETBT_ values of engine/ETarnoBehaviourTypes.h through
    // the engine's own enum.
    scene::ESCENE_NODE_ANIMATOR_TYPE getType() const override
    {
        return scene::ESCENE_NODE_ANIMATOR_TYPE(Type);
    }
    s32 Type;
};

//! Stands in for the extension-script behaviour: keeps the wishes it was told.
class CScriptBehaviour : public CIdleBehaviour, public scene::ITarnoScriptEventReceiver
{
public:
    CScriptBehaviour() : CIdleBehaviour(scene::ETBT_EXTENSION_SCRIPT) {}
    // Each call replaces the text, such as "mouse,-" for (true, false). After a call that the
    // player ignores, the text of the last accepted one is therefore still there.
    void setWantedEvents(bool mouseEvents, bool keyEvents) override
    {
        Wishes = std::string(mouseEvents ? "mouse" : "-") + "," + (keyEvents ? "key" : "-");
    }
    // A value that setWantedEvents() cannot produce, as even (false, false) gives "-,-". It stands
    // for never having been called.
    std::string Wishes = "none";
};

//! Stands in for the game-AI behaviour: writes down the orders it gets.
class CActor : public CIdleBehaviour, public scene::ITarnoActorCommands
{
public:
    CActor() : CIdleBehaviour(scene::ETBT_GAME_AI) {}
    // The coordinates are cut to whole numbers, which keeps the expected texts free of decimals.
    void moveTo(scene::ISceneNode*, const core::vector3df& position) override
    {
        Orders += "moveto(" + std::to_string(int(position.X)) + "," +
                  std::to_string(int(position.Y)) + "," + std::to_string(int(position.Z)) + ")";
    }
    void attack(scene::ISceneNode*, scene::ISceneNode* target) override
    {
        // The name is read at once, so the target has to be a valid node here.
        Orders += std::string("attack(") + target->getName() + ")";
    }
    void cancel(scene::ISceneNode*) override { Orders += "cancel"; }
    // Orders are appended without a separator. Clear it before each call, or the orders of two
    // calls run together.
    std::string Orders;
};

// Keeps a headless player with a script engine and brings script values back to the test.
// evaluate() and nodeOf() run a snippet that calls the native "capture", which leaves its argument
// in the members they then return. Scripts find nodes by id: 12 is the crate that start() adds,
// and 99 is the node made by removedNode().
class PlayerScriptNativesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        start(makeDocument([](CTarnoDocument&, CTarno3DScene&) {}));
    }

    // Can be called again in a test to change the document. Scene and Crate then belong to the new
    // player, and node pointers taken from the old one must no longer be used.
    void start(const Bytes& document)
    {
        // The old player goes first because the new one uses the same executable and log paths.
        delete Player;
        const std::string exe = testFilePath("exe");
        writeBytes(exe, makeExecutable(document, nullDriverSettings()));
        LogPath = testFilePath("log.txt");
        SPlayerOptions options;
        options.LogPath = LogPath.c_str();
        // Lets a test call Player->run() and have control back after one frame.
        options.FrameLimit = 1;
        Player = new CPlayer(options, exe.c_str(), createEngineDevice);
        ASSERT_NE(Player->getScriptEngine(), nullptr);
        // Has to be set before a script can call capture(), which is static and reaches the
        // fixture only through this pointer.
        Current = this;
        Player->getScriptEngine()->registerNative(&PlayerScriptNativesTest::capture, "capture");
        Scene = Player->getActiveSceneManager();
        Crate = Scene->addEmptySceneNode(nullptr, 12);
        Crate->setName("crate");
        // Reads past whatever the start has logged, so the first newLog() in a test returns only
        // the lines of its own scripts.
        LogSeen = 0;
        newLog();
    }

    void TearDown() override
    {
        delete Player;
        Current = nullptr;
    }

    // Stores the first argument as text and, if it is a user pointer, as an address too. Script
    // nodes arrive as user pointers; a value of another type sets the address to null.
    static s32 capture(IScriptEngine* engine)
    {
        io::IAttributes* arguments = engine->getArguments();
        Current->Captured = arguments->getAttributeAsString(0).c_str();
        Current->CapturedPointer = arguments->getAttributeType(0) == io::EAT_USER_POINTER
                                       ? arguments->getAttributeAsUserPointer(0)
                                       : nullptr;
        // Released only after both members are filled. Captured holds its own copy of the text.
        arguments->drop();
        return 0;
    }

    bool run(const std::string& code)
    {
        return Player->getScriptEngine()->executeCode(code.c_str());
    }

    //! The text of a script expression.
    std::string evaluate(const std::string& expression)
    {
        // Stays in place if the expression throws before capture() is reached, so a script error
        // cannot pass for the result of an earlier call.
        Captured = "<failed>";
        // String() makes a readable text of values that are not strings: undefined becomes
        // "undefined" and the array [1, 2] becomes "1,2".
        run("capture(String(" + expression + "));");
        return Captured;
    }

    //! The node a script expression gives, or null.
    void* nodeOf(const std::string& expression)
    {
        CapturedPointer = nullptr;
        // Passed on without String(), as the node would otherwise arrive as text and its address
        // would be lost.
        run("capture(" + expression + ");");
        return CapturedPointer;
    }

    //! The log lines written since the last call.
    std::string newLog()
    {
        const std::string text = readText(LogPath);
        // If "a\n" was seen and the file now holds "a\nb\n", the text from position 2 on is
        // returned, "b\n". The min() matters when the log has become shorter: substr() throws for
        // a start beyond the end.
        const std::string fresh = text.substr(std::min(LogSeen, text.size()));
        LogSeen = text.size();
        return fresh;
    }

    //! A node that was in the scene and is no more, kept alive by the test.
    scene::ISceneNode* removedNode()
    {
        scene::ISceneNode* node = Scene->addEmptySceneNode(nullptr, 99);
        // Must come before remove(), which gives up the parent's reference and would otherwise
        // destroy the node.
        node->grab();
        node->remove();
        Removed.push_back(node);
        return node;
    }

    // The native is registered as a plain function without a place for context. One pointer is
    // enough, as the tests of a program run one after another.
    inline static PlayerScriptNativesTest* Current = nullptr;
    CPlayer* Player = nullptr;
    scene::ISceneManager* Scene = nullptr;
    scene::ISceneNode* Crate = nullptr;
    std::string LogPath;
    std::size_t LogSeen = 0;
    std::string Captured;
    void* CapturedPointer = nullptr;
    std::vector<scene::ISceneNode*> Removed;

public:
    // GoogleTest destroys the fixture after TearDown(), so the removed nodes stay valid until the
    // player and its script engine are gone.
    ~PlayerScriptNativesTest() override
    {
        for (scene::ISceneNode* node : Removed)
            node->drop();
    }
};

// Getters and setters called with a wrong number of arguments do nothing and give undefined.
// print() and qstEndProgram() differ: they ignore what is surplus and still do their work.
TEST_F(PlayerScriptNativesTest, ScreenCursorAndProgramEnd)
{
    const struct
    {
        const char* Expression;
        std::string Expected;
    } cases[] = {
        {"qstGetScreenWidth()", "640"},         {"qstGetScreenHeight()", "480"},
        {"qstGetScreenWidth(1)", "undefined"},  {"typeof qstGetMousePosX()", "number"},
        {"typeof qstGetMousePosY()", "number"}, {"qstGetMousePosY(1)", "undefined"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(evaluate(c.Expression), c.Expected) << c.Expression;

    gui::ICursorControl* cursor = Player->getDevice()->getCursorControl();
    run("qstSetCursorVisible(true);");
    EXPECT_TRUE(cursor->isVisible());
    run("qstSetCursorVisible(false);");
    EXPECT_FALSE(cursor->isVisible());
    run("qstSetCursorVisible();");
    EXPECT_FALSE(cursor->isVisible());

    run("print('hello', 'ignored'); print('hello');");
    EXPECT_EQ(newLog(), "hello\nhello\n");

    // Checked first, so that the false below can only come from qstEndProgram().
    EXPECT_TRUE(Player->getDevice()->run());
    run("qstEndProgram(1, 2, 3);");
    EXPECT_FALSE(Player->getDevice()->run());
}

// The script's setting decides both whether escape closes the player and whether the caption says
// so. Escape is sent three times, and only the last one, with the setting switched on, may stop
// the device.
TEST_F(PlayerScriptNativesTest, CloseOnEscapeFollowsTheScriptAndShowsInTheCaption)
{
    const std::string testing = " - Testing. Press ESCAPE to close";
    SEvent escape;
    escape.EventType = EET_KEY_INPUT_EVENT;
    escape.KeyInput.Key = KEY_ESCAPE;
    escape.KeyInput.PressedDown = true;

    run("qstSetCloseOnEscapePressed(true);");
    EXPECT_NE(std::string(Player->getLastCaption().c_str()).find(testing), std::string::npos);
    run("qstSetCloseOnEscapePressed(false);");
    EXPECT_EQ(std::string(Player->getLastCaption().c_str()).find(testing), std::string::npos);
    Player->OnEvent(escape);
    EXPECT_TRUE(Player->getDevice()->run());
    // The surplus argument makes the call void. The setting is still false from the call before,
    // so the next escape has no effect.
    run("qstSetCloseOnEscapePressed(true, 1);");
    Player->OnEvent(escape);
    EXPECT_TRUE(Player->getDevice()->run());
    run("qstSetCloseOnEscapePressed(true);");
    Player->OnEvent(escape);
    EXPECT_FALSE(Player->getDevice()->run());
}

// The wishes go to the behaviour named by setBehaviorEventReceiver(). Before that call there is
// nobody to tell, so the text stays "none". The cases depend on their order: the last two have a
// wrong argument count and must leave the "-,key" of the second.
TEST_F(PlayerScriptNativesTest, TheRunningScriptBehaviourLearnsWhichEventsItWants)
{
    CScriptBehaviour* behaviour = new CScriptBehaviour();
    run("qstRegisterBehaviorEventReceiver(true, false);");
    EXPECT_EQ(behaviour->Wishes, "none");
    Player->setBehaviorEventReceiver(behaviour);
    const std::pair<const char*, const char*> cases[] = {
        {"qstRegisterBehaviorEventReceiver(true, false)", "mouse,-"},
        {"qstRegisterBehaviorEventReceiver(false, true)", "-,key"},
        {"qstRegisterBehaviorEventReceiver(true)", "-,key"},
        {"qstRegisterBehaviorEventReceiver(true, true, true)", "-,key"},
    };
    for (const auto& c : cases)
    {
        run(c.first);
        EXPECT_EQ(behaviour->Wishes, c.second) << c.first;
    }
    // Taken back before the drop(), so the player no longer refers to the behaviour when the test
    // lets go of it.
    Player->setBehaviorEventReceiver(nullptr);
    behaviour->drop();
}

// The switch is visible in the scene manager as soon as the script is done, without a frame in
// between.
TEST_F(PlayerScriptNativesTest, CamerasAreSetAtOnceAndOnlyFromTheShownScene)
{
    scene::ICameraSceneNode* first = Scene->getActiveCamera();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(nodeOf("qstGetActiveCamera()"), first);
    EXPECT_EQ(evaluate("qstGetActiveCamera(1)"), "undefined");

    // Not made active on creation, and given the id 7 so that scripts can find it.
    scene::ICameraSceneNode* second = Scene->addCameraSceneNode(nullptr, {}, {}, 7, false);
    removedNode();
    run("var stale = qstGetSceneNodeFromId(99);");
    // In order: a node that is no camera, a node that was removed, a surplus argument, no argument
    // and a plain number. The first camera has to stay active through all of them.
    const char* ignored[] = {"qstSetActiveCamera(qstGetSceneNodeFromId(12))",
                             "qstSetActiveCamera(stale)",
                             "qstSetActiveCamera(qstGetSceneNodeFromId(7), 1)",
                             "qstSetActiveCamera()", "qstSetActiveCamera(5)"};
    for (const char* code : ignored)
    {
        run(code);
        EXPECT_EQ(Scene->getActiveCamera(), first) << code;
    }
    run("qstSetActiveCamera(qstGetSceneNodeFromId(7));");
    EXPECT_EQ(Scene->getActiveCamera(), second);
    EXPECT_EQ(nodeOf("qstGetActiveCamera()"), second);

    // Without an active camera the script still gets something of type object, and handing that
    // back must leave the scene without a camera.
    Scene->setActiveCamera(nullptr);
    run("var none = qstGetActiveCamera();");
    EXPECT_EQ(evaluate("typeof none"), "object");
    run("qstSetActiveCamera(none);");
    EXPECT_EQ(Scene->getActiveCamera(), nullptr);
    // Covers the whole test: the ignored calls above are silent too.
    EXPECT_EQ(newLog(), "");
}

TEST_F(PlayerScriptNativesTest, PositionsConvertThroughTheActiveCamera)
{
    // Becomes the active camera, as that is the default when the last argument is left out. It
    // sits at the origin and looks along the Z axis.
    scene::ICameraSceneNode* camera =
        Scene->addCameraSceneNode(nullptr, core::vector3df(0, 0, 0), core::vector3df(0, 0, 10));
    // No frame is drawn in this test, so the camera's share of one is done by hand. The position
    // has to be current before render() hands view and projection to the driver.
    camera->updateAbsolutePosition();
    camera->OnAnimate(0);
    camera->render();
    // The point lies on the line of sight and so lands in the middle of the 640 by 480 screen.
    EXPECT_EQ(evaluate("qstGet2DPosFrom3DPos(0, 0, 10)"), "(320, 240, 0)");
    EXPECT_EQ(evaluate("qstGet2DPosFrom3DPos(0, 0)"), "undefined");
    // A screen position has no depth, so the way back gives a point far out on the line of sight:
    // X and Y are close to 0, with a margin for rounding, and Z is large.
    run("var far = qstGet3DPosFrom2DPos(320, 240);");
    EXPECT_EQ(evaluate("Math.abs(far.x) < 0.01 && Math.abs(far.y) < 0.01 && far.z > 100"), "true");
    EXPECT_EQ(evaluate("qstGet3DPosFrom2DPos(320)"), "undefined");
}

// The clone joins the source's parent and brings copies of its children. Source and children keep
// their ids and the copies get others, so a lookup of 12 or 13 does not become ambiguous.
TEST_F(PlayerScriptNativesTest, ClonesGetFreshIdsAndKeepTheSourcesVisibility)
{
    scene::ISceneNode* parent = Scene->addEmptySceneNode(nullptr, 20);
    Crate->setParent(parent);
    // New nodes are visible, so only a hidden source can show that visibility is carried over.
    Crate->setVisible(false);
    Scene->addEmptySceneNode(Crate, 13)->setName("lid");
    removedNode();
    run("var copy = qstCloneSceneNode(qstGetSceneNodeFromId(12));");
    auto* clone = static_cast<scene::ISceneNode*>(nodeOf("copy"));
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone, Crate);
    EXPECT_EQ(clone->getParent(), parent);
    EXPECT_STREQ(clone->getName(), "crate");
    EXPECT_NE(clone->getID(), 12);
    EXPECT_FALSE(clone->isVisible());
    ASSERT_EQ(clone->getChildren().size(), 1u);
    EXPECT_STREQ((*clone->getChildren().begin())->getName(), "lid");
    EXPECT_NE((*clone->getChildren().begin())->getID(), 13);

    const char* ignored[] = {"qstCloneSceneNode()", "qstCloneSceneNode(qstGetSceneNodeFromId(99))",
                             "qstCloneSceneNode(qstGetSceneNodeFromId(12), 1)",
                             "qstCloneSceneNode(5)"};
    for (const char* code : ignored)
        EXPECT_EQ(evaluate(code), "undefined") << code;
    // The crate and its one clone: none of the ignored calls added a node.
    EXPECT_EQ(parent->getChildren().size(), 2u);
}

// Handles count from 0, so with one registered list both -1 and 1 are out of range and run
// nothing. Without a node, or with one that has left the scene, the list runs on the root node.
TEST_F(PlayerScriptNativesTest, ActionListsRunOnTheGivenNodeOrTheRoot)
{
    CRecordingActions* actions = new CRecordingActions();
    const s32 handle = Player->registerActionHandler(actions);
    // The scripts below have the handle 0 written into their code, so going on with another one
    // would be pointless.
    ASSERT_EQ(handle, 0);
    removedNode();
    run("var crate = qstGetSceneNodeFromId(12); var stale = qstGetSceneNodeFromId(99);");
    const struct
    {
        const char* Code;
        int Runs;
        scene::ISceneNode* Node;
    } cases[] = {
        {"qstInvokeAction()", 0, nullptr},
        {"qstInvokeAction(-1, crate)", 0, nullptr},
        {"qstInvokeAction(1, crate)", 0, nullptr},
        {"qstInvokeAction(0)", 1, Scene->getRootSceneNode()},
        {"qstInvokeAction(0, crate)", 1, Crate},
        {"qstInvokeAction(0, stale)", 1, Scene->getRootSceneNode()},
    };
    for (const auto& c : cases)
    {
        // Cleared for each case, so that an ignored call shows as no runs and a null node instead
        // of the values of the case before.
        actions->Runs = 0;
        actions->Node = nullptr;
        run(c.Code);
        EXPECT_EQ(actions->Runs, c.Runs) << c.Code;
        EXPECT_EQ(actions->Node, c.Node) << c.Code;
    }
    actions->drop();
}

// An order arrives only if the node is in the scene and carries a game-AI behaviour, which the
// enemy lacks. The command has to match exactly, so 'Cancel' is unknown, and 'moveto' and 'attack'
// need their target. The ignored calls leave Orders empty.
TEST_F(PlayerScriptNativesTest, GameCharactersTakeOrdersCaseSensitively)
{
    CActor* actor = new CActor();
    Crate->addAnimator(actor);
    // The crate holds its own reference from addAnimator(), so the actor can be read to the end of
    // the test.
    actor->drop();
    Scene->addEmptySceneNode(nullptr, 13)->setName("enemy");
    removedNode();
    run("var crate = qstGetSceneNodeFromId(12); var enemy = qstGetSceneNodeFromId(13);"
        "var stale = qstGetSceneNodeFromId(99);");
    const std::pair<const char*, const char*> cases[] = {
        {"qstAICommand(crate, 'cancel')", "cancel"},
        {"qstAICommand(crate, 'moveto', new vector3d(1, 2, 3))", "moveto(1,2,3)"},
        {"qstAICommand(crate, 'attack', enemy)", "attack(enemy)"},
        {"qstAICommand(crate, 'attack', stale)", ""},
        {"qstAICommand(crate, 'attack')", ""},
        {"qstAICommand(crate, 'moveto')", ""},
        {"qstAICommand(crate, 'Cancel')", ""},
        {"qstAICommand(crate, 'jump')", ""},
        {"qstAICommand(crate)", ""},
        {"qstAICommand(stale, 'cancel')", ""},
        {"qstAICommand(enemy, 'cancel')", ""},
    };
    for (const auto& c : cases)
    {
        actor->Orders.clear();
        run(c.first);
        EXPECT_EQ(actor->Orders, c.second) << c.first;
    }
}

// Numbers stay numbers and strings stay strings, while a boolean is kept as the text "true". The
// cases share one variable: the last two calls have a wrong argument count and must leave the
// value of the case before.
TEST_F(PlayerScriptNativesTest, VariablesKeepTheTypeTheScriptGave)
{
    const std::pair<const char*, const char*> cases[] = {
        {"qstSetQuillstoneVariable('v', 2.5)", "2.5 number"},
        {"qstSetQuillstoneVariable('v', 3)", "3 number"},
        {"qstSetQuillstoneVariable('v', 'x')", "x string"},
        {"qstSetQuillstoneVariable('v', true)", "true string"},
        {"qstSetQuillstoneVariable('v', 'kept', 1)", "true string"},
        {"qstSetQuillstoneVariable('v')", "true string"},
    };
    for (const auto& c : cases)
    {
        run(c.first);
        // Value and type are joined into one text because the value alone would not tell 3 from
        // '3': "3 number" against "3 string".
        EXPECT_EQ(evaluate("qstGetQuillstoneVariable('v') + ' ' + typeof "
                           "qstGetQuillstoneVariable('v')"),
                  c.second)
            << c.first;
    }
    // A variable that was never set reads as 0, not as undefined.
    EXPECT_EQ(evaluate("qstGetQuillstoneVariable('unknown')"), "0");
    EXPECT_EQ(evaluate("qstGetQuillstoneVariable('v', 1)"), "undefined");
}

// The second case has too few arguments but gets the same message as the first, so the check for a
// running callback comes before the argument count. The texts are compared whole, line break
// included.
TEST_F(PlayerScriptNativesTest, ShaderNativesOutsideACallbackSayWhy)
{
    const std::pair<const char*, const char*> cases[] = {
        {"qstSetShaderConstant(1, 'colour', 1, 2, 3, 4)",
         "Your can call qstSetShaderConstant() only during a shader callback.\n"},
        {"qstSetShaderConstant(1)",
         "Your can call qstSetShaderConstant() only during a shader callback.\n"},
        {"qstCreateMaterialImpl('', '')", "Wrong amount of arguments for qstCreateMaterial().\n"},
    };
    for (const auto& c : cases)
    {
        run(c.first);
        EXPECT_EQ(newLog(), c.second) << c.first;
    }
    // The null driver has no shader support.
    EXPECT_EQ(evaluate("qstCreateMaterial('', '', -1, null)"), "-1");
}

// A key function runs outside the drawing of a frame, so both draw calls must be ignored. Setting
// 'k' comes last in the function: reading 1 shows that it was called and got past the draw calls,
// which an empty log alone would not prove.
TEST_F(PlayerScriptNativesTest, DrawingOutsideTheFrameFunctionsDoesNothing)
{
    run("function onKey() { qstDrawColoredRectangle(0xffff0000, 0, 0, 10, 10); "
        "qstDrawTextureRectangle('missing.png', 0, 0, 10, 10); qstSetQuillstoneVariable('k', 1); }"
        "qstRegisterKeyDownEvent('onKey');");
    SEvent key;
    key.EventType = EET_KEY_INPUT_EVENT;
    key.KeyInput.Key = KEY_KEY_A;
    key.KeyInput.PressedDown = true;
    Player->OnEvent(key);
    EXPECT_EQ(evaluate("qstGetQuillstoneVariable('k')"), "1");
    EXPECT_EQ(newLog(), "");
}

TEST_F(PlayerScriptNativesTest, VelocityReachesTheNodesRigidBody)
{
    // Replaces the player made in SetUp(), so Scene and Crate may be used only after this call.
    start(makeDocument([](CTarnoDocument& d, CTarno3DScene&)
                       { d.getPublishSettings().TargetA.Flags |= 4; }));
    auto* rigid = new scene::CTarnoAnimatorRigidPhysicsBody(Scene, nullptr);
    Crate->addAnimator(rigid);
    rigid->drop();
    // Runs one frame, after which the behaviour is expected to have its body; the native needs it
    // to pass the velocity on.
    Player->run();
    ASSERT_NE(rigid->getBody(), nullptr);
    run("qstSetPhysicsVelocity(qstGetSceneNodeFromId(12), 1, 2, 3);");
    EXPECT_EQ(rigid->getBody()->getLinearVelocity(), core::vector3df(1, 2, 3));
    // One number short, so the call is ignored and the body keeps the velocity set before.
    run("qstSetPhysicsVelocity(qstGetSceneNodeFromId(12), 4, 5);");
    EXPECT_EQ(rigid->getBody()->getLinearVelocity(), core::vector3df(1, 2, 3));
}

// Sends five requests across two scene switches: two that are answered, one to a port where nobody
// listens, one without a function and one that is cancelled. Three calls of keep() are expected,
// including that of the request made in the second scene, which is no longer shown by then.
TEST_F(PlayerScriptNativesTest, RequestsReachTheirScriptFunctionsAndIdsOutliveScenes)
{
    start(makeDocument(
        [](CTarnoDocument& d, CTarno3DScene& s)
        {
            s.setName("first");
            // The second scene needs a scene manager of its own. Manager and scene are each
            // dropped once they are handed over, as the test needs no reference to them.
            scene::ISceneManager* manager = s.getSceneManager()->createNewSceneManager(false);
            CTarno3DScene* second = new CTarno3DScene(manager);
            manager->drop();
            second->setName("second");
            d.addScene(second);
            second->drop();
        }));
    CLoopbackHttpServer server;
    // The length is given because the text has a null byte inside: 2 + 1 + 5 = 8. Built from the
    // literal alone, the string would end after "hi".
    server.serve("/greeting", std::string("hi\0there", 8));
    const std::string url = server.url("/greeting");
    const std::string unreachable =
        "http://127.0.0.1:" + std::to_string(CLoopbackHttpServer::unusedPort()) + "/";
    // keep() notes the length and the body with its null byte replaced, as capture() passes text
    // on as a C string that would end there. The greeting becomes "8:hi_there".
    run("var got = [];"
        "function keep(body) { got.push(body.length + ':' + body.replace('\\0', '_')); }"
        "var ids = [qstDoHTTPRequest('" +
        url +
        "', keep)];"
        "qstSwitchToScene('second'); ids.push(qstDoHTTPRequest('" +
        unreachable +
        "', keep));"
        "qstSwitchToScene('first'); ids.push(qstDoHTTPRequest('" +
        url +
        "'));"
        "ids.push(qstDoHTTPRequest('" +
        url +
        "', keep)); qstCancelHTTPRequest(ids[3]);"
        "ids.push(qstDoHTTPRequest('" +
        url + "', keep));");
    // The numbering goes on through scene switches, and the request without a function and the
    // cancelled one use up an id as well.
    EXPECT_EQ(evaluate("ids"), "1,2,3,4,5");
    EXPECT_EQ(evaluate("qstDoHTTPRequestImpl('')"), "undefined");
    EXPECT_EQ(evaluate("qstDoHTTPRequestImpl()"), "undefined");
    EXPECT_EQ(evaluate("qstCancelHTTPRequest()"), "undefined");

    // Replies are delivered through update(), so it is called until three have come in. The time
    // limit turns a lost reply into a failed comparison instead of an endless loop.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (evaluate("got.length") != "3" && std::chrono::steady_clock::now() < end)
        Player->getNetworkSupport()->update();
    // Sorted because the replies may come in any order. The unreachable address still calls its
    // function, with an empty body, which gives "0:".
    EXPECT_EQ(evaluate("got.sort()"), "0:,8:hi_there,8:hi_there");
    // The prelude keeps the function of a cancelled request.
    EXPECT_EQ(evaluate("qstRegisteredHTTPCallbackArray.length"), "1");
}

} // namespace
