#include "player/DocumentLoadFailure.h"

#include "record/CTarnoDeserializer.h"
#include "document/CTarnoDocument.h"

namespace irr
{
namespace
{

//! Whether the file starts with a document header; the load result does not tell a file
//! of another kind from a damaged document.
bool hasDocumentHeader(io::IReadFile* file)
{
    if (!file || !file->seek(0))
        return false;
    CTarnoDeserializer reader(file, nullptr, nullptr);
    c8 version[4];
    return reader.readHeader(version);
}

} // namespace

core::stringc describeLoadFailure(s32 result, io::IReadFile* file)
{
    switch (result)
    {
    case CTarnoDocument::LOAD_NEWER_VERSION:
        return "it was written by a newer version of the format";
    case CTarnoDocument::LOAD_MALFORMED:
        if (file && file->getSize() == 0)
            return "it is empty";
        if (file && file->getSize() > CTarnoDocument::MaxFileSize)
            return "it is too large to be a document";
        return hasDocumentHeader(file) ? "it is malformed" : "it is not a Quillstone document";
    case CTarnoDocument::LOAD_NO_FILE:
        return "there is no file";
    default:
        return "it cannot be read";
    }
}

} // namespace irr
