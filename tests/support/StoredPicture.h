/*
 * Checks a drawn picture against a reference file loaded through the driver, failing when the file
 * cannot be loaded, the sizes differ or comparePictures measures too large a difference.
 */
#pragma once

#include "tests/support/PictureDifference.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <cstdlib>
#include <string>

//! Expects picture to match the stored picture at path by tolerance; with QS_UPDATE_PICTURES
//! set, stores it there first.
inline void expectStoredPicture(irr::video::IVideoDriver* driver, irr::video::IImage* picture,
                                const std::string& path)
{
    ASSERT_NE(picture, nullptr);
    if (std::getenv("QS_UPDATE_PICTURES"))
    {
        EXPECT_TRUE(driver->writeImageToFile(picture, path.c_str()));
    }
    irr::video::IImage* expected = driver->createImageFromFile(path.c_str());
    ASSERT_NE(expected, nullptr) << path;
    EXPECT_EQ(expected->getDimension(), picture->getDimension()) << path;
    // EXPECT_EQ does not leave the function, and comparePictures reads both images at the size of
    // picture, so unequal sizes must not reach it.
    if (expected->getDimension() == picture->getDimension())
    {
        const SPictureDifference difference = comparePictures(picture, expected);
        EXPECT_LT(difference.Mean, 2.0) << path;
        EXPECT_LT(difference.FarOffShare, 0.01) << path;
    }
    expected->drop();
}
