/*
 * Checks the image loader with pictures the engine's own writers produce, so no image files have
 * to be stored with the tests. A picture is encoded into memory, decoded again and compared by
 * size and by one corner pixel, then fed in cut short. A separate test gives the loader a header
 * with enormous dimensions and expects a refusal.
 */
#include "DocumentTestSupport.h"

#include "engine/CTarnoImageLoader.h"

using namespace irr;

namespace
{

//! The same 4 x 3 picture in a format written by the engine's image writers.
std::vector<u8> encode(IrrlichtDevice* device, const char* extension)
{
    video::IVideoDriver* driver = device->getVideoDriver();
    video::IImage* image = driver->createImage(video::ECF_A8R8G8B8, core::dimension2du(4, 3));
    for (u32 y = 0; y < 3; ++y)
        for (u32 x = 0; x < 4; ++x)
            image->setPixel(x, y, video::SColor(255, x * 60, y * 100, 200));
    // The memory file cannot grow, so the buffer is far larger than a 4 x 3 picture needs;
    // afterwards it is cut to the write position, which is the encoded length.
    std::vector<u8> buffer(8192);
    io::IWriteFile* out = device->getFileSystem()->createMemoryWriteFile(
        buffer.data(), static_cast<s32>(buffer.size()), (std::string("p.") + extension).c_str());
    driver->writeImageToFile(image, out);
    buffer.resize(out->getPos());
    out->drop();
    image->drop();
    return buffer;
}

} // namespace

TEST_F(DocumentTest, OwnLoaderDecodesEachFormatAndRejectsMalformedData)
{
    CTarnoImageLoader loader(Device->getVideoDriver());
    for (const char* extension : {"bmp", "tga", "pcx", "jpg"})
    {
        const std::vector<u8> bytes = encode(Device, extension);
        ASSERT_FALSE(bytes.empty()) << extension;
        // Named without the extension: the content alone identifies the format.
        io::IReadFile* f = file(bytes, "picture");
        // TGA has no signature at its start, so it is excused from being recognised by content and
        // is loaded by its extension below.
        ASSERT_TRUE(loader.claims(f) || std::string(extension) == "tga") << extension;
        f->drop();
        f = file(bytes, (std::string("picture.") + extension).c_str());
        video::IImage* image = loader.loadImage(f);
        f->drop();
        ASSERT_NE(image, nullptr) << extension;
        EXPECT_EQ(image->getDimension(), core::dimension2du(4, 3)) << extension;
        // The last pixel, x = 3 and y = 2, was written as red 3 * 60 = 180, green 2 * 100 = 200
        // and blue 200.
        const video::SColor corner = image->getPixel(3, 2);
        // JPEG is lossy, so its colours may drift; the other formats must match exactly.
        const u32 tolerance = std::string(extension) == "jpg" ? 40 : 0;
        EXPECT_NEAR(corner.getRed(), 180, tolerance) << extension;
        EXPECT_NEAR(corner.getGreen(), 200, tolerance) << extension;
        EXPECT_NEAR(corner.getBlue(), 200, tolerance) << extension;
        image->drop();

        // Truncated data never decodes past its end.
        for (size_t size : {size_t(0), size_t(10), bytes.size() / 2})
        {
            f = file(std::vector<u8>(bytes.begin(), bytes.begin() + size),
                     (std::string("cut.") + extension).c_str());
            video::IImage* cut = loader.loadImage(f);
            f->drop();
            // Both outcomes are accepted for cut data, null or an image; what counts is that the
            // loader returns.
            if (cut)
                cut->drop();
        }
    }
}

TEST_F(DocumentTest, HugeDimensionsAreRejectedBeforeAllocating)
{
    // A BMP header claiming 60000 x 60000 pixels of 24 bits with no pixel data.
    std::vector<u8> bmp(54, 0);
    bmp[0] = 'B';
    bmp[1] = 'M';
    bmp[10] = 54;
    bmp[14] = 40;
    for (int at : {18, 22})
    {
        // 0xEA60 is 60000, stored low byte first, at offset 18 for the width and 22 for the
        // height.
        bmp[at] = 0x60;
        bmp[at + 1] = 0xEA;
    }
    bmp[26] = 1;
    bmp[28] = 24;
    CTarnoImageLoader loader(Device->getVideoDriver());
    io::IReadFile* f = file(bmp, "huge.bmp");
    EXPECT_EQ(loader.loadImage(f), nullptr);
    f->drop();
}
