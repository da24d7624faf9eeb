// Readable forms of the billboard, sky box, path, hotspot and dummy bodies.

#include "record/CTarnoSerializer.h"
#include "engine/ETarnoNodeTypes.h"
#include "tools/qsdoc/CQsdocError.h"
#include "tools/qsdoc/TarnoJsonCodecs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace irr;
using qsdoc::json;

namespace
{

// The "/body" passed here is the prefix of the paths in error messages, so the expected paths in
// the refusal test start with it.
std::vector<u8> compiled(u32 typeCode, const json& fields)
{
    CTarnoSerializer writer;
    qsdoc::compileBody(qsdoc::findNodeBodyCodec(typeCode), fields, writer, "/body");
    return writer.data();
}

} // namespace

// Starts from JSON instead of an object: the fields are compiled, the bytes dumped, and the dump
// must equal the input. A case therefore has to spell out each field the dump writes, even those
// at their default, or the comparison fails.
TEST(HelperNodeBodiesJson, HandWrittenBodiesCompileAndDumpBackAsWritten)
{
    // Fractions such as 0.25, 0.75 and 3.5 are exact in binary, so storing them as 32-bit floats
    // and reading them back changes nothing; 0.1 would not compare equal. The terrain's numbers
    // depend on each other: an extent of 10 with cells of 10 gives one cell a side, so a grid of 2
    // by 2 points and four samples, and one chunk gives one entry in "chunkNodes".
    const struct
    {
        u32 Type;
        const char* Fields;
    } cases[] = {
        {scene::ETNT_BILLBOARD, R"J({"box": [-2, -2, -2, 2, 2, 2], "Width": 3.5, "Height": 5,
                                   "flags": {"OccludesLight": false, "IsVertical": true}})J"},
        {scene::ETNT_PATH, R"J({"box": [0, 0, 0, 20, 5, 5], "Tightness": 0.25,
                              "IsClosedCircle": true, "points": [[0, 0, 0], [10, 5, 5], [20, 0, 0]]})J"},
        {scene::ETNT_DUMMY_TRANSFORMATION,
         R"J({"box": [-1, -1, -1, 1, 1, 1],
             "matrix": [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 4, 5, 6, 1]})J"},
        {scene::ETNT_HOTSPOT, R"J({"box": [-1, -1, -1, 1, 1, 1], "Width (pixels)": 48,
                                 "Height (pixels)": 24,
                                 "hotspotData": {"Caption": "Door", "Image": "", "keptX": 0.5,
                                   "keptY": 0, "keptNumber": -1, "keptText": "", "keptFlag": false,
                                   "OnClick execute JScript": {"JScript": "go();"},
                                   "OnClick goto scene": {"Scene": "Hall"},
                                   "OnClick open website": null}})J"},
        {scene::ETNT_TERRAIN, R"J({"box": [0, 0, 0, 10, 0, 10], "extent": 10, "cellSize": 10,
                                 "chunkSize": 10, "chunksX": 1, "chunksZ": 1, "gridWidth": 2,
                                 "gridDepth": 2, "cellsPerChunk": 1, "lighting": 1,
                                 "origin": [0, 0, 0], "TextureScale": 0.5,
                                 "textures": [{"texture": "rock.png"}, {"texture": "tuft.png"}],
                                 "samples": [{"height": 1, "texture": 0}, {"height": 2, "texture": 0},
                                             {"height": 3, "texture": 0}, {"height": 4, "texture": 0}],
                                 "grass": [{"height": 2, "width": 1, "x": 5, "z": 5,
                                            "rotation": 0.5, "texture": 1}],
                                 "chunkNodes": [{"id": 12}]})J"},
        {scene::ETNT_WATER, R"J({"Details": "Low", "WaterFlowDirection.X": 0.25,
                               "WaterFlowDirection.Y": -0.5, "WaveLength": 2, "WaveHeight": 0.75,
                               "WaterColor": "0xB2DFEBF7", "ColorWhenUnderwater": false,
                               "UnderWaterColor": "0x99545AA5",
                               "mesh": {"box": [-1, 0, -1, 1, 0, 1], "readOnlyMaterials": false,
                                        "fourthFlag": false, "collision": false,
                                        "occludesLight": false, "items": []}})J"},
        {scene::ETNT_SKY_BOX, R"J({"box": [-1, -1, -1, 1, 1, 1], "readOnlyMaterials": false,
                                 "fourthFlag": true, "collision": false, "occludesLight": true,
                                 "items": []})J"},
    };
    for (const auto& c : cases)
    {
        const json fields = json::parse(c.Fields);
        const std::vector<u8> body = compiled(c.Type, fields);
        const json dumped = qsdoc::dumpBody(qsdoc::findNodeBodyCodec(c.Type), body);
        // JSON objects compare without regard to the order of their members, and 5 equals 5.0, so
        // the cases may use whichever order and number style reads best.
        EXPECT_EQ(dumped, fields) << qsdoc::typeCodeToJson(c.Type);
    }
}

// Compiles an empty object and looks at the dump, which shows the values the compiler filled in.
TEST(HelperNodeBodiesJson, LeftOutFieldsTakeTheDefaults)
{
    const json dumped = qsdoc::dumpBody(qsdoc::findNodeBodyCodec(scene::ETNT_PATH),
                                        compiled(scene::ETNT_PATH, json::object()));
    EXPECT_EQ(dumped["Tightness"], 0.5);
    // Three points are the default, not an empty list; a path written without "points" can thus be
    // used at once.
    EXPECT_EQ(dumped["points"], json::parse("[[0, 0, 0], [10, 5, 5], [20, 0, 0]]"));

    const json hotspot = qsdoc::dumpBody(qsdoc::findNodeBodyCodec(scene::ETNT_HOTSPOT),
                                         compiled(scene::ETNT_HOTSPOT, json::object()));
    EXPECT_EQ(hotspot["Width (pixels)"], 32);
    EXPECT_EQ(hotspot["hotspotData"]["keptNumber"], -1);
    // An absent click action is dumped as null under its name, not left out, which is why the
    // hotspot case above writes "OnClick open website" as null.
    EXPECT_TRUE(hotspot["hotspotData"]["OnClick goto scene"].is_null());
}

// Builds a hotspot body by hand, since compiling fields would always give the usual chunk order.
// Fields cannot express a different order, so a dump to fields would lose it on the next compile.
TEST(HelperNodeBodiesJson, HotspotChunksInAnotherOrderStayBytes)
{
    // The editor's order is 6, 4, 5; a document with 4 before 6 reads alike but is kept
    // as it was stored.
    CTarnoSerializer writer;
    // The values up to the first nested chunk follow the stored layout: box, two sizes, then the
    // common hotspot data inside chunk 3. They have to be right, or the body would stay raw for
    // some other reason than the chunk order.
    writer.writeBox3(core::aabbox3df(-1, -1, -1, 1, 1, 1));
    writer.writeInt32(32);
    writer.writeInt32(32);
    // Chunk 3 stays open while 4 and 6 are written, which makes them its children; the last
    // endChunk closes it.
    writer.beginChunk(3);
    writer.writeString("");
    writer.writeString("");
    writer.writeVector2(core::vector2df(0, 0));
    writer.writeInt32(-1);
    writer.writeString("");
    writer.writeBool8(false);
    // Scene first and script second is the one deviation being tested, as the usual order puts
    // chunk 6 ahead of chunk 4.
    writer.beginChunk(4);
    writer.writeString("Hall");
    writer.endChunk();
    writer.beginChunk(6);
    writer.writeString("go();");
    writer.endChunk();
    writer.endChunk();
    const json dumped =
        qsdoc::dumpBody(qsdoc::findNodeBodyCodec(scene::ETNT_HOTSPOT), writer.data());
    // An assertion, because the compile below only has meaning for the raw form.
    ASSERT_TRUE(dumped.contains("data")) << dumped.dump();
    // Compiling the raw form gives the stored bytes back, with chunk 4 still ahead of chunk 6.
    EXPECT_EQ(compiled(scene::ETNT_HOTSPOT, dumped), writer.data());
}

// An author finds a mistake by the path in the message, so the path is checked and the wording is
// left free. For "points": [[1, 2]] it ends in /0, the index of the entry with two coordinates
// instead of three.
TEST(HelperNodeBodiesJson, MalformedFieldsAreRefusedWithTheirPath)
{
    const struct
    {
        u32 Type;
        const char* Fields;
        const char* Where;
    } cases[] = {
        {scene::ETNT_BILLBOARD, R"J({"flags": {"Occludes": true}})J", "/body/flags/Occludes"},
        {scene::ETNT_BILLBOARD, R"J({"flags": 3})J", "/body/flags"},
        {scene::ETNT_PATH, R"J({"points": [[1, 2]]})J", "/body/points/0"},
        {scene::ETNT_HOTSPOT, R"J({"hotspotData": {"OnClick goto scene": "Hall"}})J",
         "/body/hotspotData/OnClick goto scene"},
        {scene::ETNT_HOTSPOT, R"J({"hotspotData": {"Scene": "Hall"}})J", "/body/hotspotData/Scene"},
    };
    // Unknown names are refused as well as wrong types: "Occludes" is no flag, and "Scene" belongs
    // one level deeper, inside "OnClick goto scene".
    for (const auto& c : cases)
    {
        try
        {
            compiled(c.Type, json::parse(c.Fields));
            // Reached only when no exception came; the failure is recorded and the loop goes on to
            // the remaining cases.
            ADD_FAILURE() << c.Fields << " compiled";
        }
        catch (const CQsdocError& error)
        {
            // Only CQsdocError is caught. Another exception, such as a parse error from a mistyped
            // case, leaves the test and fails it.
            EXPECT_NE(std::string(error.what()).find(c.Where), std::string::npos)
                << c.Fields << ": " << error.what();
        }
    }
}
