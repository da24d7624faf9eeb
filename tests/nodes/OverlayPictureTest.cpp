// An overlay with an image and a wrapped two-line text, drawn with OpenGL (under Xvfb) in
// the overlay pass, plain and hovered after a replayed mouse move, compared with stored
// pictures. Set QS_UPDATE_PICTURES=1 to store new pictures.

#include "nodes/CTarno2DOverlayNode.h"

#include "nodes/CTarno2DMobileInputNode.h"

#include "player/CInputScript.h"
#include "tests/support/CPictureTest.h"
#include "tests/support/StoredPicture.h"

#include <gtest/gtest.h>

#include <string>

using namespace irr;

namespace
{

const core::dimension2du PictureSize(200, 120);
const video::SColor Background(255, 0, 0, 64);
const video::SColor Panel(255, 48, 80, 160);
const video::SColor HoverPanel(255, 192, 128, 32);

//! A 16 by 16 image: a white frame around a red square.
video::ITexture* makeImage(video::IVideoDriver* driver)
{
    video::IImage* image = driver->createImage(video::ECF_A8R8G8B8, core::dimension2du(16, 16));
    for (u32 y = 0; y < 16; ++y)
        for (u32 x = 0; x < 16; ++x)
        {
            const bool frame = x < 2 || y < 2 || x > 13 || y > 13;
            image->setPixel(
                x, y, frame ? video::SColor(255, 255, 255, 255) : video::SColor(255, 220, 30, 30));
        }
    video::ITexture* texture = driver->addTexture("overlay-image", image);
    image->drop();
    return texture;
}

video::ITexture* makeSolid(video::IVideoDriver* driver, const c8* name, u32 size,
                           video::SColor color)
{
    video::IImage* image = driver->createImage(video::ECF_A8R8G8B8, core::dimension2du(size, size));
    image->fill(color);
    video::ITexture* texture = driver->addTexture(name, image);
    image->drop();
    return texture;
}

} // namespace

class OverlayPicture : public CPictureTest
{
protected:
    OverlayPicture() : CPictureTest(PictureSize) {}

    //! The overlay: a blue panel, the image kept square at its left, a text wrapped in two
    //! lines, and hover colours.
    CTarno2DOverlayNode* addOverlay()
    {
        auto* overlay =
            new CTarno2DOverlayNode(Smgr->getRootSceneNode(), Smgr, 1, Device->getGUIEnvironment(),
                                    Device->getCursorControl());
        overlay->drop();
        io::IAttributes* in = Device->getFileSystem()->createEmptyAttributes(Driver);
        in->addBool("Draw Background", true);
        in->addColor("Background Color", Panel);
        in->addTexture("Image", makeImage(Driver));
        in->addBool("Keep Aspect Ratio", true);
        in->addBool("Draw Text", true);
        in->addString("Text", "Overlays wrap their words");
        in->addString("Alignment", "multiline");
        in->addColor("TextColor", video::SColor(255, 255, 255, 255));
        in->addString("Font", "#fnt_12;Default;DejaVu Sans;Normal;Bold;False");
        in->addBool("OnHover Animate", true);
        in->addBool("OnHover Set TextColor", true);
        in->addColor("OnHover TextColor", video::SColor(255, 16, 16, 16));
        in->addBool("OnHover Set BackgroundColor", true);
        in->addColor("OnHover BackgroundColor", HoverPanel);
        overlay->deserializeAttributes(in);
        in->drop();
        overlay->setPixelRectangle(core::recti(20, 20, 180, 100));
        return overlay;
    }

    //! Compares the picture with the stored one of that name (or stores it when asked to).
    void expectStoredPicture(video::IImage* picture, const std::string& name)
    {
        ::expectStoredPicture(Driver, picture, std::string(QS_TEST_DATA) + "/nodes/data/" + name);
    }
};

TEST_F(OverlayPicture, ImageAndWrappedTextThenTheHoverState)
{
    CTarno2DOverlayNode* overlay = addOverlay();
    Device->getCursorControl()->setPosition(2, 2);
    video::IImage* plain = draw(Background);
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(overlay->wasHovered());
    EXPECT_EQ(overlay->getWrappedLines().size(), 2u);
    EXPECT_EQ(plain->getPixel(5, 5), Background);
    EXPECT_EQ(plain->getPixel(170, 95), Panel);
    // The square image fills the left 80 by 80 pixels: frame, then red inside.
    EXPECT_EQ(plain->getPixel(21, 60), video::SColor(255, 255, 255, 255));
    EXPECT_GT(plain->getPixel(60, 60).getRed(), 200u);
    expectStoredPicture(plain, "overlay_plain.png");
    plain->drop();

    CInputScript input;
    core::stringc error;
    input.parse("0 mouse-move 170 95\n", error);
    input.postDueEvents(Device, 0);
    video::IImage* hovered = draw(Background);
    ASSERT_NE(hovered, nullptr);
    EXPECT_TRUE(overlay->wasHovered());
    EXPECT_EQ(hovered->getPixel(170, 95), HoverPanel);
    expectStoredPicture(hovered, "overlay_hovered.png");
    hovered->drop();
}

// The knob is a quarter of the pad (its image is a quarter as wide) and sits where the stick
// points, the disc of stick positions mapped onto the square pad.
TEST_F(OverlayPicture, TheJoystickKnobFollowsTheStick)
{
    // As in the editor: no input animator, which would recentre the unpressed stick.
    Smgr->getParameters()->setAttribute("IRR_Editor", true);
    auto* pad = new CTarno2DMobileInputNode(Smgr->getRootSceneNode(), Smgr, 1,
                                            Device->getGUIEnvironment(), nullptr);
    pad->drop();
    pad->setPixelRectangle(core::recti(20, 20, 100, 100));
    io::IAttributes* in = Device->getFileSystem()->createEmptyAttributes(Driver);
    in->addTexture("Image", makeSolid(Driver, "pad", 16, Panel));
    in->addTexture("CursorImage", makeSolid(Driver, "knob", 4, HoverPanel));
    pad->deserializeAttributes(in);
    in->drop();

    pad->setStick(core::vector2df(1.f, 0.f));
    video::IImage* right = draw(Background);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->getPixel(60, 60), Panel);
    EXPECT_EQ(right->getPixel(96, 60), HoverPanel);
    right->drop();

    pad->setStick(core::vector2df(0.f, 0.f));
    video::IImage* centred = draw(Background);
    ASSERT_NE(centred, nullptr);
    EXPECT_EQ(centred->getPixel(60, 60), HoverPanel);
    EXPECT_EQ(centred->getPixel(96, 60), Panel);
    EXPECT_EQ(centred->getPixel(69, 60), HoverPanel); // the knob is 20 wide
    EXPECT_EQ(centred->getPixel(71, 60), Panel);
    centred->drop();
}
