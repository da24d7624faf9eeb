#pragma once

#include <irrlicht.h>

//! Decodes JPEG, BMP, TGA and PCX images with every size and count checked against the
//! data, in place of the engine's loaders for those formats, which trust malformed files;
//! Quake WAL and LMP textures are refused. Registered with the driver, where added
//! loaders take precedence.
class CTarnoImageLoader : public irr::video::IImageLoader
{
public:
    //! Adds the loader to the driver once; later calls do nothing.
    static void registerWith(irr::video::IVideoDriver* driver);

    //! The driver is not grabbed: the driver owns its loaders.
    explicit CTarnoImageLoader(irr::video::IVideoDriver* driver);

    //! True for the extensions of the formats decoded here.
    bool isALoadableFileExtension(const irr::io::path& filename) const override;
    //! True for data that any of the formats decoded here would claim.
    bool isALoadableFileFormat(irr::io::IReadFile* file) const override;
    //! The decoded image, or null when the data is malformed. The caller drops it.
    irr::video::IImage* loadImage(irr::io::IReadFile* file) const override;

    //! Whether this loader decodes a file of that name or content.
    bool claims(irr::io::IReadFile* file) const;

    //! Largest accepted width times height.
    static const irr::u32 MaxPixels = 8192 * 8192;

private:
    irr::video::IVideoDriver* Driver;
};
