/*
 * Checks the JSON form of camera and light nodes against the bytes that the nodes write
 * themselves. A node's body is dumped to named fields with the codec found for its type code, the
 * fields are inspected or altered, and compiling them must give the same body or an error naming
 * the faulty field. The last test takes the same route through a complete document with one camera
 * and one light.
 */
#include "document/CTarno3DScene.h"
#include "document/CTarnoDocument.h"
#include "record/CTarnoSerializer.h"
#include "engine/TarnoSceneManagers.h"
#include "engine/ETarnoNodeTypes.h"
#include "nodes/CTarnoCameraSceneNode.h"
#include "nodes/CTarnoLightSceneNode.h"
#include "tools/qsdoc/CDocumentCompiler.h"
#include "tools/qsdoc/CDocumentDumper.h"
#include "tools/qsdoc/CQsdocError.h"
#include "tools/qsdoc/TarnoJsonCodecs.h"

#include <gtest/gtest.h>

#include <cstring>

#include <string>
#include <vector>

using namespace irr;

namespace
{

// The node's own writer supplies the reference bytes, so the codec is measured against the nodes
// and not against itself.
std::vector<u8> bodyOf(ITarnoSerializationSupport& node)
{
    CTarnoSerializer writer;
    node.writeBody(writer);
    return writer.data();
}

// Compiles with "/body" as the path, which is the prefix the error messages are expected to carry.
std::vector<u8> compiled(u32 typeCode, const qsdoc::json& fields)
{
    CTarnoSerializer writer;
    qsdoc::compileBody(qsdoc::findNodeBodyCodec(typeCode), fields, writer, "/body");
    return writer.data();
}

} // namespace

TEST(CameraLightCodecs, CameraBodyReadsAsNamedFieldsAndCompilesBack)
{
    CTarnoCameraSceneNode camera(nullptr, nullptr, -1);
    camera.setStartCamera(true);
    // 0.5 is exact in binary, so the comparison with the dumped number needs no tolerance.
    camera.setFOV(0.5f);
    const std::vector<u8> body = bodyOf(camera);

    const qsdoc::json fields = qsdoc::dumpBody(qsdoc::findNodeBodyCodec(scene::ETNT_CAMERA), body);
    // A "data" entry would mean that the codec gave up on the fields and kept raw bytes; the round
    // trip alone would not reveal that.
    ASSERT_FALSE(fields.contains("data")) << fields.dump();
    EXPECT_EQ(fields["target"], qsdoc::json::parse("[0.0, 0.0, 100.0]"));
    EXPECT_EQ(fields["aspect"], 0.0); // automatic
    EXPECT_EQ(fields["fieldOfView"], 0.5f);
    EXPECT_EQ(fields["startCamera"], true);
    EXPECT_EQ(compiled(scene::ETNT_CAMERA, fields), body);
}

TEST(CameraLightCodecs, LightTypesByNameAndUnknownOnesByNumber)
{
    struct SCase
    {
        s32 Type;
        qsdoc::json Json;
    };
    // The last row has a number beyond Irrlicht's light types and expects that number itself in
    // the JSON.
    const SCase cases[] = {{video::ELT_POINT, "point"},
                           {video::ELT_SPOT, "spot"},
                           {video::ELT_DIRECTIONAL, "directional"},
                           {9, 9}};
    for (const SCase& c : cases)
    {
        CTarnoLightSceneNode light(nullptr, nullptr, -1, core::vector3df(),
                                   video::SColorf(CTarnoLightSceneNode::LoaderColor), 50.f);
        // ELT_COUNT is 3, so types 0 to 2 go through the setter, while 9 takes the other way
        // below.
        const bool known = c.Type < video::ELT_COUNT;
        if (known)
            light.setLightType(static_cast<video::E_LIGHT_TYPE>(c.Type));
        // The bounding box is six 4-byte floats, bytes 0 to 23, which puts the light type at bytes
        // 24 to 27.
        std::vector<u8> body = bodyOf(light);
        // No light of an unknown type can be made, so its number goes into the body's bytes
        // after the bounding box.
        if (!known)
            std::memcpy(&body[24], &c.Type, 4);
        const qsdoc::json fields =
            qsdoc::dumpBody(qsdoc::findNodeBodyCodec(scene::ETNT_LIGHT), body);
        ASSERT_FALSE(fields.contains("data")) << fields.dump();
        EXPECT_EQ(fields["lightType"], c.Json);
        EXPECT_EQ(fields["radius"], 50.0);
        // For type 9 this shows that a plain number is accepted when compiling too, and that it
        // ends up in the same four bytes.
        EXPECT_EQ(compiled(scene::ETNT_LIGHT, fields), body) << c.Json;
    }
}

TEST(CameraLightCodecs, CompileNamesTheWrongFieldAndDefaultsTheMissingOne)
{
    CTarnoLightSceneNode light(nullptr, nullptr, -1, core::vector3df(), video::SColorf(1, 1, 1),
                               50.f);
    // A dump of a real light is the valid starting point, so each case below is wrong in one
    // place.
    const qsdoc::json fields =
        qsdoc::dumpBody(qsdoc::findNodeBodyCodec(scene::ETNT_LIGHT), bodyOf(light));
    struct SCase
    {
        const char* Field;
        qsdoc::json Value;
        const char* Where;
    };
    // The cases are a name that differs from a known field in its capital letter, a light type
    // without a meaning, and a colour with three numbers.
    const SCase cases[] = {{"Radius", 5.0, "/body/Radius"},
                           {"lightType", "sun", "/body/lightType"},
                           {"diffuse", qsdoc::json::parse("[1, 1, 1]"), "/body/diffuse"}};
    for (const SCase& c : cases)
    {
        // A fresh copy for each case keeps an earlier mistake from causing the error.
        qsdoc::json broken = fields;
        broken[c.Field] = c.Value;
        try
        {
            compiled(scene::ETNT_LIGHT, broken);
            // Reached when nothing was thrown. ADD_FAILURE records this and lets the remaining
            // cases run.
            ADD_FAILURE() << "no error for " << c.Field;
        }
        catch (const CQsdocError& error)
        {
            EXPECT_NE(std::string(error.what()).find(c.Where), std::string::npos) << error.what();
        }
    }

    // A left-out field takes the loader's default: the radius every loaded light starts with.
    qsdoc::json shorter = fields;
    // The light was created with radius 50, so the bytes match only if the default filled in is 50
    // as well.
    shorter.erase("radius");
    EXPECT_EQ(compiled(scene::ETNT_LIGHT, shorter), bodyOf(light));
}

TEST(CameraLightCodecs, DocumentDumpShowsTheFieldsAndCompilesToTheSameBytes)
{
    SIrrlichtCreationParameters parameters;
    parameters.DriverType = video::EDT_NULL;
    parameters.LoggingLevel = ELL_NONE;
    IrrlichtDevice* device = createDeviceEx(parameters);
    // The scene manager is created separately from the device's own and has a reference to be
    // dropped here. The nodes added next are dropped at once, as their parent keeps them.
    scene::ISceneManager* smgr = scene::createTarnoSceneManager(device);
    (new CTarnoCameraSceneNode(smgr->getRootSceneNode(), smgr, 1))->drop();
    (new CTarnoLightSceneNode(smgr->getRootSceneNode(), smgr, 2, core::vector3df(1, 2, 3),
                              video::SColorf(1, 0, 0), 75.f))
        ->drop();
    CTarnoDocument document(device, nullptr);
    CTarno3DScene* scene = new CTarno3DScene(smgr);
    document.addScene(scene);
    // The document is written after these two drops, so it relies on the document holding the
    // scene and the scene holding its manager.
    scene->drop();
    smgr->drop();
    CTarnoSerializer writer(device);
    document.write(writer, {});

    // The dumper gets the written bytes alone, without the document object or the device.
    const qsdoc::json dumped = CDocumentDumper(writer.data()).dump();
    const std::string text = dumped.dump();
    // Searching the text finds the fields wherever the nodes sit in the dump.
    EXPECT_NE(text.find("\"startCamera\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"lightType\":\"point\""), std::string::npos) << text;
    EXPECT_EQ(CDocumentCompiler(".").compile(dumped), writer.data());
    device->drop();
}
