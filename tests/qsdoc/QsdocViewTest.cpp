// qsdoc view: real models of several formats are shown lit in the player; a file that is
// no model is refused with the reason.

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{

int run(const std::string& command)
{
    const int status = std::system(("ALSOFT_DRIVERS=null " + command + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

//! Pixels of the picture that are not the view's background.
irr::u32 modelPixels(const std::string& png)
{
    irr::SIrrlichtCreationParameters parameters;
    parameters.DriverType = irr::video::EDT_NULL;
    parameters.LoggingLevel = irr::ELL_NONE;
    irr::IrrlichtDevice* device = irr::createDeviceEx(parameters);
    irr::video::IImage* image = device->getVideoDriver()->createImageFromFile(png.c_str());
    irr::u32 count = 0;
    for (irr::u32 y = 0; image && y < image->getDimension().Height; ++y)
        for (irr::u32 x = 0; x < image->getDimension().Width; ++x)
            count += (image->getPixel(x, y).color & 0xFFFFFF) != 0x404850;
    if (image)
        image->drop();
    device->drop();
    return count;
}

TEST(QsdocViewTest, ShowsRealModelsOfSeveralFormats)
{
    const std::string folder = std::string(QS_BINARY_DIR) + "/tests/qsdoc-view/";
    std::filesystem::create_directories(folder);
    for (const char* model : {"B3D/WusonBlitz.b3d", "MD2/faerie.md2", "IRRMesh/spider.irrmesh"})
    {
        SCOPED_TRACE(model);
        const std::string picture =
            folder + std::filesystem::path(model).filename().string() + ".png";
        std::filesystem::remove(picture);
        ASSERT_EQ(run(std::string(QS_BINARY_DIR) + "/qsdoc view /usr/share/assimp/models/" + model +
                      " --frames 3 --fixed-step 20 --screenshot " + picture),
                  0);
        EXPECT_GT(modelPixels(picture), 640u * 480u / 50) << "the model covers some of the view";
    }
}

TEST(QsdocViewTest, AFileThatIsNoModelIsRefused)
{
    const std::string text = std::string(QS_BINARY_DIR) + "/tests/qsdoc-view/notes.obj";
    std::filesystem::create_directories(std::filesystem::path(text).parent_path());
    std::system(("echo 'no model here' > " + text).c_str());
    EXPECT_EQ(run(std::string(QS_BINARY_DIR) + "/qsdoc view " + text + " --frames 1"), 1);
}

} // namespace
