#pragma once

#include <irrlicht.h>

#include <vector>

namespace irr
{
namespace platform
{

//! The files of one folder and its subfolders as an engine archive, looked up on the disk
//! when asked for: nothing is listed up front, so neither a huge tree nor a symbolic-link
//! loop costs anything. Names are relative to the folder and kept as given; absolute names
//! are found only when they lie in the folder, the others are left to the file system.
//! The archive is its own file list, holding the names found.
class CFolderLookupArchive : public io::IFileArchive, public io::IFileList
{
public:
    //! Looks up names below folder. With ignoreCase, a name that does not match exactly
    //! matches a file whose name differs only in case (files made on Windows), found by
    //! reading only the folders along the name's path.
    explicit CFolderLookupArchive(const io::path& folder, bool ignoreCase = false);

    io::IReadFile* createAndOpenFile(const io::path& filename) override;
    io::IReadFile* createAndOpenFile(u32 index) override;
    const io::IFileList* getFileList() const override { return this; }

    u32 getFileCount() const override { return u32(Found.size()); }
    const io::path& getFileName(u32 index) const override { return Found[index].Name; }
    const io::path& getFullFileName(u32 index) const override { return Found[index].FullName; }
    u32 getFileSize(u32 index) const override { return Found[index].Size; }
    u32 getFileOffset(u32 index) const override { return 0; }
    u32 getID(u32 index) const override { return 0; }
    bool isDirectory(u32 index) const override { return Found[index].IsDirectory; }
    //! Looks the name up on the disk; the index of its entry, or -1 when there is no such
    //! file (or folder, when isFolder).
    s32 findFile(const io::path& filename, bool isFolder = false) const override;
    const io::path& getPath() const override { return Folder; }
    u32 addItem(const io::path& fullPath, u32 offset, u32 size, bool isDirectory,
                u32 id = 0) override;
    void sort() override {}

private:
    struct SEntry
    {
        io::path Name;
        io::path FullName;
        u32 Size;
        bool IsDirectory;
    };

    //! The file name takes, or empty when there is none.
    io::path locate(const io::path& filename) const;

    //! The folder, ending in "/".
    io::path Folder;
    bool IgnoreCase;
    //! Names looked up so far that exist; filled by the const lookup.
    mutable std::vector<SEntry> Found;
};

} // namespace platform
} // namespace irr
