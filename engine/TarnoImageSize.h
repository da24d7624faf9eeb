#pragma once

#include <irrlicht.h>

//! The pixel size an image file declares in its header (PNG, JPEG, BMP, TGA, PCX, PPM,
//! PSD, SGI), read without decoding it, so that a reader can refuse an image whose pixels
//! would take more memory than it allows before any is allocated. False when the header
//! cannot be read as one of those formats. The file is left at its start.
bool readImageSize(irr::io::IReadFile* file, irr::core::dimension2du& size);
