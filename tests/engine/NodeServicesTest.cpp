/*
 * Checks services of the extended scene manager's nodes on a null video device: the pass a mesh
 * buffer is drawn in, cloning of subtrees, the two sets of serialized properties and the lookup of
 * a behaviour by type. A new device, scene manager and camera are set up for each test, which then
 * builds nodes through addMeshNode and addBehaviour. Both helpers release their creation
 * references, so the scene tree owns what they build and the tests work with borrowed pointers.
 */
#include "engine/CTarnoNodeProperties.h"
#include "engine/TarnoBehaviourLookup.h"
#include "engine/TarnoSceneManagers.h"
#include "tests/engine/CTestBehaviour.h"
#include "tests/engine/CTestMeshNode.h"

#include <gtest/gtest.h>

using namespace irr;
using namespace irr::scene;

namespace
{

// Claims transparency and nothing else, which gives the tests a transparent material without a
// real shader or blend state.
class CTransparentRenderer : public video::IMaterialRenderer
{
public:
    bool isTransparent() const override { return true; }
};

class NodeServicesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Device = createDevice(video::EDT_NULL, core::dimension2du(640, 480));
        Driver = Device->getVideoDriver();
        CTransparentRenderer* renderer = new CTransparentRenderer;
        // The driver returns the index of the new renderer, and Irrlicht uses that index as the
        // material type, hence the cast.
        Transparent = static_cast<video::E_MATERIAL_TYPE>(
            Driver->addMaterialRenderer(renderer, "test_transparent"));
        renderer->drop();
        Smgr = createTarnoSceneManager(Device);
        // The camera looks along +z, so nodes placed at z = 50 are in view and are not culled. It
        // also counts as a child of the root.
        Smgr->addCameraSceneNode(nullptr, core::vector3df(0, 0, 0), core::vector3df(0, 0, 100));
    }
    void TearDown() override
    {
        Smgr->drop();
        Device->drop();
    }

    // The node is placed at z = 50 relative to its parent, which is the root if none is given. The
    // returned pointer stays valid only while the tree or another owner holds the node.
    CTestMeshNode* addMeshNode(const char* name, s32 id, IMesh* mesh, ISceneNode* parent = nullptr)
    {
        CTestMeshNode* node =
            new CTestMeshNode(parent ? parent : Smgr->getRootSceneNode(), Smgr, id, mesh, &Log);
        node->setName(name);
        node->setPosition(core::vector3df(0, 0, 50));
        node->drop();
        return node;
    }

    // typeId is the value findBehaviourOfType looks for; nodeId refers to a node by its id, and
    // cloning must leave it as it is.
    void addBehaviour(ISceneNode* node, const char* name, s32 typeId, s32 nodeId)
    {
        CTestBehaviour* behaviour = new CTestBehaviour(name, &Log);
        behaviour->TypeId = typeId;
        behaviour->NodeId = nodeId;
        node->addAnimator(behaviour);
        behaviour->drop();
    }

    IrrlichtDevice* Device = nullptr;
    video::IVideoDriver* Driver = nullptr;
    ISceneManager* Smgr = nullptr;
    video::E_MATERIAL_TYPE Transparent = video::EMT_SOLID;
    std::vector<std::string> Log;
};

} // namespace

TEST_F(NodeServicesTest, MeshLikeNodesDrawEachBufferOnceInItsPass)
{
    const video::E_MATERIAL_TYPE solid = video::EMT_SOLID;
    struct SCase
    {
        const char* Name;
        std::vector<std::pair<u32, video::E_MATERIAL_TYPE>> Buffers;
        std::vector<std::string> Passes;
        // The sum over the buffers: the first case expects 1 + 16 + 4 = 21, while drawing the
        // transparent buffer in both passes would give 37.
        u32 Primitives;
    };
    // Distinct triangle counts per buffer make a buffer drawn twice or not at all show up.
    const SCase cases[] = {
        {"mixed",
         {{1, solid}, {16, Transparent}, {4, solid}},
         {"mixed:solid", "mixed:transparent"},
         21},
        {"glass", {{1, Transparent}, {4, Transparent}}, {"glass:transparent"}, 5},
        {"stone", {{1, solid}, {4, solid}}, {"stone:solid"}, 5},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        IMesh* mesh = createTestMesh(c.Buffers);
        CTestMeshNode* node = addMeshNode(c.Name, 1, mesh);
        mesh->drop();
        Log.clear();
        Driver->beginScene();
        Smgr->drawAll();
        Driver->endScene();
        EXPECT_EQ(Log, c.Passes);
        // The driver reports the count of the last finished frame, so it is read after endScene.
        EXPECT_EQ(Driver->getPrimitiveCountDrawn(), c.Primitives);
        node->remove();
    }
}

TEST_F(NodeServicesTest, CloneCopiesASubtreeWithBehavioursAndLeavesTheSourceAlone)
{
    IMesh* mesh = createTestMesh({{1, video::EMT_SOLID}});
    CTestMeshNode* source = addMeshNode("top", 5, mesh);
    // Values other than the defaults, so that a property the clone fails to take over shows up.
    source->setRotation(core::vector3df(0, 90, 0));
    source->setScale(core::vector3df(2, 2, 2));
    source->setAutomaticCulling(EAC_OFF);
    source->setDebugDataVisible(EDS_BBOX);
    source->setIsDebugObject(true);
    source->Extra = 7;
    addBehaviour(source, "top-behaviour", 111, 6);
    CTestMeshNode* child = addMeshNode("child", 6, mesh, source);
    addBehaviour(child, "child-behaviour", 107, 5);
    addMeshNode("grandchild", 7, mesh, child);
    ITriangleSelector* selector = Smgr->createTriangleSelectorFromBoundingBox(source);
    source->setTriangleSelector(selector);
    selector->drop();
    mesh->drop();
    // Position, rotation and scale were set without a frame being drawn, so the absolute matrix
    // compared below has to be brought up to date first.
    source->updateAbsolutePosition();

    ISceneNode* clone = source->clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->getParent(), Smgr->getRootSceneNode());
    EXPECT_EQ(clone->getReferenceCount(), 1); // held by its parent only
    EXPECT_EQ(clone->getID(), 5);
    EXPECT_STREQ(clone->getName(), "top");
    EXPECT_EQ(clone->getPosition(), source->getPosition());
    EXPECT_EQ(clone->getRotation(), source->getRotation());
    EXPECT_EQ(clone->getScale(), source->getScale());
    EXPECT_EQ(clone->getAbsoluteTransformation(), source->getAbsoluteTransformation());
    EXPECT_EQ(clone->getAutomaticCulling(), static_cast<u32>(EAC_OFF));
    EXPECT_EQ(clone->isDebugDataVisible(), static_cast<u32>(EDS_BBOX));
    EXPECT_TRUE(clone->isDebugObject());
    EXPECT_EQ(static_cast<CTestMeshNode*>(clone)->Extra, 7);
    // The selector was built for the source node, so the clone starts without one.
    EXPECT_EQ(clone->getTriangleSelector(), nullptr);

    ASSERT_EQ(clone->getChildren().size(), 1u);
    ISceneNode* clonedChild = *clone->getChildren().begin();
    EXPECT_NE(clonedChild, child);
    EXPECT_EQ(clonedChild->getID(), 6);
    ASSERT_EQ(clonedChild->getChildren().size(), 1u);
    EXPECT_EQ((*clonedChild->getChildren().begin())->getID(), 7);

    ASSERT_EQ(clone->getAnimators().size(), 1u);
    ISceneNodeAnimator* clonedBehaviour = *clone->getAnimators().begin();
    EXPECT_NE(clonedBehaviour, *source->getAnimators().begin());
    // The copy keeps the id 6 unchanged, and the cloned child has that id too.
    EXPECT_EQ(static_cast<CTestBehaviour*>(clonedBehaviour)->NodeId, 6);
    EXPECT_EQ(clonedChild->getAnimators().size(), 1u);

    // The source keeps its own subtree and behaviours.
    EXPECT_EQ(source->getChildren().size(), 1u);
    EXPECT_EQ(*source->getChildren().begin(), child);
    EXPECT_EQ(child->getChildren().size(), 1u);
    EXPECT_EQ(source->getAnimators().size(), 1u);
    EXPECT_NE(source->getTriangleSelector(), nullptr);
    EXPECT_EQ(Smgr->getRootSceneNode()->getChildren().size(), 3u); // camera, source, clone
}

// The clone becomes a child of the node it copies. The source then has two children, the original
// and the clone, while the clone has one; walking the source's list after attaching would make the
// clone copy itself.
TEST_F(NodeServicesTest, CloningANodeBelowItselfCopiesOnlyTheOriginalChildren)
{
    CTestMeshNode* source = addMeshNode("top", 5, nullptr);
    addMeshNode("child", 6, nullptr, source);
    ISceneNode* clone = source->clone(source);
    EXPECT_EQ(clone->getParent(), source);
    EXPECT_EQ(source->getChildren().size(), 2u);
    EXPECT_EQ(clone->getChildren().size(), 1u);
}

TEST_F(NodeServicesTest, CommonPropertiesInBothNameSets)
{
    CTestMeshNode* node = addMeshNode("box", 3, nullptr);
    node->setVisible(false);
    io::IAttributes* attributes = Device->getFileSystem()->createEmptyAttributes(Driver);

    node->serializeAttributes(attributes);
    std::vector<std::string> names;
    for (u32 i = 0; i < attributes->getAttributeCount(); ++i)
        names.push_back(attributes->getAttributeName(i));
    EXPECT_EQ(names, (std::vector<std::string>{"Name", "Position", "Rotation", "Scale", "Visible",
                                               "Extra"}));

    io::SAttributeReadWriteOptions fileSet;
    fileSet.Flags = ETARWF_ENGINE_FILE_SET;
    attributes->clear();
    node->serializeAttributes(attributes, &fileSet);
    names.clear();
    for (u32 i = 0; i < attributes->getAttributeCount(); ++i)
        names.push_back(attributes->getAttributeName(i));
    EXPECT_EQ(names, (std::vector<std::string>{"Name", "Id", "Position", "Rotation", "Scale",
                                               "Visible", "AutomaticCulling", "DebugDataVisible",
                                               "IsDebugObject", "Extra"}));

    // The player set reads only what is given and then places the node.
    attributes->clear();
    // Name and Visible are left out and must keep their values, and the absolute position must be
    // right without a frame being drawn.
    attributes->addVector3d("Position", core::vector3df(1, 2, 3));
    node->deserializeAttributes(attributes);
    EXPECT_STREQ(node->getName(), "box");
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->getAbsolutePosition(), core::vector3df(1, 2, 3));
    attributes->drop();
}

// The behaviours are searched in the order of attaching: 107 skips the timer and finds click, not
// second-click. A type the node does not have and a null node both give null.
TEST_F(NodeServicesTest, FindsTheFirstBehaviourOfAType)
{
    CTestMeshNode* node = addMeshNode("node", 1, nullptr);
    addBehaviour(node, "timer", 111, -1);
    addBehaviour(node, "click", 107, -1);
    addBehaviour(node, "second-click", 107, -1);
    ISceneNodeAnimator* found = findBehaviourOfType(node, 107);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(static_cast<CTestBehaviour*>(found)->Name, "click");
    EXPECT_EQ(findBehaviourOfType(node, 118), nullptr);
    EXPECT_EQ(findBehaviourOfType(nullptr, 107), nullptr);
}
