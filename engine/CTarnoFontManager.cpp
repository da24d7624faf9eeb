#include "engine/CTarnoFontManager.h"

#include "engine/CTarnoMemoryFileArchive.h"
#include "engine/STarnoFontDescription.h"
#include "platform/CFontRasterizer.h"
#include "platform/X11Window.h"

#include <vector>

using namespace irr;

namespace
{

const u32 PointsPerInch = 72;
const u32 BmpFileHeaderSize = 14;
const u32 BmpInfoHeaderSize = 40;

void putLe(std::vector<u8>& bytes, u32 value, u32 size)
{
    // Sizes beyond four bytes are zero-filled: a u32 has no more bits to give.
    for (u32 i = 0; i < size; ++i)
        bytes.push_back(i < 4 ? u8(value >> (8 * i)) : 0);
}

//! An uncompressed 32-bit BMP of the image, rows bottom up as the format has them.
std::vector<u8> encodeBmp(const platform::SFontImage& image)
{
    const u32 pixelBytes = platform::SFontImage::Width * image.Height * 4;
    const u32 offset = BmpFileHeaderSize + BmpInfoHeaderSize;
    std::vector<u8> bytes;
    bytes.reserve(offset + pixelBytes);
    bytes.push_back('B');
    bytes.push_back('M');
    putLe(bytes, offset + pixelBytes, 4);
    putLe(bytes, 0, 4);
    putLe(bytes, offset, 4);
    putLe(bytes, BmpInfoHeaderSize, 4);
    putLe(bytes, platform::SFontImage::Width, 4);
    putLe(bytes, image.Height, 4);
    putLe(bytes, 1, 2);  // planes
    putLe(bytes, 32, 2); // bits per pixel
    putLe(bytes, 0, 4);  // no compression
    putLe(bytes, pixelBytes, 4);
    putLe(bytes, 0, 16); // resolution and colour table counts
    bytes.resize(offset + pixelBytes);
    u8* out = bytes.data() + offset;
    for (u32 row = image.Height; row-- > 0;)
    {
        const u32* pixel = &image.Pixels[size_t(row) * platform::SFontImage::Width];
        for (u32 x = 0; x < platform::SFontImage::Width; ++x, out += 4)
        {
            out[0] = u8(pixel[x]);
            out[1] = u8(pixel[x] >> 8);
            out[2] = u8(pixel[x] >> 16);
            out[3] = u8(pixel[x] >> 24);
        }
    }
    return bytes;
}

//! Points to pixels at the screen's density, rounded like the Windows MulDiv.
u32 pixelsForPoints(s32 points)
{
    const u64 density = platform::getScreenPixelsPerInch();
    return u32((u64(points) * density + PointsPerInch / 2) / PointsPerInch);
}

} // namespace

CTarnoFontManager::CTarnoFontManager(video::IVideoDriver* driver, gui::IGUIEnvironment* environment,
                                     ILogger* logger)
    : Driver(driver), Environment(environment), Logger(logger)
{
    if (Driver)
        Driver->grab();
    if (Environment)
        Environment->grab();
}

CTarnoFontManager::~CTarnoFontManager()
{
    if (Environment)
        Environment->drop();
    if (Driver)
        Driver->drop();
}

gui::IGUIFont* CTarnoFontManager::getFont(const core::stringc& text)
{
    if (!Environment || !Driver)
        return nullptr;
    const core::stringc description = STarnoFontDescription::trim(text);
    io::CTarnoMemoryFileArchive* archive =
        io::CTarnoMemoryFileArchive::mountedIn(Environment->getFileSystem());
    // Only a name made here is asked for: the environment would look for others on disk.
    if (archive->hasFile(description))
        if (gui::IGUIFont* font = Environment->getFont(description))
            return font;
    return makeFont(description);
}

gui::IGUIFont* CTarnoFontManager::makeFont(const core::stringc& description)
{
    STarnoFontDescription parsed;
    if (!STarnoFontDescription::parse(description, parsed))
        return nullptr;
    if (parsed.Size <= 0)
    {
        log(description, "the size must be a positive number of points");
        return nullptr;
    }

    platform::SFontImage image;
    core::stringc error;
    platform::CFontRasterizer rasterizer;
    if (!rasterizer.rasterize(parsed.Face.c_str(), pixelsForPoints(parsed.Size), parsed.Bold,
                              parsed.Italic, image, error))
    {
        log(description, error.c_str());
        return nullptr;
    }

    io::CTarnoMemoryFileArchive* archive =
        io::CTarnoMemoryFileArchive::mountedIn(Environment->getFileSystem());
    archive->addFile(description, encodeBmp(image));
    // The loader names the font and its texture after the file: the description.
    gui::IGUIFont* font = Environment->getFont(description);
    archive->releaseContents(description);
    if (!font)
        log(description, "the engine's font loader refused the font image");
    return font;
}

void CTarnoFontManager::log(const core::stringc& description, const c8* reason) const
{
    if (!Logger)
        return;
    core::stringc text = "Font \"";
    text += description;
    text += "\": ";
    text += reason;
    Logger->log(text.c_str(), ELL_WARNING);
}
