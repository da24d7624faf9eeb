#pragma once

#include <irrlicht.h>

#include <memory>
#include <vector>

namespace irr
{
namespace sound
{

//! A read file over bytes it shares, so a decoder reading them may outlive their owner.
class CSharedMemoryReadFile : public io::IReadFile
{
public:
    CSharedMemoryReadFile(std::shared_ptr<const std::vector<u8>> bytes, const io::path& name);

    s32 read(void* buffer, u32 sizeToRead) override;
    bool seek(long finalPos, bool relativeMovement = false) override;
    long getSize() const override { return long(Bytes->size()); }
    long getPos() const override { return Pos; }
    const io::path& getFileName() const override { return Name; }

private:
    std::shared_ptr<const std::vector<u8>> Bytes;
    io::path Name;
    long Pos = 0;
};

} // namespace sound
} // namespace irr
