/*
 * Tests the binary form of action lists, which are nested chunks of a tag and a body. A test fills
 * Writer by hand or through writeBody, then calls read, which puts Reader on a memory file over a
 * copy of those bytes. A number written after the record and read back at the end shows that the
 * list consumed exactly its own part. Between two cases startOver has to run, because read does
 * not release an earlier file or reader.
 */
#include "TestActions.h"
#include "tests/support/CRecordingSoundEngine.h"

#include <gtest/gtest.h>

using namespace irr;

namespace
{

const u16 ListTag = 29;
const u16 ActionTag = 30;

class ActionListRecord : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Device = createDevice(video::EDT_NULL);
        ASSERT_NE(Device, nullptr);
    }
    void TearDown() override
    {
        // The reader and the file go before the device they were made with.
        startOver();
        Device->drop();
    }

    // Forgets what was written and read, for the next case of a table.
    void startOver()
    {
        // The reader works on File, so it is deleted before the file is dropped.
        delete Reader;
        Reader = nullptr;
        if (File)
            File->drop();
        File = nullptr;
        Writer = CTarnoSerializer();
    }

    // Starts reading what the writer holds, with the given sound engine on the reader.
    CTarnoDeserializer& read(sound::ISoundEngine* soundEngine = nullptr)
    {
        // The memory file points into Bytes without copying or owning it, so Bytes is a member and
        // must stay unchanged until File is dropped.
        Bytes = Writer.data();
        File = Device->getFileSystem()->createMemoryReadFile(
            Bytes.data(), static_cast<s32>(Bytes.size()), "list", false);
        Reader = new CTarnoDeserializer(File, Device, soundEngine);
        return *Reader;
    }

    // Writes one tag-30 chunk with a test action's body: target, reserved, value, no list.
    void writeAction(s32 type, s32 nodeId, s32 value)
    {
        Writer.beginChunk(ActionTag);
        Writer.writeInt32(type);
        Writer.writeInt32(nodeId);
        Writer.writeBool8(false);
        Writer.writeInt32(0);
        Writer.writeInt32(value);
        Writer.writeInt32(0);
        Writer.endChunk();
    }

    static s32 valueAt(const IQSActionHandler& list, s32 index)
    {
        return fieldsOf(list.getAction(index)).Value;
    }

    STestActionTypes Types;
    IrrlichtDevice* Device = nullptr;
    CTarnoSerializer Writer;
    std::vector<u8> Bytes;
    io::IReadFile* File = nullptr;
    CTarnoDeserializer* Reader = nullptr;
};

TEST_F(ActionListRecord, UnknownIdsAndOtherTagsAreSkippedAndTheRestIsRead)
{
    Writer.beginChunk(ListTag);
    writeAction(3, 20, 1);
    // What has to be skipped carries 99 and what has to be read carries 1 or 2, so a wrongly
    // accepted entry shows in the values as well as in the count.
    writeAction(26, 20, 99);
    writeAction(-1, 20, 99);
    Writer.beginChunk(7);
    Writer.writeInt32(99);
    Writer.endChunk();
    writeAction(13, 21, 2);
    Writer.endChunk();
    Writer.writeInt32(12345); // what follows the list

    CQSActionHandler list;
    CTarnoDeserializer& reader = read();
    list.readBody(reader);

    ASSERT_EQ(list.getActionCount(), 2);
    EXPECT_EQ(list.getAction(0)->getType(), 3);
    EXPECT_EQ(valueAt(list, 0), 1);
    EXPECT_EQ(list.getAction(1)->getType(), 13);
    EXPECT_EQ(static_cast<CTestActionB*>(list.getAction(1))->Target.NodeId, 21);
    // Getting 12345 shows that skipping the unknown entries left the reader exactly behind the
    // list's chunk.
    EXPECT_EQ(reader.readInt32(), 12345);
}

TEST_F(ActionListRecord, EmptyOrWrongRecordsLeaveTheListEmptyAndConsumeTheirChunk)
{
    struct SCase
    {
        const char* Name;
        u16 Tag;
        bool WithAction;
    };
    // The second case wraps a valid action in the wrong outer tag, so a list that ignored that tag
    // would find something to add.
    const SCase cases[] = {
        {"empty list", ListTag, false},
        {"not a list", ActionTag, true},
    };
    for (const SCase& c : cases)
    {
        startOver();
        Writer.beginChunk(c.Tag);
        if (c.WithAction)
            writeAction(3, 20, 1);
        Writer.endChunk();
        Writer.writeInt32(777);

        CQSActionHandler list;
        CTarnoDeserializer& reader = read();
        list.readBody(reader);
        EXPECT_EQ(list.getActionCount(), 0) << c.Name;
        // Even a rejected chunk must be passed over whole, or this would read bytes from inside
        // it.
        EXPECT_EQ(reader.readInt32(), 777) << c.Name;
    }
}

TEST_F(ActionListRecord, WrittenListReadsBackWithNestedListsAndTheReadersEngines)
{
    CQSActionHandler original;
    auto* outer = new CTestActionA();
    outer->Target = {42, true};
    outer->Value = 5;
    auto* nested = new CQSActionHandler();
    auto* inner = new CTestActionB();
    inner->Value = 8;
    nested->addAction(inner);
    inner->drop();
    outer->Nested.set(nested);
    nested->drop();
    original.addAction(outer);
    outer->drop();
    auto* second = new CTestActionB();
    second->Value = 6;
    original.addAction(second);
    second->drop();
    original.writeBody(Writer);
    Writer.writeInt32(777);

    // The original list has no sound engine and only the reader is given one, so the engine found
    // in the copy must come from the reader.
    auto* sound = new CRecordingSoundEngine();
    CQSActionHandler copy;
    CTarnoDeserializer& reader = read(sound);
    copy.readBody(reader);

    EXPECT_EQ(reader.readInt32(), 777);
    EXPECT_EQ(copy.getSoundEngine(), sound);
    EXPECT_EQ(copy.getDevice(), Device);
    ASSERT_EQ(copy.getActionCount(), 2);
    auto* outerCopy = static_cast<CTestActionA*>(copy.getAction(0));
    EXPECT_EQ(outerCopy->Target.NodeId, 42);
    EXPECT_TRUE(outerCopy->Target.UseCurrentNode);
    EXPECT_EQ(outerCopy->Value, 5);
    ASSERT_NE(outerCopy->Nested.get(), nullptr);
    ASSERT_EQ(outerCopy->Nested.get()->getActionCount(), 1);
    // The inner value 8 differs from the outer 5 and the second action's 6, so a mix-up of levels
    // would show.
    EXPECT_EQ(valueAt(*outerCopy->Nested.get(), 0), 8);
    EXPECT_EQ(valueAt(copy, 1), 6);
    sound->drop();
}

TEST_F(ActionListRecord, AnyNonZeroPresenceFlagMeansAListFollows)
{
    const s32 flags[] = {0, 1, 7, -1};
    for (s32 flag : flags)
    {
        startOver();
        Writer.writeInt32(flag);
        // For flag 0 no chunk is written and 777 follows at once; a reader that looked for a list
        // anyway would run into it.
        if (flag)
        {
            Writer.beginChunk(ListTag);
            Writer.endChunk();
        }
        Writer.writeInt32(777);

        CQSOptionalActionList list;
        CTarnoDeserializer& reader = read();
        list.read(reader);
        // The chunk holds no action, yet the list must exist: an empty list is not the same as an
        // absent one.
        EXPECT_EQ(list.get() != nullptr, flag != 0) << flag;
        EXPECT_EQ(reader.readInt32(), 777) << flag;
    }
}

} // namespace
