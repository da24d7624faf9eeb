/*
 * Resolves names to files below one folder at the moment they are asked for. A lookup first
 * searches the entries found earlier, then has locate() build a disk path, checks its kind with
 * stat and appends an entry. Opening by name runs the same lookup and then opens by index. Entries
 * are only ever appended, so an index stays good for the archive's life, while a name that was not
 * found is not remembered and is looked up afresh.
 */
#include "platform/CFolderLookupArchive.h"

#include "platform/CPosixReadFile.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

namespace irr
{
namespace platform
{

CFolderLookupArchive::CFolderLookupArchive(const io::path& folder, bool ignoreCase)
    : Folder(folder), IgnoreCase(ignoreCase)
{
    if (Folder.empty() || Folder.lastChar() != '/')
        Folder += "/";
}

namespace
{

bool exists(const io::path& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0;
}

//! The entry of folder whose name equals name but for case, or empty.
io::path findIgnoringCase(const io::path& folder, const io::path& name)
{
    DIR* directory = opendir(folder.c_str());
    if (!directory)
        return io::path();
    io::path found;
    while (const dirent* entry = readdir(directory))
        if (strcasecmp(entry->d_name, name.c_str()) == 0)
        {
            found = entry->d_name;
            break;
        }
    closedir(directory);
    return found;
}

} // namespace

io::path CFolderLookupArchive::locate(const io::path& filename) const
{
    io::path relative = filename;
    if (filename[0] == '/')
    {
        // An absolute name must begin with the folder and its final slash: for the folder "/a/b/",
        // "/a/b/c" becomes "c", while "/a/bcd/e" and "/a/b/" itself are refused.
        if (filename.size() <= Folder.size() || !filename.equalsn(Folder, s32(Folder.size())))
            return io::path();
        relative = filename.subString(Folder.size(), filename.size() - Folder.size());
    }
    if (exists(Folder + relative))
        return Folder + relative;
    if (!IgnoreCase)
        return io::path();
    // One folder listing per path part, never more.
    io::path path = Folder;
    s32 start = 0;
    while (start < s32(relative.size()))
    {
        s32 slash = relative.findNext('/', u32(start));
        if (slash < 0)
            slash = s32(relative.size());
        const io::path part = relative.subString(u32(start), u32(slash - start));
        start = slash + 1;
        // The spelling as given wins over a match by case, and an empty part, as in "a//b", is
        // passed through.
        if (part.empty() || exists(path + part))
        {
            path += part;
        }
        else
        {
            const io::path match = findIgnoringCase(path, part);
            if (match.empty())
                return io::path();
            path += match;
        }
        // For "a/b", start is 2 after the first part and a slash follows; after the last it is 4,
        // past the size of 3, and none is added.
        if (start <= s32(relative.size()))
            path += "/";
    }
    return path;
}

s32 CFolderLookupArchive::findFile(const io::path& filename, bool isFolder) const
{
    if (filename.empty())
        return -1;
    // An entry found earlier is answered without asking the disk, so its size stays that of the
    // first lookup.
    for (u32 i = 0; i < Found.size(); ++i)
        if (Found[i].Name == filename && Found[i].IsDirectory == isFolder)
            return s32(i);
    const io::path fullName = locate(filename);
    struct stat status;
    // stat follows symbolic links, as opening the file will.
    if (fullName.empty() || stat(fullName.c_str(), &status) != 0 ||
        bool(S_ISDIR(status.st_mode)) != isFolder || (!isFolder && !S_ISREG(status.st_mode)))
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
