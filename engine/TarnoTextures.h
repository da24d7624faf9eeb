#pragma once

#include <irrlicht.h>

namespace irr
{
namespace video
{

//! Adds a texture of image under name, as IVideoDriver::addTexture does. On OpenGL its
//! mip-map levels are box-filtered on the processor (CTarnoMipMapChain) and handed over with
//! it: a software rasteriser generating them compiles shaders for it, which costs far more
//! than the filter. Elsewhere, or where the driver would resize the image, the driver makes
//! them as before. The texture belongs to the driver's cache.
ITexture* addTextureWithMipMaps(IVideoDriver* driver, const io::path& name, IImage* image);

//! The texture of an image file, found or loaded as IVideoDriver::getTexture finds or loads
//! it, but made through addTextureWithMipMaps. Null, with a log line, when the file cannot be
//! opened or read.
ITexture* getTextureWithMipMaps(IrrlichtDevice* device, const io::path& fileName);

} // namespace video
} // namespace irr
