#pragma once

#include <irrlicht.h>

//! A font named by its description, "#fnt_10;Default;Arial;Normal;Normal;False": an
//! optional "#fnt_" prefix, then size in points, an unused field, the face name, "italic"
//! or not, "bold" or not and a flag. Blanks around the whole text and every field are
//! ignored, and so is the case of "italic" and "bold".
struct STarnoFontDescription
{
    irr::s32 Size = 0;
    irr::core::stringc Face;
    bool Italic = false;
    bool Bold = false;
    bool Flag = false;

    //! The description without surrounding blanks, tabs, carriage returns and line feeds.
    static irr::core::stringc trim(const irr::core::stringc& text);

    //! Parses a description; false (description unchanged) when the text has no ";".
    static bool parse(const irr::core::stringc& text, STarnoFontDescription& description);
};
