#include "engine/ETarnoNodeTypes.h"
#include "nodes/CTarnoAnimatedMeshSceneNode.h"
#include "record/CTarnoDeserializer.h"
#include "record/CTarnoSerializer.h"
#include "tools/qsdoc/TarnoJsonCodecs.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

using namespace irr;
using qsdoc::json;

namespace
{

class AnimatedMeshNodeCodec : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SIrrlichtCreationParameters params;
        params.DriverType = video::EDT_NULL;
        params.LoggingLevel = ELL_NONE;
        Device = createDeviceEx(params);
        Smgr = Device->getSceneManager();
    }
    void TearDown() override { Device->drop(); }

    //! The node's body bytes as its writer makes them.
    static std::vector<u8> bodyOf(ITarnoSerializationSupport& node)
    {
        CTarnoSerializer writer;
        node.writeBody(writer);
        return writer.data();
    }

    //! Dumps the body with the type's row, which must give fields, and compiles them back.
    static json expectReadableRoundTrip(u32 type, const std::vector<u8>& bytes)
    {
        const qsdoc::SJsonBodyCodec* codec = qsdoc::findNodeBodyCodec(type);
        EXPECT_NE(codec, nullptr);
        const json fields = qsdoc::dumpBody(codec, bytes);
        EXPECT_FALSE(fields.contains("data")) << fields.dump();
        CTarnoSerializer again;
        qsdoc::compileBody(codec, fields, again, "/body");
        EXPECT_EQ(again.data(), bytes);
        return fields;
    }

    IrrlichtDevice* Device = nullptr;
    scene::ISceneManager* Smgr = nullptr;
};

} // namespace

TEST_F(AnimatedMeshNodeCodec, AnimatedBodyRoundTripsAndHandWrittenFieldsTakeDefaults)
{
    scene::CTarnoAnimatedMeshSceneNode node(nullptr, nullptr, Smgr, 1, Device);
    node.setAnimationSpeed(0.03f);
    node.setBlendTime(120);
    const json fields = expectReadableRoundTrip(scene::ETNT_ANIMATED_MESH, bodyOf(node));
    EXPECT_EQ(fields["flags"], 3);
    EXPECT_EQ(fields["blendTime"], 120);

    // Written by hand: the reserved values and the flags may be left out.
    const json hand = json::parse(R"({"box": [-1, -1, -1, 1, 1, 1], "readOnlyMaterials": false,
        "startFrame": 5, "endFrame": 9, "speed": 0.025, "looping": false, "blendTime": 0,
        "mesh": "", "dummies": [{"nodeId": 7, "joint": 2}]})");
    CTarnoSerializer writer;
    qsdoc::compileBody(qsdoc::findNodeBodyCodec(scene::ETNT_ANIMATED_MESH), hand, writer, "/b");
    const json back =
        qsdoc::dumpBody(qsdoc::findNodeBodyCodec(scene::ETNT_ANIMATED_MESH), writer.data());
    EXPECT_EQ(back["flags"], 3);
    EXPECT_EQ(back["dummies"][0]["nodeId"], 7);
    EXPECT_EQ(back["startFrame"], 5);
}

TEST_F(AnimatedMeshNodeCodec, LeftOutFlagsAndBlendTimeReadAsThePlayerReadsStoredOnes)
{
    struct SCase
    {
        const char* Json;
        bool Blending;
        s32 BlendTime;
    };
    const SCase cases[] = {
        {"{}", true, 250},                              // what a new node writes
        {R"({"flags": 0})", true, 250},                 // no parts: blending at the default
        {R"({"blendTime": 0})", false, 0},              // 0 turns blending off
        {R"({"flags": 1, "blendTime": 90})", true, 90}, // the blend time alone
        {R"({"flags": 2, "dummies": []})", false, 7},   // no blend time: the node's own
    };
    // Each body is read into a node that does not blend, with a blend time of 7.
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Json);
        CTarnoSerializer writer;
        qsdoc::compileBody(qsdoc::findNodeBodyCodec(scene::ETNT_ANIMATED_MESH), json::parse(c.Json),
                           writer, "/b");
        std::vector<u8> bytes = writer.data();
        io::IReadFile* file = Device->getFileSystem()->createMemoryReadFile(
            bytes.data(), static_cast<s32>(bytes.size()), "body", false);
        scene::CTarnoAnimatedMeshSceneNode node(nullptr, nullptr, Smgr, 1, Device);
        node.setAnimationBlending(false);
        node.setBlendTime(7);
        {
            CTarnoDeserializer reader(file, Device, nullptr);
            node.readBody(reader);
            EXPECT_TRUE(reader.isAtEnd());
        }
        file->drop();
        EXPECT_EQ(node.getAnimationBlending(), c.Blending);
        if (c.Blending)
        {
            EXPECT_EQ(node.getBlendTime(), c.BlendTime);
        }
    }
}
