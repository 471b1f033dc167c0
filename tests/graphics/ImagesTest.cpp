/*
 * Checks image drawing from the save buffer against a pixel model computed in the test.
 * PutRandomImage fills the buffer and hands back the colours it encodes, SetClip sets the window,
 * and At packs position and size into registers for Call. The buffer and clip window live in the
 * shared context block, so they must be set before the call that uses them and stay in force for
 * the calls after it.
 */
#include <gtest/gtest.h>

#include "PixelFixture.h"

namespace velmor::test {
namespace {

class ImagesTest : public PixelTest {
protected:
    // A PlaneImage of random pixels in a fresh save buffer; returns the pixel colours.
    std::vector<int> PutRandomImage(int width, int height, unsigned seed) {
        // Lines are padded to whole bytes: width 8 takes one byte, width 9 takes (9 - 1) / 8 + 1 =
        // 2. The padding bits are random too, so a put that draws past the width shows up as wrong
        // pixels.
        int bytesPerLine = (width - 1) / 8 + 1;
        int planeSize = bytesPerLine * height;
        FarPtr buffer = arena->Alloc(static_cast<std::uint32_t>(4 * planeSize));
        State().contextBlock.saveBuffer = buffer;
        std::mt19937 random(seed);
        for (int i = 0; i < 4 * planeSize; ++i)
            memory().Write8(buffer.Linear() + static_cast<std::uint32_t>(i),
                            static_cast<std::uint8_t>(random()));
        std::vector<int> pixels(static_cast<std::size_t>(width * height));
        for (int j = 0; j < height; ++j)
            for (int i = 0; i < width; ++i) {
                // The four planes lie one after another, planeSize bytes apart, with the leftmost
                // pixel in bit 7. Plane p supplies bit p of the colour: a pixel set in planes 0
                // and 2 only reads as 5.
                int colour = 0;
                for (int p = 0; p < 4; ++p) {
                    std::uint8_t byte = memory().Read8(
                        buffer.Linear() +
                        static_cast<std::uint32_t>(p * planeSize + j * bytesPerLine + i / 8));
                    colour |= ((byte >> (7 - i % 8)) & 1) << p;
                }
                pixels[static_cast<std::size_t>(j * width + i)] = colour;
            }
        return pixels;
    }
    static Registers At(int x, int y, int width, int height) {
        Registers regs;
        regs.bx = static_cast<std::uint16_t>(x);
        regs.di = static_cast<std::uint16_t>(y);
        regs.dx = static_cast<std::uint16_t>(width);
        regs.cx = static_cast<std::uint16_t>(height);
        return regs;
    }
    // All four edges are inclusive, so a right edge of 639 keeps the last screen column.
    void SetClip(int left, int top, int right, int bottom) {
        auto& run = State().contextBlock.run;
        run.clipLeft = static_cast<std::uint16_t>(left);
        run.clipTop = static_cast<std::uint16_t>(top);
        run.clipRight = static_cast<std::uint16_t>(right);
        run.clipBottom = static_cast<std::uint16_t>(bottom);
    }
};

TEST_F(ImagesTest, ImagesLandAtTheirPixelsClippedToTheWindow) {
    struct Case {
        int x, y, width, height;
        int left, top, right, bottom;
    };
    // Worked sizes: the fourth case keeps columns 600-639 and rows 470-479, 40 by 10 pixels of a
    // 64 by 20 image. The fifth keeps columns 9-19 and rows 12-20, so its first visible pixel is
    // image column 4, row 7. In the last, x = 250 is bit 2 of byte 31 and the five pixels end at
    // bit 6.
    const Case cases[] = {
        {100, 10, 30, 5, 103, 0, 639, 479},  // clipLeft cuts the first three columns
        {3, 0, 9, 4, 0, 0, 639, 479},        // width 9: two bytes per line
        {77, 33, 200, 100, 0, 0, 639, 479},  // unaligned, many bytes
        {600, 470, 64, 20, 0, 0, 639, 479},  // cut at the right and the bottom
        {5, 5, 17, 30, 9, 12, 19, 20},       // clipped on all sides within a few bytes
        {250, 100, 5, 3, 0, 0, 639, 479},    // within one byte
    };
    int seed = 0;
    for (const Case& c : cases) {
        FillRandom(static_cast<unsigned>(100 + seed));
        SetClip(c.left, c.top, c.right, c.bottom);
        auto before = Planes();
        std::vector<int> image = PutRandomImage(c.width, c.height, static_cast<unsigned>(seed++));
        // The expected screen: the old pixels, with the visible image pixels put over them.
        std::vector<int> expected(640 * 480);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                expected[static_cast<std::size_t>(y * 640 + x)] = Pixel(x, y);
        for (int j = 0; j < c.height; ++j)
            for (int i = 0; i < c.width; ++i) {
                int x = c.x + i, y = c.y + j;
                if (x < c.left || x > c.right || y < c.top || y > c.bottom) continue;
                // The source index uses the unclipped i and j: clipping hides pixels but must not
                // shift the image to the window's edge.
                expected[static_cast<std::size_t>(y * 640 + x)] =
                    image[static_cast<std::size_t>(j * c.width + i)];
            }
        Call(Function::PutImage, At(c.x, c.y, c.width, c.height));
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                ASSERT_EQ(Pixel(x, y), expected[static_cast<std::size_t>(y * 640 + x)])
                    << "pixel " << x << "," << y << " of the image at " << c.x << "," << c.y;
        // Writing four planes needs other map masks on the way; later drawing relies on the mask
        // of the drawing colour being back.
        EXPECT_EQ(vga().MapMask(), State().contextBlock.run.drawColour & 0x0F);
    }
}

TEST_F(ImagesTest, MonoImagesUsePlaneZeroForAllPlanes) {
    // One bit per pixel and one byte per line here: A5h gives F0F00F0F and 0Fh gives 0000FFFF. At
    // x = 4 each line straddles two screen bytes, and the white pixels on both sides must survive.
    FarPtr buffer = arena->Put({0xA5, 0x0F, 0xFF, 0xFF});
    State().contextBlock.saveBuffer = buffer;
    Call(Function::PutMonoImage, At(4, 2, 8, 2));
    EXPECT_EQ(PixelRow(0, 2, 16), "FFFFF0F00F0FFFFF");
    EXPECT_EQ(PixelRow(0, 3, 16), "FFFF0000FFFFFFFF");
}

TEST_F(ImagesTest, RefusedImagesDrawNothing) {
    auto before = Planes();
    Call(Function::PutImage, At(10, 10, 8, 8));  // no save buffer
    EXPECT_EQ(State().statusCode, 0x03);
    // Cleared by hand so that the checks below see only a status raised later. The next two calls
    // still have no save buffer, so a status of 0 shows that an invisible or empty image is
    // dropped without the missing-buffer status.
    State().statusCode = 0;
    Call(Function::PutImage, At(640, 10, 8, 8));  // wholly right of the clip window: no status
    Call(Function::PutImage, At(10, 10, 0, 8));
    EXPECT_EQ(State().statusCode, 0);
    PutRandomImage(8, 8, 1);
    Call(Function::PutImage, At(10, 10, 8, 0));
    Call(Function::PutImage, At(0, 0, 640, 820));  // 65,600 bytes per plane
    // The image covers 0-99 on both axes and the window starts at 100, so an edge test that is off
    // by one would draw here.
    SetClip(100, 100, 200, 200);
    Call(Function::PutImage, At(0, 0, 100, 100));  // ends just left of and above the window
    EXPECT_EQ(Planes(), before);
    EXPECT_EQ(State().statusCode, 0);
}

}  // namespace
}  // namespace velmor::test
