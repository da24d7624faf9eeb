/*
 * Posts mouse events to a scene on a null device and checks which click and mouse-over behaviours
 * run their actions. The action lists write to Log, so the tests compare its entries. A click
 * trigger registers with the scene manager while a frame is drawn, so frame() must come between
 * attaching it and the first click. The mouse-over behaviour instead polls a cursor as frames pass
 * and registers for no events.
 */
#include "EventTestFixture.h"

#include "behaviours/CTarnoAnimatorOnClick.h"
#include "behaviours/CTarnoAnimatorOnMouseMove.h"
#include "engine/ITarnoScreenRectangleNode.h"
#include "engine/CTarnoSceneManager.h"
#include "engine/ETarnoNodeTypes.h"

using namespace irr;
using namespace irr::scene;

namespace
{

class ClickTrigger : public EventTest
{
protected:
    //! A click trigger on node whose list logs name.
    CTarnoAnimatorOnClick* addClick(ISceneNode* node, const char* name, bool occlusion)
    {
        auto* click = attach(node, new CTarnoAnimatorOnClick(Smgr, nullptr));
        // With this set, another node of the world selector in front of the target stops the
        // click.
        click->NoClickWhenOccluded = occlusion;
        logInto(click->Action, name);
        return click;
    }

    //! A world selector over the nodes' own mesh selectors; the caller drops it.
    IMetaTriangleSelector* world(std::initializer_list<IMeshSceneNode*> nodes)
    {
        IMetaTriangleSelector* meta = Smgr->createMetaTriangleSelector();
        for (IMeshSceneNode* node : nodes)
        {
            ITriangleSelector* selector = Smgr->createTriangleSelector(node->getMesh(), node);
            node->setTriangleSelector(selector);
            meta->addTriangleSelector(selector);
            selector->drop();
        }
        return meta;
    }

    // The default point is the centre of the 640 x 480 window, where nodes on the z axis appear.
    // The trigger acts on the release of the button.
    void click(s32 x = 320, s32 y = 240) { post(mouse(EMIE_LMOUSE_LEFT_UP, x, y)); }
};

TEST_F(ClickTrigger, OcclusionByTheWorldDecidesWhetherAHiddenMeshIsClicked)
{
    struct SCase
    {
        bool Blocked;
        bool BoundingBoxOnly;
        bool Occlusion;
        bool Runs;
    };
    // Only a blocker together with the occlusion test stops the click; testing the bounding box
    // instead of the mesh changes nothing here.
    const SCase cases[] = {
        {true, false, true, false}, {true, false, false, true}, {false, false, true, true},
        {true, true, true, false},  {true, true, false, true},  {false, true, true, true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "blocked " << c.Blocked << " box " << c.BoundingBoxOnly
                                        << " occlusion " << c.Occlusion);
        Smgr->getRootSceneNode()->removeAll();
        Log.clear();
        CTarnoMeshSceneNode* target = addCube("target", core::vector3df(0, 0, 50));
        // At x = 40 the cube spans 35 to 45 and lies clear of the ray through the window centre.
        CTarnoMeshSceneNode* blocker =
            addCube("blocker", core::vector3df(c.Blocked ? 0.f : 40.f, 0, 20));
        CTarnoAnimatorOnClick* trigger = addClick(target, "click", c.Occlusion);
        trigger->BoundingBoxTestOnly = c.BoundingBoxOnly;
        IMetaTriangleSelector* meta = world({target, blocker});
        trigger->setWorldTriangleSelector(meta);
        meta->drop();
        frame();

        click();
        EXPECT_EQ(Log.size(), c.Runs ? 1u : 0u);
        click(5, 5);
        EXPECT_EQ(Log.size(), c.Runs ? 1u : 0u) << "a click beside the node";
    }
}

// With no selector on the node and no world set, the trigger builds one from the mesh and leaves
// it on the node.
TEST_F(ClickTrigger, MeshWithoutSelectorGetsOneFromItsMesh)
{
    CTarnoMeshSceneNode* target = addCube("target", core::vector3df(0, 0, 50));
    addClick(target, "click", true);
    frame();
    click();
    EXPECT_EQ(Log, std::vector<std::string>{"click target"});
    EXPECT_NE(target->getTriangleSelector(), nullptr);
}

TEST_F(ClickTrigger, RemovedOrHiddenNodeRunsNothing)
{
    CTarnoMeshSceneNode* kept = addCube("kept", core::vector3df(0, 0, 50));
    CTarnoAnimatorOnClick* trigger = addClick(kept, "kept", false);
    CTarnoMeshSceneNode* gone = addCube("gone", core::vector3df(0, 0, 60));
    addClick(gone, "gone", false);
    frame();

    // Both are used again after the node leaves the tree, so the test keeps them alive.
    trigger->grab();
    kept->grab();
    kept->remove(); // still referenced, no longer in the tree
    gone->remove(); // freed; its trigger stays registered
    click();
    EXPECT_TRUE(Log.empty());

    // Put back, the node registers its trigger again on its next frame.
    Smgr->getRootSceneNode()->addChild(kept);
    frame();
    kept->setVisible(false);
    click();
    EXPECT_TRUE(Log.empty()) << "an invisible node";
    kept->setVisible(true);
    click();
    EXPECT_EQ(Log, std::vector<std::string>{"kept kept"});

    // The node is visible and registered, so only the editor flag keeps this click from running.
    Smgr->getParameters()->setAttribute(IRR_SCENE_MANAGER_IS_EDITOR, true);
    click();
    EXPECT_EQ(Log.size(), 1u) << "while editing";
    kept->drop();
    trigger->drop();
}

TEST_F(ClickTrigger, ClearingTheSceneLetsTheHeldNodeGo)
{
    CTarnoMeshSceneNode* node = addCube("node", core::vector3df(0, 0, 50));
    CTarnoAnimatorOnClick* trigger = addClick(node, "click", false);
    frame();
    ASSERT_TRUE(trigger->isRegistered());
    // The test's own reference lets the count be read after the tree has let go: three before
    // clear(), one after.
    node->grab();
    const s32 held = node->getReferenceCount();
    Smgr->clear();
    EXPECT_EQ(held - node->getReferenceCount(), 2) << "the tree's and the trigger's references";
    EXPECT_EQ(node->getReferenceCount(), 1);
    node->drop();
}

// Both nodes lie under the cursor and occlusion is off, so neither blocks the other, and the order
// comes from registration rather than depth.
TEST_F(ClickTrigger, OverlappingTriggersFireInRegistrationOrder)
{
    // The back node comes first in the tree, so its trigger registers first.
    CTarnoMeshSceneNode* back = addCube("back", core::vector3df(0, 0, 60));
    CTarnoMeshSceneNode* front = addCube("front", core::vector3df(0, 0, 30));
    addClick(back, "first", false);
    addClick(front, "second", false);
    frame();
    post(mouse(EMIE_LMOUSE_PRESSED_DOWN));
    click();
    EXPECT_EQ(Log, (std::vector<std::string>{"first back", "second front"}));
}

// A 2D node that reports a fixed screen rectangle, or none when off screen.
class CScreenNode : public ISceneNode, public ITarnoScreenRectangleNode
{
public:
    // Passing the root as parent puts the node in the tree, so the test can drop its creation
    // reference.
    CScreenNode(ISceneManager* smgr, u32 type)
        : ISceneNode(smgr->getRootSceneNode(), smgr), Type(type)
    {
    }
    void render() override {}
    const core::aabbox3df& getBoundingBox() const override { return Box; }
    ESCENE_NODE_TYPE getType() const override { return static_cast<ESCENE_NODE_TYPE>(Type); }
    // The rectangle is filled in even when off screen; the return value alone says whether it
    // counts.
    bool getScreenRectangle(ICameraSceneNode*, core::recti& rectangle) override
    {
        rectangle = core::recti(100, 100, 200, 150);
        return OnScreen;
    }

    u32 Type;
    bool OnScreen = true;
    core::aabbox3df Box;
};

TEST_F(ClickTrigger, ScreenNodesAreHitInsideTheirRectangleEdgesIncluded)
{
    for (u32 type : {u32(ETNT_HOTSPOT), u32(ETNT_2D_OVERLAY), u32(ETNT_2D_MOBILE_INPUT)})
    {
        Log.clear();
        auto* node = new CScreenNode(Smgr, type);
        node->setName("2d");
        addClick(node, "click", true);
        node->drop();
        frame();
        // Both corners belong to the rectangle; the two points after them lie one pixel outside,
        // to the right and above.
        click(100, 100);
        click(200, 150);
        click(201, 150);
        click(150, 99);
        EXPECT_EQ(Log.size(), 2u);
        node->OnScreen = false;
        // This point is inside the rectangle, so only the false return prevents a hit.
        click(150, 120);
        EXPECT_EQ(Log.size(), 2u) << "off screen";
        node->remove();
    }
}

// A cursor that stays where the test puts it.
class CFakeCursor : public gui::ICursorControl
{
public:
    void setVisible(bool) override {}
    bool isVisible() const override { return true; }
    void setPosition(const core::position2d<f32>&) override {}
    void setPosition(f32, f32) override {}
    void setPosition(const core::position2d<s32>& position) override { Position = position; }
    void setPosition(s32 x, s32 y) override { Position = core::position2di(x, y); }
    const core::position2d<s32>& getPosition() override { return Position; }
    core::position2d<f32> getRelativePosition() override { return {}; }
    void setReferenceRect(core::rect<s32>*) override {}

    core::position2di Position{320, 240};
};

TEST_F(ClickTrigger, MouseOverFiresOnlyOnChangesAfterTheFirstCheck)
{
    // Each advanceFrame() moves the clock by 100 ms, so the checks do not depend on the machine's
    // speed; TearDown sets the step back to 0.
    CTarnoRealTime::setFixedStep(100);
    auto* cursor = new CFakeCursor;
    CTarnoMeshSceneNode* node = addCube("node", core::vector3df(0, 0, 50));
    frame(); // the camera's view is set up while drawing
    auto* over = attach(node, new CTarnoAnimatorOnMouseMove(Smgr, cursor));
    // The behaviour has to hold the cursor from here, since the test goes on moving it.
    cursor->drop();
    logInto(over->ActionOnEnterMouse, "enter");
    logInto(over->ActionOnLeaveMouse, "leave");

    // Already under the cursor at the start: nothing until it leaves and comes back.
    auto frames = [&](int count)
    {
        for (int i = 0; i < count; ++i)
        {
            CTarnoRealTime::advanceFrame();
            frame();
        }
    };
    frames(4); // checks at 100 and 400 ms
    EXPECT_TRUE(Log.empty());
    cursor->Position = core::position2di(5, 5);
    // These frames fall at 500 and 600 ms, no more than 200 after the check at 400; the one at 700
    // is the next to check.
    frames(2);
    EXPECT_TRUE(Log.empty()) << "checked at most every 200 ms ";
    frames(1);
    EXPECT_EQ(Log, std::vector<std::string>{"leave node"});
    cursor->Position = core::position2di(320, 240);
    // Frames at 800, 900 and 1000 ms; the check at 1000 follows the one at 700.
    frames(3);
    EXPECT_EQ(Log, (std::vector<std::string>{"leave node", "enter node"}));

    click();
    EXPECT_EQ(Log.size(), 2u) << "a click runs nothing";
    EXPECT_EQ(CTarnoSceneManager::from(Smgr)->getEventReceiverCount(), 0u);
}

} // namespace
