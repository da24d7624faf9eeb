/*
 * Serves reads and seeks from a shared byte vector, with Pos kept between 0 and its size.
 */
#include "sound/CSharedMemoryReadFile.h"

#include <algorithm>
#include <cstring>

namespace irr
{
namespace sound
{

CSharedMemoryReadFile::CSharedMemoryReadFile(std::shared_ptr<const std::vector<u8>> bytes,
                                             const io::path& name)
    : Bytes(std::move(bytes)), Name(name)
{
}

s32 CSharedMemoryReadFile::read(void* buffer, u32 sizeToRead)
{
    // With 10 bytes, Pos at 8 and 4 asked for, 2 are copied; at the end the count is 0.
    const long count = std::min(long(sizeToRead), getSize() - Pos);
    if (count <= 0)
        return 0;
    std::memcpy(buffer, Bytes->data() + Pos, size_t(count));
    Pos += count;
    return s32(count);
}

bool CSharedMemoryReadFile::seek(long finalPos, bool relativeMovement)
{
    const long target = relativeMovement ? Pos + finalPos : finalPos;
    // The end itself is a valid target, and a refused seek leaves Pos unchanged.
    if (target < 0 || target > getSize())
        return false;
    Pos = target;
    return true;
}

} // namespace sound
} // namespace irr
