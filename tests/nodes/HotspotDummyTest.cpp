/*
 * Checks hotspot and dummy transformation nodes by feeding them binary bodies and property sets,
 * then reading back what they keep. Nodes come from the factory under the root node, and their
 * bodies are built by hand in a serializer, so the field order here must match what the nodes
 * read. Hotspot bodies are also written out again and compared byte for byte. Frames are not
 * drawn, so a test that moves a node must update its absolute position before relying on it.
 */
#include "nodes/CTarnoDummyTransformationSceneNode.h"
#include "nodes/CTarnoHotspotNode.h"

#include "engine/ETarnoNodeTypes.h"
#include "nodes/CTarnoCameraSceneNode.h"
#include "nodes/CTarnoNodeFactory.h"
#include "tests/nodes/NodeTestScene.h"

using namespace irr;

namespace
{

// The hotspot data chunk and its optional parts, tags as stored.
void writeHotspot(CTarnoSerializer& writer, std::initializer_list<u16> parts, bool unknownChunk)
{
    // The box and the pixel width and height come first, outside the chunks.
    writer.writeBox3(core::aabbox3df(-2, -2, -2, 2, 2, 2));
    writer.writeInt32(40);
    writer.writeInt32(20);
    // Placed ahead of chunk 3, so a reader has to skip a tag it does not know, using the chunk's
    // end, to reach the caption and actions at all.
    if (unknownChunk)
    {
        writer.beginChunk(9);
        writer.writeInt32(5);
        writer.endChunk();
    }
    // The fixed fields of this chunk have no tags of their own, so their order and types are the
    // format. The chunk stays open, because the action parts nest inside it.
    writer.beginChunk(3);
    writer.writeString("Door");
    writer.writeTextureReference(nullptr);
    writer.writeVector2(core::vector2df(0.5f, 0.25f));
    writer.writeInt32(7);
    writer.writeString("kept");
    writer.writeBool8(true);
    // Parts are written in the order the caller lists them. Part 4 holds one string, part 5 holds
    // two, and other tags get a single script string.
    for (u16 part : parts)
    {
        writer.beginChunk(part);
        if (part == 4)
            writer.writeString("Hall");
        else if (part == 5)
        {
            writer.writeString("https://example.org/");
            writer.writeString("_blank");
        }
        else
            writer.writeString("go();");
        writer.endChunk();
    }
    writer.endChunk();
}

} // namespace

class HotspotDummyTest : public NodeTestScene
{
protected:
    // The size fixes the view's centre at (320, 240), which the screen rectangle test relies on.
    HotspotDummyTest() : NodeTestScene(core::dimension2du(640, 480)) {}

    scene::ISceneNode* create(scene::ETarnoNodeType type, const core::vector3df& position)
    {
        STarnoNodeCreation creation{Smgr->getRootSceneNode(), Smgr, 6, position, nullptr};
        scene::ISceneNode* node = CTarnoNodeFactory::create(type, creation);
        // Gives up the creator's reference. The root node's reference keeps the node alive, so the
        // returned pointer is valid until the node is removed.
        node->drop();
        node->updateAbsolutePosition();
        return node;
    }

    //! A camera at the origin looking along +Z.
    scene::ICameraSceneNode* addCamera()
    {
        auto* camera =
            new CTarnoCameraSceneNode(Smgr->getRootSceneNode(), Smgr, 1, core::vector3df(0, 0, 0),
                                      core::vector3df(0, 0, 100));
        camera->drop();
        camera->updateAbsolutePosition();
        // Without a drawn frame the camera is animated and rendered by hand, so that it is set up
        // before a test projects points through it.
        camera->OnAnimate(0);
        camera->render();
        Smgr->setActiveCamera(camera);
        return camera;
    }

    //! Reads the hotspot record into a new hotspot and returns its properties.
    io::IAttributes* readHotspot(std::initializer_list<u16> parts)
    {
        auto* hotspot = static_cast<CTarnoHotspotNode*>(create(scene::ETNT_HOTSPOT, {}));
        readBody(*hotspot, [&](CTarnoSerializer& writer) { writeHotspot(writer, parts, true); });
        // Each call replaces the bytes of the previous one, so Written always belongs to the
        // latest hotspot.
        Written.clear();
        CTarnoSerializer writer(Device);
        hotspot->writeBody(writer);
        Written = writer.data();
        io::IAttributes* attributes = attributesOf(hotspot);
        // The properties and bytes are taken first, since removal gives up the scene's hold on the
        // hotspot. The caller has to drop the returned attributes.
        hotspot->remove();
        return attributes;
    }

    // Body bytes written back by the hotspot of the last readHotspot call.
    std::vector<u8> Written;
};

TEST_F(HotspotDummyTest, HotspotDefaults)
{
    auto* hotspot = static_cast<CTarnoHotspotNode*>(create(scene::ETNT_HOTSPOT, {}));
    EXPECT_EQ(static_cast<u32>(hotspot->getType()), u32(scene::ETNT_HOTSPOT));
    EXPECT_EQ(hotspot->getPixelSize(), core::dimension2di(32, 32));
    EXPECT_EQ(hotspot->getBoundingBox(), core::aabbox3df(-1, -1, -1, 1, 1, 1));
    EXPECT_EQ(hotspot->getAutomaticCulling(), scene::EAC_OFF);
    EXPECT_EQ(hotspot->getImage(), nullptr);
}

TEST_F(HotspotDummyTest, HotspotScreenRectangleIsCentredOnTheProjectedPoint)
{
    scene::ICameraSceneNode* camera = addCamera();
    auto* hotspot =
        static_cast<CTarnoHotspotNode*>(create(scene::ETNT_HOTSPOT, core::vector3df(0, 0, 50)));
    core::recti rectangle;
    ASSERT_TRUE(hotspot->getScreenRectangle(camera, rectangle));
    // The default 32 by 32 size around (320, 240) gives 320 - 16 = 304 to 336 across and 240 - 16
    // = 224 to 256 down.
    EXPECT_EQ(rectangle, core::recti(304, 224, 336, 256));

    // To the right and up of the view's centre.
    hotspot->setPosition(core::vector3df(10, 5, 50));
    hotspot->updateAbsolutePosition();
    ASSERT_TRUE(hotspot->getScreenRectangle(camera, rectangle));
    // Screen Y grows downwards, so a point above the centre has a Y below 240.
    EXPECT_GT(rectangle.getCenter().X, 320);
    EXPECT_LT(rectangle.getCenter().Y, 240);

    hotspot->setPosition(core::vector3df(0, 0, -50));
    hotspot->updateAbsolutePosition();
    EXPECT_FALSE(hotspot->getScreenRectangle(camera, rectangle)) << "behind the camera";
    // A null camera is a permitted argument and gives false, like a point behind the view.
    EXPECT_FALSE(hotspot->getScreenRectangle(nullptr, rectangle));
}

TEST_F(HotspotDummyTest, HotspotRecordTakesEachActionFromItsChunk)
{
    // With no action parts the flags are still listed as false, while the strings that belong to
    // them are left out.
    io::IAttributes* none = readHotspot({});
    EXPECT_EQ(none->getAttributeAsInt("Width (pixels)"), 40);
    EXPECT_EQ(none->getAttributeAsInt("Height (pixels)"), 20);
    EXPECT_STREQ(none->getAttributeAsString("Caption").c_str(), "Door");
    EXPECT_FALSE(none->getAttributeAsBool("OnClick open website"));
    EXPECT_FALSE(none->getAttributeAsBool("OnClick goto scene"));
    EXPECT_FALSE(none->getAttributeAsBool("OnClick execute JScript"));
    EXPECT_FALSE(none->existsAttribute("Website"));
    EXPECT_FALSE(none->existsAttribute("Scene"));
    none->drop();

    // The parts arrive as 5, 4, 6, an order that differs from the one used for writing, so reading
    // must go by tag and not by place.
    io::IAttributes* all = readHotspot({5, 4, 6});
    EXPECT_TRUE(all->getAttributeAsBool("OnClick open website"));
    EXPECT_STREQ(all->getAttributeAsString("Website").c_str(), "https://example.org/");
    EXPECT_STREQ(all->getAttributeAsString("Target").c_str(), "_blank");
    EXPECT_TRUE(all->getAttributeAsBool("OnClick goto scene"));
    EXPECT_STREQ(all->getAttributeAsString("Scene").c_str(), "Hall");
    EXPECT_TRUE(all->getAttributeAsBool("OnClick execute JScript"));
    EXPECT_STREQ(all->getAttributeAsString("JScript").c_str(), "go();");
    all->drop();

    // Written back without the unknown chunk, the parts in the order 6, 4, 5.
    CTarnoSerializer expected(Device);
    // Comparing bytes also covers fields that the property checks above do not look at, such as
    // the number 7 and the string "kept".
    writeHotspot(expected, {6, 4, 5}, false);
    EXPECT_EQ(Written, expected.data());
}

TEST_F(HotspotDummyTest, HotspotPropertiesTakeStringsOnlyWithTheirFlag)
{
    auto* hotspot = static_cast<CTarnoHotspotNode*>(create(scene::ETNT_HOTSPOT, {}));
    io::IAttributes* in = Device->getFileSystem()->createEmptyAttributes();
    in->addInt("Width (pixels)", 64);
    in->addString("Scene", "ignored without its flag");
    in->addBool("OnClick execute JScript", true);
    in->addString("JScript", "run();");
    hotspot->deserializeAttributes(in);
    in->drop();
    // Only the width was given, so the height keeps its default of 32.
    EXPECT_EQ(hotspot->getPixelSize(), core::dimension2di(64, 32));
    io::IAttributes* out = attributesOf(hotspot);
    EXPECT_FALSE(out->getAttributeAsBool("OnClick goto scene"));
    EXPECT_FALSE(out->existsAttribute("Scene"));
    EXPECT_STREQ(out->getAttributeAsString("JScript").c_str(), "run();");
    out->drop();
}

TEST_F(HotspotDummyTest, DummyIsPlacedByItsMatrixOnly)
{
    auto* dummy = static_cast<CTarnoDummyTransformationSceneNode*>(
        create(scene::ETNT_DUMMY_TRANSFORMATION, core::vector3df(5, 5, 5)));
    EXPECT_EQ(static_cast<u32>(dummy->getType()), u32(scene::ETNT_DUMMY_TRANSFORMATION));
    EXPECT_EQ(dummy->getAutomaticCulling(), scene::EAC_OFF);
    // The creation position (5, 5, 5) does not enter the matrix, which starts as identity.
    EXPECT_TRUE(dummy->getRelativeTransformation().isIdentity());

    core::matrix4 stored;
    stored.setRotationDegrees(core::vector3df(0, 90, 0));
    stored.setTranslation(core::vector3df(1, 2, 3));
    const core::aabbox3df box(-3, -3, -3, 3, 3, 3);
    // The body is the box followed by the sixteen matrix elements in index order.
    readBody(*dummy,
             [&](CTarnoSerializer& writer)
             {
                 writer.writeBox3(box);
                 for (u32 i = 0; i < 16; ++i)
                     writer.writeFloat32(stored[i]);
             });
    EXPECT_EQ(dummy->getBoundingBox(), box);
    // Position and scale are set after reading to show that they leave the stored matrix alone.
    // The absolute position is then the matrix translation (1, 2, 3), not (100, 100, 100).
    dummy->setPosition(core::vector3df(100, 100, 100));
    dummy->setScale(core::vector3df(4, 4, 4));
    EXPECT_EQ(dummy->getRelativeTransformation(), stored);
    dummy->updateAbsolutePosition();
    EXPECT_EQ(dummy->getAbsolutePosition(), core::vector3df(1, 2, 3));

    auto* copy = static_cast<CTarnoDummyTransformationSceneNode*>(dummy->clone());
    EXPECT_EQ(copy->getRelativeTransformation(), stored);
    EXPECT_EQ(copy->getBoundingBox(), box);
    auto* reread = static_cast<CTarnoDummyTransformationSceneNode*>(
        create(scene::ETNT_DUMMY_TRANSFORMATION, {}));
    // The clone's body goes into a fresh dummy, so the matrix has to survive both cloning and a
    // write and read.
    copyBody(*copy, *reread);
    EXPECT_EQ(reread->getRelativeTransformation(), stored);
}

TEST_F(HotspotDummyTest, DummyPropertiesAreNameAndVisibleOnly)
{
    auto* dummy = create(scene::ETNT_DUMMY_TRANSFORMATION, {});
    dummy->setName("hand");
    for (bool engineNames : {false, true})
    {
        io::IAttributes* attributes = attributesOf(dummy, engineNames);
        EXPECT_EQ(attributes->getAttributeCount(), 2u);
        EXPECT_STREQ(attributes->getAttributeAsString("Name").c_str(), "hand");
        EXPECT_TRUE(attributes->getAttributeAsBool("Visible"));
        attributes->drop();
    }
    // Position is offered but ignored, and the name, absent from this set, stays "hand".
    io::IAttributes* in = Device->getFileSystem()->createEmptyAttributes();
    in->addBool("Visible", false);
    in->addVector3d("Position", core::vector3df(9, 9, 9));
    dummy->deserializeAttributes(in);
    in->drop();
    EXPECT_FALSE(dummy->isVisible());
    EXPECT_STREQ(dummy->getName(), "hand");
    EXPECT_EQ(dummy->getPosition(), core::vector3df(0, 0, 0));
}
