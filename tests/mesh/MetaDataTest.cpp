/*
 * Tests the metadata container and its room mesh entry: round trips, skipping of unknown data,
 * limits on the grid, and sharing against cloning. Entries are written as chunks 32 inside a chunk
 * 31, and readInto reads them back and checks that no bytes are left over. The fixture's three
 * textures belong to the driver and are found again by name, so the tests can compare texture
 * pointers after reading. Entries are reference counted: whoever creates one drops it, and
 * containers hold references of their own.
 */
#include "MeshTestSupport.h"

#include "record/CTarnoMetaDataContainer.h"
#include "record/CTarnoMetaDataEntryRoomMesh.h"

using namespace irr;

class MetaDataTest : public MeshTest
{
protected:
    void SetUp() override
    {
        MeshTest::SetUp();
        video::IVideoDriver* driver = Device->getVideoDriver();
        for (u32 i = 0; i < 3; ++i)
            Textures[i] = driver->addTexture(core::dimension2du(4, 4),
                                             core::stringc("#tex") + core::stringc(i));
    }

    //! A 3 x 2 room with cells 1..6, textures in slots 1 and 20 and the extra slot.
    CTarnoMetaDataEntryRoomMesh* makeRoom()
    {
        // The caller owns the returned reference and must drop it.
        CTarnoMetaDataEntryRoomMesh* room = new CTarnoMetaDataEntryRoomMesh();
        room->setGridSize(3, 2);
        for (s32 row = 0; row < 2; ++row)
            for (s32 column = 0; column < 3; ++column)
                room->setCell(column, row, static_cast<u8>(1 + row * 3 + column));
        room->setTexture(1, Textures[0]);
        room->setTexture(20, Textures[1]);
        room->setExtraTexture(Textures[2]);
        room->setMode(2);
        room->setHeightValue(3.25f);
        room->setOffset(core::vector3df(1.f, -2.f, 0.5f));
        return room;
    }

    //! Reads a metadata chunk at the start of the writer's bytes into the container.
    void readInto(CTarnoMetaDataContainer& container, const CTarnoSerializer& writer)
    {
        auto reader = readerFor(writer);
        ASSERT_EQ(reader->readChunkHeader(), 31);
        container.readMetaData(*reader, reader->getChunkEnd());
        // Ending exactly at the end shows that neither too few nor too many bytes were consumed.
        EXPECT_EQ(reader->getPosition(), reader->getSize());
    }

    video::ITexture* Textures[3] = {};
};

TEST_F(MetaDataTest, RoomMeshEntriesRoundTripThroughTheContainer)
{
    CTarnoMetaDataContainer source;
    CTarnoMetaDataEntryRoomMesh* room = makeRoom();
    CTarnoMetaDataEntryRoomMesh* empty = new CTarnoMetaDataEntryRoomMesh();
    source.addEntry(room);
    source.addEntry(empty);
    // The container took its own references in addEntry, so the entries live on after these drops.
    room->drop();
    empty->drop();

    CTarnoSerializer writer(Device);
    source.writeMetaData(writer);
    CTarnoMetaDataContainer read;
    readInto(read, writer);

    ASSERT_EQ(read.getEntryCount(), 2u);
    // An index past the end gives null.
    EXPECT_EQ(read.getEntry(2), nullptr);
    auto* copy = dynamic_cast<CTarnoMetaDataEntryRoomMesh*>(read.getEntry(0));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getGridWidth(), 3);
    EXPECT_EQ(copy->getGridHeight(), 2);
    EXPECT_EQ(copy->getCell(2, 1), 6);
    EXPECT_EQ(copy->getCell(1, 0), 2);
    // The same pointer comes back because the record names the texture and the reader finds it on
    // the same device.
    EXPECT_EQ(copy->getTexture(1), Textures[0]);
    EXPECT_EQ(copy->getTexture(2), nullptr);
    EXPECT_EQ(copy->getTexture(20), Textures[1]);
    EXPECT_EQ(copy->getExtraTexture(), Textures[2]);
    EXPECT_EQ(copy->getMode(), 2);
    EXPECT_EQ(copy->getHeightValue(), 3.25f);
    EXPECT_EQ(copy->getOffset(), core::vector3df(1.f, -2.f, 0.5f));

    auto* second = dynamic_cast<CTarnoMetaDataEntryRoomMesh*>(read.getEntry(1));
    ASSERT_NE(second, nullptr);
    // An entry that was never filled keeps its empty grid and the default height value of 1.5.
    EXPECT_EQ(second->getGridWidth(), 0);
    EXPECT_EQ(second->getHeightValue(), 1.5f);
}

TEST_F(MetaDataTest, UnknownEntriesAndChunksAreSkippedAndTheRestReadInOrder)
{
    CTarnoSerializer writer(Device);
    writer.beginChunk(31);
    // Type 0 is the room mesh and 1 is a type the container can't create. The middle entry with
    // height 9 must vanish, leaving 2 and 4 in their order.
    const s32 types[] = {0, 1, 0};
    const f32 heights[] = {2.f, 9.f, 4.f};
    for (u32 i = 0; i < 3; ++i)
    {
        writer.beginChunk(32);
        writer.writeInt32(types[i]);
        CTarnoMetaDataEntryRoomMesh room;
        room.setHeightValue(heights[i]);
        room.writeBody(writer);
        writer.endChunk();
        // An unknown chunk after each entry checks that the reader jumps to the chunk's end and
        // finds the next entry.
        writer.beginChunk(77);
        writer.writeInt32(0);
        writer.endChunk();
    }
    writer.endChunk();

    CTarnoMetaDataContainer read;
    readInto(read, writer);
    ASSERT_EQ(read.getEntryCount(), 2u);
    EXPECT_EQ(static_cast<CTarnoMetaDataEntryRoomMesh*>(read.getEntry(0))->getHeightValue(), 2.f);
    EXPECT_EQ(static_cast<CTarnoMetaDataEntryRoomMesh*>(read.getEntry(1))->getHeightValue(), 4.f);
}

TEST_F(MetaDataTest, RoomMeshBodyRules)
{
    // Hand-written bodies: grid size, cell bytes, the first texture name, the mode.
    struct SCase
    {
        const char* Name;
        s32 Width, Height;
        u32 CellBytes;
        bool FirstTexture;
        s32 Mode;
        s32 ExpectedWidth, ExpectedMode;
    };
    const SCase cases[] = {
        {"3 x 2 grid", 3, 2, 6, false, 1, 3, 1},
        {"zero width has no cells", 0, 4, 0, false, 2, 0, 2},
        {"negative height has no cells", 3, -2, 0, false, 0, 0, 0},
        {"slot 0 is discarded", 1, 1, 1, true, 0, 1, 0},
        {"mode out of range keeps the default", 1, 1, 1, false, 7, 1, 0},
        {"grid larger than the document", 100000, 100000, 0, false, 1, 0, 0},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        CTarnoSerializer writer(Device);
        writer.writeInt32(0);
        writer.writeInt32(c.Width);
        writer.writeInt32(c.Height);
        for (u32 i = 0; i < c.CellBytes; ++i)
            writer.writeUInt8(static_cast<u8>(10 + i));
        // Slot 0 is read but not kept. Its name still has to be consumed, or slot 1 and everything
        // behind it would shift.
        writer.writeTextureReference(c.FirstTexture ? Textures[0] : nullptr);
        writer.writeTextureReference(Textures[1]);
        // Fills up the remaining slots, as the mode follows directly after the last texture name.
        for (u32 i = 2; i < CTarnoMetaDataEntryRoomMesh::TEXTURE_COUNT; ++i)
            writer.writeTextureReference(nullptr);
        writer.writeInt32(c.Mode);
        writer.writeTextureReference(nullptr);
        writer.writeFloat32(8.5f);
        writer.writeVector3(core::vector3df(1.f, 2.f, 3.f));

        auto reader = readerFor(writer);
        CTarnoMetaDataEntryRoomMesh room;
        room.readBody(*reader);
        EXPECT_EQ(room.getGridWidth(), c.ExpectedWidth);
        EXPECT_EQ(room.getMode(), c.ExpectedMode);
        // Without a grid there is no last cell to look up.
        if (c.ExpectedWidth == 0)
            continue;
        EXPECT_EQ(reader->getPosition(), reader->getSize());
        // Cells were written as 10, 11 and so on, so the last one of the 3 x 2 grid is 10 + 6 - 1
        // = 15.
        EXPECT_EQ(room.getCell(c.ExpectedWidth - 1, c.Height - 1), 10 + c.CellBytes - 1);
        EXPECT_EQ(room.getTexture(0), nullptr);
        EXPECT_EQ(room.getTexture(1), Textures[1]);
        EXPECT_EQ(room.getHeightValue(), 8.5f);
        EXPECT_EQ(room.getOffset(), core::vector3df(1.f, 2.f, 3.f));
    }
}

TEST_F(MetaDataTest, SettingTheGridSize)
{
    CTarnoMetaDataEntryRoomMesh room;
    room.setGridSize(2, 2);
    room.setCell(1, 1, 9);
    // Zero, negative and unchanged sizes are ignored and the cells survive.
    const s32 ignored[][2] = {{0, 5}, {5, 0}, {-1, 3}, {2, 2}};
    for (const auto& size : ignored)
    {
        room.setGridSize(size[0], size[1]);
        EXPECT_EQ(room.getGridWidth(), 2);
        EXPECT_EQ(room.getCell(1, 1), 9);
    }
    // A real change clears the grid: cell (1, 1) exists in both sizes, yet its 9 is gone.
    room.setGridSize(2, 3);
    EXPECT_EQ(room.getGridHeight(), 3);
    EXPECT_EQ(room.getCell(1, 1), 0);
}

TEST_F(MetaDataTest, CopyFromSharesEntriesAndCloneCopiesThem)
{
    CTarnoMetaDataContainer source;
    CTarnoMetaDataEntryRoomMesh* room = makeRoom();
    source.addEntry(room);
    // A null entry is ignored and doesn't count.
    source.addEntry(nullptr);
    EXPECT_EQ(source.getEntryCount(), 1u);

    CTarnoMetaDataContainer target;
    ITarnoMetaDataEntry* old = target.createEntry(ETMDE_ROOM_MESH);
    EXPECT_EQ(target.createEntry(1), nullptr);
    target.addEntry(old);
    target.copyFrom(source);
    // copyFrom released the target's reference to its former entry, leaving the one the test got
    // from createEntry.
    EXPECT_EQ(old->getReferenceCount(), 1);
    old->drop();
    ASSERT_EQ(target.getEntryCount(), 1u);
    EXPECT_EQ(target.getEntry(0), room);
    // One reference each for the test, the source and the target, so the entry is shared and not
    // copied.
    EXPECT_EQ(room->getReferenceCount(), 3);
    // Copying onto itself must keep the entries; releasing the old list before reading the source
    // would lose them.
    target.copyFrom(target);
    EXPECT_EQ(target.getEntry(0), room);

    // The driver holds references too, so the count is compared with this starting value instead
    // of a fixed number.
    const s32 textureReferences = Textures[0]->getReferenceCount();
    auto* clone = static_cast<CTarnoMetaDataEntryRoomMesh*>(room->clone());
    EXPECT_NE(clone, room);
    EXPECT_EQ(clone->getCell(2, 1), 6);
    EXPECT_EQ(clone->getTexture(1), Textures[0]);
    EXPECT_EQ(Textures[0]->getReferenceCount(), textureReferences + 1);
    EXPECT_EQ(clone->getExtraTexture(), Textures[2]);
    EXPECT_EQ(clone->getMode(), 2);
    EXPECT_EQ(clone->getOffset(), room->getOffset());
    // Changing the original afterwards shows that the clone has its own cells.
    room->setCell(2, 1, 42);
    EXPECT_EQ(clone->getCell(2, 1), 6);
    clone->drop();
    EXPECT_EQ(Textures[0]->getReferenceCount(), textureReferences);

    target.removeEntry(room);
    EXPECT_EQ(target.getEntryCount(), 0u);
    // The test and the source still hold the entry. After the drop below, the source has the last
    // reference.
    EXPECT_EQ(room->getReferenceCount(), 2);
    room->drop();
}
