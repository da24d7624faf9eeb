// A sword hung on the right arm of the minetest character through a joint dummy, written
// into a document and loaded again: the dummy is found after loading and carries the
// sword along with the arm while the walk range plays.

#include "document/CTarno3DScene.h"
#include "document/CTarnoDocument.h"
#include "document/CTarnoModelImporter.h"
#include "record/CTarnoSerializer.h"
#include "engine/ETarnoNodeTypes.h"
#include "engine/TarnoSceneManagers.h"
#include "nodes/CTarnoAnimatedMeshSceneNode.h"
#include "nodes/CTarnoDummyTransformationSceneNode.h"
#include "nodes/CTarnoNodeFactory.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <filesystem>
#include <vector>

using namespace irr;

namespace
{

const char* const Character =
    "/usr/share/games/minetest/games/minetest_game/mods/player_api/models/character.b3d";
// The ids are given before writing and used after loading to find the nodes again, so they must
// differ from one another within the scene.
const s32 CharacterId = 2;
const s32 DummyId = 30;
const s32 SwordId = 31;
// The offset is in the dummy's own space, so the sword's world position depends on the arm's
// rotation as well as on its place.
const core::vector3df SwordOffset(0, -6, 0);

IrrlichtDevice* nullDevice()
{
    SIrrlichtCreationParameters params;
    params.DriverType = video::EDT_NULL;
    params.LoggingLevel = ELL_NONE;
    return createDeviceEx(params);
}

// The cast is unchecked, so the mesh has to be a skinned one. A name the mesh doesn't have gives
// -1, as Irrlicht's getJointNumber does.
s32 jointIndex(scene::IAnimatedMesh* mesh, const char* name)
{
    auto* skinned = static_cast<scene::ISkinnedMesh*>(mesh);
    return skinned->getJointNumber(name);
}

} // namespace

class JointDummy : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Skipping here leaves the three pointers null, and gtest still runs TearDown, which is
        // why each drop there is guarded.
        if (!std::filesystem::exists(Character))
            GTEST_SKIP() << Character << " is not installed";
        Author = nullDevice();
        Player = nullDevice();
        // With the timer stopped, engine time stays at what setTime gives it, so the frames
        // reached don't depend on how fast the machine is.
        Player->getTimer()->stop();
    }

    void TearDown() override
    {
        // The document was created on Player, so it goes before that device.
        if (Document)
            Document->drop();
        if (Author)
            Author->drop();
        if (Player)
            Player->drop();
    }

    //! The character with a dummy on its right arm and a sword below the dummy, written as
    //! a document on the authoring device.
    std::vector<u8> authorDocument()
    {
        CTarnoModelImporter importer(Author);
        scene::IMesh* imported =
            importer.import(Character, "character.b3d", {{"walk", 168.f, 187.f, 30.f}});
        EXPECT_NE(imported, nullptr);
        auto* mesh =
            static_cast<scene::IAnimatedMesh*>(static_cast<scene::ISkinnedMesh*>(imported));
        CTarnoDocument* document = new CTarnoDocument(Author, nullptr);
        scene::ISceneManager* smgr = scene::createTarnoSceneManager(Author);
        CTarno3DScene* scene = new CTarno3DScene(smgr);
        // The scene holds the manager from here on. The smgr pointer stays in use below, which
        // works as long as scene is alive.
        smgr->drop();
        auto* character = new scene::CTarnoAnimatedMeshSceneNode(
            mesh, smgr->getRootSceneNode(), smgr, CharacterId, Author, core::vector3df(5, 0, 0),
            core::vector3df(0, 30, 0));
        scene::IDummyTransformationSceneNode* hand =
            character->createJointDummy(jointIndex(mesh, "Arm_Right"), character);
        EXPECT_NE(hand, nullptr);
        hand->setID(DummyId);
        STarnoNodeCreation creation{hand, smgr, SwordId, SwordOffset, nullptr};
        // The creation names hand as the parent, and that keeps the sword alive after the
        // reference returned by create is dropped at once.
        CTarnoNodeFactory::create(scene::ETNT_MESH, creation)->drop();
        character->drop();
        document->addScene(scene);
        scene->drop();
        CTarnoSerializer writer(Author);
        // The importer's embedded files are written with the nodes, so the loaded document brings
        // the mesh with it.
        document->write(writer, importer.getEmbeddedFiles());
        document->drop();
        imported->drop();
        return writer.data();
    }

    // Loads the bytes on the player device and gives the manager of the single scene, or null for
    // another scene count. The memory file doesn't own the bytes, so they must outlive it.
    scene::ISceneManager* load(std::vector<u8>& bytes)
    {
        Document = new CTarnoDocument(Player, nullptr);
        io::IReadFile* file = Player->getFileSystem()->createMemoryReadFile(
            bytes.data(), static_cast<s32>(bytes.size()), "character.qsd", false);
        EXPECT_EQ(Document->load(file), 0);
        file->drop();
        return Document->getSceneCount() == 1 ? Document->getScene(0)->getSceneManager() : nullptr;
    }

    IrrlichtDevice* Author = nullptr;
    IrrlichtDevice* Player = nullptr;
    CTarnoDocument* Document = nullptr;
};

TEST_F(JointDummy, SwordFollowsTheArmBetweenTwoFramesOfTheWalk)
{
    std::vector<u8> bytes = authorDocument();
    scene::ISceneManager* smgr = load(bytes);
    ASSERT_NE(smgr, nullptr);
    auto* character =
        static_cast<scene::CTarnoAnimatedMeshSceneNode*>(smgr->getSceneNodeFromId(CharacterId));
    ASSERT_NE(character, nullptr);
    ASSERT_EQ(character->getDummyChildren().size(), 1u);
    scene::ISceneNode* hand = smgr->getSceneNodeFromId(DummyId);
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(character->getDummyChildren()[0].Node, hand) << "resolved after loading";
    scene::ISceneNode* sword = smgr->getSceneNodeFromId(SwordId);
    ASSERT_NE(sword, nullptr);
    EXPECT_EQ(sword->getParent(), hand);

    // The stock engine node on the same mesh tells where the arm joint is.
    scene::IAnimatedMeshSceneNode* reference =
        Player->getSceneManager()->addAnimatedMeshSceneNode(character->getMesh());
    // The reference takes over place and rotation, so its joints can be compared in world space.
    // Its absolute transformation must be current before the joints are built on it.
    reference->setPosition(character->getPosition());
    reference->setRotation(character->getRotation());
    reference->updateAbsolutePosition();

    Player->getTimer()->setTime(1000);
    io::IAttributes* attributes = Player->getFileSystem()->createEmptyAttributes();
    // Writing out the current attributes first keeps the others as they are when the changed set
    // is read back. Blending is off because a mixed pose would match no single frame of the
    // reference.
    character->serializeAttributes(attributes);
    attributes->setAttribute("Animation", "walk");
    attributes->setAttribute("AnimationBlending", false);
    character->deserializeAttributes(attributes);
    attributes->drop();

    std::vector<core::vector3df> swordPositions;
    // At 30 frames per second from frame 168, 67 ms gives about frame 170 and 400 ms gives frame
    // 180, both inside the range that ends at 187.
    for (u32 time : {1000u + 67u, 1000u + 400u})
    {
        SCOPED_TRACE(time);
        smgr->getRootSceneNode()->OnAnimate(time);
        // The reference copies the frame number the character has just reached, so OnAnimate has
        // to run before this and animateJoints after it.
        reference->setCurrentFrame(character->getFrameNr());
        reference->animateJoints();
        scene::IBoneSceneNode* arm = reference->getJointNode("Arm_Right");
        ASSERT_NE(arm, nullptr);
        arm->updateAbsolutePositionOfAllChildren();

        EXPECT_TRUE(hand->getAbsolutePosition().equals(arm->getAbsolutePosition(), 0.01f))
            << "frame " << character->getFrameNr();
        core::vector3df expected = SwordOffset;
        // Taking the offset through the whole arm matrix checks rotation too; adding it to the
        // arm's position would miss a sword that doesn't turn.
        arm->getAbsoluteTransformation().transformVect(expected);
        EXPECT_TRUE(sword->getAbsolutePosition().equals(expected, 0.01f));
        swordPositions.push_back(sword->getAbsolutePosition());
    }
    // Without this, an arm that stands still in both nodes would pass the comparisons above.
    EXPECT_GT(swordPositions[0].getDistanceFrom(swordPositions[1]), 0.5f) << "the arm swings";
}
