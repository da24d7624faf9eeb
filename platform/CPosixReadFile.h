#pragma once

#include <irrlicht.h>

#include <cstdio>

namespace irr
{
namespace platform
{

//! A read file on a path of the local file system, usable before any device exists.
class CPosixReadFile : public io::IReadFile
{
public:
    //! Opens path for reading; null, with errno set, when it cannot be opened or is a
    //! folder. The caller drops it.
    static CPosixReadFile* open(const io::path& path);
    //! Opens path for reading under another file name (as an archive names its entries).
    static CPosixReadFile* open(const io::path& path, const io::path& name);
    ~CPosixReadFile() override;

    s32 read(void* buffer, u32 sizeToRead) override;
    bool seek(long finalPos, bool relativeMovement = false) override;
    long getSize() const override;
    long getPos() const override;
    const io::path& getFileName() const override;

    //! Reads from position on into run (runSize bytes), then what follows into ahead
    //! (aheadSize bytes), in one call to the system and without moving the file's own
    //! position; the bytes read into both, short only at the end of the file or on an error.
    s64 readAt(long position, void* run, u32 runSize, void* ahead, u32 aheadSize);

private:
    CPosixReadFile(std::FILE* file, const io::path& name, long size);

    std::FILE* File;
    io::path Name;
    long Size;
};

} // namespace platform
} // namespace irr
