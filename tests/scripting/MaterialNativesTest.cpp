/*
 * Tests the script functions that read and change materials and load textures, on the nodes of
 * NativeSceneTest. The scripts reach the nodes through variables such as floor and crate, and the
 * result and message of each expression are compared. Afterwards the tests look at the material of
 * Floor directly, to see that a change made by script has reached the engine's node.
 */
#include "NativeSceneFixture.h"

#include <filesystem>

using namespace irr;

namespace
{

using MaterialNativesTest = NativeSceneTest;

TEST_F(MaterialNativesTest, MaterialPropertiesAreReadAndChangedByTheirEngineNames)
{
    // A value other than the one a new material has, set before the scripts run. It is read by a
    // script and checked again at the end, to show that changing one property leaves the rest
    // alone.
    Floor->getMaterial(0).Shininess = 20.f;
    // The cases build on each other: 'Type' is read after it was set. Lighting also accepts the
    // text 'false' for a bool. Setting the unknown 'Weight' is silent, while reading it is logged.
    // A failed read gives false, the same as a Wireframe that is off, so only the message tells
    // them apart. The floor has one material, which makes 0 its only valid index; 1 and -1 are
    // refused.
    expectCases({
        {"qstGetSceneNodeMaterialCount(floor)", "1", ""},
        {"qstGetSceneNodeMaterialCount(crate)", "0", ""},
        {"qstGetSceneNodeMaterialProperty(floor, 0, 'Wireframe')", "false", ""},
        {"qstGetSceneNodeMaterialProperty(floor, 0, 'Shininess')", "20", ""},
        {"qstSetSceneNodeMaterialProperty(floor, 0, 'Wireframe', true)", "undefined", ""},
        {"qstSetSceneNodeMaterialProperty(floor, 0, 'Lighting', 'false')", "undefined", ""},
        {"qstSetSceneNodeMaterialProperty(floor, 0, 'Type', 'trans_add')", "undefined", ""},
        {"qstSetSceneNodeMaterialProperty(floor, 0, 'Weight', 3)", "undefined", ""},
        {"qstGetSceneNodeMaterialProperty(floor, 0, 'Type')", "trans_add", ""},
        {"qstGetSceneNodeMaterialProperty(floor, 0, 'Weight')", "false",
         "Property does not exist: Weight"},
        {"qstGetSceneNodeMaterialCount()", "0",
         "Could not get material count, wrong amount of parameters."},
        {"qstGetSceneNodeMaterialCount(1)", "0",
         "Could not get material count, provided scene node is invalid."},
        {"qstGetSceneNodeMaterialProperty(floor, 0)", "false",
         "Could not get material property, wrong amount of parameters."},
        {"qstGetSceneNodeMaterialProperty(null, 0, 'Wireframe')", "false",
         "Could not get material property, provided scene node is invalid."},
        {"qstGetSceneNodeMaterialProperty(floor, 1, 'Wireframe')", "false",
         "Could not get material property, invalid material index."},
        {"qstSetSceneNodeMaterialProperty(floor, 0, 'Wireframe')", "undefined",
         "Could not set material property, wrong amount of parameters."},
        {"qstSetSceneNodeMaterialProperty({}, 0, 'Wireframe', true)", "undefined",
         "Could not set material property, provided scene node is invalid."},
        {"qstSetSceneNodeMaterialProperty(floor, -1, 'Wireframe', true)", "undefined",
         "Could not set material property, invalid material index."},
    });
    const video::SMaterial& material = Floor->getMaterial(0);
    EXPECT_TRUE(material.Wireframe);
    EXPECT_FALSE(material.Lighting);
    EXPECT_EQ(material.MaterialType, video::EMT_TRANSPARENT_ADD_COLOR);
    EXPECT_EQ(material.Shininess, 20.f) << "the other properties keep their values";
}

TEST_F(MaterialNativesTest, TexturesAreLoadedByFileNameAlsoAsAMaterialProperty)
{
    const std::string folder = QS_BINARY_DIR "/tests/MaterialNatives";
    std::filesystem::create_directories(folder);
    const std::string file = folder + "/white.bmp";
    // The texture is made here, so the test needs no picture from elsewhere.
    video::IImage* image =
        Device->getVideoDriver()->createImage(video::ECF_A8R8G8B8, core::dimension2du(2, 2));
    image->fill(video::SColor(255, 255, 255, 255));
    // Stops the test if the file was not written, as the cases below would then fail for a
    // misleading reason.
    ASSERT_TRUE(Device->getVideoDriver()->writeImageToFile(image, file.c_str()));
    image->drop();
    const std::string quoted = "'" + file + "'";
    // Loading returns the file name as the texture's value and logs it. Setting the texture as a
    // property takes the same name and logs nothing.
    expectCases({
        {("qstLoadTexture(" + quoted + ")").c_str(), file.c_str(),
         ("Loaded texture: " + file).c_str()},
        {("qstSetSceneNodeMaterialProperty(floor, 0, 'Texture1', " + quoted + ")").c_str(),
         "undefined", ""},
        {"qstGetSceneNodeMaterialProperty(floor, 0, 'Texture1')", file.c_str(), ""},
        {"qstLoadTexture()", "false", "Could not load texture, wrong amount of parameters."},
    });
    // The property 'Texture1' is the engine's texture layer 0, as the attribute names count from
    // 1.
    ASSERT_NE(Floor->getMaterial(0).getTexture(0), nullptr);
    EXPECT_EQ(Floor->getMaterial(0).getTexture(0)->getName().getPath(), file.c_str());
    Log.clear();
    // Only the result is compared for the missing file, not what gets logged.
    EXPECT_EQ(evaluate(("qstLoadTexture('" + folder + "/missing.png')").c_str()), "false");
}

} // namespace
