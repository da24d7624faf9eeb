#pragma once

#include <irrlicht.h>

#include <vector>

namespace irr
{
namespace io
{

//! Files the player makes in memory (font images), served to the engine's loaders by name
//! through the file system, so nothing of ours is ever written to or read from disk for
//! them. Names are compared without case, as the GUI environment compares font names.
class CTarnoMemoryFileArchive : public IFileArchive
{
public:
    //! The archive type the file system reports for this archive.
    static const E_FILE_ARCHIVE_TYPE Type;

    //! The archive mounted in the file system, mounted there first when it is not yet.
    static CTarnoMemoryFileArchive* mountedIn(IFileSystem* fileSystem);

    explicit CTarnoMemoryFileArchive(IFileSystem* fileSystem);
    ~CTarnoMemoryFileArchive() override;

    //! Adds a file, or replaces the contents of one of that name.
    void addFile(const path& name, std::vector<u8> contents);
    //! Keeps the name but frees the contents (a file read once and never again).
    void releaseContents(const path& name);
    //! Whether a file of that name was added, its contents released or not.
    bool hasFile(const path& name) const;

    IReadFile* createAndOpenFile(const path& filename) override;
    IReadFile* createAndOpenFile(u32 index) override;
    const IFileList* getFileList() const override { return Files; }
    E_FILE_ARCHIVE_TYPE getType() const override { return Type; }

private:
    //! A reader of the file at that list position, under the name it was asked for.
    IReadFile* open(u32 index, const path& name);

    IFileSystem* FileSystem; // not grabbed: the file system holds the archive
    IFileList* Files;
    //! Indexed by the file list's ids.
    std::vector<std::vector<u8>> Contents;
};

} // namespace io
} // namespace irr
