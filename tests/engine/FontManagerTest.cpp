/*
 * Tests the path from a semicolon-separated font description to a bitmap font: first the parser
 * alone, then a font manager that builds fonts on a null device and finds them again by their
 * description. Texture counts reveal whether a request built something new or was answered from
 * what already existed. A recording logger shows which refusals are reported and which pass
 * silently.
 */
#include "engine/CTarnoFontManager.h"

#include "engine/STarnoFontDescription.h"
#include "tests/platform/CRecordingLogger.h"

#include <gtest/gtest.h>

using namespace irr;

namespace
{

// Both ends of the range count, hence the plus one: 1511 - 32 + 1 = 1480 glyphs.
const u32 GlyphSetSize = 0x5E7 - 0x20 + 1;

struct SParseCase
{
    const c8* Text;
    bool Parsed;
    s32 Size;
    const c8* Face;
    bool Italic;
    bool Bold;
};

// The sprite bank has one rectangle per glyph, so their number is the glyph count. The cast is
// unchecked and holds only for bitmap fonts.
u32 glyphCount(gui::IGUIFont* font)
{
    auto* bitmap = static_cast<gui::IGUIFontBitmap*>(font);
    return bitmap->getSpriteBank()->getPositions().size();
}

class FontManager : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Device = createDevice(video::EDT_NULL);
        Driver = Device->getVideoDriver();
        Manager = new CTarnoFontManager(Driver, Device->getGUIEnvironment(), &Log);
    }

    void TearDown() override
    {
        // The manager uses the driver and the GUI environment, so it is released before the device
        // that owns them.
        Manager->drop();
        Device->drop();
    }

    CRecordingLogger Log;
    IrrlichtDevice* Device = nullptr;
    video::IVideoDriver* Driver = nullptr;
    CTarnoFontManager* Manager = nullptr;
};

} // namespace

TEST(FontDescription, Parses)
{
    // The prefix and the trailing fields are optional, blanks around fields are cut off, and style
    // words match in either case. Unknown style words such as Oblique or Heavy mean plain. A size
    // loses its fraction, 12.9 giving 12, and is capped at 1000000. Text without semicolons fails
    // and leaves size 0 and an empty face.
    const SParseCase cases[] = {
        {"#fnt_10;Default;Arial;Normal;Normal;False", true, 10, "Arial", false, false},
        {"10;Default;Arial;Normal;Normal;False", true, 10, "Arial", false, false},
        {" \t#fnt_24 ; Default ;\tTimes New Roman ; ITALIC ; Bold ; True\r\n", true, 24,
         "Times New Roman", true, true},
        {"12.9;;DejaVu Sans;italic;bold", true, 12, "DejaVu Sans", true, true},
        {"10;Default;Arial;Oblique;Heavy;False", true, 10, "Arial", false, false},
        {"1e300;Default;Arial", true, 1000000, "Arial", false, false},
        {"#fnt_10 Default Arial", false, 0, "", false, false},
        {"", false, 0, "", false, false},
    };
    for (const SParseCase& c : cases)
    {
        STarnoFontDescription d;
        EXPECT_EQ(STarnoFontDescription::parse(c.Text, d), c.Parsed) << c.Text;
        EXPECT_EQ(d.Size, c.Size) << c.Text;
        EXPECT_STREQ(d.Face.c_str(), c.Face) << c.Text;
        EXPECT_EQ(d.Italic, c.Italic) << c.Text;
        EXPECT_EQ(d.Bold, c.Bold) << c.Text;
    }
}

TEST_F(FontManager, MakesEachDescriptionOnceAndAnswersLaterRequestsFromTheCache)
{
    gui::IGUIFont* prefixed = Manager->getFont("#fnt_10;Default;Arial;Normal;Normal;False");
    ASSERT_NE(prefixed, nullptr);
    EXPECT_EQ(glyphCount(prefixed), GlyphSetSize);
    const u32 textures = Driver->getTextureCount();
    EXPECT_NE(Driver->findTexture("#fnt_10;Default;Arial;Normal;Normal;False"), nullptr);

    gui::IGUIFont* plain = Manager->getFont("10;Default;Arial;Normal;Normal;False");
    ASSERT_NE(plain, nullptr);
    // The description with the prefix and the one without are separate cache entries, so they give
    // two fonts, though the fonts look the same.
    EXPECT_NE(plain, prefixed);
    // The same look: the same glyph cells.
    EXPECT_EQ(static_cast<gui::IGUIFontBitmap*>(plain)->getSpriteBank()->getPositions(),
              static_cast<gui::IGUIFontBitmap*>(prefixed)->getSpriteBank()->getPositions());
    EXPECT_EQ(plain->getDimension(L"Quillstone"), prefixed->getDimension(L"Quillstone"));

    const u32 afterBoth = Driver->getTextureCount();
    // The count was first taken after the prefixed font was made, so the second font added exactly
    // one texture.
    EXPECT_EQ(afterBoth, textures + 1);
    // A second manager on the same environment finds them too, surrounding blanks or not.
    CTarnoFontManager* other = new CTarnoFontManager(Driver, Device->getGUIEnvironment());
    EXPECT_EQ(other->getFont(" #fnt_10;Default;Arial;Normal;Normal;False\n"), prefixed);
    EXPECT_EQ(Manager->getFont("10;Default;Arial;Normal;Normal;False"), plain);
    other->drop();
    // Neither repeated request made a texture, not even the one through the other manager.
    EXPECT_EQ(Driver->getTextureCount(), afterBoth);
    EXPECT_TRUE(Log.Lines.empty());
}

TEST_F(FontManager, BoldItalicIsWiderThanUpright)
{
    gui::IGUIFont* upright = Manager->getFont("#fnt_24;Default;DejaVu Sans;Normal;Normal;False");
    gui::IGUIFont* bold = Manager->getFont("#fnt_24;Default;DejaVu Sans;ITALIC;Bold;False");
    ASSERT_NE(upright, nullptr);
    ASSERT_NE(bold, nullptr);
    EXPECT_GT(bold->getDimension(L"Wide words").Width, upright->getDimension(L"Wide words").Width);
}

TEST_F(FontManager, ATooLargeSizeKeepsTheGlyphsThatFit)
{
    gui::IGUIFont* font = Manager->getFont("#fnt_120;Default;DejaVu Sans;Normal;Normal;False");
    ASSERT_NE(font, nullptr);
    EXPECT_GT(glyphCount(font), 10u);
    EXPECT_LT(glyphCount(font), GlyphSetSize);
    // Every cell has to lie within a 1024 by 1024 image. isPointInside counts the border as
    // inside, so a corner at exactly 1024 still passes.
    const core::recti image(0, 0, 1024, 1024);
    const core::array<core::recti>& cells =
        static_cast<gui::IGUIFontBitmap*>(font)->getSpriteBank()->getPositions();
    for (u32 i = 0; i < cells.size(); ++i)
        EXPECT_TRUE(image.isPointInside(cells[i].UpperLeftCorner) &&
                    image.isPointInside(cells[i].LowerRightCorner));
}

TEST_F(FontManager, RefusesDescriptionsItCannotMake)
{
    // This has no semicolon and does not parse as a description, so it is turned down without a
    // log line.
    EXPECT_EQ(Manager->getFont("Arial"), nullptr);
    EXPECT_TRUE(Log.Lines.empty());
    // These three parse but ask for sizes that cannot be made: zero, 5000, and 1e30, which the
    // parser caps. Each refusal logs one line, and the first is checked for quoting its
    // description.
    EXPECT_EQ(Manager->getFont("#fnt_0;Default;Arial;Normal;Normal;False"), nullptr);
    EXPECT_EQ(Manager->getFont("#fnt_5000;Default;Arial;Normal;Normal;False"), nullptr);
    EXPECT_EQ(Manager->getFont("#fnt_1e30;Default;Arial;Normal;Normal;False"), nullptr);
    ASSERT_EQ(Log.Lines.size(), 3u);
    EXPECT_NE(Log.Lines[0].find("#fnt_0;"), std::string::npos) << Log.Lines[0];
}
