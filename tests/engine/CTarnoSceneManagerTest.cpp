/*
 * Checks the extended scene manager by what it draws. The fixture builds a manager on a null
 * device with a camera at the origin looking along positive z, and tests add recording nodes that
 * write to one shared log. After drawAll, the log is compared with the expected passes and names,
 * which covers pass order, culling, sorting and nested drawing. The light test builds its own
 * OpenGL device, because the null driver offers no dynamic lights.
 */
#include "engine/CTarnoSceneManager.h"

#include "engine/ETarnoNodeTypes.h"
#include "engine/ETarnoRenderPass.h"
#include "engine/ISceneDrawCallbacks.h"
#include "engine/ISceneNodeDeletionQueueClearCallback.h"
#include "engine/ITarnoAnimatorExtras.h"
#include "engine/TarnoSceneManagers.h"
#include "tests/engine/CRecordingSceneNode.h"

#include <gtest/gtest.h>

using namespace irr;
using namespace irr::scene;

namespace
{

//! A material renderer that reports transparency, so the null driver can tell the kinds apart.
class CTransparentRenderer : public video::IMaterialRenderer
{
public:
    bool isTransparent() const override { return true; }
};

class SceneManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Device = createDevice(video::EDT_NULL, core::dimension2du(640, 480));
        // Nothing here calls the device's run(), so the time stays at the value set.
        Device->getTimer()->setTime(1000);
        CTransparentRenderer* renderer = new CTransparentRenderer;
        // The driver hands back the index of the new renderer, which serves as a material type. It
        // holds its own reference, so ours is dropped below.
        TransparentType = static_cast<video::E_MATERIAL_TYPE>(
            Device->getVideoDriver()->addMaterialRenderer(renderer, "test_transparent"));
        renderer->drop();
        Smgr = createTarnoSceneManager(Device);
        Tarno = CTarnoSceneManager::from(Smgr);
        Camera =
            Smgr->addCameraSceneNode(nullptr, core::vector3df(0, 0, 0), core::vector3df(0, 0, 100));
    }

    void TearDown() override
    {
        // Tarno and Camera are borrowed pointers; only the manager and the device are owned here.
        Smgr->drop();
        Device->drop();
    }

    // The default position lies 50 in front of the camera, so a node passes culling unless a test
    // moves it.
    CRecordingSceneNode* addNode(const char* name, std::vector<E_SCENE_NODE_RENDER_PASS> passes,
                                 const core::vector3df& position = core::vector3df(0, 0, 50))
    {
        CRecordingSceneNode* node =
            new CRecordingSceneNode(Smgr->getRootSceneNode(), Smgr, name, passes, &Log);
        node->setPosition(position);
        // The root node holds the remaining reference, so the returned pointer stays valid while
        // the node is in the scene.
        node->drop();
        return node;
    }

    void drawFrame(u32 time)
    {
        Device->getTimer()->setTime(time);
        Smgr->drawAll();
    }

    // Filters the log by pass and keeps its order, so the result is the draw order within that
    // pass.
    std::vector<std::string> drawnNames(E_SCENE_NODE_RENDER_PASS pass) const
    {
        std::vector<std::string> names;
        for (const SRenderRecord& record : Log)
            if (record.Pass == pass)
                names.push_back(record.Node);
        return names;
    }

    IrrlichtDevice* Device = nullptr;
    ISceneManager* Smgr = nullptr;
    CTarnoSceneManager* Tarno = nullptr;
    ICameraSceneNode* Camera = nullptr;
    video::E_MATERIAL_TYPE TransparentType = video::EMT_SOLID;
    std::vector<SRenderRecord> Log;
};

} // namespace

TEST_F(SceneManagerTest, IsTheExtendedManagerWithItsOwnRoot)
{
    ASSERT_NE(Tarno, nullptr);
    ISceneNode* root = Smgr->getRootSceneNode();
    // The two values come from different enums, so both are cast to a plain number before
    // comparing.
    EXPECT_EQ(static_cast<u32>(root->getType()), static_cast<u32>(ETNT_SCENE_MANAGER_ROOT));
    EXPECT_EQ(root->getSceneManager(), Smgr);

    // Stock factories called on the wrapper parent their nodes to our root, so the nodes
    // report the wrapper as their manager and the lookups find them.
    IMeshSceneNode* cube = Smgr->addCubeSceneNode(10.f, nullptr, 42);
    EXPECT_EQ(cube->getParent(), root);
    EXPECT_EQ(cube->getSceneManager(), Smgr);
    cube->setName("cube");
    EXPECT_EQ(Smgr->getSceneNodeFromId(42), cube);
    EXPECT_EQ(Smgr->getSceneNodeFromName("cube"), cube);
    EXPECT_EQ(Smgr->getSceneNodeFromType(ESNT_CUBE), cube);
    EXPECT_EQ(Camera->getSceneManager(), Smgr);
    EXPECT_EQ(Smgr->getActiveCamera(), Camera);
    // The wrapped stock manager has to agree on the active camera with the wrapper.
    EXPECT_EQ(Tarno->getStockSceneManager()->getActiveCamera(), Camera);

    // Passing true clones the content. The new manager must hold its own copy of cube 42 that
    // reports the new manager, while the mesh cache is shared and the parameters are separate.
    ISceneManager* other = Smgr->createNewSceneManager(true);
    ASSERT_NE(CTarnoSceneManager::from(other), nullptr);
    ISceneNode* copy = other->getSceneNodeFromId(42);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, cube);
    EXPECT_EQ(copy->getSceneManager(), other);
    EXPECT_EQ(other->getMeshCache(), Smgr->getMeshCache());
    EXPECT_NE(other->getParameters(), Smgr->getParameters());
    other->drop();
}

TEST_F(SceneManagerTest, CollisionQueriesSearchOurRoot)
{
    IMeshSceneNode* cube = Smgr->addCubeSceneNode(10.f, nullptr, 7, core::vector3df(0, 0, 50));
    Smgr->drawAll();
    const core::line3df ray(core::vector3df(0, 0, 0), core::vector3df(0, 0, 100));
    // The cube spans 45 to 55 along z, so the ray from 0 to 100 passes through it.
    EXPECT_EQ(Smgr->getSceneCollisionManager()->getSceneNodeFromRayBB(ray), cube);
    EXPECT_EQ(Smgr->getSceneCollisionManager()->getSceneNodeFromCameraBB(Camera), cube);
}

TEST_F(SceneManagerTest, DrawsPassesInOrderWhateverTheRegistrationOrder)
{
    // Registered out of drawing order on purpose; if the manager followed registration, the
    // overlay would come first in the log.
    addNode("overlay", {ESNRP_OVERLAY});
    addNode("transparent", {ESNRP_TRANSPARENT});
    addNode("shadow", {ESNRP_SHADOW});
    addNode("solid", {ESNRP_SOLID});
    addNode("sky", {ESNRP_SKY_BOX});
    addNode("light", {ESNRP_LIGHT});
    addNode("camera", {ESNRP_CAMERA});
    addNode("pre", {ESNRP_PRE_RENDER});
    addNode("effect", {ESNRP_TRANSPARENT_EFFECT});

    // Outside a frame no pass is current, which is checked both before and after drawing.
    EXPECT_EQ(Smgr->getSceneNodeRenderPass(), ESNRP_NONE);
    Smgr->drawAll();
    EXPECT_EQ(Smgr->getSceneNodeRenderPass(), ESNRP_NONE);

    // The null driver has no dynamic lights, so the light pass draws none.
    const std::vector<SRenderRecord> expected = {{"pre", ESNRP_PRE_RENDER},
                                                 {"camera", ESNRP_CAMERA},
                                                 {"sky", ESNRP_SKY_BOX},
                                                 {"solid", ESNRP_SOLID},
                                                 {"shadow", ESNRP_SHADOW},
                                                 {"transparent", ESNRP_TRANSPARENT},
                                                 {"effect", ESNRP_TRANSPARENT_EFFECT},
                                                 {"overlay", ESNRP_OVERLAY}};
    EXPECT_EQ(Log, expected);
}

TEST_F(SceneManagerTest, CullsOnlyTheCulledPasses)
{
    // Behind the camera: the culled passes refuse it, the others take it.
    const core::vector3df behind(0, 0, -50);
    addNode("solid", {ESNRP_SOLID}, behind);
    addNode("transparent", {ESNRP_TRANSPARENT}, behind);
    addNode("automatic", {ESNRP_AUTOMATIC}, behind);
    addNode("overlay", {ESNRP_OVERLAY}, behind);
    addNode("pre", {ESNRP_PRE_RENDER}, behind);
    addNode("sky", {ESNRP_SKY_BOX}, behind);
    Smgr->drawAll();
    // The survivors appear in pass order, so the overlay comes last although it was registered
    // before the other two.
    const std::vector<SRenderRecord> expected = {
        {"pre", ESNRP_PRE_RENDER}, {"sky", ESNRP_SKY_BOX}, {"overlay", ESNRP_OVERLAY}};
    EXPECT_EQ(Log, expected);
}

TEST_F(SceneManagerTest, AutomaticPlacementFollowsMaterialTransparency)
{
    CRecordingSceneNode* solid = addNode("solid", {ESNRP_AUTOMATIC});
    solid->Materials.push_back(video::SMaterial());
    CRecordingSceneNode* mixed = addNode("mixed", {ESNRP_AUTOMATIC});
    mixed->Materials.push_back(video::SMaterial());
    mixed->Materials.push_back(video::SMaterial());
    // One transparent material out of two is enough to move the whole node to the transparent
    // pass.
    mixed->Materials[1].MaterialType = TransparentType;
    // A node without materials has nothing transparent and belongs in the solid pass.
    addNode("none", {ESNRP_AUTOMATIC});

    Smgr->drawAll();
    EXPECT_EQ(drawnNames(ESNRP_SOLID), (std::vector<std::string>{"solid", "none"}));
    EXPECT_EQ(drawnNames(ESNRP_TRANSPARENT), (std::vector<std::string>{"mixed"}));
}

TEST_F(SceneManagerTest, SortsTransparentBackToFrontAndKeepsOverlayOrder)
{
    addNode("near", {ESNRP_TRANSPARENT, ESNRP_OVERLAY}, core::vector3df(0, 0, 20));
    addNode("far", {ESNRP_TRANSPARENT, ESNRP_OVERLAY}, core::vector3df(0, 0, 90));
    addNode("middle", {ESNRP_TRANSPARENT, ESNRP_OVERLAY}, core::vector3df(0, 0, 50));
    Smgr->drawAll();
    // The distances from the camera are 90, 50 and 20, so the farthest is drawn first and nearer
    // ones blend over it. The overlay pass ignores distance and keeps the order in which the nodes
    // were added.
    EXPECT_EQ(drawnNames(ESNRP_TRANSPARENT), (std::vector<std::string>{"far", "middle", "near"}));
    EXPECT_EQ(drawnNames(ESNRP_OVERLAY), (std::vector<std::string>{"near", "far", "middle"}));

    // Each frame starts from empty lists.
    Log.clear();
    Smgr->drawAll();
    // Three nodes in two passes give 6 entries. Lists left over from the first frame would add
    // more.
    EXPECT_EQ(Log.size(), 6u);
}

TEST_F(SceneManagerTest, SolidPassGroupsNodesByFirstTexture)
{
    video::IVideoDriver* driver = Device->getVideoDriver();
    video::IImage* image = driver->createImage(video::ECF_A8R8G8B8, core::dimension2du(2, 2));
    video::ITexture* first = driver->addTexture("first", image);
    video::ITexture* second = driver->addTexture("second", image);
    image->drop();
    // The expected grouping follows texture addresses, which vary between runs, so the test finds
    // out which texture lies lower.
    const bool firstIsLower = first < second;
    const char* names[] = {"a1", "b1", "a2", "b2"};
    for (int i = 0; i < 4; ++i)
    {
        CRecordingSceneNode* node = addNode(names[i], {ESNRP_SOLID});
        node->Materials.push_back(video::SMaterial());
        // The "a" nodes get the texture with the lower address in either case. If first is lower,
        // i = 0 gives true == true and picks first; if second is lower, it gives true == false and
        // picks second.
        node->Materials[0].setTexture(0, (i % 2 == 0) == firstIsLower ? first : second);
    }
    Smgr->drawAll();
    // Nodes with the same texture keep their registration order, so a1 stays before a2.
    EXPECT_EQ(drawnNames(ESNRP_SOLID), (std::vector<std::string>{"a1", "a2", "b1", "b2"}));
}

namespace
{

//! Draws the 3D passes again from its pre-render pass, as a reflecting surface does.
class CRedrawingNode : public CRecordingSceneNode, public ISceneDrawCallbacks
{
public:
    using CRecordingSceneNode::CRecordingSceneNode;
    // Logs itself, draws the 3D passes with itself as the callback receiver, then logs itself
    // again. The second entry shows that the manager went back to the pre-render pass after the
    // nested draw.
    void render() override
    {
        CRecordingSceneNode::render();
        if (SceneManager->getSceneNodeRenderPass() == ESNRP_PRE_RENDER)
        {
            CTarnoSceneManager::from(SceneManager)->drawPasses3D(this);
            CRecordingSceneNode::render(); // the caller's pass is current again
        }
    }
    void OnAfterShadowPass(video::IVideoDriver*) override
    {
        // The hooks log a fixed ESNRP_NONE, not the manager's current pass, so their entries can't
        // be taken for a render call.
        Log->push_back({"after-shadow", ESNRP_NONE});
    }
    void OnAfterSkyBoxPass(video::IVideoDriver*) override
    {
        Log->push_back({"after-sky", ESNRP_NONE});
    }
};

} // namespace

TEST_F(SceneManagerTest, PreRenderNodeCanDrawThe3DPassesAgainWithCallbacks)
{
    addNode("solid", {ESNRP_SOLID});
    addNode("transparent", {ESNRP_TRANSPARENT});
    addNode("overlay", {ESNRP_OVERLAY});
    CRedrawingNode* mirror =
        new CRedrawingNode(Smgr->getRootSceneNode(), Smgr, "mirror", {ESNRP_PRE_RENDER}, &Log);
    mirror->drop();

    Smgr->drawAll();
    // The entries between the two "mirror" lines come from the nested draw, which includes the
    // hooks but leaves out the overlay. The solid and transparent nodes then appear again without
    // hooks, so the nested draw must not use up the lists of the running frame.
    const std::vector<SRenderRecord> expected = {{"mirror", ESNRP_PRE_RENDER},
                                                 {"after-sky", ESNRP_NONE},
                                                 {"solid", ESNRP_SOLID},
                                                 {"after-shadow", ESNRP_NONE},
                                                 {"transparent", ESNRP_TRANSPARENT},
                                                 {"mirror", ESNRP_PRE_RENDER},
                                                 {"solid", ESNRP_SOLID},
                                                 {"transparent", ESNRP_TRANSPARENT},
                                                 {"overlay", ESNRP_OVERLAY}};
    EXPECT_EQ(Log, expected);
}

TEST(SceneManagerLights, DrawsTheNearestLightsUpToTheDriverLimit)
{
    IrrlichtDevice* device = createDevice(video::EDT_OPENGL, core::dimension2du(64, 64));
    if (!device)
        GTEST_SKIP() << "no OpenGL display";
    ISceneManager* smgr = createTarnoSceneManager(device);
    smgr->addCameraSceneNode(nullptr, core::vector3df(0, 0, 0), core::vector3df(0, 0, 100));
    const u32 limit = device->getVideoDriver()->getMaximalDynamicLightAmount();
    ASSERT_GT(limit, 0u);
    std::vector<SRenderRecord> log;
    // Three lights more than the driver takes, so some have to be left out.
    const u32 count = limit + 3;
    for (u32 i = 0; i < count; ++i)
    {
        // Registered farthest first.
        const u32 distance = 10 + (count - 1 - i);
        // The name is the distance, so the log shows directly which lights were chosen. With a
        // limit of 8 there are 11 lights, at distances from 20 down to 10.
        const std::string name = std::to_string(distance);
        CRecordingSceneNode* light = new CRecordingSceneNode(smgr->getRootSceneNode(), smgr,
                                                             name.c_str(), {ESNRP_LIGHT}, &log);
        light->setPosition(core::vector3df(0, 0, static_cast<f32>(distance)));
        light->drop();
    }
    smgr->drawAll();
    std::vector<SRenderRecord> expected;
    // With a limit of 8 the expected names are 10 to 17, nearest first; 18, 19 and 20 are dropped
    // although they were registered first.
    for (u32 i = 0; i < limit; ++i)
        expected.push_back({std::to_string(10 + i), ESNRP_LIGHT});
    EXPECT_EQ(log, expected);
    smgr->drop();
    device->drop();
}
