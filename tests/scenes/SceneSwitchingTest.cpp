/*
 * Runs a real CPlayer on a small two-scene document and checks what switching and reloading scenes
 * does to scene managers, cameras and nodes. Each test calls start(), which writes the document
 * into an executable file, opens it with the null driver and sends the log to a file. The tests
 * then drive the player by its public calls and compare the state it shows. Cursor visibility, the
 * Escape key, the behaviour event receiver, variables and action list handles are covered as well.
 */
#include "player/CPlayer.h"

#include "actions/CQSActionHandler.h"
#include "actions/CTarnoVariableStore.h"
#include "actions/IQSVariable.h"
#include "behaviours/CTarnoBehaviourFactory.h"
#include "behaviours/CTarnoBehaviourServices.h"
#include "engine/ETarnoBehaviourTypes.h"
#include "nodes/CTarnoCameraSceneNode.h"
#include "player/PlayerStateDump.h"

#include "../player/PlayerTestSupport.h"

#include <nlohmann/json.hpp>

using namespace irr;

namespace
{

//! Adds a camera node with that id (the start camera when start is set).
void addCamera(CTarnoScene& scene, s32 id, bool start, const core::vector3df& position)
{
    scene::ISceneManager* sceneManager = scene.getSceneManager();
    CTarnoCameraSceneNode* camera =
        new CTarnoCameraSceneNode(sceneManager->getRootSceneNode(), sceneManager, id, position);
    camera->setStartCamera(start);
    // The parent node given to the constructor holds its own reference, so the camera stays in the
    // scene after this drop.
    camera->drop();
}

//! Adds a second 3D scene named name to the document, with no nodes.
CTarno3DScene* addScene(CTarnoDocument& document, CTarnoScene& first, const c8* name)
{
    // The new manager shares the driver and file system of the first one. The false asks for an
    // empty manager instead of a copy of its nodes.
    scene::ISceneManager* sceneManager = first.getSceneManager()->createNewSceneManager(false);
    CTarno3DScene* scene = new CTarno3DScene(sceneManager);
    sceneManager->drop();
    scene->setName(name);
    document.addScene(scene);
    scene->drop();
    // The pointer remains valid after the drop because the document holds a reference. It is good
    // only as long as the document is.
    return scene;
}

//! "Hall" with a start camera (id 1) at (1, 2, 3) and "Yard" without nodes, whose default
//! camera stands at (7, 8, 9) looking at (0, 0, 50).
Bytes twoSceneDocument()
{
    // "Hall" is the scene makeDocument hands to the callback and has index 0. "Yard" is added
    // after it and gets index 1, which the tests rely on.
    return makeDocument(
        [](CTarnoDocument& d, CTarno3DScene& hall)
        {
            hall.setName("Hall");
            addCamera(hall, 1, true, core::vector3df(1, 2, 3));
            CTarno3DScene* yard = addScene(d, hall, "Yard");
            yard->DefaultCameraPosition = core::vector3df(7, 8, 9);
            yard->DefaultCameraTarget = core::vector3df(0, 0, 50);
        });
}

class SceneSwitchingTest : public ::testing::Test
{
protected:
    // Overwrites Player, so a test that starts several players has to delete the previous one
    // first.
    CPlayer* start(SPlayerOptions options = {}, const Bytes& document = twoSceneDocument())
    {
        const std::string exe = testFilePath("exe");
        writeBytes(exe, makeExecutable(document, nullDriverSettings()));
        LogPath = testFilePath("log.txt");
        // The options keep only a pointer into LogPath. The string is a member so that it outlives
        // the player.
        options.LogPath = LogPath.c_str();
        Player = new CPlayer(options, exe.c_str(), createEngineDevice);
        return Player;
    }
    // Tests that delete their player themselves set the pointer to null, which makes this delete
    // harmless.
    void TearDown() override { delete Player; }

    CTarnoScene* scene(s32 index) const { return Player->getDocument()->getScene(index); }
    scene::ICameraSceneNode* activeCamera() const
    {
        return Player->getActiveSceneManager()->getActiveCamera();
    }

    CPlayer* Player = nullptr;
    std::string LogPath;
};

TEST_F(SceneSwitchingTest, SwitchingToTheShownSceneKeepsItsEntryAndCamera)
{
    start();
    ASSERT_EQ(Player->getActiveScene(), scene(0));
    scene::ICameraSceneNode* camera = activeCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->getID(), 1);
    Player->switchToScene("Hall");
    // Switching to the scene already on show must not add a second entry or choose the camera
    // anew.
    EXPECT_EQ(Player->getInitializedScenes().getCount(), 1u);
    EXPECT_EQ(activeCamera(), camera);
}

TEST_F(SceneSwitchingTest, ReturningResumesNodesAndCamera)
{
    start();
    scene::ISceneManager* hall = Player->getActiveSceneManager();
    // Both changes exist only in the running scene, not in the document, so finding them again
    // later proves that the scene was kept and not read anew.
    hall->getSceneNodeFromId(1)->setPosition(core::vector3df(10, 0, 0));
    // The last argument makes this camera the active one in place of the start camera with id 1.
    scene::ICameraSceneNode* other = hall->addCameraSceneNode(nullptr, {}, {}, 5, true);

    Player->switchToScene("Yard");
    EXPECT_EQ(Player->getActiveScene(), scene(1));
    Player->switchToScene("Hall");
    EXPECT_EQ(Player->getActiveSceneManager(), hall);
    // Coming back must not fall back to the start camera: the camera that was active on leaving is
    // still active.
    EXPECT_EQ(activeCamera(), other);
    EXPECT_EQ(hall->getSceneNodeFromId(1)->getPosition(), core::vector3df(10, 0, 0));
    EXPECT_EQ(Player->getInitializedScenes().getCount(), 2u);
}

TEST_F(SceneSwitchingTest, SceneWithoutCameraGetsTheDefaultCamera)
{
    start();
    // "Yard" has no nodes, so the camera found here was added by the player from the scene's
    // default position and target.
    Player->switchToScene("Yard");
    scene::ICameraSceneNode* camera = activeCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_NE(dynamic_cast<CTarnoCameraSceneNode*>(camera), nullptr);
    EXPECT_EQ(camera->getID(), -1);
    EXPECT_EQ(camera->getParent(), Player->getActiveSceneManager()->getRootSceneNode());
    EXPECT_EQ(camera->getPosition(), core::vector3df(7, 8, 9));
    EXPECT_EQ(camera->getTarget(), core::vector3df(0, 0, 50));
    // The default camera takes input, although the document has no camera to say so.
    EXPECT_TRUE(camera->isInputReceiverEnabled());
}

TEST_F(SceneSwitchingTest, TheCursorHidesOnlyForAStartCameraThatLooksWithTheMouse)
{
    struct SCase
    {
        s32 Behaviour; // 0: none
        bool LookOnlyWhenMouseDown;
        bool Hidden;
    };
    // Only a behaviour that turns the view without a pressed button hides the cursor. With
    // LookOnlyWhenMouseDown set, or without a behaviour, it has to stay visible for clicking.
    const SCase cases[] = {{0, false, false},
                           {scene::ETBT_CAMERA_FPS, false, true},
                           {scene::ETBT_CAMERA_FPS, true, false},
                           {scene::ETBT_CAMERA_MODEL_VIEWER, false, true},
                           {scene::ETBT_CAMERA_MODEL_VIEWER, true, false}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.Behaviour << " " << c.LookOnlyWhenMouseDown);
        const Bytes document = makeDocument(
            [&](CTarnoDocument&, CTarno3DScene& hall)
            {
                addCamera(hall, 1, true, core::vector3df());
                if (!c.Behaviour)
                    return;
                scene::ISceneManager* smgr = hall.getSceneManager();
                scene::ISceneNodeAnimator* look =
                    scene::CTarnoBehaviourFactory::create(c.Behaviour, smgr, nullptr);
                // The option is set through the attributes, the same way for both behaviour types,
                // so the test needs no concrete class.
                io::IAttributes* attributes = smgr->getFileSystem()->createEmptyAttributes();
                attributes->addBool("LookOnlyWhenMouseDown", c.LookOnlyWhenMouseDown);
                look->deserializeAttributes(attributes);
                attributes->drop();
                smgr->getSceneNodeFromId(1)->addAnimator(look);
                look->drop();
            });
        start({}, document);
        EXPECT_EQ(!Player->getDevice()->getCursorControl()->isVisible(), c.Hidden);
        // The next case needs a fresh player. Clearing the pointer keeps TearDown from deleting
        // this one again.
        delete Player;
        Player = nullptr;
    }
}

TEST_F(SceneSwitchingTest, UnknownSceneIsReportedAndChangesNothing)
{
    start();
    scene::ISceneManager* shown = Player->getActiveSceneManager();
    // "hall" differs from "Hall" only in case, so this also shows that scene names are compared
    // exactly.
    for (const c8* name : {"hall", "Nowhere"})
        Player->switchToScene(name);
    Player->reloadScene("Nowhere");
    // A null name must leave the shown scene alone too.
    Player->switchToScene(nullptr);
    EXPECT_EQ(Player->getActiveSceneManager(), shown);
    // The log is read while the player is still running, so the messages must have reached the
    // file by now.
    const std::string log = readText(LogPath);
    EXPECT_NE(log.find("The scene does not exist: hall\n"), std::string::npos);
    EXPECT_NE(log.find("The scene does not exist: Nowhere\n"), std::string::npos);
}

TEST_F(SceneSwitchingTest, ReloadingTheShownSceneShowsTheReReadScene)
{
    start();
    // After the reload this pointer serves only for comparing addresses, as the old manager may be
    // gone.
    scene::ISceneManager* before = Player->getActiveSceneManager();
    before->getSceneNodeFromId(1)->setPosition(core::vector3df(10, 0, 0));
    Player->reloadScene("Hall");
    scene::ISceneManager* after = Player->getActiveSceneManager();
    EXPECT_NE(after, before);
    // The document's entry at index 0 has to hold the new manager, otherwise the player and the
    // document would show different scenes.
    EXPECT_EQ(after, scene(0)->getSceneManager());
    EXPECT_TRUE(scene::CTarnoBehaviourServices::isReloaded(after));
    // The moved camera is back at the (1, 2, 3) of the document, so the scene was really read
    // again.
    EXPECT_EQ(after->getSceneNodeFromId(1)->getPosition(), core::vector3df(1, 2, 3));
    EXPECT_EQ(activeCamera()->getID(), 1);
    // The entry of the old scene is replaced, not joined by a second one.
    EXPECT_EQ(Player->getInitializedScenes().getCount(), 1u);
}

TEST_F(SceneSwitchingTest, ReloadingAnotherSceneTakesEffectWhenItIsShown)
{
    start();
    Player->switchToScene("Yard");
    scene::ISceneManager* oldYard = Player->getActiveSceneManager();
    // Moves the default camera away from (7, 8, 9), so that a kept scene can be told from a newly
    // read one at the end.
    activeCamera()->setPosition(core::vector3df(0, 0, 0));
    Player->switchToScene("Hall");
    scene::ISceneManager* hall = Player->getActiveSceneManager();

    Player->reloadScene("Yard");
    EXPECT_EQ(Player->getActiveSceneManager(), hall);
    // Both scenes had been shown, which makes two entries. Reloading the hidden "Yard" removes its
    // entry, and the next switch to it sets it up from the start, with a new default camera.
    EXPECT_EQ(Player->getInitializedScenes().getCount(), 1u);
    Player->switchToScene("Yard");
    EXPECT_NE(Player->getActiveSceneManager(), oldYard);
    EXPECT_EQ(activeCamera()->getPosition(), core::vector3df(7, 8, 9));
}

TEST_F(SceneSwitchingTest, EscapeClosesOnlyInDebugMode)
{
    for (const bool debug : {false, true})
    {
        SCOPED_TRACE(debug);
        SPlayerOptions options;
        options.Debug = debug;
        start(options);
        SEvent escape{};
        escape.EventType = EET_KEY_INPUT_EVENT;
        escape.KeyInput.Key = KEY_ESCAPE;
        // The event is the release of the key, not the press.
        escape.KeyInput.PressedDown = false;
        // In debug mode the player consumes the event and closes the device, so run() returns
        // false. Otherwise the event is passed on and the device keeps running.
        EXPECT_EQ(Player->OnEvent(escape), debug);
        EXPECT_EQ(Player->getDevice()->run(), !debug);
        delete Player;
        Player = nullptr;
    }
}

//! A behaviour that only reports a type.
class CTypedBehaviour : public scene::ISceneNodeAnimator
{
public:
    explicit CTypedBehaviour(s32 type) : Type(type) {}
    void animateNode(scene::ISceneNode*, u32) override {}
    scene::ISceneNodeAnimator* createClone(scene::ISceneNode*, scene::ISceneManager*) override
    {
        return nullptr;
    }
    scene::ESCENE_NODE_ANIMATOR_TYPE getType() const override
    {
        return scene::ESCENE_NODE_ANIMATOR_TYPE(Type);
    }
    s32 Type;
};

TEST_F(SceneSwitchingTest, BehaviourEventReceiverAcceptsOnlyExtensionScripts)
{
    start();
    CTypedBehaviour* script = new CTypedBehaviour(117);
    CTypedBehaviour* timer = new CTypedBehaviour(111);
    Player->setBehaviorEventReceiver(script);
    EXPECT_EQ(Player->getBehaviorEventReceiver(), script);
    // A behaviour of another type is not merely refused: it also clears the receiver set before.
    Player->setBehaviorEventReceiver(timer);
    EXPECT_EQ(Player->getBehaviorEventReceiver(), nullptr);
    // The player let go of the script behaviour: ours is the last reference.
    EXPECT_EQ(script->getReferenceCount(), 1);
    script->drop();
    timer->drop();
}

TEST_F(SceneSwitchingTest, ControlInterfaceReachesThePlayerAndItsVariables)
{
    start();
    // The cast makes both sides the same interface type, since a base class pointer can have
    // another address than the player object.
    EXPECT_EQ(IQSControlInterface::fromServices(), static_cast<IQSControlInterface*>(Player));
    // With true the variable is created if it is absent; with false it is only looked up. A
    // variable that is returned carries a reference, which the caller has to drop.
    IQSVariable* score = Player->getVariable("Score", true);
    ASSERT_NE(score, nullptr);
    score->setValueAsInt(42);
    // The lookup ignores case and gives the same object, so there are two references to drop.
    IQSVariable* again = Player->getVariable("score", false);
    EXPECT_EQ(again, score);
    again->drop();
    score->drop();
    EXPECT_EQ(Player->getVariable("absent", false), nullptr);

    const nlohmann::json state = nlohmann::json::parse(describePlayerState(
        Player->getDocument(), Player->getActiveSceneManager(), Player->getVariables(), 0, 0));
    EXPECT_EQ(state["activeSceneName"], "Hall");
    EXPECT_EQ(state["camera"]["id"], 1);
    // Just one variable exists, so the failed lookup of "absent" did not create it. "Score" keeps
    // the spelling it was created with, and its int value is dumped as text.
    ASSERT_EQ(state["variables"].size(), 1u);
    EXPECT_EQ(state["variables"][0],
              (nlohmann::json{{"name", "Score"}, {"type", "int"}, {"value", "42"}}));
    EXPECT_TRUE(state["scenes"][0]["nodes"][0]["behaviours"].is_array());
}

TEST_F(SceneSwitchingTest, ActionListHandlesAreFirstMatchIndices)
{
    start();
    CQSActionHandler* first = new CQSActionHandler();
    CQSActionHandler* second = new CQSActionHandler();
    // A handle is the index of the first equal entry. Null is registered like a list and takes
    // index 2, which the second null then finds again.
    const struct
    {
        IQSActionHandler* List;
        s32 Handle;
    } cases[] = {{first, 0}, {second, 1}, {first, 0}, {nullptr, 2}, {nullptr, 2}, {second, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(Player->registerActionHandler(c.List), c.Handle);
    // The test holds one reference and the player one, although the list was registered twice.
    EXPECT_EQ(first->getReferenceCount(), 2); // the player keeps what it registered
    first->drop();
    second->drop();
}

} // namespace
