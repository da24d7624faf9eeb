/*
 * Checks the JSON form of two screen elements whose set of fields depends on a mode: an overlay
 * placed in pixels or relative to the screen, and a mobile input with or without a key. A node
 * writes its body, the dump must show the fields of the current mode, and compiling them must
 * restore the bytes. Short hand-written JSON is also compared with a node's own body, which ties
 * the compiler's defaults to those of the node classes.
 */
#include "engine/ETarnoNodeTypes.h"
#include "nodes/CTarno2DMobileInputNode.h"
#include "nodes/CTarno2DOverlayNode.h"
#include "record/CTarnoSerializer.h"
#include "tools/qsdoc/TarnoJsonCodecs.h"

#include <gtest/gtest.h>

using namespace irr;
using qsdoc::json;

namespace
{

// A template, so it accepts any node type with a writeBody that takes the serializer.
template <class TNode> std::vector<u8> bodyOf(TNode& node)
{
    CTarnoSerializer writer;
    node.writeBody(writer);
    return writer.data();
}

std::vector<u8> compiled(u32 type, const json& fields)
{
    CTarnoSerializer writer;
    qsdoc::compileBody(qsdoc::findNodeBodyCodec(type), fields, writer, "/body");
    return writer.data();
}

} // namespace

TEST(OverlayBodiesJson, OverlaysDumpAsTheirFieldsAndCompileBack)
{
    CTarno2DOverlayNode overlay(nullptr, nullptr, 0, nullptr, nullptr);
    // The corners are (10, 20) and (110, 70), so the width dumped below is 110 - 10 = 100.
    overlay.setPixelRectangle(core::recti(10, 20, 110, 70));
    overlay.setText("two\nlines");
    const std::vector<u8> bytes = bodyOf(overlay);
    const json fields = qsdoc::dumpBody(qsdoc::findNodeBodyCodec(scene::ETNT_2D_OVERLAY), bytes);
    ASSERT_FALSE(fields.contains("data")) << fields.dump();
    EXPECT_EQ(fields["Absolute Position"], true);
    EXPECT_EQ(fields["Width (pixels)"], 100);
    // Pixel placement leaves the relative fields out of the dump; showing both would offer values
    // the body does not hold.
    EXPECT_FALSE(fields.contains("Relative X"));
    EXPECT_EQ(fields["Background Color"], "0x80808080");
    EXPECT_EQ(fields["Alignment"], CTarno2DOverlayNode::EA_MULTILINE);
    EXPECT_EQ(fields["Text"], "two\nlines");
    EXPECT_EQ(fields["Font"], CTarno2DOverlayNode::DefaultFontName);
    EXPECT_EQ(compiled(scene::ETNT_2D_OVERLAY, fields), bytes);

    // Left-out fields take the defaults: a relative overlay in the middle.
    CTarno2DOverlayNode plain(nullptr, nullptr, 0, nullptr, nullptr);
    plain.setText("Hi");
    // The compiler fills in all but the text, so a default changed in the node class but not in
    // the codec shows up here as different bytes.
    EXPECT_EQ(compiled(scene::ETNT_2D_OVERLAY, {{"Text", "Hi"}}), bodyOf(plain));
}

// Dumps the same node before and after its mode changes; "Key" may appear only in the second dump.
TEST(OverlayBodiesJson, TheKeyOfAMobileInputFollowsItsMode)
{
    CTarno2DMobileInputNode control(nullptr, nullptr, 0, nullptr, nullptr);
    const u32 type = scene::ETNT_2D_MOBILE_INPUT;
    json fields = qsdoc::dumpBody(qsdoc::findNodeBodyCodec(type), bodyOf(control));
    EXPECT_EQ(fields["Input Mode"], "Cursor Key Emulation");
    EXPECT_FALSE(fields.contains("Key"));
    // The JSON number is a double, and 0.3 has no exact float, so the value is narrowed to f32 and
    // compared with tolerance.
    EXPECT_FLOAT_EQ(fields["Relative Height"].get<f32>(), 0.3f);

    control.setInputMode(CTarno2DMobileInputNode::EIM_SINGLE_KEY);
    control.setKey(KEY_SPACE);
    const std::vector<u8> bytes = bodyOf(control);
    fields = qsdoc::dumpBody(qsdoc::findNodeBodyCodec(type), bytes);
    EXPECT_EQ(fields["Input Mode"], "Emulate specific single Key");
    EXPECT_EQ(fields["Key"], KEY_SPACE);
    EXPECT_EQ(compiled(type, fields), bytes);
    // Mode and key are enough to rebuild the whole body, because the other fields take the values
    // a new node has.
    EXPECT_EQ(compiled(type, {{"Input Mode", "Emulate specific single Key"}, {"Key", KEY_SPACE}}),
              bytes);
}
