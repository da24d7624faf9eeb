// What scripts draw under the OpenGL driver: 2D rectangles and textures from a frame
// function, and a cube whose shader material a script made and feeds with constants.

#include "player/CPlayer.h"

#include "actions/IQSVariable.h"
#include "engine/IScriptEngine.h"

#include "PlayerTestSupport.h"

using namespace irr;

namespace
{

// The script reads the texture variable as soon as it loads, so the test must set that first. The
// counter limits the two faulty constant calls, one with shader type 3 and one with too few
// arguments, to the first callback. The valid call after them sets green each time.
const char* const FrameScript = R"(
var texture = qstGetQuillstoneVariable('texture');
var constantsSet = 0;
qstRegisterOnFrameEvent(function() {
    qstDrawColoredRectangle(0xff4080c1, 0, 0, 100, 100);
    qstDrawTextureRectangle(texture, 100, 0, 200, 100);
    qstDrawTextureRectangleWithAlpha(texture, 200, 0, 300, 100);
    qstDrawTextureRectangle('missing.png', 300, 0, 400, 100);
});
var material = qstCreateMaterial(
    'uniform mat4 mWorldViewProj; void main() { gl_Position = mWorldViewProj * gl_Vertex; }',
    'uniform vec4 colour; void main() { gl_FragColor = colour; }', -1,
    function() {
        if (constantsSet++ == 0) {
            qstSetShaderConstant(3, 'colour', 1, 1, 1, 1);
            qstSetShaderConstant(2, 'colour', 1);
        }
        qstSetShaderConstant(2, 'colour', 0, 1, 0, 1);
    });
)";

class ScriptDrawingPictureTest : public ::testing::Test
{
protected:
    // Runs even after a failed ASSERT has left the test early, so the player is released on that
    // path too. If none was made, deleting the null pointer does nothing.
    void TearDown() override { delete Player; }

    //! A blue texture that is fully transparent.
    std::string writeTexture()
    {
        const std::string path = testFilePath("texture.png");
        IrrlichtDevice* device = createDevice(video::EDT_NULL);
        video::IImage* image =
            device->getVideoDriver()->createImage(video::ECF_A8R8G8B8, core::dimension2du(4, 4));
        // Alpha 0 with full blue separates the two ways of drawing: ignoring alpha shows blue,
        // using it shows what lies behind.
        image->fill(video::SColor(0x000000ff));
        device->getVideoDriver()->writeImageToFile(image, path.c_str());
        image->drop();
        device->drop();
        return path;
    }

    CPlayer* Player = nullptr;
};

TEST_F(ScriptDrawingPictureTest, FrameFunctionsDrawAndScriptShadersColourTheirMaterial)
{
    const std::string texture = writeTexture();
    const std::string exe = testFilePath("exe");
    SPlayerSettings settings = nullDriverSettings();
    settings.DriverType = video::EDT_OPENGL;
    settings.FullScreen = false;
    writeBytes(exe,
               makeExecutable(makeDocument([](CTarnoDocument&, CTarno3DScene& s)
                                           { s.setBackgroundColor(video::SColor(0xff202020)); }),
                              settings));
    const std::string screenshot = testFilePath("frame.png");
    const std::string log = testFilePath("log.txt");
    SPlayerOptions options;
    // One frame only, so the frame function and the shader callback must both take effect in the
    // very first frame.
    options.FrameLimit = 1;
    options.ScreenshotPath = screenshot.c_str();
    options.LogPath = log.c_str();
    Player = new CPlayer(options, exe.c_str(), createEngineDevice);
    ASSERT_NE(Player->getDevice(), nullptr);
    // A fall-back to another driver would make the shader and pixel checks meaningless, so the
    // test stops here.
    ASSERT_EQ(Player->getDevice()->getVideoDriver()->getDriverType(), video::EDT_OPENGL);

    IScriptEngine* engine = Player->getScriptEngine();
    // The path is placed between single quotes in script code, so it must not contain one itself.
    ASSERT_TRUE(
        engine->executeCode(("qstSetQuillstoneVariable('texture', '" + texture + "');").c_str()));
    ASSERT_TRUE(engine->executeCode(FrameScript));
    scene::ISceneManager* sceneManager = Player->getActiveSceneManager();
    // The camera looks at the origin, where the cube stands, so the cube covers the centre of the
    // picture.
    sceneManager->addCameraSceneNode(nullptr, core::vector3df(0, 0, -30), core::vector3df(0, 0, 0));
    scene::ISceneNode* cube = sceneManager->addCubeSceneNode(10);
    cube->setMaterialFlag(video::EMF_LIGHTING, false);
    // The material number comes back through a variable the script sets.
    ASSERT_TRUE(engine->executeCode("qstSetQuillstoneVariable('material', material);"));
    IQSVariable* material = Player->getVariable("material", false);
    ASSERT_NE(material, nullptr);
    const s32 type = material->getValueAsInt();
    // The variable is released after its value has been copied to type, and must not be used from
    // here on.
    material->drop();
    // EMT_ONETEXTURE_BLEND is the last of the engine's built-in materials. A higher number shows
    // that the script's shader was registered as a new one, while a failed creation would not
    // pass.
    ASSERT_GT(type, video::EMT_ONETEXTURE_BLEND);
    cube->setMaterialType(video::E_MATERIAL_TYPE(type));

    Player->run();
    video::IVideoDriver* driver = Player->getDevice()->getVideoDriver();
    video::IImage* frame = driver->createImageFromFile(screenshot.c_str());
    ASSERT_NE(frame, nullptr);
    // The first four points are the middles of the 100 x 100 rectangles the script draws side by
    // side. Where nothing should appear, the scene's background 0xff202020 is expected. Green on
    // the cube shows that the faulty calls did not stop the valid one.
    const struct
    {
        const char* What;
        u32 X, Y;
        u32 Colour;
    } pixels[] = {
        {"coloured rectangle", 50, 50, 0xff4080c1},
        {"texture without its alpha", 150, 50, 0xff0000ff},
        {"texture with its alpha", 250, 50, 0xff202020},
        {"missing texture", 350, 50, 0xff202020},
        {"shaded cube", 320, 240, 0xff00ff00},
        {"beside the cube", 320, 400, 0xff202020},
    };
    // Alpha is forced to full on the value read, so only the colour channels decide.
    for (const auto& p : pixels)
        EXPECT_EQ(frame->getPixel(p.X, p.Y).color | 0xff000000, p.Colour) << p.What;
    frame->drop();

    // Both messages come from the two faulty calls in the script, and each must have reached the
    // log file.
    const std::string lines = readText(log);
    EXPECT_NE(lines.find("Invalid shader type set for qstSetShaderConstant().\n"),
              std::string::npos)
        << lines;
    EXPECT_NE(lines.find("Wrong amount of arguments for qstSetShaderConstant().\n"),
              std::string::npos)
        << lines;
}

} // namespace
