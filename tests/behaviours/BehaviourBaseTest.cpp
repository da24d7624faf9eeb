/*
 * Shows that a behaviour which only describes its fields gets its record, attributes, cloning,
 * search and id replacement from the common base. Most checks start from makePatrol(), whose
 * fields all differ from the defaults, and compare the bytes from bodyOf(), so a field lost on the
 * way shows up as a difference. The last test creates the behaviour through a temporary row in the
 * factory.
 */
#include "../actions/TestActions.h"
#include "CTestPatrolBehaviour.h"

#include "behaviours/CTarnoBehaviourFactory.h"

#include <gtest/gtest.h>

using namespace irr;
using namespace irr::scene;

namespace
{

// Uses the device's own scene manager, which goes away with the device and is not dropped
// separately.
class BehaviourBase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Device = createDevice(video::EDT_NULL);
        ASSERT_NE(Device, nullptr);
        Smgr = Device->getSceneManager();
    }
    void TearDown() override { Device->drop(); }

    //! A patrol with every field away from its default; its list holds one action
    //! targeting node 20.
    CTestPatrolBehaviour* makePatrol()
    {
        // The caller owns the returned patrol and must drop it. The action and the list are each
        // dropped once their new holder has its own reference.
        auto* patrol = new CTestPatrolBehaviour(Smgr, nullptr);
        patrol->Rounds = 7;
        patrol->GuardedNodeId = 20;
        auto* list = new CQSActionHandler();
        auto* action = new CTestActionA();
        action->Target.NodeId = 20;
        action->Value = 4;
        list->addAction(action);
        action->drop();
        patrol->OnRoundDone.set(list);
        list->drop();
        return patrol;
    }

    // Two patrols count as equal when these bytes match, nested list included.
    static std::vector<u8> bodyOf(ITarnoSerializationSupport& record)
    {
        CTarnoSerializer writer;
        record.writeBody(writer);
        return writer.data();
    }

    //! Reads bytes into the record through a document reader.
    void readInto(ITarnoSerializationSupport& record, std::vector<u8> bytes)
    {
        // The file reads from the by-value parameter without copying or freeing it, so the file
        // must be dropped before this method returns.
        io::IReadFile* file = Device->getFileSystem()->createMemoryReadFile(
            bytes.data(), static_cast<s32>(bytes.size()), "body", false);
        {
            // The inner block destroys the reader before the file under it is dropped.
            CTarnoDeserializer reader(file, Device, nullptr);
            record.readBody(reader);
            // Bytes left over would mean that reading and writing disagree about the layout.
            EXPECT_TRUE(reader.isAtEnd());
        }
        file->drop();
    }

    // Returns -2 when the list holds no such action, which cannot be mistaken for the ids 20 and
    // 30 used here or for the unset id -1.
    static s32 listedTargetOf(CTestPatrolBehaviour& patrol)
    {
        IQSAction* action = patrol.findActionOfType(CTestActionA::Type);
        return action ? fieldsOf(action).Target.NodeId : -2;
    }

    STestActionTypes Types;
    IrrlichtDevice* Device = nullptr;
    ISceneManager* Smgr = nullptr;
};

TEST_F(BehaviourBase, TheDescriptionGivesTheRecordInFieldOrder)
{
    CTestPatrolBehaviour* patrol = makePatrol();
    const std::vector<u8> bytes = bodyOf(*patrol);
    // The comparison below takes the first 16 bytes, so a shorter record has to end the test here.
    ASSERT_GT(bytes.size(), 16u);
    // Four little-endian words of four bytes each: 7, 20, the reserved 0 and the flag 1. The list
    // itself follows.
    EXPECT_EQ(std::vector<u8>(bytes.begin(), bytes.begin() + 16),
              (std::vector<u8>{7, 0, 0, 0, 20, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}))
        << "rounds, node id, reserved, list present";

    // This copy lives on the stack, so it must not be dropped.
    CTestPatrolBehaviour copy(Smgr, nullptr);
    readInto(copy, bytes);
    EXPECT_EQ(copy.Rounds, 7);
    EXPECT_EQ(copy.GuardedNodeId, 20);
    EXPECT_EQ(listedTargetOf(copy), 20);
    EXPECT_EQ(bodyOf(copy), bytes);
    EXPECT_EQ(copy.getType(), 190);
    patrol->drop();
}

TEST_F(BehaviourBase, AttributesCarryTheFieldsUnderTheirNames)
{
    CTestPatrolBehaviour* patrol = makePatrol();
    io::IAttributes* attributes = Device->getFileSystem()->createEmptyAttributes();
    patrol->serializeAttributes(attributes);
    // Four fields are visited, but the reserved one leaves only three attributes.
    EXPECT_EQ(attributes->getAttributeCount(), 3u) << "the reserved word has no attribute";
    EXPECT_EQ(attributes->getAttributeAsInt("Rounds"), 7);
    EXPECT_EQ(attributes->getAttributeAsInt("Guarded SceneNode"), 20);

    CTestPatrolBehaviour copy(Smgr, nullptr);
    copy.deserializeAttributes(attributes);
    EXPECT_EQ(bodyOf(copy), bodyOf(*patrol));

    // A missing attribute keeps its field.
    attributes->clear();
    // Only this attribute is present now, so the node id must keep the 20 read before.
    attributes->addInt("Rounds", 9);
    copy.deserializeAttributes(attributes);
    EXPECT_EQ(copy.Rounds, 9);
    EXPECT_EQ(copy.GuardedNodeId, 20);
    attributes->drop();
    patrol->drop();
}

TEST_F(BehaviourBase, ClonesCopyTheFieldsAndIdReplacementReachesIdsAndLists)
{
    CTestPatrolBehaviour* patrol = makePatrol();
    auto* clone = static_cast<CTestPatrolBehaviour*>(patrol->createClone(nullptr, Smgr));
    EXPECT_EQ(bodyOf(*clone), bodyOf(*patrol));
    EXPECT_NE(clone->OnRoundDone.get(), patrol->OnRoundDone.get()) << "lists are cloned";

    // The replacement must change the clone's own field and its listed action while the original
    // keeps 20 in both places.
    clone->replaceSceneNodeId(20, 30);
    EXPECT_EQ(clone->GuardedNodeId, 30);
    EXPECT_EQ(listedTargetOf(*clone), 30);
    EXPECT_EQ(patrol->GuardedNodeId, 20);
    EXPECT_EQ(listedTargetOf(*patrol), 20);
    EXPECT_EQ(clone->findActionOfType(99), nullptr);
    clone->drop();
    patrol->drop();
}

TEST_F(BehaviourBase, AFactoryRowIsAllTheLoaderNeeds)
{
    CTarnoBehaviourFactory::setExtraType(
        CTestPatrolBehaviour::Type, [](ISceneManager* smgr, gui::ICursorControl* cursor)
        { return static_cast<ISceneNodeAnimator*>(new CTestPatrolBehaviour(smgr, cursor)); });
    ISceneNodeAnimator* made = CTarnoBehaviourFactory::create(190, Smgr, nullptr);
    // The row is removed before the assertions, so a failed one cannot leave it behind for other
    // tests.
    CTarnoBehaviourFactory::setExtraType(CTestPatrolBehaviour::Type, nullptr);
    ASSERT_NE(dynamic_cast<CTestPatrolBehaviour*>(made), nullptr);
    // Nothing was read into it, so it still has its initial 3 rounds.
    EXPECT_EQ(dynamic_cast<CTestPatrolBehaviour*>(made)->Rounds, 3);
    made->drop();
}

} // namespace
