/*
 * Reads a local file through C stdio behind Irrlicht's read-file interface. open() turns down
 * folders and files whose size cannot be found, and the size it measures is the one kept from then
 * on. read() and seek() share the stream's position, while readAt() gives explicit offsets to the
 * descriptor underneath.
 */
#include "platform/CPosixReadFile.h"

#include <cerrno>

#include <sys/stat.h>
#include <sys/uio.h>

namespace irr
{
namespace platform
{

CPosixReadFile* CPosixReadFile::open(const io::path& path)
{
    return open(path, path);
}

CPosixReadFile* CPosixReadFile::open(const io::path& path, const io::path& name)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return nullptr;
    // A folder opens, but reads fail and its size is whatever the file system says.
    struct stat info;
    if (fstat(fileno(file), &info) == 0 && S_ISDIR(info.st_mode))
    {
        std::fclose(file);
        // Set after fclose, which may change errno itself.
        errno = EISDIR;
        return nullptr;
    }
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0)
        size = std::ftell(file);
    if (size < 0 || std::fseek(file, 0, SEEK_SET) != 0)
    {
        std::fclose(file);
        return nullptr;
    }
    return new CPosixReadFile(file, name, size);
}

CPosixReadFile::CPosixReadFile(std::FILE* file, const io::path& name, long size)
    : File(file), Name(name), Size(size)
{
}

CPosixReadFile::~CPosixReadFile()
{
    std::fclose(File);
}

s32 CPosixReadFile::read(void* buffer, u32 sizeToRead)
{
    return s32(std::fread(buffer, 1, sizeToRead, File));
}

bool CPosixReadFile::seek(long finalPos, bool relativeMovement)
{
    const long target = relativeMovement ? getPos() + finalPos : finalPos;
    // The end itself is a valid target: with size 100, 100 is accepted and 101 is not.
    if (target < 0 || target > Size)
        return false;
    return std::fseek(File, target, SEEK_SET) == 0;
}

long CPosixReadFile::getSize() const
{
    return Size;
}

long CPosixReadFile::getPos() const
{
    return std::ftell(File);
}

s64 CPosixReadFile::readAt(long position, void* run, u32 runSize, void* ahead, u32 aheadSize)
{
    // Widened before adding, so two large sizes cannot wrap around.
    const s64 total = s64(runSize) + aheadSize;
    s64 done = 0;
    while (done < total)
    {
        // After a short read, what is left of either part is asked for again.
        iovec parts[2];
        int count = 0;
        if (done < runSize)
            parts[count++] = {static_cast<u8*>(run) + done, size_t(runSize - done)};
        // With runSize 4, aheadSize 8 and 6 bytes read so far, run is left out and the next call
        // fills ahead from byte 2 with the remaining 6.
        const s64 intoAhead = done > runSize ? done - runSize : 0;
        parts[count++] = {static_cast<u8*>(ahead) + intoAhead, size_t(aheadSize - intoAhead)};
        const ssize_t got = preadv(fileno(File), parts, count, position + done);
        if (got < 0 && errno == EINTR)
            continue;
        // Zero is the end of the file; what was read before an error still counts.
        if (got <= 0)
            break;
        done += got;
    }
    return done;
}

const io::path& CPosixReadFile::getFileName() const
{
    return Name;
}

} // namespace platform
} // namespace irr
