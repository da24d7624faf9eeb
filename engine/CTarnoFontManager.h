#pragma once

#include <irrlicht.h>

//! Turns font descriptions ("#fnt_10;Default;Arial;Normal;Normal;False") into engine bitmap
//! fonts. A font is rasterized once per description and handed to the GUI environment's
//! font loader from memory; the environment keeps it under the description, and later
//! requests for that description are answered from there.
class CTarnoFontManager : public virtual irr::IReferenceCounted
{
public:
    //! Grabs the driver and the environment; the logger (may be null) is not grabbed.
    CTarnoFontManager(irr::video::IVideoDriver* driver, irr::gui::IGUIEnvironment* environment,
                      irr::ILogger* logger = nullptr);
    ~CTarnoFontManager() override;

    //! The font of the description, made the first time it is asked for; null when the
    //! text has no ";" or the font cannot be made (the reason goes to the logger). The
    //! GUI environment owns the font.
    irr::gui::IGUIFont* getFont(const irr::core::stringc& description);

private:
    irr::gui::IGUIFont* makeFont(const irr::core::stringc& description);
    void log(const irr::core::stringc& description, const irr::c8* reason) const;

    irr::video::IVideoDriver* Driver;
    irr::gui::IGUIEnvironment* Environment;
    irr::ILogger* Logger;
};
