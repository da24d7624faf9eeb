/*
 * Checks the light node's defaults, binary body, properties, cloning and behaviour within a drawn
 * frame. Most tests make a light through the factory, change it by one of these routes and inspect
 * its light data. A relation that recurs is the attenuation, whose linear part is one divided by
 * the radius unless a stored attenuation is given. Node position reaches the light data only when
 * the scene is drawn, so that test needs an active camera and a frame.
 */
#include "nodes/CTarnoLightSceneNode.h"

#include "engine/ETarnoNodeTypes.h"
#include "nodes/CTarnoCameraSceneNode.h"
#include "nodes/CTarnoNodeFactory.h"
#include "tests/nodes/NodeTestScene.h"

using namespace irr;

namespace
{

// A light body with distinct numbers in its box and colours, so that swapped or skipped fields
// show up in a comparison. Tests change single fields before writing it.
struct SLightRecord
{
    core::aabbox3df Box{-1, -2, -3, 4, 5, 6};
    // Kept as a plain integer so that a test can store a value outside the enumeration.
    s32 Type = video::ELT_SPOT;
    video::SColorf Diffuse{0.1f, 0.2f, 0.3f, 0.4f};
    video::SColorf Specular{0.5f, 0.6f, 0.7f, 0.8f};
    bool CastShadows = false;
    core::vector3df Direction{0, -1, 0};
    f32 Radius = 100.f;

    // Writes the fields in the order the node's body expects. They carry no tags, so changing the
    // order here changes their meaning for the reader.
    void write(CTarnoSerializer& writer) const
    {
        writer.writeBox3(Box);
        writer.writeInt32(Type);
        writer.writeColorf(Diffuse);
        writer.writeColorf(Specular);
        writer.writeBool8(CastShadows);
        writer.writeVector3(Direction);
        writer.writeFloat32(Radius);
    }
};

// Compares channel by channel with float tolerance, since some expected values are computed and
// may differ in the last bits.
void expectColor(const video::SColorf& actual, const video::SColorf& expected)
{
    EXPECT_FLOAT_EQ(actual.r, expected.r);
    EXPECT_FLOAT_EQ(actual.g, expected.g);
    EXPECT_FLOAT_EQ(actual.b, expected.b);
    EXPECT_FLOAT_EQ(actual.a, expected.a);
}

} // namespace

class LightSceneNodeTest : public NodeTestScene
{
protected:
    //! A light as the document loader makes it, under the root node.
    CTarnoLightSceneNode* addLight(video::E_LIGHT_TYPE type = video::ELT_POINT)
    {
        // The id 3 is checked again on the clone in the last test.
        STarnoNodeCreation creation{Smgr->getRootSceneNode(), Smgr, 3, core::vector3df(0, 0, 0),
                                    nullptr};
        scene::ISceneNode* node = CTarnoNodeFactory::create(scene::ETNT_LIGHT, creation);
        // The root node keeps the light alive after this, so tests do not drop it.
        node->drop();
        auto* light = static_cast<CTarnoLightSceneNode*>(node);
        // Set after creation, so this replaces whatever type the factory gave.
        light->setLightType(type);
        return light;
    }

    //! A camera at the origin looking along +Z, made active.
    void addActiveCamera()
    {
        auto* camera = new CTarnoCameraSceneNode(Smgr->getRootSceneNode(), Smgr, 1);
        Smgr->setActiveCamera(camera);
        camera->drop();
    }
};

TEST_F(LightSceneNodeTest, LoaderDefaults)
{
    CTarnoLightSceneNode* light = addLight();
    EXPECT_EQ(static_cast<u32>(light->getType()), static_cast<u32>(scene::ETNT_LIGHT));
    const video::SLight& data = light->getLightData();
    const f32 alpha = 128.f / 255.f;
    expectColor(data.DiffuseColor, video::SColorf(1.f, 1.f, 1.f, alpha));
    // The specular alpha is the diffuse alpha moved three tenths of the way to 1: 0.7 * 0.502 +
    // 0.3 is about 0.651.
    expectColor(data.SpecularColor, video::SColorf(1.f, 1.f, 1.f, 0.7f * alpha + 0.3f));
    expectColor(data.AmbientColor, video::SColorf(0.f, 0.f, 0.f, 1.f));
    EXPECT_FLOAT_EQ(light->getRadius(), 50.f);
    // The linear part is 1 / 50 = 0.02 for the default radius.
    EXPECT_EQ(data.Attenuation, core::vector3df(0.f, 0.02f, 0.f));
    EXPECT_TRUE(data.Direction.equals(
        core::vector3df(-0.50228083f, -0.56589687f, 0.65381557f).normalize()));
    EXPECT_NEAR(data.Direction.getLength(), 1.f, 1e-6f);
    EXPECT_EQ(light->getLightType(), video::ELT_POINT);
    EXPECT_FLOAT_EQ(light->getBoundingBox().MaxEdge.Y, 3.3333333f);
}

TEST_F(LightSceneNodeTest, RecordBodySetsTheLightAndTheRadiusAttenuation)
{
    CTarnoLightSceneNode* light = addLight();
    SLightRecord record;
    readBody(*light, [&](CTarnoSerializer& writer) { record.write(writer); });

    const video::SLight& data = light->getLightData();
    EXPECT_EQ(light->getBoundingBox(), record.Box);
    EXPECT_EQ(data.Type, video::ELT_SPOT);
    expectColor(data.DiffuseColor, record.Diffuse);
    expectColor(data.SpecularColor, record.Specular);
    EXPECT_FALSE(data.CastShadows);
    EXPECT_EQ(data.Direction, record.Direction);
    EXPECT_FLOAT_EQ(data.Radius, 100.f);
    // The attenuation is not in the record. It follows from the radius just read, 1 / 100 = 0.01,
    // and replaces the default 0.02.
    EXPECT_EQ(data.Attenuation, core::vector3df(0.f, 0.01f, 0.f));

    // A second light takes the body of the first and writes it again. Equal bytes show that no
    // field of the record is lost or reordered on the way.
    CTarnoLightSceneNode* copy = addLight();
    copyBody(*light, *copy);
    CTarnoSerializer original(Device);
    record.write(original);
    CTarnoSerializer rewritten(Device);
    copy->writeBody(rewritten);
    EXPECT_EQ(rewritten.data(), original.data());
}

TEST_F(LightSceneNodeTest, UnknownLightTypeInARecordLightsAsAPoint)
{
    CTarnoLightSceneNode* light = addLight();
    SLightRecord record;
    // 7 lies beyond the engine's point, spot and directional types, so the reader has to fall back
    // instead of keeping the number.
    record.Type = 7;
    readBody(*light, [&](CTarnoSerializer& writer) { record.write(writer); });
    EXPECT_EQ(light->getLightType(), video::ELT_POINT);
}

TEST_F(LightSceneNodeTest, RegistrationTakesPositionButNeverDirectionFromTheNode)
{
    addActiveCamera();
    CTarnoLightSceneNode* point = addLight(video::ELT_POINT);
    CTarnoLightSceneNode* directional = addLight(video::ELT_DIRECTIONAL);
    // Copied by value, because the light data itself may change while the frame is drawn.
    const core::vector3df direction = directional->getLightData().Direction;

    point->setPosition(core::vector3df(10, 20, 30));
    directional->setRotation(core::vector3df(0, 90, 45));
    EXPECT_EQ(point->getLightData().Position, core::vector3df(0, 0, 0)); // not before the frame
    Smgr->drawAll();

    EXPECT_EQ(point->getLightData().Position, core::vector3df(10, 20, 30));
    EXPECT_EQ(directional->getLightData().Direction, direction);
    // Culling depends on the type: a point light is tested by its box, while a directional light
    // has no place and must not be culled.
    EXPECT_EQ(point->getAutomaticCulling(), scene::EAC_BOX);
    EXPECT_EQ(directional->getAutomaticCulling(), scene::EAC_OFF);

    // Behind the camera: the point light is culled by its box, the directional one never.
    point->setPosition(core::vector3df(0, 0, -100));
    directional->setPosition(core::vector3df(0, 0, -100));
    // A second frame is needed for the new positions to take effect before culling is asked about.
    Smgr->drawAll();
    EXPECT_TRUE(Smgr->isCulled(point));
    EXPECT_FALSE(Smgr->isCulled(directional));

    // What reaches the driver is the light data.
    video::IVideoDriver* driver = Device->getVideoDriver();
    // Clears lights left by the drawn frames, so that the count of one comes from the render call
    // below alone. That call hands over the light even though the node is culled.
    driver->deleteAllDynamicLights();
    point->render();
    ASSERT_EQ(driver->getDynamicLightCount(), 1u);
    EXPECT_EQ(driver->getDynamicLight(0).Position, core::vector3df(0, 0, -100));
    EXPECT_EQ(driver->getDynamicLight(0).Type, video::ELT_POINT);
}

TEST_F(LightSceneNodeTest, PlayerProperties)
{
    CTarnoLightSceneNode* light = addLight();
    io::IAttributes* attributes = attributesOf(light);
    EXPECT_TRUE(attributes->existsAttribute("Radius"));
    const video::SColorf color(0.25f, 0.5f, 0.75f, 1.f);
    // The node's own property set is edited and handed back, so the properties not changed here
    // return with their current values.
    attributes->setAttribute("Color", color);
    attributes->setAttribute("Radius", 200.f);
    attributes->setAttribute("CastShadows", false);
    light->deserializeAttributes(attributes);
    attributes->drop();
    expectColor(light->getLightData().DiffuseColor, color);
    // The single colour property sets both diffuse and specular, alpha included.
    expectColor(light->getLightData().SpecularColor, color);
    // The new radius gives 1 / 200 = 0.005.
    EXPECT_EQ(light->getLightData().Attenuation, core::vector3df(0.f, 0.005f, 0.f));
    EXPECT_FALSE(light->getCastShadow());

    // The radius belongs to point lights only, both ways.
    light->setLightType(video::ELT_DIRECTIONAL);
    attributes = attributesOf(light);
    EXPECT_FALSE(attributes->existsAttribute("Radius"));
    // A directional light does not list a radius, so one is added by hand. Reading must ignore it
    // and leave the earlier 200 in place.
    attributes->addFloat("Radius", 10.f);
    light->deserializeAttributes(attributes);
    attributes->drop();
    EXPECT_FLOAT_EQ(light->getRadius(), 200.f);
}

TEST_F(LightSceneNodeTest, EngineFileNamesRoundTrip)
{
    CTarnoLightSceneNode* source = addLight(video::ELT_SPOT);
    source->getLightData().OuterCone = 30.f;
    // These numbers cannot come from a radius, so finding them in the copy shows that a stored
    // attenuation wins over the derived one.
    source->getLightData().Attenuation = core::vector3df(1, 2, 3);
    io::IAttributes* attributes = attributesOf(source, true);
    EXPECT_STREQ(attributes->getAttributeAsEnumeration("LightType"), "Spot");

    io::SAttributeReadWriteOptions options;
    options.Flags = 8;
    CTarnoLightSceneNode* copy = addLight();
    copy->deserializeAttributes(attributes, &options);
    EXPECT_EQ(copy->getLightType(), video::ELT_SPOT);
    EXPECT_FLOAT_EQ(copy->getLightData().OuterCone, 30.f);
    EXPECT_EQ(copy->getLightData().Attenuation, core::vector3df(1, 2, 3));

    attributes->drop();

    // Without a stored attenuation, the radius gives it.
    attributes = Device->getFileSystem()->createEmptyAttributes();
    attributes->addFloat("Radius", 25.f);
    copy->deserializeAttributes(attributes, &options);
    attributes->drop();
    // 1 / 25 = 0.04 replaces the (1, 2, 3) left by the first read.
    EXPECT_EQ(copy->getLightData().Attenuation, core::vector3df(0.f, 0.04f, 0.f));
}

TEST_F(LightSceneNodeTest, CloneAndSetLightData)
{
    CTarnoLightSceneNode* source = addLight(video::ELT_DIRECTIONAL);
    SLightRecord record;
    // The record also turns the directional light into a spot light, which is why the clone is
    // expected to be a spot.
    readBody(*source, [&](CTarnoSerializer& writer) { record.write(writer); });
    // The inner cone is not part of the record, so it is set separately to show that cloning
    // carries more than the stored fields.
    source->getLightData().InnerCone = 12.f;

    scene::ISceneNode* node = source->clone();
    ASSERT_NE(node, nullptr);
    auto* copy = static_cast<CTarnoLightSceneNode*>(node);
    // Called without arguments, clone keeps the source's parent and id.
    EXPECT_EQ(copy->getParent(), source->getParent());
    EXPECT_EQ(copy->getID(), 3);
    EXPECT_EQ(copy->getBoundingBox(), record.Box);
    EXPECT_EQ(copy->getLightType(), video::ELT_SPOT);
    EXPECT_FLOAT_EQ(copy->getLightData().InnerCone, 12.f);
    expectColor(copy->getLightData().SpecularColor, record.Specular);
    EXPECT_EQ(copy->getLightData().Attenuation, core::vector3df(0.f, 0.01f, 0.f));

    // Works on a copy of the data, so the node changes only through setLightData. That call also
    // moves the node, and its absolute position is current without drawing a frame.
    video::SLight light = copy->getLightData();
    light.Position = core::vector3df(5, 6, 7);
    copy->setLightData(light);
    EXPECT_EQ(copy->getAbsolutePosition(), core::vector3df(5, 6, 7));
}
