// Readable forms of the 3D sound node and of the sound, movie and overlay-text actions.

#include "actions/CQSActionFactory.h"
#include "engine/ETarnoNodeTypes.h"
#include "record/CTarnoSerializer.h"
#include "tools/qsdoc/CJsonByteReader.h"
#include "tools/qsdoc/QsdocActionLists.h"
#include "tools/qsdoc/TarnoJsonCodecs.h"

#include <gtest/gtest.h>

using namespace irr;
using qsdoc::json;

// Covers two entry points: a node body handled as a whole vector, and an action list read through
// a byte reader that keeps its position.
TEST(MediaBodiesJson, SoundNodeAndMediaActionsCompileAndDumpBackAsWritten)
{
    // "PlayMode" is written as a word and the fractions are exact in binary, so the dump can equal
    // this text field by field.
    const json node = json::parse(R"J({"box": [-2.5, -2.5, -2.5, 2.5, 2.5, 2.5],
        "SoundFileName": "rain.ogg", "3DRadius": 40, "MaxDistance": -1, "PlayMode": "random",
        "Stored": true, "MaxTimeMsInterval": 3000, "MinTimeMsInterval": 500, "Volume": 0.75,
        "PlayAs2D": false})J");
    CTarnoSerializer writer;
    qsdoc::compileBody(qsdoc::findNodeBodyCodec(scene::ETNT_3D_SOUND), node, writer, "/body");
    EXPECT_EQ(qsdoc::dumpBody(qsdoc::findNodeBodyCodec(scene::ETNT_3D_SOUND), writer.data()), node);

    // The movie action holds a list of its own in "ActionOnVideoEnded" and null in
    // "ActionOnError", so both a nested list and an absent one are read back in the middle of the
    // outer list.
    const json list = json::parse(R"J([
        {"typeId": 5, "Flags": 1, "SoundFileName": "bell.ogg", "3DRadius": 100,
         "MaxDistance": -1, "Volume": 0.5, "PlayAs2D": false,
         "Relative to which SceneNode": {"id": 4, "current": false}, "3DPosition": [1, 2, 3]},
        {"typeId": 6, "Mode": 0},
        {"typeId": 15, "Change which Overlay": {"id": 7, "current": false},
         "Text": "Score: $score$"},
        {"typeId": 25, "Flags": 0, "Command": "Pause", "VideoFileName": "intro.ogv",
         "Play at which SceneNode": {"id": -1, "current": true}, "MaterialIndex": 1,
         "ActionOnVideoEnded": [{"typeId": 6, "Mode": 0}], "ActionOnError": null}
    ])J");
    CTarnoSerializer out;
    qsdoc::compileActionList(list, out, "/list");
    // The bytes stay in a local variable that outlives the reader made from them.
    const std::vector<u8> bytes = out.data();
    CJsonByteReader in(bytes, 0, bytes.size());
    EXPECT_EQ(qsdoc::dumpActionList(in), list);
    // Equal JSON alone would not reveal bytes left over after the list; the reader must have
    // consumed the whole range.
    EXPECT_TRUE(in.atEnd());
}
