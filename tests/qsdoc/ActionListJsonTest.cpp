/*
 * Converts action lists between their stored bytes and JSON and checks that neither direction
 * loses anything. Lists are built from test actions, from raw chunks or from handwritten JSON,
 * then passed through dumpActionList and compileActionList. Actions with a field description
 * appear as named fields, while bodies that do not fit one are carried as base64 data so that they
 * still compile to the same bytes. Malformed input has to end in a CQsdocError.
 */
#include "tests/actions/TestActions.h"
#include "tools/qsdoc/CJsonByteReader.h"
#include "tools/qsdoc/CQsdocError.h"
#include "tools/qsdoc/QsdocActionLists.h"

#include <gtest/gtest.h>

using namespace irr;
using qsdoc::json;

namespace
{

class ActionListJson : public ::testing::Test
{
protected:
    // Expects the reader to be at the end afterwards, so a list that leaves bytes unread fails
    // even if its JSON looks right.
    static json dump(const std::vector<u8>& bytes)
    {
        CJsonByteReader in(bytes, 0, bytes.size());
        json list = qsdoc::dumpActionList(in);
        EXPECT_TRUE(in.atEnd());
        return list;
    }

    // The last argument is the path of the list within the JSON document.
    static std::vector<u8> compile(const json& list)
    {
        CTarnoSerializer out;
        qsdoc::compileActionList(list, out, "/list");
        return out.data();
    }

    // Exists for the length of each fixture test; the SceneActionJson test at the end of the file
    // runs without it.
    STestActionTypes Types;
};

// Covers a described action with a nested list next to a raw one. The inner action sets nothing
// but Value, so its Target shows the defaults, id -1 and current false, and its missing list shows
// as null.
TEST_F(ActionListJson, DescribedActionsShowTheirFieldsAndTheRestStaysBytes)
{
    CQSActionHandler list;
    auto* described = new CTestActionA();
    described->Target = {42, true};
    described->Value = 5;
    auto* nested = new CQSActionHandler();
    auto* inner = new CTestActionB();
    inner->Value = 8;
    nested->addAction(inner);
    // The list keeps its own reference to the action, so the creator's reference can go. The same
    // holds for the other drops here.
    inner->drop();
    described->Nested.set(nested);
    nested->drop();
    list.addAction(described);
    described->drop();
    auto* raw = new CTestRawAction();
    raw->Value = 258;
    raw->Text = "hi";
    list.addAction(raw);
    raw->drop();
    CTarnoSerializer writer;
    list.writeBody(writer);

    const json dumped = dump(writer.data());
    const json expected = json::parse(R"([
        {"typeId": 3, "Target": {"id": 42, "current": true}, "Value": 5,
         "Nested": [{"typeId": 13, "Target": {"id": -1, "current": false}, "Value": 8,
                     "Nested": null}]},
        {"typeId": 7, "data": {"base64": "AgEAAAIAAABoaQ=="}}
    ])");
    EXPECT_EQ(dumped, expected) << dumped.dump(2);
    // Compiling the dump must give the original bytes, for the named fields and the base64 body
    // alike.
    EXPECT_EQ(compile(dumped), writer.data());
}

TEST_F(ActionListJson, BodiesTheDescriptionCannotTakeStayBytes)
{
    CTarnoSerializer writer;
    // Chunk 29 holds a list and each chunk 30 within it one action, which starts with its type
    // number.
    writer.beginChunk(29);
    // Both actions get the same values after the type number, so two different reasons for falling
    // back to bytes are tried on one body.
    for (s32 type : {25, 3}) // no class; a described type with a non-zero reserved word
    {
        writer.beginChunk(30);
        writer.writeInt32(type);
        writer.writeInt32(-1);
        writer.writeBool8(false);
        writer.writeInt32(9);
        writer.writeInt32(1);
        writer.writeInt32(0);
        writer.endChunk();
    }
    writer.endChunk();

    const json dumped = dump(writer.data());
    ASSERT_EQ(dumped.size(), 2u);
    for (const json& entry : dumped)
        EXPECT_TRUE(entry.contains("data")) << entry.dump();
    // The fallback loses nothing: the odd values come back unchanged.
    EXPECT_EQ(compile(dumped), writer.data());
}

// Target and Nested are left out of the JSON, so the result has to match a new action on which
// nothing but Value was set.
TEST_F(ActionListJson, HandWrittenActionsTakeTheirDefaults)
{
    CQSActionHandler list;
    auto* action = new CTestActionA();
    action->Value = 4;
    list.addAction(action);
    action->drop();
    CTarnoSerializer expected;
    list.writeBody(expected);

    EXPECT_EQ(compile(json::parse(R"([{"typeId": 3, "Value": 4}])")), expected.data());
}

TEST_F(ActionListJson, MalformedInputIsRefused)
{
    CTarnoSerializer flag;
    // The flag in front of an optional list is 7, while the list after it is well formed and
    // empty, so the refusal is due to the flag.
    flag.writeInt32(7);
    flag.beginChunk(29);
    flag.endChunk();
    CTarnoSerializer notAList;
    // An action chunk stands where the list chunk 29 is expected.
    notAList.beginChunk(30);
    notAList.endChunk();
    CJsonByteReader flagIn(flag.data(), 0, flag.data().size());
    CJsonByteReader notAListIn(notAList.data(), 0, notAList.data().size());
    EXPECT_THROW(qsdoc::dumpOptionalActionList(flagIn), CQsdocError);
    EXPECT_THROW(qsdoc::dumpActionList(notAListIn), CQsdocError);

    const char* const badLists[] = {
        R"({"typeId": 3})",                    // not an array
        R"([{"Value": 4}])",                   // no type id
        R"([{"typeId": 99}])",                 // no readable form and no data
        R"([{"typeId": 3, "Value": "four"}])", // wrong value shape
        R"([{"typeId": 3, "Target": 12}])",
    };
    // The texts are valid JSON, so the exception comes from compiling and not from parsing.
    for (const char* text : badLists)
        EXPECT_THROW(compile(json::parse(text)), CQsdocError) << text;
}

} // namespace

// Starts from JSON instead of bytes. The type 4 action has a Material Index in its index mode and
// none when it changes all textures. The type 12 action has a Vector in one mode and a Position in
// the other, and its time appears with Move Animated 1 but not with 0.
TEST(SceneActionJson, TextureAnimationCameraAndCloneActionsShowTheirFieldsBothWays)
{
    // Mode-dependent fields appear only in their modes, choices by their literals; the
    // clone's own list nests.
    const json list = json::parse(R"json([
        {"typeId": 4, "Change which texture": "Change material with index",
         "Change which SceneNode": {"id": 12, "current": false}, "Texture": "stone.png",
         "Material Index": 2},
        {"typeId": 4, "Change which texture": "Change all textures",
         "Change which SceneNode": {"id": -1, "current": true}, "Texture": ""},
        {"typeId": 9, "Change which SceneNode": {"id": 12, "current": false}, "Loop": true,
         "Animation Name": "Walk"},
        {"typeId": 11, "New active Camera": 14},
        {"typeId": 12, "Set position type": "Move by a vector", "Change which Camera": {"id": 14, "current": false},
         "Vector": [0.0, 1.0, 0.0], "Relative to which SceneNode": {"current": false, "id": -1},
         "Move Animated": 1, "Time to move (ms)": 250},
        {"typeId": 22, "Clone which SceneNode": {"id": -1, "current": true},
         "Action to do with clone": [
            {"typeId": 12, "Set position type": "Set relative to a scene node",
             "Change which Camera": {"id": 14, "current": false}, "Position": [1.0, 2.0, 3.0],
             "Relative to which SceneNode": {"current": true, "id": -1}, "Move Animated": 0}]}
    ])json");
    CTarnoSerializer out;
    qsdoc::compileActionList(list, out, "/list");
    const std::vector<u8> bytes = out.data();
    CJsonByteReader in(bytes, 0, bytes.size());
    const json dumped = qsdoc::dumpActionList(in);
    EXPECT_TRUE(in.atEnd());
    // Whole lists are compared, so a field that shows up outside its mode fails the test just as a
    // lost one does.
    EXPECT_EQ(dumped, list) << dumped.dump(2);
}
