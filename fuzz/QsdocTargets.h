#pragma once

// The harnesses of the fuzz targets over qsdoc's input, shared with the replay tests.

#include "tools/qsdoc/CDocumentCompiler.h"
#include "tools/qsdoc/CDocumentDumper.h"
#include "tools/qsdoc/CQsdocError.h"

#include <cstddef>
#include <cstdint>

namespace qsfuzz
{

//! qsdoc dump of a document's bytes; true when it could be shown.
inline bool dumpDocument(const uint8_t* data, size_t size)
{
    try
    {
        CDocumentDumper(std::vector<irr::u8>(data, data + size)).dump().dump(2);
        return true;
    }
    catch (const CQsdocError&)
    {
        return false;
    }
}

//! qsdoc compile of JSON text; true when it gave a document.
inline bool compileJson(const uint8_t* data, size_t size)
{
    const qsdoc::json document = qsdoc::json::parse(data, data + size, nullptr, false);
    if (document.is_discarded())
        return false;
    try
    {
        // No files lie in this folder, so relative file names fail like missing files.
        CDocumentCompiler("/nonexistent/qsdoc-fuzz/").compile(document);
        return true;
    }
    catch (const CQsdocError&)
    {
    }
    catch (const qsdoc::json::exception&)
    {
    }
    return false;
}

} // namespace qsfuzz
