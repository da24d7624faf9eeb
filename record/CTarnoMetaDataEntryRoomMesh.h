#pragma once

#include "record/ITarnoMetaDataEntry.h"

#include <vector>

//! The authoring tool's description of a room built from a grid of cells. Kept, written
//! and copied; nothing in the player evaluates it.
class CTarnoMetaDataEntryRoomMesh : public ITarnoMetaDataEntry
{
public:
    //! Texture slots; slot 0 is never used.
    static const irr::u32 TEXTURE_COUNT = 21;

    CTarnoMetaDataEntryRoomMesh();
    ~CTarnoMetaDataEntryRoomMesh() override;

    //! ETMDE_ROOM_MESH.
    irr::s32 getType() const override;
    //! Writes the entry body.
    void writeBody(CTarnoSerializer& writer) const override;
    //! Reads the entry body.
    void readBody(CTarnoDeserializer& reader) override;
    //! A deep copy with the same grid, cells and textures. The caller owns the reference.
    ITarnoMetaDataEntry* clone() const override;

    //! Replaces the grid with a zeroed one; ignored when a side is below 1 or the size is
    //! unchanged.
    void setGridSize(irr::s32 width, irr::s32 height);
    irr::s32 getGridWidth() const { return GridWidth; }
    irr::s32 getGridHeight() const { return GridHeight; }
    //! The cell byte at (column, row); 0 outside the grid.
    irr::u8 getCell(irr::s32 column, irr::s32 row) const;
    //! Sets the cell byte at (column, row); ignored outside the grid.
    void setCell(irr::s32 column, irr::s32 row, irr::u8 value);

    //! The texture of a slot (1 to 20), or null.
    irr::video::ITexture* getTexture(irr::u32 slot) const;
    //! Sets the texture of a slot (1 to 20; slot 0 and others are ignored), grabbing it.
    void setTexture(irr::u32 slot, irr::video::ITexture* texture);
    irr::video::ITexture* getExtraTexture() const { return ExtraTexture; }
    //! Sets the extra texture, grabbing it.
    void setExtraTexture(irr::video::ITexture* texture);

    irr::s32 getMode() const { return Mode; }
    //! Sets the mode; values other than 0, 1 and 2 are ignored.
    void setMode(irr::s32 mode);
    irr::f32 getHeightValue() const { return HeightValue; }
    void setHeightValue(irr::f32 value) { HeightValue = value; }
    const irr::core::vector3df& getOffset() const { return Offset; }
    void setOffset(const irr::core::vector3df& offset) { Offset = offset; }

private:
    void clearGrid();

    irr::s32 GridWidth = 0;
    irr::s32 GridHeight = 0;
    std::vector<irr::u8> Cells;
    irr::video::ITexture* Textures[TEXTURE_COUNT];
    irr::s32 Mode = 0;
    irr::video::ITexture* ExtraTexture = nullptr;
    irr::f32 HeightValue = 1.5f;
    irr::core::vector3df Offset;
};
