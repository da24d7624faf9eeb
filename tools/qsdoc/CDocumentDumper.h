#pragma once

#include "tools/qsdoc/QsdocJson.h"

#include <irrlicht.h>

#include <vector>

class CJsonByteReader;

//! Turns a binary document into its JSON form (docs/document-json.md), keeping every byte:
//! what it cannot read as fields it keeps as base64. Throws CQsdocError on malformed data.
class CDocumentDumper
{
public:
    explicit CDocumentDumper(const std::vector<irr::u8>& data) : Data(data) {}

    //! The whole document as JSON.
    qsdoc::json dump() const;
    //! A material record (the body of tag 11) as JSON.
    static qsdoc::json material(CJsonByteReader& in);

private:
    qsdoc::json documentItem(irr::u16 tag, CJsonByteReader& in) const;
    qsdoc::json nodeTree(CJsonByteReader& in, irr::s32 depth) const;
    qsdoc::json node(CJsonByteReader& in, irr::s32 depth) const;
    qsdoc::json nodeItem(irr::u16 tag, CJsonByteReader& in, irr::u32 typeCode,
                         irr::s32 depth) const;
    qsdoc::json embeddedFiles(CJsonByteReader& in) const;
    qsdoc::json embeddedFile(CJsonByteReader& in) const;

    const std::vector<irr::u8>& Data;
};
