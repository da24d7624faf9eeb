#pragma once

#include "engine/TarnoSceneManagers.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <cstdlib>

//! A test that draws with OpenGL on the test's own X display and reads its frames back: a
//! window of the picture's size with one of the player's scene managers on it. Without a
//! display the test is skipped.
class CPictureTest : public ::testing::Test
{
protected:
    explicit CPictureTest(const irr::core::dimension2du& size, bool stencil = false)
        : Size(size), Stencil(stencil)
    {
    }

    void SetUp() override
    {
        irr::SIrrlichtCreationParameters params;
        params.DriverType = irr::video::EDT_OPENGL;
        params.WindowSize = Size;
        params.LoggingLevel = irr::ELL_NONE;
        // Mesa's llvmpipe reads back black frames from a double-buffered window under Xvfb.
        params.Doublebuffer = false;
        params.Stencilbuffer = Stencil;
        Device = std::getenv("DISPLAY") ? irr::createDeviceEx(params) : nullptr;
        if (!Device)
            GTEST_SKIP() << "no OpenGL display";
        Driver = Device->getVideoDriver();
        Smgr = irr::scene::createTarnoSceneManager(Device);
    }

    void TearDown() override
    {
        if (Smgr)
            Smgr->drop();
        if (Device)
            Device->drop();
    }

    //! Draws frames of the scene (the fixture's own unless given) on the background and
    //! returns a screenshot of the last; the caller drops it.
    irr::video::IImage* draw(irr::video::SColor background, irr::u32 frames = 2,
                             irr::scene::ISceneManager* scene = nullptr)
    {
        for (irr::u32 frame = 0; frame < frames; ++frame)
        {
            Device->run();
            Driver->beginScene(true, true, background);
            (scene ? scene : Smgr)->drawAll();
            Driver->endScene();
            frameDrawn();
        }
        return Driver->createScreenShot();
    }

    //! Called after each frame draw draws.
    virtual void frameDrawn() {}

    irr::IrrlichtDevice* Device = nullptr;
    irr::video::IVideoDriver* Driver = nullptr;
    irr::scene::ISceneManager* Smgr = nullptr;

private:
    irr::core::dimension2du Size;
    bool Stencil;
};
