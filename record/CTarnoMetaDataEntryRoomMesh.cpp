/*
 * Holds the data of a room mesh entry: a grid of byte cells, a set of textures, an extra texture,
 * a mode, a height value and an offset. Writing and reading follow the same fixed field order,
 * with no tags between the fields, so the two must change together. The texture members change
 * through holdTexture, which keeps one reference per filled slot. Cells holds width times height
 * bytes, row after row, and is empty while there is no grid.
 */
#include "record/CTarnoMetaDataEntryRoomMesh.h"

#include "record/CTarnoDeserializer.h"
#include "record/CTarnoSerializer.h"

using namespace irr;

namespace
{

//! Grabs the new texture, drops the old one.
void holdTexture(video::ITexture*& slot, video::ITexture* texture)
{
    // The grab comes before the drop so that assigning the texture a slot already holds cannot
    // release its last reference in between.
    if (texture)
        texture->grab();
    if (slot)
        slot->drop();
    slot = texture;
}

} // namespace

CTarnoMetaDataEntryRoomMesh::CTarnoMetaDataEntryRoomMesh()
{
    // The slots must be null before first use, since holdTexture drops whatever non-null pointer
    // it finds.
    for (video::ITexture*& texture : Textures)
        texture = nullptr;
}

CTarnoMetaDataEntryRoomMesh::~CTarnoMetaDataEntryRoomMesh()
{
    for (video::ITexture*& texture : Textures)
        holdTexture(texture, nullptr);
    holdTexture(ExtraTexture, nullptr);
}

s32 CTarnoMetaDataEntryRoomMesh::getType() const
{
    return ETMDE_ROOM_MESH;
}

void CTarnoMetaDataEntryRoomMesh::writeBody(CTarnoSerializer& writer) const
{
    // A leading number that readBody reads and ignores; it must stay to keep the later fields in
    // place.
    writer.writeInt32(0);
    writer.writeInt32(GridWidth);
    writer.writeInt32(GridHeight);
    // No cell count is stored: the reader derives it from width and height, and an empty grid has
    // no cell bytes.
    if (!Cells.empty())
        writer.writeBytes(Cells.data(), static_cast<u32>(Cells.size()));
    for (const video::ITexture* texture : Textures)
        writer.writeTextureReference(texture);
    writer.writeInt32(Mode);
    writer.writeTextureReference(ExtraTexture);
    writer.writeFloat32(HeightValue);
    writer.writeVector3(Offset);
}

void CTarnoMetaDataEntryRoomMesh::readBody(CTarnoDeserializer& reader)
{
    reader.readInt32();
    const s32 width = reader.readInt32();
    const s32 height = reader.readInt32();
    // Multiplied in 64 bits, as 65536 by 65536 already exceeds 32. Two negative sizes give a
    // positive product, -2 by -3 being 6, so the sizes themselves are tested first.
    const s64 cellCount = static_cast<s64>(width) * height;
    const long remaining = reader.getBytesLeft();
    if (width < 1 || height < 1)
        clearGrid();
    else if (cellCount > remaining)
    {
        // A grid larger than the rest of its chunk cannot be real; it would only allocate.
        clearGrid();
        if (reader.getDevice() && reader.getDevice()->getLogger())
            reader.getDevice()->getLogger()->log(
                "CTarnoMetaDataEntryRoomMesh: grid larger than its record, cells skipped",
                ELL_WARNING);
        // The remaining fields would lie behind the cells, so they cannot be found either and keep
        // their present values.
        return;
    }
    else
    {
        setGridSize(width, height);
        reader.readBytes(Cells.data(), static_cast<u32>(Cells.size()));
    }

    // Slot 0 is stored but not kept. Its reference is read only to reach slot 1, and setTexture
    // refuses slot 0 as well.
    reader.readTextureReference();
    for (u32 slot = 1; slot < TEXTURE_COUNT; ++slot)
        holdTexture(Textures[slot], reader.readTextureReference());
    // Goes through setMode, so a stored mode outside 0 to 2 leaves the present one.
    setMode(reader.readInt32());
    holdTexture(ExtraTexture, reader.readTextureReference());
    HeightValue = reader.readFloat32();
    Offset = reader.readVector3();
}

ITarnoMetaDataEntry* CTarnoMetaDataEntryRoomMesh::clone() const
{
    // The copy gets its own cells but shares the textures, each with an added reference. The
    // caller receives the new entry's first reference.
    CTarnoMetaDataEntryRoomMesh* copy = new CTarnoMetaDataEntryRoomMesh();
    copy->GridWidth = GridWidth;
    copy->GridHeight = GridHeight;
    copy->Cells = Cells;
    for (u32 slot = 0; slot < TEXTURE_COUNT; ++slot)
        holdTexture(copy->Textures[slot], Textures[slot]);
    copy->Mode = Mode;
    holdTexture(copy->ExtraTexture, ExtraTexture);
    copy->HeightValue = HeightValue;
    copy->Offset = Offset;
    return copy;
}

void CTarnoMetaDataEntryRoomMesh::setGridSize(s32 width, s32 height)
{
    // Asking for the present size keeps the cells; any real change of size resets them all to 0.
    // Sizes below 1 are ignored, so only clearGrid empties the grid.
    if (width < 1 || height < 1 || (width == GridWidth && height == GridHeight))
        return;
    GridWidth = width;
    GridHeight = height;
    Cells.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
}

u8 CTarnoMetaDataEntryRoomMesh::getCell(s32 column, s32 row) const
{
    if (column < 0 || row < 0 || column >= GridWidth || row >= GridHeight)
        return 0;
    // Cells are stored row by row: in a grid 5 wide, column 2 of row 1 is at 1 * 5 + 2 = 7.
    return Cells[static_cast<size_t>(row) * GridWidth + column];
}

void CTarnoMetaDataEntryRoomMesh::setCell(s32 column, s32 row, u8 value)
{
    if (column < 0 || row < 0 || column >= GridWidth || row >= GridHeight)
        return;
    Cells[static_cast<size_t>(row) * GridWidth + column] = value;
}

video::ITexture* CTarnoMetaDataEntryRoomMesh::getTexture(u32 slot) const
{
    return slot < TEXTURE_COUNT ? Textures[slot] : nullptr;
}

void CTarnoMetaDataEntryRoomMesh::setTexture(u32 slot, video::ITexture* texture)
{
    if (slot >= 1 && slot < TEXTURE_COUNT)
        holdTexture(Textures[slot], texture);
}

void CTarnoMetaDataEntryRoomMesh::setExtraTexture(video::ITexture* texture)
{
    holdTexture(ExtraTexture, texture);
}

void CTarnoMetaDataEntryRoomMesh::setMode(s32 mode)
{
    if (mode >= 0 && mode <= 2)
        Mode = mode;
}

void CTarnoMetaDataEntryRoomMesh::clearGrid()
{
    // Sizes and cells are reset together, because getCell and setCell check only the sizes before
    // indexing.
    GridWidth = 0;
    GridHeight = 0;
    Cells.clear();
}
