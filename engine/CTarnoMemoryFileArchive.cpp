#include "engine/CTarnoMemoryFileArchive.h"

#include <cstring>

namespace irr
{
namespace io
{

const E_FILE_ARCHIVE_TYPE CTarnoMemoryFileArchive::Type =
    static_cast<E_FILE_ARCHIVE_TYPE>(MAKE_IRR_ID('q', 's', 'm', 'f'));

CTarnoMemoryFileArchive* CTarnoMemoryFileArchive::mountedIn(IFileSystem* fileSystem)
{
    for (u32 i = 0; i < fileSystem->getFileArchiveCount(); ++i)
    {
        IFileArchive* archive = fileSystem->getFileArchive(i);
        if (archive->getType() == Type)
            return static_cast<CTarnoMemoryFileArchive*>(archive);
    }
    // The file system takes over the creator's reference: it does not grab what it is
    // given but drops its archives when removing them.
    auto* archive = new CTarnoMemoryFileArchive(fileSystem);
    fileSystem->addFileArchive(archive);
    return archive;
}

CTarnoMemoryFileArchive::CTarnoMemoryFileArchive(IFileSystem* fileSystem)
    : FileSystem(fileSystem), Files(fileSystem->createEmptyFileList("", true, false))
{
}

CTarnoMemoryFileArchive::~CTarnoMemoryFileArchive()
{
    Files->drop();
}

void CTarnoMemoryFileArchive::addFile(const path& name, std::vector<u8> contents)
{
    const s32 index = Files->findFile(name);
    if (index >= 0)
    {
        Contents[Files->getID(u32(index)) - 1] = std::move(contents);
        return;
    }
    // Ids count from 1: the file list replaces an id of 0 by the entry's position.
    Contents.push_back(std::move(contents));
    Files->addItem(name, 0, u32(Contents.back().size()), false, u32(Contents.size()));
    Files->sort();
}

void CTarnoMemoryFileArchive::releaseContents(const path& name)
{
    const s32 index = Files->findFile(name);
    if (index >= 0)
        std::vector<u8>().swap(Contents[Files->getID(u32(index)) - 1]);
}

bool CTarnoMemoryFileArchive::hasFile(const path& name) const
{
    return Files->findFile(name) >= 0;
}

IReadFile* CTarnoMemoryFileArchive::createAndOpenFile(const path& filename)
{
    const s32 index = Files->findFile(filename);
    return index < 0 ? nullptr : open(u32(index), filename);
}

IReadFile* CTarnoMemoryFileArchive::createAndOpenFile(u32 index)
{
    return index < Files->getFileCount() ? open(index, Files->getFullFileName(index)) : nullptr;
}

IReadFile* CTarnoMemoryFileArchive::open(u32 index, const path& name)
{
    const std::vector<u8>& contents = Contents[Files->getID(index) - 1];
    // Each reader gets its own copy, so it may outlive a later replacement.
    u8* copy = new u8[contents.size() + 1];
    if (!contents.empty())
        std::memcpy(copy, contents.data(), contents.size());
    return FileSystem->createMemoryReadFile(copy, s32(contents.size()), name, true);
}

} // namespace io
} // namespace irr
