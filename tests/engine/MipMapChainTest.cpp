#include "engine/CTarnoMipMapChain.h"

#include <gtest/gtest.h>

#include <functional>

using namespace irr;
using namespace irr::video;

namespace
{

class MipMapChain : public ::testing::Test
{
protected:
    void SetUp() override { Device = createDevice(EDT_NULL); }
    void TearDown() override { Device->drop(); }

    //! An image of the size whose every byte is made by value(x, y, byte of the pixel).
    IImage* makeImage(ECOLOR_FORMAT format, u32 width, u32 height,
                      const std::function<u8(u32, u32, u32)>& value)
    {
        IImage* image =
            Device->getVideoDriver()->createImage(format, core::dimension2du(width, height));
        u8* pixels = static_cast<u8*>(image->lock());
        const u32 bytes = image->getBytesPerPixel();
        for (u32 y = 0; y < height; ++y)
            for (u32 x = 0; x < width; ++x)
                for (u32 b = 0; b < bytes; ++b)
                    pixels[y * image->getPitch() + x * bytes + b] = value(x, y, b);
        image->unlock();
        return image;
    }

    IrrlichtDevice* Device = nullptr;
};

//! The mean of one byte of every pixel of a packed level.
double mean(const u8* level, const core::dimension2du& size, u32 bytes, u32 byte)
{
    double sum = 0;
    for (u32 i = 0; i < size.getArea(); ++i)
        sum += level[i * bytes + byte];
    return sum / size.getArea();
}

} // namespace

TEST_F(MipMapChain, AveragesEachTwoByTwoBlockChannelByChannel)
{
    // Channel b of pixel (x, y) is 10 * (x + 2y) + b: the four blocks of level 1 average
    // their corners, and level 2 averages those.
    IImage* image = makeImage(ECF_A8R8G8B8, 4, 4,
                              [](u32 x, u32 y, u32 b)
                              { return u8(10 * (x + 2 * y) + b + (x == 0 && y == 0 ? 1 : 0)); });
    CTarnoMipMapChain chain(image);
    ASSERT_TRUE(chain.built());
    const u8* first = chain.level(1);
    // Block (0, 0): 1 + 10 + 20 + 30, plus the one: 61 / 4 rounds to 15.
    EXPECT_EQ(first[0], 15);
    EXPECT_EQ(first[3], 18);     // 3 on each pixel
    EXPECT_EQ(first[4], 35);     // block (1, 0): 20 + 30 + 40 + 50
    EXPECT_EQ(first[3 * 4], 75); // block (1, 1): 60 + 70 + 80 + 90
    EXPECT_EQ(chain.level(2)[0], 45);
    EXPECT_EQ(chain.level(3), nullptr);
    // Packed right after level 1's four pixels.
    EXPECT_EQ(chain.level(2), first + 4 * 4);
    image->drop();
}

TEST_F(MipMapChain, OddAndNonSquareSidesKeepEveryPixelsShare)
{
    // A bright last column and last row: a filter that drops the odd pixel loses them. Each
    // level keeps the image's mean to within the rounding of the levels above it.
    struct SCase
    {
        ECOLOR_FORMAT Format;
        u32 Width, Height;
        u32 Levels;
    };
    for (const SCase& c :
         {SCase{ECF_R8G8B8, 5, 3, 2}, SCase{ECF_A8R8G8B8, 7, 2, 2}, SCase{ECF_R8G8B8, 1, 9, 3},
          SCase{ECF_A8R8G8B8, 63, 21, 5}, SCase{ECF_R8G8B8, 8, 6, 3}})
    {
        SCOPED_TRACE(testing::Message() << c.Width << "x" << c.Height);
        IImage* image =
            makeImage(c.Format, c.Width, c.Height,
                      [&](u32 x, u32 y, u32 b)
                      { return u8(x + 1 == c.Width || y + 1 == c.Height ? 250 - b : 10 + b); });
        const u32 bytes = image->getBytesPerPixel();
        CTarnoMipMapChain chain(image);
        ASSERT_TRUE(chain.built());
        const u8* source = static_cast<const u8*>(image->lock());
        for (u32 index = 1; index <= c.Levels; ++index)
        {
            const core::dimension2du size =
                CTarnoMipMapChain::levelSize(image->getDimension(), index);
            ASSERT_NE(chain.level(index), nullptr) << index;
            for (u32 b = 0; b < bytes; ++b)
                EXPECT_NEAR(mean(chain.level(index), size, bytes, b),
                            mean(source, image->getDimension(), bytes, b), 0.5 * index)
                    << "level " << index << " byte " << b;
        }
        EXPECT_EQ(CTarnoMipMapChain::levelSize(image->getDimension(), c.Levels).getArea(), 1u);
        EXPECT_EQ(chain.level(c.Levels + 1), nullptr);
        image->unlock();
        image->drop();
    }
}

TEST_F(MipMapChain, BuildsNothingForOnePixelOrSixteenBitImages)
{
    for (const auto& c : {std::make_pair(ECF_A8R8G8B8, core::dimension2du(1, 1)),
                          std::make_pair(ECF_A1R5G5B5, core::dimension2du(4, 4)),
                          std::make_pair(ECF_R5G6B5, core::dimension2du(4, 4))})
    {
        IImage* image = makeImage(c.first, c.second.Width, c.second.Height,
                                  [](u32, u32, u32) { return u8(7); });
        CTarnoMipMapChain chain(image);
        EXPECT_FALSE(chain.built()) << c.first;
        EXPECT_EQ(chain.data(), nullptr);
        image->drop();
    }
}
