#pragma once

// The harness of the published-application fuzz target, shared with its replay test.

#include "fuzz/DocumentLoadTarget.h"
#include "player/SPlayerSettings.h"

namespace qsfuzz
{

//! A published application's tail as the player reads it: the settings trailer, the
//! appended archive it points at, and the document inside. True when there was a trailer.
inline bool loadPublishedApplication(const uint8_t* data, size_t size)
{
    static uint8_t empty = 0;
    irr::io::IFileSystem* fileSystem = device()->getFileSystem();
    irr::io::IReadFile* executable = fileSystem->createMemoryReadFile(
        data ? const_cast<uint8_t*>(data) : &empty, static_cast<irr::s32>(size), "fuzz/app", false);
    irr::SPlayerSettings settings;
    long offset = 0;
    long length = 0;
    const bool published = settings.read(executable);
    if (published && settings.archiveArea(executable->getSize(), offset, length))
    {
        executable->seek(offset);
        irr::io::IReadFile* archive =
            fileSystem->createLimitReadFile("archive", executable, offset, length);
        loadDocumentFile(archive);
        archive->drop();
    }
    executable->drop();
    return published;
}

} // namespace qsfuzz
