#pragma once

#include "engine/ITarnoScreenRectangleNode.h"
#include "nodes/CTarnoNodeBase.h"

#include <irrlicht.h>

#include <vector>

//! A 2D rectangle drawn over the 3D scene in the overlay pass: a background colour, an
//! image and a text, placed in pixels or in fractions of the viewport, with hover effects
//! while the cursor is over it. Click and mouse-over triggers test its screen rectangle.
class CTarno2DOverlayNode : public CTarnoNodeBase<irr::scene::ISceneNode>,
                            public irr::scene::ITarnoScreenRectangleNode
{
public:
    //! How the text is placed in the rectangle.
    enum EAlignment : irr::u8
    {
        EA_TOP_LEFT = 0,
        EA_CENTER = 1,
        EA_MULTILINE = 2
    };

    //! The font an overlay asks for until its record names another.
    static const irr::c8* const DefaultFontName;

    //! The cursor control (may be null) is grabbed; the GUI environment is not.
    CTarno2DOverlayNode(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* mgr, irr::s32 id,
                        irr::gui::IGUIEnvironment* environment,
                        irr::gui::ICursorControl* cursorControl);
    ~CTarno2DOverlayNode() override;

    //! Registers for the overlay pass when visible, then the children.
    void OnRegisterSceneNode() override;
    //! Draws background, image and text, with the hover effects.
    void render() override;
    const irr::core::aabbox3df& getBoundingBox() const override { return Box; }
    irr::scene::ESCENE_NODE_TYPE getType() const override;
    irr::scene::ISceneNode* clone(irr::scene::ISceneNode* newParent = nullptr,
                                  irr::scene::ISceneManager* newManager = nullptr) override;

    void serializeAttributes(irr::io::IAttributes* out,
                             irr::io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(irr::io::IAttributes* in,
                               irr::io::SAttributeReadWriteOptions* options = nullptr) override;

    //! The drawing rectangle; false when the node is not visible.
    bool getScreenRectangle(irr::scene::ICameraSceneNode* camera,
                            irr::core::recti& rectangle) override;

    //! The rectangle in viewport pixels (unscaled).
    irr::core::recti getRectangle() const;
    //! The rectangle scaled from the viewport to the screen, where it is drawn.
    irr::core::recti getDrawingRectangle() const;

    //! Places the node in pixels.
    void setPixelRectangle(const irr::core::recti& rectangle);
    //! Places the node in fractions of the viewport (x, y, width, height).
    void setRelativeRectangle(irr::f32 x, irr::f32 y, irr::f32 width, irr::f32 height);
    bool isAbsolutePosition() const { return AbsolutePosition; }

    //! Shows image (grabbed; null for none), as a movie shown on the overlay does.
    void setImage(irr::video::ITexture* image) { setTexture(Image, image); }
    irr::video::ITexture* getImage() const { return Image; }
    //! Sets the text; a text with a line feed is drawn as wrapped lines.
    void setText(const irr::core::stringc& text);
    const irr::core::stringc& getText() const { return Text; }
    //! Asks the font manager for the font of the description; an unusable description
    //! keeps the current font.
    void setFontName(const irr::core::stringc& description);
    const irr::core::stringc& getFontName() const { return FontName; }
    irr::gui::IGUIFont* getFont() const { return Font; }
    //! The lines of the last wrap (alignment multiline).
    const std::vector<irr::core::stringw>& getWrappedLines() const { return WrappedLines; }
    //! Whether the cursor was over the node when it was last drawn.
    bool wasHovered() const { return Hovered; }

protected:
    //! The record body. Its properties are not the plain fields (they follow switches,
    //! show percentages and an extra alpha), so the class exchanges them itself.
    void visitFields(ITarnoFieldVisitor& visitor) override;
    //! The fields of the record both node types share, in file order.
    void visitSharedFields(ITarnoFieldVisitor& visitor);
    //! After a record was read: the font of the font name, when a text is to be drawn.
    void onFieldsChanged(CTarnoDeserializer* reader) override;
    //! Copies every overlay field into another overlay.
    void copyOverlayTo(CTarno2DOverlayNode& copy) const;
    //! "Position Mode" and its four values, as written and read by both node types.
    void writePositionAttributes(irr::io::IAttributes* out) const;
    void readPositionAttributes(irr::io::IAttributes* in);
    //! "Draw Background" with "Background Color" and "Alpha" while it is on.
    void writeBackgroundAttributes(irr::io::IAttributes* out) const;
    void readBackgroundAttributes(irr::io::IAttributes* in);
    //! Background and image as both node types draw them; returns the drawing rectangle.
    irr::core::recti drawBackgroundAndImage(irr::video::IVideoDriver* driver);
    //! Replaces a held texture (grabbing the new one, dropping the old one).
    static void setTexture(irr::video::ITexture*& slot, irr::video::ITexture* texture);
    //! Scales a viewport rectangle to the screen.
    irr::core::recti toScreen(const irr::core::recti& rectangle) const;

    irr::gui::IGUIEnvironment* Environment;
    irr::gui::ICursorControl* CursorControl;
    irr::core::aabbox3df Box;
    bool AbsolutePosition = false;
    irr::s32 PixelX = 100, PixelY = 100, PixelWidth = 128, PixelHeight = 64;
    irr::f32 RelativeX = 0.5f, RelativeY = 0.5f, RelativeWidth = 0.16666667f,
             RelativeHeight = 0.16666667f;
    bool DrawBackground = true;
    irr::video::SColor BackgroundColor{0x80808080};
    irr::video::ITexture* Image = nullptr;
    irr::video::ITexture* HoverImage = nullptr;
    bool KeepAspectRatio = false;
    bool DrawText = false;
    irr::u8 Alignment = EA_CENTER;
    irr::core::stringc Text;
    irr::core::stringc FontName;
    irr::video::SColor TextColor{0xffffffff};
    irr::gui::IGUIFont* Font = nullptr;
    bool HoverAnimate = false;
    bool HoverSetsTextColor = true;
    irr::video::SColor HoverTextColor{0xff808080};
    bool HoverSetsBackground = true;
    irr::video::SColor HoverBackgroundColor{0x80c8c8c8};
    bool HoverShowsImage = false;
    //! Where font problems are reported (the reading device's logger; not grabbed).
    irr::ILogger* Logger = nullptr;

    //! Sets value from the attribute when it is present.
    static void readBool(irr::io::IAttributes* in, const irr::c8* name, bool& value);
    static void readInt(irr::io::IAttributes* in, const irr::c8* name, irr::s32& value);
    //! Reads a percentage into a fraction.
    static void readPercent(irr::io::IAttributes* in, const irr::c8* name, irr::f32& fraction);

private:
    //! Whether the cursor lies in the drawing rectangle (edges included) with hover on.
    bool isHovered(const irr::core::recti& rectangle) const;
    void drawImage(irr::video::IVideoDriver* driver, irr::video::ITexture* texture,
                   const irr::core::recti& rectangle) const;
    void drawText(irr::video::IVideoDriver* driver, const irr::core::recti& rectangle);
    void readTextAttributes(irr::io::IAttributes* in);
    void readHoverAttributes(irr::io::IAttributes* in);
    //! Breaks the text into lines that fit the width, at spaces and line breaks.
    void wrap(irr::s32 width);
    //! Asks the font manager for the font of FontName when a text is to be drawn.
    void rebuildFont();
    void setFont(irr::gui::IGUIFont* font);

    bool Hovered = false;
    // Wrap cache: what the last wrap was made for.
    irr::core::stringc DrawnText;
    irr::core::stringw DrawnTextW;
    irr::s32 WrapWidth = -1;
    irr::gui::IGUIFont* WrapFont = nullptr;
    std::vector<irr::core::stringw> WrappedLines;
};
