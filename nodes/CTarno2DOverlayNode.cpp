/*
 * Draws a screen rectangle with background, image and text, and exchanges its settings with binary
 * records and editor attributes. A frame goes from registration to render, which settles the hover
 * state and paints background and image, then the text. Placement is kept either in pixels or in
 * viewport fractions, and AbsolutePosition decides which set counts; the result is scaled from
 * viewport to screen just before drawing. Textures, font and cursor control are reference counted,
 * so they change hands through setTexture and setFont. Reading a record or attributes ends in
 * rebuildFont when a font may be needed.
 */
#include "nodes/CTarno2DOverlayNode.h"

#include "record/CTarnoDeserializer.h"
#include "engine/CTarnoFontManager.h"
#include "engine/CTarnoNodeClone.h"
#include "engine/ETarnoNodeTypes.h"
#include "engine/ETarnoRenderPass.h"
#include "engine/STarnoFontDescription.h"
#include "engine/TarnoAttributeEnums.h"
#include "platform/Utf8.h"

#include <algorithm>

using namespace irr;

namespace
{

// The order must match AbsoluteMode and RelativeMode, since the index is what gets compared; the
// closing null ends the list for Irrlicht.
const c8* const PositionModeNames[] = {"absolute (pixels)", "relative (percent)", nullptr};
const s32 AbsoluteMode = 0;
const s32 RelativeMode = 1;
// Indexed by EAlignment, so a new alignment needs its name at the same position.
const c8* const AlignmentNames[] = {"top left", "center", "multiline", nullptr};
const f32 PercentPerFraction = 100.f;
//! Room kept free of text at the sides of a wrapped line.
const s32 WrapMargin = 6;

// Gives text colours read from attributes full alpha, whatever alpha the attribute carried.
// Colours read from a record do not pass through here.
video::SColor opaque(video::SColor color)
{
    color.setAlpha(255);
    return color;
}

} // namespace

const c8* const CTarno2DOverlayNode::DefaultFontName = "#fnt_10;Default;Arial;Normal;Normal;False";

CTarno2DOverlayNode::CTarno2DOverlayNode(scene::ISceneNode* parent, scene::ISceneManager* mgr,
                                         s32 id, gui::IGUIEnvironment* environment,
                                         gui::ICursorControl* cursorControl)
    : CTarnoNodeBase(parent, mgr, id), Environment(environment), CursorControl(cursorControl),
      FontName(DefaultFontName)
{
    // The matching drop is in the destructor, under the same null check.
    if (CursorControl)
        CursorControl->grab();
    // The built-in font serves until rebuildFont finds the one named by FontName; the constructor
    // itself does not ask the font manager for it.
    if (Environment)
        setFont(Environment->getBuiltInFont());
    // Culling tests the 3D box against the camera, which says nothing about a rectangle placed on
    // the screen.
    setAutomaticCulling(scene::EAC_OFF);
}

CTarno2DOverlayNode::~CTarno2DOverlayNode()
{
    // Passing null through the setters drops the held references. Environment is not dropped
    // because it was never grabbed.
    setTexture(Image, nullptr);
    setTexture(HoverImage, nullptr);
    setFont(nullptr);
    if (CursorControl)
        CursorControl->drop();
}

void CTarno2DOverlayNode::OnRegisterSceneNode()
{
    if (IsVisible)
        SceneManager->registerNodeForRendering(this, scene::ESNRP_OVERLAY);
    ISceneNode::OnRegisterSceneNode();
}

scene::ESCENE_NODE_TYPE CTarno2DOverlayNode::getType() const
{
    // The value comes from the engine's own type list, not Irrlicht's enum, hence the cast.
    return static_cast<scene::ESCENE_NODE_TYPE>(scene::ETNT_2D_OVERLAY);
}

// --- placement

core::recti CTarno2DOverlayNode::getRectangle() const
{
    // Pixel values are used as they stand and need no driver.
    if (AbsolutePosition)
        return core::recti(PixelX, PixelY, PixelX + PixelWidth, PixelY + PixelHeight);
    // Fractions follow the current viewport, so the result can change from frame to frame. In an
    // 800 pixel wide viewport, X 0.5 and width 0.25 give a left edge of 400 and a right edge of
    // 600. Without a driver the viewport counts as empty and the rectangle collapses to zero.
    const video::IVideoDriver* driver = SceneManager->getVideoDriver();
    const core::recti viewport = driver ? driver->getViewPort() : core::recti();
    const f32 vw = f32(viewport.getWidth());
    const f32 vh = f32(viewport.getHeight());
    return core::recti(s32(RelativeX * vw), s32(RelativeY * vh),
                       s32(RelativeX * vw + RelativeWidth * vw),
                       s32(RelativeY * vh + RelativeHeight * vh));
}

core::recti CTarno2DOverlayNode::toScreen(const core::recti& rectangle) const
{
    // Multiplies by the ratio of screen to viewport: with a viewport 800 wide and a screen 1600
    // wide, x 100 becomes 200. Both corners are scaled and truncated separately.
    const video::IVideoDriver* driver = SceneManager->getVideoDriver();
    if (!driver)
        return rectangle;
    const core::recti viewport = driver->getViewPort();
    // An empty viewport would make the divisions below divide by zero, so the rectangle is
    // returned unscaled.
    if (viewport.getWidth() <= 0 || viewport.getHeight() <= 0)
        return rectangle;
    const core::dimension2du screen = driver->getScreenSize();
    const f32 sx = f32(screen.Width) / f32(viewport.getWidth());
    const f32 sy = f32(screen.Height) / f32(viewport.getHeight());
    return core::recti(s32(rectangle.UpperLeftCorner.X * sx), s32(rectangle.UpperLeftCorner.Y * sy),
                       s32(rectangle.LowerRightCorner.X * sx),
                       s32(rectangle.LowerRightCorner.Y * sy));
}

core::recti CTarno2DOverlayNode::getDrawingRectangle() const
{
    return toScreen(getRectangle());
}

bool CTarno2DOverlayNode::getScreenRectangle(scene::ICameraSceneNode* camera,
                                             core::recti& rectangle)
{
    // isTrulyVisible also asks the parents, so a node under a hidden parent reports no rectangle.
    // The output argument is then left untouched.
    if (!isTrulyVisible())
        return false;
    rectangle = getDrawingRectangle();
    return true;
}

void CTarno2DOverlayNode::setPixelRectangle(const core::recti& rectangle)
{
    // The flag and the values change together, because getRectangle picks its fields by the flag.
    // The fractions keep their old values, unused until the mode returns.
    AbsolutePosition = true;
    PixelX = rectangle.UpperLeftCorner.X;
    PixelY = rectangle.UpperLeftCorner.Y;
    PixelWidth = rectangle.getWidth();
    PixelHeight = rectangle.getHeight();
}

void CTarno2DOverlayNode::setRelativeRectangle(f32 x, f32 y, f32 width, f32 height)
{
    AbsolutePosition = false;
    RelativeX = x;
    RelativeY = y;
    RelativeWidth = width;
    RelativeHeight = height;
}

// --- drawing

bool CTarno2DOverlayNode::isHovered(const core::recti& rectangle) const
{
    // Without a cursor control, a driver or the hover switch nothing counts as hovered, which
    // turns off the hover effects in one place.
    const video::IVideoDriver* driver = SceneManager->getVideoDriver();
    if (!CursorControl || !HoverAnimate || !driver)
        return false;
    // The cursor position is a fraction of the window, so multiplying by the screen size brings it
    // into the same space as the drawing rectangle: 0.5 on a 1600 pixel wide screen is 800. The
    // rectangle passed in must therefore already be scaled by toScreen.
    const core::position2df relative = CursorControl->getRelativePosition();
    const core::dimension2du screen = driver->getScreenSize();
    const core::position2di cursor(s32(relative.X * screen.Width), s32(relative.Y * screen.Height));
    return rectangle.isPointInside(cursor);
}

core::recti CTarno2DOverlayNode::drawBackgroundAndImage(video::IVideoDriver* driver)
{
    const core::recti rectangle = getDrawingRectangle();
    // Stored as a member because drawText picks its colour from it and wasHovered reports it. This
    // must run before the text is drawn in the same frame.
    Hovered = isHovered(rectangle);
    // The hover colour replaces the normal one instead of being laid over it, and it is drawn even
    // when DrawBackground is off.
    if (Hovered && HoverSetsBackground)
        driver->draw2DRectangle(HoverBackgroundColor, rectangle);
    else if (DrawBackground)
        driver->draw2DRectangle(BackgroundColor, rectangle);

    // The hover image needs the hover, the switch and a texture; if one is lacking, the normal
    // image stays, which may itself be null.
    video::ITexture* texture = Hovered && HoverImage && HoverShowsImage ? HoverImage : Image;
    if (texture)
        drawImage(driver, texture, rectangle);
    return rectangle;
}

void CTarno2DOverlayNode::drawImage(video::IVideoDriver* driver, video::ITexture* texture,
                                    const core::recti& rectangle) const
{
    const core::dimension2du size = texture->getOriginalSize();
    const core::recti source(0, 0, s32(size.Width), s32(size.Height));
    // A texture without width or height cannot give a ratio and would divide by zero below, so it
    // takes the stretching path too.
    if (!KeepAspectRatio || size.Width == 0 || size.Height == 0)
    {
        driver->draw2DImage(texture, rectangle, source, nullptr, nullptr, true);
        return;
    }
    // The fit is worked out in viewport pixels and scaled afterwards, so the image is stretched by
    // the same factors as the rectangle around it.
    const core::recti unscaled = getRectangle();
    f32 width = f32(unscaled.getWidth());
    f32 height = width * f32(size.Height) / f32(size.Width);
    // The image first fills the full width; if that makes it too tall, both sides shrink by one
    // factor. A 256 x 256 texture in a 200 x 100 node starts as 200 x 200, shrinks by 0.5 and ends
    // as 100 x 100.
    if (height > f32(unscaled.getHeight()) && height > 0.f)
    {
        const f32 shrink = f32(unscaled.getHeight()) / height;
        width *= shrink;
        height *= shrink;
    }
    // The fitted image sits in the upper left corner of the node, so spare room is left at the
    // right or at the bottom.
    const core::recti target(unscaled.UpperLeftCorner, core::dimension2di(s32(width), s32(height)));
    driver->draw2DImage(texture, toScreen(target), source, nullptr, nullptr, true);
}

void CTarno2DOverlayNode::render()
{
    video::IVideoDriver* driver = SceneManager->getVideoDriver();
    if (!driver)
        return;
    // Comes first so that the text lies on top and finds Hovered up to date.
    const core::recti rectangle = drawBackgroundAndImage(driver);
    if (DrawText && Font && !Text.empty())
        drawText(driver, rectangle);
}

void CTarno2DOverlayNode::drawText(video::IVideoDriver* driver, const core::recti& rectangle)
{
    // Decoding UTF-8 each frame is avoided by keeping the last drawn text beside its wide form.
    const bool textChanged = Text != DrawnText;
    if (textChanged)
    {
        DrawnText = Text;
        DrawnTextW = platform::decodeUtf8(Text.c_str());
    }
    // The 2D material override is on just for the text; the call at the end switches it off again
    // so that later 2D drawing is not affected.
    driver->enableMaterial2D(true);
    const video::SColor color = Hovered && HoverSetsTextColor ? HoverTextColor : TextColor;
    if (Alignment == EA_MULTILINE)
    {
        // Wrapping measures words with the font, so it is repeated when this draw brought a new
        // text, or when the width or the font differs from the last wrap. WrapWidth starts at -1,
        // which forces the first one.
        if (textChanged || WrapWidth != rectangle.getWidth() || WrapFont != Font)
            wrap(rectangle.getWidth());
        s32 top = rectangle.UpperLeftCorner.Y;
        for (const core::stringw& line : WrappedLines)
        {
            // Lines are stacked by their own measured height. The node's rectangle is passed as
            // the clip area, so lines that run past the bottom are cut off there.
            const s32 height = s32(Font->getDimension(line.c_str()).Height);
            const core::recti lineRectangle(rectangle.UpperLeftCorner.X, top,
                                            rectangle.LowerRightCorner.X, top + height);
            Font->draw(line, lineRectangle, color, false, false, &rectangle);
            top += height;
        }
    }
    else
    {
        // One flag serves both directions: centred text is centred horizontally and vertically,
        // other text starts at the top left.
        const bool centred = Alignment == EA_CENTER;
        Font->draw(DrawnTextW, rectangle, color, centred, centred, &rectangle);
    }
    driver->enableMaterial2D(false);
}

void CTarno2DOverlayNode::wrap(s32 width)
{
    // Remembers what these lines were made for, which drawText compares on the next draw. The font
    // pointer is kept for comparison and holds no reference.
    WrapWidth = width;
    WrapFont = Font;
    WrappedLines.clear();
    const s32 usable = width - WrapMargin;
    core::stringw line;
    core::stringw word;
    const auto widthOf = [this](const core::stringw& text)
    { return s32(Font->getDimension(text.c_str()).Width); };
    // Moves the collected word onto the current line, starting a new line first if it does not
    // fit. With a width of 128 the usable width is 122, so a line of 100 and a word of 30 are
    // split.
    const auto placeWord = [&]()
    {
        if (word.empty())
            return;
        // The check for an empty line keeps a word wider than the node from producing a blank line
        // before it. Such a word gets a line to itself and is not broken.
        if (!line.empty() && widthOf(line) + widthOf(word) > usable)
        {
            WrappedLines.push_back(line);
            line = L"";
        }
        line += word;
        word = L"";
    };

    const wchar_t* text = DrawnTextW.c_str();
    for (u32 i = 0; i < DrawnTextW.size(); ++i)
    {
        const wchar_t c = text[i];
        const bool lineBreak = c == L'\n' || c == L'\r';
        // A carriage return followed by a line feed counts as one break. Looking one character
        // ahead is fine at the end of the text, where the terminating null is read.
        if (c == L'\r' && text[i + 1] == L'\n')
            ++i;
        if (!lineBreak && c != L' ')
        {
            word.append(c);
            continue;
        }
        // The space stays with the word before it and is included in its measured width. For a
        // line break it also turns an empty line into a line with one space, so "a\n\nb" keeps its
        // blank line and that line has a height.
        word.append(L' ');
        placeWord();
        if (lineBreak)
        {
            WrappedLines.push_back(line);
            line = L"";
        }
    }
    // The last word has no space or break after it, so it is still waiting here, and so may be the
    // line it belongs to.
    placeWord();
    if (!line.empty())
        WrappedLines.push_back(line);
}

// --- fonts and texts

void CTarno2DOverlayNode::setFont(gui::IGUIFont* font)
{
    // The new font is grabbed before the old one is dropped, so setting the same font again cannot
    // destroy it in between.
    if (font)
        font->grab();
    if (Font)
        Font->drop();
    Font = font;
}

void CTarno2DOverlayNode::rebuildFont()
{
    // A font is sought only when there is text to show with it. Callers that make text appear
    // later have to call this again, as deserializeAttributes does.
    if (!DrawText || Text.empty() || !Environment)
        return;
    video::IVideoDriver* driver = SceneManager->getVideoDriver();
    CTarnoFontManager* manager = new CTarnoFontManager(driver, Environment, Logger);
    gui::IGUIFont* font = manager->getFont(FontName);
    manager->drop();
    // If the manager finds nothing, the current font stays in use, while FontName keeps the
    // requested description.
    if (font && font != Font)
        setFont(font);
}

void CTarno2DOverlayNode::setFontName(const core::stringc& description)
{
    FontName = description;
    rebuildFont();
}

void CTarno2DOverlayNode::setText(const core::stringc& text)
{
    // The font is not touched here. A line feed switches the alignment to multiline, and a later
    // text without one does not switch it back.
    Text = text;
    if (Text.findFirst('\n') >= 0)
        Alignment = EA_MULTILINE;
}

void CTarno2DOverlayNode::setTexture(video::ITexture*& slot, video::ITexture* texture)
{
    // Grab before drop, so that assigning the texture a slot already holds does not free it.
    if (texture)
        texture->grab();
    if (slot)
        slot->drop();
    slot = texture;
}

// --- clone

void CTarno2DOverlayNode::copyOverlayTo(CTarno2DOverlayNode& copy) const
{
    copy.Box = Box;
    copy.AbsolutePosition = AbsolutePosition;
    copy.PixelX = PixelX;
    copy.PixelY = PixelY;
    copy.PixelWidth = PixelWidth;
    copy.PixelHeight = PixelHeight;
    copy.RelativeX = RelativeX;
    copy.RelativeY = RelativeY;
    copy.RelativeWidth = RelativeWidth;
    copy.RelativeHeight = RelativeHeight;
    copy.DrawBackground = DrawBackground;
    copy.BackgroundColor = BackgroundColor;
    // The copy takes its own references to both textures, and to the font further down, where the
    // constructor's built-in font is let go. Hover state and wrap cache are left out, so the copy
    // works out its own on its first draw.
    setTexture(copy.Image, Image);
    setTexture(copy.HoverImage, HoverImage);
    copy.KeepAspectRatio = KeepAspectRatio;
    copy.DrawText = DrawText;
    copy.Alignment = Alignment;
    copy.Text = Text;
    copy.FontName = FontName;
    copy.TextColor = TextColor;
    copy.setFont(Font);
    copy.HoverAnimate = HoverAnimate;
    copy.HoverSetsTextColor = HoverSetsTextColor;
    copy.HoverTextColor = HoverTextColor;
    copy.HoverSetsBackground = HoverSetsBackground;
    copy.HoverBackgroundColor = HoverBackgroundColor;
    copy.HoverShowsImage = HoverShowsImage;
    copy.Logger = Logger;
}

scene::ISceneNode* CTarno2DOverlayNode::clone(scene::ISceneNode* newParent,
                                              scene::ISceneManager* newManager)
{
    // Environment and cursor control go through the constructor, which grabs the cursor control
    // once more for the copy.
    auto* copy = new CTarno2DOverlayNode(scene::CTarnoNodeClone::parentFor(this, newParent),
                                         scene::CTarnoNodeClone::managerFor(this, newManager), ID,
                                         Environment, CursorControl);
    scene::CTarnoNodeClone::copyCommon(this, copy, newManager);
    copyOverlayTo(*copy);
    return scene::CTarnoNodeClone::handOver(copy);
}

// --- record

void CTarno2DOverlayNode::visitSharedFields(ITarnoFieldVisitor& v)
{
    // The order of the visits is the layout of the record, so a field that is moved or added here
    // changes how stored records are read.
    v.visitReserved();
    v.visitBool8("Absolute Position", AbsolutePosition);
    // On reading, the flag visited just before already holds the stored value and selects which
    // four fields follow. It must stay ahead of them.
    if (AbsolutePosition)
    {
        v.visitInt32("Pos X (pixels)", PixelX);
        v.visitInt32("Pos Y (pixels)", PixelY);
        v.visitInt32("Width (pixels)", PixelWidth);
        v.visitInt32("Height (pixels)", PixelHeight);
    }
    else
    {
        v.visitFloat32("Relative X", RelativeX);
        v.visitFloat32("Relative Y", RelativeY);
        v.visitFloat32("Relative Width", RelativeWidth);
        v.visitFloat32("Relative Height", RelativeHeight);
    }
    v.visitBool8("Draw Background", DrawBackground);
    v.visitColor("Background Color", BackgroundColor);
    v.visitTexture("Image", Image);
    v.visitTexture("OnHover Image", HoverImage);
    v.visitBool8("Keep Aspect Ratio", KeepAspectRatio);
}

void CTarno2DOverlayNode::visitFields(ITarnoFieldVisitor& v)
{
    // The shared part comes first in the record. The hover fields that follow are visited whatever
    // their switches say, unlike in serializeAttributes, so their layout does not vary.
    visitSharedFields(v);
    v.visitBool8("Draw Text", DrawText);
    v.visitUInt8("Alignment", Alignment);
    v.visitString("Text", Text);
    v.visitString("Font", FontName);
    v.visitColor("TextColor", TextColor);
    v.visitBool8("OnHover Animate", HoverAnimate);
    v.visitBool8("OnHover Set TextColor", HoverSetsTextColor);
    v.visitColor("OnHover TextColor", HoverTextColor);
    v.visitBool8("OnHover Set BackgroundColor", HoverSetsBackground);
    v.visitColor("OnHover BackgroundColor", HoverBackgroundColor);
    v.visitBool8("OnHover Show Image", HoverShowsImage);
}

void CTarno2DOverlayNode::onFieldsChanged(CTarnoDeserializer* reader)
{
    // The logger is set before rebuildFont, which hands it to the font manager. Without a reader
    // the earlier logger is kept.
    if (reader && reader->getDevice())
        Logger = reader->getDevice()->getLogger();
    rebuildFont();
}

// --- properties

void CTarno2DOverlayNode::writePositionAttributes(io::IAttributes* out) const
{
    out->addEnum("Position Mode", AbsolutePosition ? AbsoluteMode : RelativeMode,
                 PositionModeNames);
    // Writes just the values of the active mode, so the attributes show either pixels or
    // percentages.
    if (AbsolutePosition)
    {
        out->addInt("Pos X (pixels)", PixelX);
        out->addInt("Pos Y (pixels)", PixelY);
        out->addInt("Width (pixels)", PixelWidth);
        out->addInt("Height (pixels)", PixelHeight);
        return;
    }
    // Fractions are shown as percentages: 0.25 is written as 25.
    out->addFloat("Pos X (percent)", RelativeX * PercentPerFraction);
    out->addFloat("Pos Y (percent)", RelativeY * PercentPerFraction);
    out->addFloat("Width (percent)", RelativeWidth * PercentPerFraction);
    out->addFloat("Height (percent)", RelativeHeight * PercentPerFraction);
}

void CTarno2DOverlayNode::readPositionAttributes(io::IAttributes* in)
{
    // Without the attribute the current mode is the answer, so the node does not change mode by
    // omission.
    const s32 fallback = AbsolutePosition ? AbsoluteMode : RelativeMode;
    const bool absolute =
        getAttributeEnumIndex(in, "Position Mode", PositionModeNames, fallback) == AbsoluteMode;
    if (absolute == AbsolutePosition)
    {
        if (absolute)
        {
            readInt(in, "Pos X (pixels)", PixelX);
            readInt(in, "Pos Y (pixels)", PixelY);
            readInt(in, "Width (pixels)", PixelWidth);
            readInt(in, "Height (pixels)", PixelHeight);
        }
        else
        {
            readPercent(in, "Pos X (percent)", RelativeX);
            readPercent(in, "Pos Y (percent)", RelativeY);
            readPercent(in, "Width (percent)", RelativeWidth);
            readPercent(in, "Height (percent)", RelativeHeight);
        }
        return;
    }
    // A new mode keeps the node where it is: the current rectangle, converted.
    const core::recti current = getRectangle();
    // The rectangle above had to be taken while AbsolutePosition still had its old value, since
    // getRectangle depends on it. The position numbers in the attributes are not read on a change
    // of mode.
    if (absolute)
    {
        setPixelRectangle(current);
        return;
    }
    const video::IVideoDriver* driver = SceneManager->getVideoDriver();
    const core::recti viewport = driver ? driver->getViewPort() : core::recti();
    // The mode changes even if the viewport is empty; the fractions then keep their former values,
    // as there is nothing to divide by.
    AbsolutePosition = false;
    if (viewport.getWidth() <= 0 || viewport.getHeight() <= 0)
        return;
    const f32 vw = f32(viewport.getWidth());
    const f32 vh = f32(viewport.getHeight());
    // Reverses getRectangle: x 200 in a viewport 800 wide becomes 0.25.
    setRelativeRectangle(current.UpperLeftCorner.X / vw, current.UpperLeftCorner.Y / vh,
                         current.getWidth() / vw, current.getHeight() / vh);
}

void CTarno2DOverlayNode::writeBackgroundAttributes(io::IAttributes* out) const
{
    out->addBool("Draw Background", DrawBackground);
    if (DrawBackground)
    {
        out->addColor("Background Color", BackgroundColor);
        out->addInt("Alpha", s32(BackgroundColor.getAlpha()));
    }
}

void CTarno2DOverlayNode::readBackgroundAttributes(io::IAttributes* in)
{
    // The switch is read first, so attributes that turn the background on can bring its colour
    // along.
    readBool(in, "Draw Background", DrawBackground);
    if (DrawBackground && in->existsAttribute("Background Color"))
    {
        // The colour brings its own alpha, and a separate "Alpha" then overrides it. Clamping to 0
        // to 255 comes before the unsigned cast, so -5 becomes 0 and 300 becomes 255.
        BackgroundColor = in->getAttributeAsColor("Background Color");
        if (in->existsAttribute("Alpha"))
            BackgroundColor.setAlpha(u32(core::clamp(in->getAttributeAsInt("Alpha"), 0, 255)));
    }
}

void CTarno2DOverlayNode::serializeAttributes(io::IAttributes* out,
                                              io::SAttributeReadWriteOptions* options) const
{
    if (!out)
        return;
    out->addString("Name", Name.c_str());
    out->addBool("Visible", IsVisible);
    writePositionAttributes(out);
    writeBackgroundAttributes(out);
    out->addTexture("Image", Image);
    if (Image)
        out->addBool("Keep Aspect Ratio", KeepAspectRatio);
    out->addBool("Draw Text", DrawText);
    if (DrawText)
    {
        out->addString("Text", Text.c_str());
        out->addEnum("Alignment", Alignment, AlignmentNames);
        out->addColor("TextColor", TextColor);
        out->addString("Font", FontName.c_str());
    }
    out->addBool("OnHover Animate", HoverAnimate);
    // Settings that hang on a switch are written while that switch is on, so the attribute list
    // grows and shrinks with them. This ends the list when hovering is off.
    if (!HoverAnimate)
        return;
    out->addBool("OnHover Set TextColor", HoverSetsTextColor);
    if (HoverSetsTextColor)
        out->addColor("OnHover TextColor", HoverTextColor);
    out->addBool("OnHover Set BackgroundColor", HoverSetsBackground);
    if (HoverSetsBackground)
        out->addColor("OnHover BackgroundColor", HoverBackgroundColor);
    out->addBool("OnHover Show Image", HoverShowsImage);
    if (HoverShowsImage)
        out->addTexture("OnHover Image", HoverImage);
}

void CTarno2DOverlayNode::deserializeAttributes(io::IAttributes* in,
                                                io::SAttributeReadWriteOptions* options)
{
    if (!in)
        return;
    // The state before reading is kept so that the end of the method can tell whether the font
    // must be looked up again.
    const bool hadText = DrawText && !Text.empty();
    const core::stringc oldFontName = FontName;
    if (in->existsAttribute("Name"))
        setName(in->getAttributeAsString("Name"));
    if (in->existsAttribute("Visible"))
        setVisible(in->getAttributeAsBool("Visible"));
    readPositionAttributes(in);
    readBackgroundAttributes(in);
    if (in->existsAttribute("Image"))
        setTexture(Image, in->getAttributeAsTexture("Image"));
    // Tests the image just set, so the ratio setting is accepted together with a first image.
    if (Image)
        readBool(in, "Keep Aspect Ratio", KeepAspectRatio);
    readBool(in, "Draw Text", DrawText);
    if (DrawText)
        readTextAttributes(in);
    readBool(in, "OnHover Animate", HoverAnimate);
    if (HoverAnimate)
        readHoverAttributes(in);
    // The font is rebuilt when text appears or disappears or when another font is named. Changing
    // "a" to "b" keeps the font as it is.
    const bool hasText = DrawText && !Text.empty();
    if (hasText != hadText || FontName != oldFontName)
        rebuildFont();
}

void CTarno2DOverlayNode::readTextAttributes(io::IAttributes* in)
{
    // The alignment is read before the text so that setText has the last word: "top left" together
    // with a text holding a line feed ends as multiline.
    Alignment = u8(getAttributeEnumIndex(in, "Alignment", AlignmentNames, Alignment));
    if (in->existsAttribute("Text"))
        setText(in->getAttributeAsString("Text"));
    if (in->existsAttribute("TextColor"))
        TextColor = opaque(in->getAttributeAsColor("TextColor"));
    if (in->existsAttribute("Font"))
        FontName = STarnoFontDescription::trim(in->getAttributeAsString("Font"));
}

void CTarno2DOverlayNode::readHoverAttributes(io::IAttributes* in)
{
    readBool(in, "OnHover Set TextColor", HoverSetsTextColor);
    if (HoverSetsTextColor && in->existsAttribute("OnHover TextColor"))
        HoverTextColor = opaque(in->getAttributeAsColor("OnHover TextColor"));
    readBool(in, "OnHover Set BackgroundColor", HoverSetsBackground);
    if (HoverSetsBackground && in->existsAttribute("OnHover BackgroundColor"))
    {
        HoverBackgroundColor = in->getAttributeAsColor("OnHover BackgroundColor");
        // The hover background takes its alpha from the normal background, which
        // deserializeAttributes has read by now. With a background alpha of 128 the hover colour
        // gets 128 as well.
        HoverBackgroundColor.setAlpha(BackgroundColor.getAlpha());
    }
    readBool(in, "OnHover Show Image", HoverShowsImage);
    if (HoverShowsImage && in->existsAttribute("OnHover Image"))
        setTexture(HoverImage, in->getAttributeAsTexture("OnHover Image"));
}

void CTarno2DOverlayNode::readInt(io::IAttributes* in, const c8* name, s32& value)
{
    if (in->existsAttribute(name))
        value = in->getAttributeAsInt(name);
}

void CTarno2DOverlayNode::readPercent(io::IAttributes* in, const c8* name, f32& fraction)
{
    // Turns 25 into 0.25. A missing attribute leaves the fraction alone, and no range is enforced.
    if (in->existsAttribute(name))
        fraction = in->getAttributeAsFloat(name) / PercentPerFraction;
}

void CTarno2DOverlayNode::readBool(io::IAttributes* in, const c8* name, bool& value)
{
    if (in->existsAttribute(name))
        value = in->getAttributeAsBool(name);
}
