// A panorama scene played by the real player: the cube's six coloured sides around the
// default camera, a hotspot image in front of it, and a click on the hotspot that switches
// to another scene.

#include "actions/CQSActionHandler.h"
#include "actions/CQSActionSwitchToScene.h"
#include "behaviours/CTarnoAnimatorOnClick.h"
#include "document/CTarno3DScene.h"
#include "document/CTarnoDocument.h"
#include "document/CTarnoPanoramaScene.h"
#include "document/STarnoEmbeddedFile.h"
#include "engine/ETarnoNodeTypes.h"
#include "nodes/CTarnoHotspotNode.h"
#include "nodes/CTarnoNodeFactory.h"

#include "tests/support/CPlayedDocument.h"
#include "tests/support/StoredPicture.h"

#include <gtest/gtest.h>
#include <irrlicht.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace irr;

namespace
{

namespace fs = std::filesystem;

// The front side (+Z) the default camera looks at, and the hotspot's image.
const video::SColor SideColors[6] = {0xFF2040C0, 0xFFC04020, 0xFF20A040,
                                     0xFFA0A020, 0xFF8020A0, 0xFF208080};
const video::SColor HotspotColor(0xFFFFFFFF);

//! A square picture of one colour as PNG bytes, made known to the authoring driver under
//! name; with clearLeft its left half is fully transparent.
STarnoEmbeddedFile solidTexture(IrrlichtDevice* device, const char* name, video::SColor color,
                                bool clearLeft = false)
{
    video::IVideoDriver* driver = device->getVideoDriver();
    video::IImage* image = driver->createImage(video::ECF_A8R8G8B8, core::dimension2du(16, 16));
    image->fill(color);
    for (u32 y = 0; clearLeft && y < 16; ++y)
        for (u32 x = 0; x < 8; ++x)
            image->setPixel(x, y, video::SColor(0));
    std::vector<u8> buffer(16 * 1024);
    io::IWriteFile* file =
        device->getFileSystem()->createMemoryWriteFile(buffer.data(), buffer.size(), name);
    EXPECT_TRUE(driver->writeImageToFile(image, file));
    buffer.resize(file->getPos());
    file->drop();
    driver->addTexture(name, image);
    image->drop();
    STarnoEmbeddedFile texture;
    texture.Kind = STarnoEmbeddedFile::TEXTURE;
    texture.Name = name;
    texture.Data = buffer;
    return texture;
}

} // namespace

class PanoramaHotspot : public ::testing::Test
{
protected:
    void SetUp() override { writeDocument(); }

    //! Scene 0: the panorama with a hotspot whose click shows scene 1, "Hall".
    void writeDocument()
    {
        SIrrlichtCreationParameters params;
        params.DriverType = video::EDT_NULL;
        params.LoggingLevel = ELL_NONE;
        IrrlichtDevice* device = createDeviceEx(params);
        video::IVideoDriver* driver = device->getVideoDriver();
        std::vector<STarnoEmbeddedFile> files;
        CTarnoDocument* document = new CTarnoDocument(device, nullptr);

        scene::ISceneManager* smgr = device->getSceneManager()->createNewSceneManager(false);
        CTarnoPanoramaScene* panorama = new CTarnoPanoramaScene(smgr);
        panorama->setName("Panorama");
        panorama->clear();
        scene::ISceneNode* cube = panorama->getPanoramaMeshNode();
        // Far enough out for the camera's near plane.
        cube->setScale(core::vector3df(100, 100, 100));
        for (u32 i = 0; i < 6; ++i)
        {
            const std::string name = "side" + std::to_string(i) + ".png";
            files.push_back(solidTexture(device, name.c_str(), SideColors[i]));
            cube->getMaterial(i).setTexture(0, driver->getTexture(name.c_str()));
        }
        files.push_back(solidTexture(device, "hotspot.png", HotspotColor, true));
        panorama->setPanoramaTexture(driver->getTexture("side0.png"));

        STarnoNodeCreation creation{smgr->getRootSceneNode(), smgr, 5, core::vector3df(0, 0, 50),
                                    nullptr};
        auto* hotspot = static_cast<CTarnoHotspotNode*>(
            CTarnoNodeFactory::create(scene::ETNT_HOTSPOT, creation));
        hotspot->setName("Door");
        hotspot->setImage(driver->getTexture("hotspot.png"));
        auto* click = new scene::CTarnoAnimatorOnClick(smgr, nullptr);
        auto* list = new CQSActionHandler();
        auto* action = new CQSActionSwitchToScene();
        action->Scene = "Hall";
        list->addAction(action);
        action->drop();
        click->Action.set(list);
        list->drop();
        hotspot->addAnimator(click);
        click->drop();
        hotspot->drop();
        smgr->drop();
        document->addScene(panorama);
        panorama->drop();

        scene::ISceneManager* hallManager = device->getSceneManager()->createNewSceneManager(false);
        CTarno3DScene* hall = new CTarno3DScene(hallManager);
        hallManager->drop();
        hall->setName("Hall");
        document->addScene(hall);
        hall->drop();
        document->setCurrentSceneIndex(0);

        Player.write(device, *document, files, "panorama");
        document->drop();
        device->drop();
    }

    //! The name of the scene shown when the player stopped after a click at (x, y).
    std::string sceneAfterClickAt(int x, int y)
    {
        // Press and release before one frame: the default camera looks with the mouse and
        // would turn toward the pointer in between.
        const std::string input = "200 mouse-down left " + std::to_string(x) + " " +
                                  std::to_string(y) + "\n200 mouse-up left " + std::to_string(x) +
                                  " " + std::to_string(y) + "\n";
        const nlohmann::json state =
            Player.play("--driver null --fixed-step 20 --frames 30", input);
        return state["scenes"][state["activeScene"].get<int>()]["name"];
    }

    CPlayedDocument Player;
};

TEST_F(PanoramaHotspot, ClickOnTheHotspotSwitchesTheScene)
{
    // The window is 640 x 480; the hotspot's 32 x 32 pixels sit in its middle.
    EXPECT_EQ(sceneAfterClickAt(320, 240), "Hall");
    EXPECT_EQ(sceneAfterClickAt(335, 255), "Hall");
    EXPECT_EQ(sceneAfterClickAt(360, 240), "Panorama");
}

TEST_F(PanoramaHotspot, ShowsTheFrontSideWithTheHotspotOverIt)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no display";
    const fs::path shot = Player.file("panorama.png");
    const SPlayerRun run =
        Player.run("--driver opengl --frames 3 --screenshot " + CPlayedDocument::quoted(shot));
    ASSERT_EQ(run.Status, 0) << run.Errors;

    SIrrlichtCreationParameters params;
    params.DriverType = video::EDT_NULL;
    params.LoggingLevel = ELL_NONE;
    IrrlichtDevice* device = createDeviceEx(params);
    video::IVideoDriver* driver = device->getVideoDriver();
    video::IImage* picture = driver->createImageFromFile(shot.string().c_str());
    ASSERT_NE(picture, nullptr);
    expectStoredPicture(driver, picture,
                        std::string(QS_TEST_DATA) + "/endtoend/pictures/panorama.png");

    // The hotspot's opaque right half in the middle; the front side around it and through
    // the hotspot's transparent left half.
    EXPECT_EQ(picture->getPixel(328, 240).color & 0xFFFFFF, HotspotColor.color & 0xFFFFFF);
    for (const core::position2di& at : {core::position2di(320, 100), core::position2di(311, 240)})
        EXPECT_NEAR(picture->getPixel(at.X, at.Y).getBlue(), SideColors[0].getBlue(), 8);
    picture->drop();
    device->drop();
}

TEST_F(PanoramaHotspot, QsdocShowsTheHotspotAndCompilesTheSameDocument)
{
    const fs::path json = Player.file("panorama.json");
    const fs::path again = Player.file("again.qsd");
    const fs::path original = Player.file("panorama.qsd");
    ASSERT_EQ(CPlayedDocument::qsdoc("dump " + CPlayedDocument::quoted(original) + " -o " +
                                     CPlayedDocument::quoted(json)),
              0);
    const std::string text = CPlayedDocument::text(json);
    EXPECT_NE(text.find("\"hotspotData\""), std::string::npos);
    EXPECT_NE(text.find("\"Image\": \"hotspot.png\""), std::string::npos);
    ASSERT_EQ(CPlayedDocument::qsdoc("compile " + CPlayedDocument::quoted(json) + " -o " +
                                     CPlayedDocument::quoted(again)),
              0);
    EXPECT_EQ(CPlayedDocument::text(again), CPlayedDocument::text(original));
}
