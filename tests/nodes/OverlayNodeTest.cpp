/*
 * Exercises the 2D overlay node and the on-screen input node on a null video driver, so results
 * are checked through getters, written bytes and logged events and not through pixels. State goes
 * into a node by setters, by a binary body or by named attributes, and comes back by another of
 * these routes for comparison. Hover state and wrapped lines are read after a render call. For the
 * input node, mouse events are posted to the scene manager, an animation step follows, and the
 * resulting key events are collected by a log registered with the same manager. Nodes belong to
 * the scene root, so the tests hold borrowed pointers.
 */
#include "nodes/CTarno2DOverlayNode.h"

#include "behaviours/CTarnoNodeHitTest.h"
#include "engine/CTarnoSceneManager.h"
#include "engine/ETarnoNodeTypes.h"
#include "nodes/CTarno2DMobileInputAnimator.h"
#include "nodes/CTarno2DMobileInputNode.h"
#include "nodes/CTarnoNodeFactory.h"
#include "tests/nodes/NodeTestScene.h"

#include <functional>
#include <vector>

using namespace irr;

namespace
{

// Used both as the device's window size and as the cursor's scale, so shares of the viewport and
// cursor positions refer to the same pixels. The expected rectangles below depend on it.
const core::dimension2du Screen(800, 600);

//! A cursor that stays where the test puts it.
class CFixedCursor : public gui::ICursorControl
{
public:
    void setVisible(bool) override {}
    bool isVisible() const override { return true; }
    void setPosition(const core::position2df& pos) override { setPosition(pos.X, pos.Y); }
    void setPosition(f32 x, f32 y) override
    {
        // The casts cut off the fraction: with a width of 800, x = 0.5 gives pixel 400.
        setPosition(s32(x * Screen.Width), s32(y * Screen.Height));
    }
    void setPosition(const core::position2di& pos) override { Position = pos; }
    void setPosition(s32 x, s32 y) override { Position.set(x, y); }
    const core::position2di& getPosition() override { return Position; }
    core::position2df getRelativePosition() override
    {
        return core::position2df(f32(Position.X) / Screen.Width, f32(Position.Y) / Screen.Height);
    }
    void setReferenceRect(core::recti*) override {}

    core::position2di Position{0, 0};
};

SEvent mouseEvent(EMOUSE_INPUT_EVENT type, s32 x, s32 y)
{
    // SEvent holds its event data in a union and does not initialise it, so every mouse field is
    // set by hand; one left out would carry a random value into the receivers.
    SEvent event;
    event.EventType = EET_MOUSE_INPUT_EVENT;
    event.MouseInput.Event = type;
    event.MouseInput.X = x;
    event.MouseInput.Y = y;
    event.MouseInput.Wheel = 0;
    event.MouseInput.ButtonStates = 0;
    event.MouseInput.Shift = false;
    event.MouseInput.Control = false;
    return event;
}

//! Collects the key events posted to the scene manager.
class CKeyLog : public scene::ISceneNodeAnimator
{
public:
    // The log is registered as an event receiver and not attached to a node, so it has nothing to
    // animate.
    void animateNode(scene::ISceneNode*, u32) override {}
    scene::ISceneNodeAnimator* createClone(scene::ISceneNode*, scene::ISceneManager*) override
    {
        return nullptr;
    }
    bool isEventReceiverEnabled() const override { return true; }
    bool OnEvent(const SEvent& event) override
    {
        // The sign carries the direction, so a press and release of one key read as {KEY, -KEY}
        // and one vector comparison checks both kind and order.
        if (event.EventType == EET_KEY_INPUT_EVENT)
            Keys.push_back(event.KeyInput.PressedDown ? s32(event.KeyInput.Key)
                                                      : -s32(event.KeyInput.Key));
        // Returning false leaves the event unabsorbed, so logging does not claim it from others.
        return false;
    }

    //! Key codes pressed (positive) and released (negative), in order.
    std::vector<s32> Keys;
};

} // namespace

// Fixture for both node classes. It adds a cursor under the test's control to the scene, plus
// shortcuts for making nodes and for moving their state in and out.
class OverlayNodeTest : public NodeTestScene
{
protected:
    OverlayNodeTest() : NodeTestScene(Screen) { Cursor = new CFixedCursor; }
    // Gives up the fixture's own reference. This body runs before the base destructor, which then
    // drops the scene manager and the device.
    ~OverlayNodeTest() override { Cursor->drop(); }

    // Makes a node of either class under the scene root; both share this constructor signature.
    // The root's child list keeps the node alive after the drop, so the returned pointer is
    // borrowed and ends with the node's removal from the scene.
    template <class TNode> TNode* add()
    {
        auto* node =
            new TNode(Smgr->getRootSceneNode(), Smgr, 7, Device->getGUIEnvironment(), Cursor);
        node->drop();
        return node;
    }

    // Writes the body alone, without the chunk that readNodeBody wraps around it, so index 0 is
    // the first byte of the node's first field.
    std::vector<u8> bodyOf(ITarnoSerializationSupport& node)
    {
        CTarnoSerializer writer(Device);
        node.writeBody(writer);
        return writer.data();
    }

    // Applies a set holding just the attributes that fill adds, the way a partial edit of the
    // properties would arrive. The set is temporary and is released here.
    void setAttributes(scene::ISceneNode* node, const std::function<void(io::IAttributes*)>& fill)
    {
        io::IAttributes* in =
            Device->getFileSystem()->createEmptyAttributes(Device->getVideoDriver());
        fill(in);
        node->deserializeAttributes(in);
        in->drop();
    }

    CFixedCursor* Cursor;
};

TEST_F(OverlayNodeTest, RectangleInPixelsOrInShareOfTheViewport)
{
    CTarno2DOverlayNode* overlay = add<CTarno2DOverlayNode>();
    // Shares are left, top, width and height: 0.5 * 800 = 400 and 0.5 * 600 = 300, then 400 + 0.25
    // * 800 = 600 and 300 + 0.25 * 600 = 450.
    overlay->setRelativeRectangle(0.5f, 0.5f, 0.25f, 0.25f);
    EXPECT_EQ(overlay->getRectangle(), core::recti(400, 300, 600, 450));
    EXPECT_EQ(overlay->getDrawingRectangle(), core::recti(400, 300, 600, 450));

    overlay->setPixelRectangle(core::recti(10, 20, 110, 70));
    EXPECT_EQ(overlay->getRectangle(), core::recti(10, 20, 110, 70));
    EXPECT_EQ(overlay->getDrawingRectangle(), core::recti(10, 20, 110, 70));
}

TEST_F(OverlayNodeTest, RecordsReadBackToTheSameBytes)
{
    // A real texture for the first reference and null for the second, so both forms of a texture
    // reference pass through the reader.
    video::ITexture* texture = Device->getVideoDriver()->addTexture(
        core::dimension2du(4, 4), "overlay.png", video::ECF_A8R8G8B8);
    CTarno2DOverlayNode* overlay = add<CTarno2DOverlayNode>();
    // A body has no field names, so these writes must keep the node's reading order and widths
    // exactly. readBody also fails if any byte is left over.
    readBody(*overlay,
             [&](CTarnoSerializer& w)
             {
                 w.writeInt32(5);
                 w.writeBool8(true);
                 // Left, top, width and height, not two corners: 1 + 3 = 4 and 2 + 4 = 6 give the
                 // rectangle (1, 2, 4, 6) expected below.
                 for (s32 v : {1, 2, 3, 4})
                     w.writeInt32(v);
                 w.writeBool8(false);
                 w.writeInt32(0x11223344);
                 w.writeTextureReference(texture);
                 w.writeTextureReference(nullptr);
                 w.writeBool8(true);
                 w.writeBool8(true);
                 w.writeUInt8(0);
                 w.writeString("Hello");
                 w.writeString("10;Default;Arial;Normal;Normal;False");
                 w.writeInt32(0xff00ff00);
                 w.writeBool8(true);
                 w.writeBool8(false);
                 w.writeInt32(0xff0000ff);
                 w.writeBool8(true);
                 w.writeInt32(0x40404040);
                 w.writeBool8(true);
             });
    EXPECT_EQ(overlay->getRectangle(), core::recti(1, 2, 4, 6));
    EXPECT_EQ(overlay->getText(), "Hello");
    CTarno2DOverlayNode* copy = add<CTarno2DOverlayNode>();
    copyBody(*overlay, *copy);
    // The copy is compared with what the overlay writes and not with the input above, because the
    // first value, 5 there, is not preserved.
    const std::vector<u8> body = bodyOf(*overlay);
    EXPECT_EQ(bodyOf(*copy), body);
    // The ignored first value is written as 0.
    EXPECT_EQ(body[0], 0);

    CTarno2DMobileInputNode* control = add<CTarno2DMobileInputNode>();
    control->setRelativeRectangle(0.1f, 0.2f, 0.3f, 0.4f);
    // Measured before the mode changes, as the baseline for the size check below: single-key mode
    // adds 4 bytes to the body for the key.
    const size_t cursorKeys = bodyOf(*control).size();
    control->setInputMode(CTarno2DMobileInputNode::EIM_SINGLE_KEY);
    control->setKey(KEY_SPACE);
    CTarno2DMobileInputNode* controlCopy = add<CTarno2DMobileInputNode>();
    copyBody(*control, *controlCopy);
    EXPECT_EQ(controlCopy->getKey(), KEY_SPACE);
    EXPECT_EQ(bodyOf(*controlCopy).size(), cursorKeys + 4);
    EXPECT_EQ(bodyOf(*controlCopy), bodyOf(*control));
}

TEST_F(OverlayNodeTest, PropertiesFollowTheirSwitches)
{
    CTarno2DOverlayNode* overlay = add<CTarno2DOverlayNode>();
    // A fresh overlay shows the defaults, and it lists the position in one unit only: the percent
    // names are present and the pixel names absent.
    io::IAttributes* out = attributesOf(overlay);
    EXPECT_STREQ(out->getAttributeAsString("Position Mode").c_str(), "relative (percent)");
    EXPECT_FLOAT_EQ(out->getAttributeAsFloat("Pos X (percent)"), 50.f);
    EXPECT_FALSE(out->existsAttribute("Pos X (pixels)"));
    EXPECT_EQ(out->getAttributeAsInt("Alpha"), 0x80);
    EXPECT_FALSE(out->existsAttribute("Keep Aspect Ratio"));
    EXPECT_FALSE(out->existsAttribute("Text"));
    EXPECT_FALSE(out->existsAttribute("OnHover Set TextColor"));
    out->drop();

    setAttributes(overlay,
                  [](io::IAttributes* in)
                  {
                      in->addBool("Draw Background", true);
                      in->addColor("Background Color", video::SColor(0x10203040));
                      // Above the range of a colour channel: it must end as 0xff. Keeping just the
                      // low byte would give 300 - 256 = 44, or 0x2c.
                      in->addInt("Alpha", 300);
                      in->addBool("Draw Text", true);
                      in->addString("Text", "two\nlines");
                      in->addString("Alignment", "center");
                      in->addColor("TextColor", video::SColor(0x00102030));
                      in->addBool("OnHover Animate", true);
                      in->addBool("OnHover Set BackgroundColor", true);
                      in->addColor("OnHover BackgroundColor", video::SColor(0x01020304));
                  });
    out = attributesOf(overlay);
    // The alpha bytes given inside the colours (0x10, 0x00 and 0x01) are all replaced by 0xff,
    // while red, green and blue come through unchanged.
    EXPECT_EQ(out->getAttributeAsColor("Background Color"), video::SColor(0xff203040));
    EXPECT_EQ(out->getAttributeAsColor("TextColor"), video::SColor(0xff102030));
    EXPECT_EQ(out->getAttributeAsColor("OnHover BackgroundColor"), video::SColor(0xff020304));
    // A line feed makes the text multiline whatever the alignment says.
    EXPECT_STREQ(out->getAttributeAsString("Alignment").c_str(), "multiline");
    out->drop();
}

TEST_F(OverlayNodeTest, ANewPositionModeKeepsTheNodeWhereItIs)
{
    CTarno2DOverlayNode* overlay = add<CTarno2DOverlayNode>();
    overlay->setRelativeRectangle(0.5f, 0.5f, 0.25f, 0.25f);
    // The mode changes in this call, so the pixel position of 1 sent with it is not applied; the
    // old rectangle is converted instead. Otherwise a stale value in the set would move the node.
    setAttributes(overlay,
                  [](io::IAttributes* in)
                  {
                      in->addString("Position Mode", "absolute (pixels)");
                      in->addInt("Pos X (pixels)", 1);
                  });
    EXPECT_TRUE(overlay->isAbsolutePosition());
    EXPECT_EQ(overlay->getRectangle(), core::recti(400, 300, 600, 450));

    // The mode is already pixels, so this time the values count: 10 + 80 = 90 and 20 + 60 = 80 for
    // the right and bottom edges.
    setAttributes(overlay,
                  [](io::IAttributes* in)
                  {
                      in->addString("Position Mode", "absolute (pixels)");
                      in->addInt("Pos X (pixels)", 10);
                      in->addInt("Pos Y (pixels)", 20);
                      in->addInt("Width (pixels)", 80);
                      in->addInt("Height (pixels)", 60);
                  });
    EXPECT_EQ(overlay->getRectangle(), core::recti(10, 20, 90, 80));

    setAttributes(overlay, [](io::IAttributes* in)
                  { in->addString("Position Mode", "relative (percent)"); });
    EXPECT_FALSE(overlay->isAbsolutePosition());
    io::IAttributes* out = attributesOf(overlay);
    // Converted from the pixel rectangle: 10 / 800 is 1.25 percent, and a height of 60 / 600 is 10
    // percent.
    EXPECT_FLOAT_EQ(out->getAttributeAsFloat("Pos X (percent)"), 1.25f);
    EXPECT_FLOAT_EQ(out->getAttributeAsFloat("Height (percent)"), 10.f);
    out->drop();
}

TEST_F(OverlayNodeTest, FontsComeFromTheirDescriptions)
{
    CTarno2DOverlayNode* overlay = add<CTarno2DOverlayNode>();
    gui::IGUIFont* builtIn = Device->getGUIEnvironment()->getBuiltInFont();
    EXPECT_EQ(overlay->getFont(), builtIn);
    EXPECT_EQ(overlay->getFontName(), CTarno2DOverlayNode::DefaultFontName);

    // Without a text to draw no font is made.
    overlay->setFontName("#fnt_12;Default;DejaVu Sans;Normal;Normal;False");
    EXPECT_EQ(overlay->getFont(), builtIn);

    // The description set earlier was remembered: no font is named here, yet turning text on with
    // a text present now makes one.
    setAttributes(overlay,
                  [](io::IAttributes* in)
                  {
                      in->addBool("Draw Text", true);
                      in->addString("Text", "Hi");
                  });
    gui::IGUIFont* made = overlay->getFont();
    EXPECT_NE(made, builtIn);

    // A description without ";" keeps the font.
    overlay->setFontName("DejaVu Sans");
    EXPECT_EQ(overlay->getFont(), made);

    // A second overlay with the same description, padded with spaces, must get the very same font
    // object, so the padding is ignored and the font is shared, not made twice.
    CTarno2DOverlayNode* other = add<CTarno2DOverlayNode>();
    other->setText("Hi");
    setAttributes(other,
                  [](io::IAttributes* in)
                  {
                      in->addBool("Draw Text", true);
                      in->addString("Font", " #fnt_12;Default;DejaVu Sans;Normal;Normal;False ");
                  });
    EXPECT_EQ(other->getFont(), made);
}

TEST_F(OverlayNodeTest, MultilineTextIsWrappedAtSpacesAndLineBreaks)
{
    CTarno2DOverlayNode* overlay = add<CTarno2DOverlayNode>();
    overlay->setPixelRectangle(core::recti(0, 0, 120, 100));
    setAttributes(overlay, [](io::IAttributes* in) { in->addBool("Draw Text", true); });
    gui::IGUIFont* font = overlay->getFont();
    // The text area is 6 pixels narrower than the rectangle, leaving 114 for a line.
    const s32 usable = 120 - 6;

    struct SCase
    {
        const c8* Text;
        std::vector<const wchar_t*> Lines;
    };
    // A line that was broken off ends in a space and the last one does not. A carriage return with
    // line feed is one break, and an empty line becomes a single space. The last text has no line
    // break, so width alone splits it, and its long word stays whole on a line of its own.
    const SCase cases[] = {
        {"one\r\ntwo", {L"one ", L"two"}},
        {"one\ntwo\n\nthree", {L"one ", L"two ", L" ", L"three"}},
        {"a Averyveryverylongwordthatfitsnowhere b",
         {L"a ", L"Averyveryverylongwordthatfitsnowhere ", L"b"}},
    };
    for (const SCase& c : cases)
    {
        overlay->setText(c.Text);
        overlay->render();
        // Stops the test on a wrong count, which keeps the index below inside the list of wrapped
        // lines.
        ASSERT_EQ(overlay->getWrappedLines().size(), c.Lines.size()) << c.Text;
        for (size_t i = 0; i < c.Lines.size(); ++i)
            EXPECT_STREQ(overlay->getWrappedLines()[i].c_str(), c.Lines[i]) << c.Text;
    }

    overlay->setText("the quick brown fox jumps over the lazy dog\nand runs away");
    overlay->render();
    // The line feed alone accounts for two lines, so more than two shows that the width caused
    // breaks as well.
    ASSERT_GT(overlay->getWrappedLines().size(), 2u);
    for (const core::stringw& line : overlay->getWrappedLines())
        EXPECT_LE(s32(font->getDimension(line.c_str()).Width), usable) << line.c_str();
}

TEST_F(OverlayNodeTest, HoverNeedsHoverAnimate)
{
    CTarno2DOverlayNode* overlay = add<CTarno2DOverlayNode>();
    overlay->setPixelRectangle(core::recti(100, 100, 200, 150));
    // Exactly the lower right corner of the rectangle, so the same position tests first the switch
    // and then the inclusive edge.
    Cursor->setPosition(200, 150);
    overlay->render();
    EXPECT_FALSE(overlay->wasHovered());

    setAttributes(overlay, [](io::IAttributes* in) { in->addBool("OnHover Animate", true); });
    overlay->render();
    EXPECT_TRUE(overlay->wasHovered()); // edges included
    // One pixel past the right edge. The next render must also clear the hover state set by the
    // previous one.
    Cursor->setPosition(201, 150);
    overlay->render();
    EXPECT_FALSE(overlay->wasHovered());
}

TEST_F(OverlayNodeTest, ClickTestsHitTheScreenRectangleOfVisibleOverlays)
{
    CTarno2DOverlayNode* overlay = add<CTarno2DOverlayNode>();
    overlay->setPixelRectangle(core::recti(100, 100, 200, 150));
    const auto hits = [&](s32 x, s32 y)
    {
        return scene::CTarnoNodeHitTest::hits(Smgr, overlay, core::position2di(x, y), false, false,
                                              nullptr);
    };
    EXPECT_TRUE(hits(150, 120));
    // The lower right corner counts as a hit, the same inclusive edge as for hovering, while x =
    // 99 is one pixel outside on the left.
    EXPECT_TRUE(hits(200, 150));
    EXPECT_FALSE(hits(99, 120));
    overlay->setVisible(false);
    EXPECT_FALSE(hits(150, 120));
}

TEST_F(OverlayNodeTest, ClonesCopyEveryField)
{
    CTarno2DOverlayNode* overlay = add<CTarno2DOverlayNode>();
    setAttributes(overlay,
                  [](io::IAttributes* in)
                  {
                      in->addBool("Draw Text", true);
                      in->addString("Text", "Hi");
                      in->addBool("OnHover Animate", true);
                  });
    scene::ISceneNode* copy = overlay->clone();
    EXPECT_EQ(copy->getType(), overlay->getType());
    EXPECT_EQ(bodyOf(*static_cast<CTarno2DOverlayNode*>(copy)), bodyOf(*overlay));
    // Compares the font pointers as well, since equal bodies say nothing about which font object
    // each node uses.
    EXPECT_EQ(static_cast<CTarno2DOverlayNode*>(copy)->getFont(), overlay->getFont());

    CTarno2DMobileInputNode* control = add<CTarno2DMobileInputNode>();
    control->setInputMode(CTarno2DMobileInputNode::EIM_SINGLE_KEY);
    control->setKey(KEY_KEY_Q);
    auto* controlCopy = static_cast<CTarno2DMobileInputNode*>(control->clone());
    EXPECT_EQ(bodyOf(*controlCopy), bodyOf(*control));
    ASSERT_NE(controlCopy->getInputAnimator(), nullptr);
    EXPECT_NE(controlCopy->getInputAnimator(), control->getInputAnimator());
    // Exactly one: the clone has an input animator of its own, and the original's was not added
    // beside it. Two would handle the same mouse events twice.
    EXPECT_EQ(controlCopy->getAnimators().size(), 1u);
}

TEST_F(OverlayNodeTest, MobileInputDefaultsAndProperties)
{
    CTarno2DMobileInputNode* control = add<CTarno2DMobileInputNode>();
    io::IAttributes* out = attributesOf(control);
    EXPECT_FALSE(out->getAttributeAsBool("Draw Background"));
    EXPECT_FLOAT_EQ(out->getAttributeAsFloat("Width (percent)"), 20.f);
    EXPECT_FLOAT_EQ(out->getAttributeAsFloat("Height (percent)"), 30.f);
    EXPECT_STREQ(out->getAttributeAsString("Input Mode").c_str(), "Cursor Key Emulation");
    EXPECT_FALSE(out->existsAttribute("Key"));
    out->drop();

    // Mode and key arrive in one set and both take effect, unlike a new position mode, which
    // ignores the coordinates sent with it. The key is given by name and read back both as a code
    // and as a name.
    setAttributes(control,
                  [](io::IAttributes* in)
                  {
                      in->addString("Input Mode", "Emulate specific single Key");
                      in->addString("Key", "Space");
                  });
    EXPECT_EQ(control->getInputMode(), CTarno2DMobileInputNode::EIM_SINGLE_KEY);
    EXPECT_EQ(control->getKey(), KEY_SPACE);
    out = attributesOf(control);
    EXPECT_STREQ(out->getAttributeAsString("Key").c_str(), "Space");
    out->drop();
}

// Adds an input control and a key log, so that a test can post mouse events, run a frame and
// compare the keys that came out.
class MobileInputTest : public OverlayNodeTest
{
protected:
    void SetUp() override
    {
        Control = add<CTarno2DMobileInputNode>();
        // Placed at the origin and 100 pixels wide and high, so that moveTo can turn a stick
        // position into pixels with one factor.
        Control->setPixelRectangle(core::recti(0, 0, 100, 100));
        Log = new CKeyLog;
        // Registering keeps the log alive after the drop below, so Log is a borrowed pointer from
        // then on.
        scene::CTarnoSceneManager::from(Smgr)->registerEventReceiver(Log);
        Log->drop();
    }

    void post(EMOUSE_INPUT_EVENT type, s32 x, s32 y)
    {
        Smgr->postEventFromUser(mouseEvent(type, x, y));
    }
    //! Moves to the stick position (each in [-1, 1]) of the 100 by 100 control.
    void moveTo(f32 sx, f32 sy)
    {
        // Maps -1 to 0, 0 to 50 and 1 to 100, so 2 gives pixel 150, outside the control. The cast
        // drops fractions, and one pixel is 0.02 of stick travel.
        post(EMIE_MOUSE_MOVED, s32((sx + 1.f) * 50.f), s32((sy + 1.f) * 50.f));
    }
    // Runs one animation step, which each test does between posting and checking. The time is 0 on
    // every call, so no result depends on elapsed time.
    void frame() { Control->OnAnimate(0); }

    CTarno2DMobileInputNode* Control = nullptr;
    CKeyLog* Log = nullptr;
};

TEST_F(MobileInputTest, TheStickHoldsTheArrowKeysItPointsAt)
{
    post(EMIE_LMOUSE_PRESSED_DOWN, 50, 50);
    // Screen y grows downwards, so a negative second value points up: this is the upper left, and
    // two arrow keys are held at once.
    moveTo(-0.6f, -0.6f);
    frame();
    EXPECT_EQ(Log->Keys, (std::vector<s32>{KEY_LEFT, KEY_UP}));

    // Inside the dead zone while pressed: the keys go up, the knob stays.
    moveTo(0.2f, 0.1f);
    frame();
    EXPECT_EQ(Log->Keys, (std::vector<s32>{KEY_LEFT, KEY_UP, -KEY_LEFT, -KEY_UP}));
    // The tolerance of 0.03 is a little more than one pixel of stick travel, which is 0.02.
    EXPECT_NEAR(Control->getStick().X, 0.2f, 0.03f);

    // Starts a new sequence, so the presses and releases expected next do not include the earlier
    // ones.
    Log->Keys.clear();
    moveTo(0.8f, 0.f);
    frame();
    EXPECT_EQ(Log->Keys, (std::vector<s32>{KEY_RIGHT}));
    // Released outside the dead zone: the knob recentres and the keys go up.
    post(EMIE_LMOUSE_LEFT_UP, 90, 50);
    frame();
    EXPECT_EQ(Log->Keys, (std::vector<s32>{KEY_RIGHT, -KEY_RIGHT}));
    EXPECT_EQ(Control->getStick(), core::vector2df(0.f, 0.f));
    // An idle frame after the release must post nothing more, so the log stays at one press and
    // one release.
    frame();
    EXPECT_EQ(Log->Keys.size(), 2u);
}

TEST_F(MobileInputTest, TheSingleKeyIsHeldWhilePressedInside)
{
    Control->setInputMode(CTarno2DMobileInputNode::EIM_SINGLE_KEY);
    Control->setKey(KEY_SPACE);
    post(EMIE_LMOUSE_PRESSED_DOWN, 150, 50); // pressed outside
    frame();
    EXPECT_TRUE(Log->Keys.empty());
    // The button is still down from the press outside, so moving into the control is enough to
    // press the key. The second frame that follows must not repeat it.
    moveTo(0.f, 0.f);
    frame();
    frame();
    moveTo(2.f, 0.f); // dragged out
    frame();
    moveTo(0.5f, 0.f);
    frame();
    post(EMIE_LMOUSE_LEFT_UP, 75, 50);
    frame();
    // The first pair is entering and being dragged out, the second is returning and releasing the
    // button at pixel 75, inside the control.
    EXPECT_EQ(Log->Keys, (std::vector<s32>{KEY_SPACE, -KEY_SPACE, KEY_SPACE, -KEY_SPACE}));
    EXPECT_FALSE(Control->getInputAnimator()->isKeyDown(KEY_SPACE));
}

TEST_F(MobileInputTest, ANodeGoneLeavesTheRegistry)
{
    // Taken while the control is in the scene, so it counts the control's receiver as well as the
    // key log.
    const u32 before = scene::CTarnoSceneManager::from(Smgr)->getEventReceiverCount();
    // The scene root held the node's remaining reference, so this destroys it and Control must not
    // be used afterwards. Its receiver has to leave with it, which lowers the count by exactly
    // one.
    Control->remove();
    EXPECT_EQ(scene::CTarnoSceneManager::from(Smgr)->getEventReceiverCount(), before - 1);
    // No expectation follows: the point is that a press where the control used to be no longer
    // reaches the destroyed node.
    post(EMIE_LMOUSE_PRESSED_DOWN, 50, 50);
}
