#include "platform/CFolderLookupArchive.h"

#include "platform/CPosixReadFile.h"

#include <sys/stat.h>

namespace irr
{
namespace platform
{

CFolderLookupArchive::CFolderLookupArchive(const io::path& folder) : Folder(folder)
{
    if (Folder.empty() || Folder.lastChar() != '/')
        Folder += "/";
}

s32 CFolderLookupArchive::findFile(const io::path& filename, bool isFolder) const
{
    if (filename.empty() || filename[0] == '/')
        return -1;
    for (u32 i = 0; i < Found.size(); ++i)
        if (Found[i].Name == filename && Found[i].IsDirectory == isFolder)
            return s32(i);
    const io::path fullName = Folder + filename;
    struct stat status;
    // stat follows symbolic links, as opening the file will.
    if (stat(fullName.c_str(), &status) != 0 || bool(S_ISDIR(status.st_mode)) != isFolder ||
        (!isFolder && !S_ISREG(status.st_mode)))
        return -1;
    Found.push_back({filename, fullName, u32(status.st_size), isFolder});
    return s32(Found.size()) - 1;
}

u32 CFolderLookupArchive::addItem(const io::path& fullPath, u32 offset, u32 size, bool isDirectory,
                                  u32 id)
{
    // The list holds what the disk holds; it cannot be extended.
    return u32(findFile(fullPath, isDirectory));
}

io::IReadFile* CFolderLookupArchive::createAndOpenFile(const io::path& filename)
{
    const s32 index = findFile(filename);
    return index < 0 ? nullptr : createAndOpenFile(u32(index));
}

io::IReadFile* CFolderLookupArchive::createAndOpenFile(u32 index)
{
    if (index >= Found.size() || Found[index].IsDirectory)
        return nullptr;
    return CPosixReadFile::open(Found[index].FullName, Found[index].Name);
}

} // namespace platform
} // namespace irr
