/*
 * Checks how a behaviour's optional action lists are stored together, searched and given new node
 * ids. A test fills Writer by hand or through write(), then calls the fixture's read() to get a
 * reader over the same bytes. The value 777 written behind the lists must be the next word read,
 * which shows that reading took exactly the lists' bytes and no more.
 */
#include "../actions/TestActions.h"

#include "behaviours/CTarnoBehaviourActionLists.h"

#include <gtest/gtest.h>

using namespace irr;
using namespace irr::scene;

namespace
{

// Types keeps the test actions registered while a test runs, so that reading a list can create
// them.
class BehaviourActionLists : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Device = createDevice(video::EDT_NULL);
        ASSERT_NE(Device, nullptr);
    }
    // Released in order of use: the reader works on the file, and the file came from the device.
    // Both stay null in a test that does not call read().
    void TearDown() override
    {
        delete Reader;
        if (File)
            File->drop();
        Device->drop();
    }

    // Call it once, after the last write: the bytes are copied here, so later writes do not reach
    // the reader.
    CTarnoDeserializer& read()
    {
        Bytes = Writer.data();
        File = Device->getFileSystem()->createMemoryReadFile(
            Bytes.data(), static_cast<s32>(Bytes.size()), "record", false);
        Reader = new CTarnoDeserializer(File, Device, nullptr);
        return *Reader;
    }

    // Gives slot a new list holding the actions, taking over their creation references.
    static void fill(CQSOptionalActionList& slot, std::initializer_list<IQSAction*> actions)
    {
        // The list keeps its own reference to each action and the slot keeps one to the list, so
        // callers can go on using their action pointers while the slot lives.
        auto* list = new CQSActionHandler();
        for (IQSAction* action : actions)
        {
            list->addAction(action);
            action->drop();
        }
        slot.set(list);
        list->drop();
    }

    STestActionTypes Types;
    IrrlichtDevice* Device = nullptr;
    CTarnoSerializer Writer;
    // The memory file reads straight from this buffer and does not free it, so it must stay
    // unchanged while File is in use.
    std::vector<u8> Bytes;
    io::IReadFile* File = nullptr;
    CTarnoDeserializer* Reader = nullptr;
};

TEST_F(BehaviourActionLists, ReservedWordStandsOnceBeforeThePresentListPairs)
{
    Writer.writeInt32(5); // reserved: ignored
    Writer.writeInt32(0); // first list absent
    Writer.writeInt32(3); // second list present
    // A present list may be empty: this chunk yields a list with no actions, which differs from an
    // absent one.
    Writer.beginChunk(29);
    Writer.endChunk();
    Writer.writeInt32(0); // third list absent
    Writer.writeInt32(777);

    CQSOptionalActionList first, second, third;
    fill(first, {new CTestActionA()}); // reading replaces what was there
    CTarnoDeserializer& reader = read();
    CTarnoBehaviourActionLists::read(reader, {&first, &second, &third});

    EXPECT_EQ(first.get(), nullptr);
    ASSERT_NE(second.get(), nullptr);
    EXPECT_EQ(second.get()->getActionCount(), 0);
    EXPECT_EQ(third.get(), nullptr);
    EXPECT_EQ(reader.readInt32(), 777);

    // Running an absent list does nothing.
    ISceneNode* node = Device->getSceneManager()->addEmptySceneNode();
    first.run(node, Device->getSceneManager());
}

TEST_F(BehaviourActionLists, WrittenListsReadBack)
{
    CQSOptionalActionList absent, present;
    auto* action = new CTestActionA();
    // A value other than the default 0 shows that the action's fields were stored, not just its
    // type.
    action->Value = 4;
    fill(present, {action});
    CTarnoBehaviourActionLists::write(Writer, {&absent, &present});
    Writer.writeInt32(777);

    CQSOptionalActionList absentCopy, presentCopy;
    CTarnoDeserializer& reader = read();
    CTarnoBehaviourActionLists::read(reader, {&absentCopy, &presentCopy});
    EXPECT_EQ(absentCopy.get(), nullptr);
    ASSERT_NE(presentCopy.get(), nullptr);
    ASSERT_EQ(presentCopy.get()->getActionCount(), 1);
    EXPECT_EQ(fieldsOf(presentCopy.get()->getAction(0)).Value, 4);
    EXPECT_EQ(reader.readInt32(), 777);
}

TEST_F(BehaviourActionLists, SearchAndIdReplacementGoOverEveryListInOrder)
{
    CQSOptionalActionList none, first, second;
    auto* firstB = new CTestActionB();
    auto* secondB = new CTestActionB();
    auto* a = new CTestActionA();
    firstB->Target.NodeId = 20;
    a->Target.NodeId = 20;
    secondB->Target.NodeId = 21;
    fill(first, {a, firstB});
    fill(second, {secondB});

    // Swapping the lists changes the result, so the order given by the caller decides. The absent
    // list is passed over, and so is the action of type 3 that stands before firstB.
    EXPECT_EQ(CTarnoBehaviourActionLists::findActionOfType({&none, &second, &first}, 13), secondB);
    EXPECT_EQ(CTarnoBehaviourActionLists::findActionOfType({&none, &first, &second}, 13), firstB);
    EXPECT_EQ(CTarnoBehaviourActionLists::findActionOfType({&none}, 13), nullptr);

    // Both actions aimed at 20 move to 50, including two in the same list; the one aimed at 21
    // stays.
    CTarnoBehaviourActionLists::replaceSceneNodeId({&none, &first, &second}, 20, 50);
    EXPECT_EQ(a->Target.NodeId, 50);
    EXPECT_EQ(firstB->Target.NodeId, 50);
    EXPECT_EQ(secondB->Target.NodeId, 21);
}

} // namespace
