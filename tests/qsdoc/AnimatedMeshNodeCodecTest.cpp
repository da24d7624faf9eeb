#include "record/CTarnoSerializer.h"
#include "engine/ETarnoNodeTypes.h"
#include "nodes/CTarnoAnimatedMeshSceneNode.h"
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
