#include "engine/TarnoTextures.h"

#include "engine/CTarnoMipMapChain.h"

namespace irr
{
namespace video
{

namespace
{

//! The colour format the OpenGL driver stores a texture of an image of the given format in.
ECOLOR_FORMAT openGLTextureFormat(const IVideoDriver* driver, ECOLOR_FORMAT format)
{
    const bool only32 = driver->getTextureCreationFlag(ETCF_ALWAYS_32_BIT);
    const bool only16 = driver->getTextureCreationFlag(ETCF_ALWAYS_16_BIT) ||
                        driver->getTextureCreationFlag(ETCF_OPTIMIZED_FOR_SPEED);
    // Everything else, 24-bit colour included, is stored with 32 bits.
    ECOLOR_FORMAT stored = ECF_A8R8G8B8;
    const bool sixteenBit = format == ECF_A1R5G5B5 || format == ECF_R5G6B5;
    const bool eightBit = format == ECF_A8R8G8B8 || format == ECF_R8G8B8;
    if ((sixteenBit && !only32) || (eightBit && only16))
        stored = ECF_A1R5G5B5;
    if (driver->getTextureCreationFlag(ETCF_NO_ALPHA_CHANNEL))
        stored = stored == ECF_A1R5G5B5 ? ECF_R5G6B5 : stored == ECF_A8R8G8B8 ? ECF_R8G8B8 : stored;
    return stored;
}

bool isPowerOfTwo(u32 value)
{
    return (value & (value - 1)) == 0;
}

//! True when the driver keeps the image's size, so that levels built from it fit.
bool keepsSize(IVideoDriver* driver, const core::dimension2du& size)
{
    const core::dimension2du most = driver->getMaxTextureSize();
    const bool anySize = driver->queryFeature(EVDF_TEXTURE_NPOT) ||
                         (isPowerOfTwo(size.Width) && isPowerOfTwo(size.Height));
    return anySize && size.Width <= most.Width && size.Height <= most.Height;
}

} // namespace

ITexture* addTextureWithMipMaps(IVideoDriver* driver, const io::path& name, IImage* image)
{
    if (!image || driver->getDriverType() != EDT_OPENGL ||
        !driver->getTextureCreationFlag(ETCF_CREATE_MIP_MAPS) ||
        !keepsSize(driver, image->getDimension()))
        return driver->addTexture(name, image);
    // The levels must be in the format the driver converts the image to.
    const ECOLOR_FORMAT stored = openGLTextureFormat(driver, image->getColorFormat());
    IImage* converted = nullptr;
    if (stored != image->getColorFormat())
    {
        converted = driver->createImage(stored, image->getDimension());
        image->copyTo(converted);
    }
    IImage* uploaded = converted ? converted : image;
    CTarnoMipMapChain levels(uploaded);
    ITexture* texture = driver->addTexture(name, uploaded, levels.data());
    if (converted)
        converted->drop();
    return texture;
}

ITexture* getTextureWithMipMaps(IrrlichtDevice* device, const io::path& fileName)
{
    IVideoDriver* driver = device->getVideoDriver();
    io::IFileSystem* fileSystem = device->getFileSystem();
    if (driver->getDriverType() != EDT_OPENGL)
        return driver->getTexture(fileName);
    // Looked up and opened as the driver does: by absolute path first, then as given.
    const io::path absolute = fileSystem->getAbsolutePath(fileName);
    if (ITexture* known = driver->findTexture(absolute))
        return known;
    if (ITexture* known = driver->findTexture(fileName))
        return known;
    io::IReadFile* file = fileSystem->createAndOpenFile(absolute);
    if (!file)
        file = fileSystem->createAndOpenFile(fileName);
    if (!file)
    {
        device->getLogger()->log("Could not open file of texture", fileName.c_str(), ELL_WARNING);
        return nullptr;
    }
    ITexture* texture = driver->findTexture(file->getFileName());
    if (!texture)
    {
        if (IImage* image = driver->createImageFromFile(file))
        {
            texture = addTextureWithMipMaps(driver, file->getFileName(), image);
            image->drop();
        }
        if (!texture)
            device->getLogger()->log("Could not load texture", fileName.c_str(), ELL_ERROR);
    }
    file->drop();
    return texture;
}

} // namespace video
} // namespace irr
