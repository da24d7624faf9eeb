// A fading fountain drawn with OpenGL (under Xvfb) after fixed steps, compared with a stored
// picture by tolerance. Set QS_UPDATE_PICTURES=1 to store a new picture.

#include "nodes/CTarnoParticleSystemSceneNode.h"

#include "engine/TarnoMaterialTypes.h"
#include "engine/TarnoSceneManagers.h"
#include "player/CVantorServices.h"
#include "tests/support/StoredPicture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace irr;

namespace
{

// Serves as the window size and as the range of the pixel count below. The stored picture belongs
// to this size, so a change here needs a new one.
const core::dimension2du PictureSize(160, 120);
const video::SColor Background(255, 0, 0, 32);

//! A white disc whose alpha falls off towards its rim.
video::ITexture* makeDot(video::IVideoDriver* driver)
{
    const u32 size = 32;
    video::IImage* image = driver->createImage(video::ECF_A8R8G8B8, core::dimension2du(size, size));
    for (u32 y = 0; y < size; ++y)
        for (u32 x = 0; x < size; ++x)
        {
            // Samples at pixel centres to keep the disc symmetric: x = 0 gives -0.96875 and x = 31
            // gives 0.96875.
            const f32 dx = (f32(x) + 0.5f) / size * 2.f - 1.f;
            const f32 dy = (f32(y) + 0.5f) / size * 2.f - 1.f;
            // The corners lie about 1.37 from the centre, so without the clamp a negative alpha
            // would be converted to an unsigned number.
            const f32 alpha = core::clamp(1.f - std::sqrt(dx * dx + dy * dy), 0.f, 1.f);
            image->setPixel(x, y, video::SColor(u32(alpha * 255), 255, 255, 255));
        }
    video::ITexture* texture = driver->addTexture("particle-dot", image);
    // Gives back the reference that createImage handed over. The texture belongs to the driver, so
    // the caller must not drop it.
    image->drop();
    return texture;
}

} // namespace

TEST(ParticlePicture, AFadingFountainUnderGravity)
{
    SIrrlichtCreationParameters params;
    params.DriverType = video::EDT_OPENGL;
    params.WindowSize = PictureSize;
    params.LoggingLevel = ELL_NONE;
    // Mesa's llvmpipe reads back black frames from a double-buffered window under Xvfb.
    params.Doublebuffer = false;
    IrrlichtDevice* device = std::getenv("DISPLAY") ? createDeviceEx(params) : nullptr;
    if (!device)
        GTEST_SKIP() << "no OpenGL display";
    video::registerTarnoMaterialTypes(device);
    auto* services = new vantor::CVantorServices(device, nullptr);
    video::IVideoDriver* driver = device->getVideoDriver();
    scene::ISceneManager* smgr = scene::createTarnoSceneManager(device);
    smgr->addCameraSceneNode(nullptr, core::vector3df(0, 20, -45), core::vector3df(0, 20, 0));
    ITimer* timer = device->getTimer();
    // A stopped timer moves only through setTime, so the picture depends on the steps and not on
    // the speed of the machine.
    timer->stop();
    timer->setTime(0);
    device->getRandomizer()->reset(5);

    auto* fountain = new CTarnoParticleSystemSceneNode(smgr->getRootSceneNode(), smgr, 1,
                                                       core::vector3df(0, 0, 0));
    fountain->drop();
    fountain->Direction = core::vector3df(0, 0.06f, 0);
    fountain->MaxAngleDegrees = 12;
    fountain->EmitArea = core::vector3df(2, 0, 2);
    fountain->MinParticlesPerSecond = fountain->MaxParticlesPerSecond = 400;
    fountain->MinStartSize = fountain->MaxStartSize = core::dimension2df(3, 3);
    fountain->MinLifeTime = fountain->MaxLifeTime = 1500;
    fountain->MinStartColor = video::SColor(255, 120, 180, 255);
    fountain->MaxStartColor = video::SColor(255, 255, 255, 255);
    fountain->Flags =
        CTarnoParticleSystemSceneNode::EF_FADE_OUT | CTarnoParticleSystemSceneNode::EF_GRAVITY;
    fountain->FadeTime = 1500;
    fountain->FadeTargetColor = video::SColor(0, 0, 0, 0);
    // Gravity takes over during 1200 ms. The upward speed 0.06 × (1 - d) - 0.04 × d reaches zero
    // at d = 0.6, so a particle sent straight up turns after 720 ms at a height of about 21.6,
    // close to the camera's target.
    fountain->GravityAffectingTime = 1200;
    fountain->GravityForce = core::vector3df(0, -0.04f, 0);
    fountain->getMaterial(0).setTexture(0, makeDot(driver));

    video::IImage* picture = nullptr;
    // 2000 ms is more than one lifetime of 1500 ms, so the first particles have already died when
    // the picture is taken.
    for (u32 t = 0; t <= 2000; t += 20)
    {
        timer->setTime(t);
        device->run();
        driver->beginScene(true, true, Background);
        smgr->drawAll();
        driver->endScene();
    }
    picture = driver->createScreenShot();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getPixel(2, 2), Background);
    // The jet is bright above the emitter.
    u32 bright = 0;
    // The background has a blue of 32 and cannot pass the threshold of 120, so the count comes
    // from the particles.
    for (u32 y = 0; y < PictureSize.Height; ++y)
        for (u32 x = 0; x < PictureSize.Width; ++x)
            bright += picture->getPixel(x, y).getBlue() > 120 ? 1 : 0;
    EXPECT_GT(bright, 50u);
    expectStoredPicture(driver, picture,
                        std::string(QS_TEST_DATA) + "/nodes/data/particle_fountain.png");
    picture->drop();
    // The scene manager and the services were made from the device, so the device is dropped last.
    smgr->drop();
    services->drop();
    device->drop();
}
