#pragma once

#include <irrlicht.h>

namespace irr
{

//! Bits of SPlayerSettings::Flags.
enum EPlayerSettingsFlag : u8
{
    //! In full screen, use the desktop resolution instead of the stored window size.
    EPSF_DESKTOP_RESOLUTION = 1,
    //! Show the application on a head-mounted display.
    EPSF_HEAD_MOUNTED_DISPLAY = 2
};

//! The settings trailer: the last 307 bytes of a published application, little-endian
//! and without padding. The player reads it, qsdoc publish writes it.
struct SPlayerSettings
{
    static constexpr u32 Size = 307;
    static constexpr u32 Magic = 0x12349876;
    static constexpr u32 LoadingTextCapacity = 255;

    u32 ArchiveOffset;
    u32 ArchiveSize;
    s32 WindowWidth;
    s32 WindowHeight;
    u32 Reserved0;
    bool FullScreen;
    s8 DriverType;
    bool Stencil;
    bool VSync;
    u8 ZBits;
    u8 ColourBits;
    bool AntiAlias;
    u8 Reserved1;
    u32 LoadingClearColour;
    //! UTF-8, at most LoadingTextCapacity - 1 bytes.
    core::stringc LoadingText;
    u8 Flags;
    u8 Reserved2[15];

    SPlayerSettings() { setDefaults(); }

    //! Restores every field to the value used when a file has no trailer.
    void setDefaults();

    //! Reads the trailer from the end of file. Without one (short file, wrong magic or
    //! no file) the defaults are kept and false is returned.
    bool read(io::IReadFile* file);

    //! Decodes a trailer from exactly Size bytes; false and defaults on a wrong magic.
    bool decode(const u8* bytes);

    //! Where the appended archive lies in a file of fileSize bytes that ends with this
    //! trailer: between the program image and the trailer, at most ArchiveSize bytes.
    //! False when ArchiveOffset lies beyond the trailer's start.
    bool archiveArea(long fileSize, long& offset, long& size) const;

    //! Encodes the trailer into exactly Size bytes, magic included. A loading text longer
    //! than the capacity is cut at a UTF-8 character boundary.
    void encode(u8* bytes) const;
};

} // namespace irr
