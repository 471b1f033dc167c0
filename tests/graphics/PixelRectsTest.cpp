/*
 * Checks the rectangle and single-pixel functions: which bits they touch, which planes they write
 * and what VGA state they leave behind. Rect packs position and size into registers, Call runs the
 * function, and the results are read back as rows of colour digits, whole planes, the map mask or
 * the latches. Colour and polarity are shared drawing state, set before a call and still in force
 * for the next one. The last test replays very tall rectangles line by line in a model of the
 * planes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PixelFixture.h"

namespace velmor::test {
namespace {

class PixelRectsTest : public PixelTest {};

TEST_F(PixelRectsTest, ClearPixelsCoversExactlyTheRectanglesBits) {
    Fill(0);
    // Columns 3 and 4 lie inside one byte, so both edges must be masked in the same byte.
    Call(Function::ClearPixels, Rect(3, 10, 2, 3));
    for (int y = 10; y < 13; ++y) EXPECT_EQ(PixelRow(0, y, 8), "000FF000") << "line " << y;
    EXPECT_EQ(PixelRow(0, 13, 8), "00000000");
    Call(Function::ClearPixels, Rect(0, 20, 16, 1));
    EXPECT_EQ(PixelRow(0, 20, 17), "FFFFFFFFFFFFFFFF0");
    // Width 16 ends exactly on a byte boundary, where the right edge has no bits left to draw.
    // Byte 20 * 80 + 2 = 1602 is the next one and must stay untouched.
    EXPECT_EQ(Plane(0, 20 * 80 + 2), 0x00);
}

TEST_F(PixelRectsTest, RectanglesOfEveryAlignmentMatchTheirPixels) {
    struct Case {
        int x, width;
    };
    // One pixel at either end of a byte, a run up to a byte's end (5-7), one across a boundary
    // (6-9), two partial edges around whole bytes (1-30), one exact byte, and a long run (13-112).
    // The 130 columns compared reach past the end of the longest.
    for (Case c :
         {Case{0, 1}, Case{7, 1}, Case{5, 3}, Case{6, 4}, Case{1, 30}, Case{8, 8}, Case{13, 100}}) {
        Fill(0);
        Call(Function::ClearPixels,
             Rect(static_cast<std::uint16_t>(c.x), 5, static_cast<std::uint16_t>(c.width), 2));
        std::string expected;
        for (int x = 0; x < 130; ++x) expected += (x >= c.x && x < c.x + c.width) ? 'F' : '0';
        EXPECT_EQ(PixelRow(0, 5, 130), expected) << "x " << c.x << " width " << c.width;
        EXPECT_EQ(PixelRow(0, 6, 130), expected) << "x " << c.x << " width " << c.width;
    }
}

TEST_F(PixelRectsTest, PaintPixelsClearsThePlanesOfTheMapMaskAndLeavesItAsFound) {
    UseColour(4);
    Call(Function::PaintPixels, Rect(2, 0, 4, 1));
    EXPECT_EQ(PixelRow(0, 0, 8), "FF4444FF");
    // Colour 4 is stored as 4 XOR 0Fh = 0Bh, which selects planes 0, 1 and 3. Clearing those on
    // white leaves only plane 2, which is colour 4.
    EXPECT_EQ(vga().MapMask(), 0x0B);
    // The mask is now set apart from the drawing colour: clearing plane 0 alone turns 15 into 14,
    // so painting follows the mask and not the stored colour.
    Context().SetPlaneMask(0x01);
    Call(Function::PaintPixels, Rect(0, 1, 2, 1));
    EXPECT_EQ(PixelRow(0, 1, 3), "EEF");
    EXPECT_EQ(vga().MapMask(), 0x01);
}

TEST_F(PixelRectsTest, InversePolarityExchangesClearAndPaint) {
    UseColour(4);
    InversePolarity();
    Call(Function::ClearPixels, Rect(0, 0, 4, 1));  // clear: paints
    EXPECT_EQ(PixelRow(0, 0, 5), "4444F");
    Fill(0);
    // Whitening black pixels needs all four planes, although the mask in force selects only three.
    // The final check shows that 0Bh is back afterwards.
    Call(Function::PaintPixels, Rect(0, 1, 4, 1));  // paint: whitens
    EXPECT_EQ(PixelRow(0, 1, 5), "FFFF0");
    EXPECT_EQ(vga().MapMask(), 0x0B);
}

TEST_F(PixelRectsTest, InvertTwiceRestoresTheScreen) {
    FillRandom(1);
    auto before = Planes();
    Call(Function::InvertPixels, Rect(5, 7, 123, 40));
    EXPECT_NE(Planes(), before);
    Call(Function::InvertPixels, Rect(5, 7, 123, 40));
    EXPECT_EQ(Planes(), before);
}

TEST_F(PixelRectsTest, FillPixelsTakesAClientColourAndWidthZeroDrawsNothing) {
    Registers regs = Rect(9, 3, 5, 2);
    regs.SetAL(0x0C);
    Call(Function::FillPixels, regs);
    EXPECT_EQ(PixelRow(8, 3, 7), "FCCCCCF");
    EXPECT_EQ(PixelRow(8, 4, 7), "FCCCCCF");
    EXPECT_EQ(vga().MapMask(), State().contextBlock.run.drawColour & 0x0F);
    auto before = Planes();
    // Rect builds fresh registers, so AL has to be set again. Colour 0 differs from both the white
    // background and the earlier fill, so one stray pixel would show.
    regs = Rect(9, 3, 0, 2);
    regs.SetAL(0x00);
    Call(Function::FillPixels, regs);
    EXPECT_EQ(Planes(), before);
}

TEST_F(PixelRectsTest, ThePlaneEnableMaskProtectsItsPlanes) {
    // Plane 0 is locked out. Filling white with colour 0 clears planes 1 to 3 and leaves bit 0,
    // hence colour 1.
    State().contextBlock.run.planeEnableMask = 0x0E;
    Registers regs = Rect(0, 0, 8, 1);
    regs.SetAL(0x00);
    Call(Function::FillPixels, regs);
    EXPECT_EQ(PixelRow(0, 0, 8), "11111111");
}

TEST_F(PixelRectsTest, PlotAndXorPixel) {
    UseColour(6);
    Registers at;
    at.si = 321;
    at.di = 17;
    Call(Function::PlotPixel, at);
    EXPECT_EQ(PixelRow(320, 17, 3), "F6F");
    // XOR with the client colour XOR 0Fh: on white it shows the client colour.
    at.si = 400;
    // The stored colour is 6 XOR 0Fh = 9. White 15 XOR 9 gives 6, and 6 XOR 9 gives 15 again on
    // the second call.
    Call(Function::XorPixel, at);
    EXPECT_EQ(Pixel(400, 17), 6);
    Call(Function::XorPixel, at);
    EXPECT_EQ(Pixel(400, 17), 15);
    EXPECT_EQ(State().shape.xorDrawing, 0);
    EXPECT_EQ(State().contextBlock.run.drawColour, 6 ^ 0x0F);
}

// A rectangle taller than the planes wraps onto lines it has drawn: the
// result is that of every line drawn in turn, with the latches its last read
// left, however the walk takes it. The model walks every line.
TEST_F(PixelRectsTest, RectanglesTallerThanThePlanesEndAsEveryLineDrawnInTurn) {
    constexpr std::uint16_t X = 3, Y = 7, Width = 20;  // bytes 0-2: masks 1Fh, FFh, FEh
    constexpr std::uint8_t Masks[3] = {0x1F, 0xFF, 0xFE};
    const auto spread = [](std::uint8_t byte) { return std::uint32_t{byte} * 0x01010101u; };
    enum class Op { Or, And, Xor, Fill };
    struct Case {
        Function function;
        Op op;
    };
    const Case cases[] = {{Function::ClearPixels, Op::Or},
                          {Function::PaintPixels, Op::And},
                          {Function::InvertPixels, Op::Xor},
                          {Function::FillPixels, Op::Fill}};
    constexpr std::uint8_t Colour = 0x05;
    for (const Case& c : cases) {
        for (std::uint16_t height : {4095, 4096, 4097, 8191, 8192, 8193, 12288, 12290, 16384, 16385, 65535}) {
            FillRandom(height);
            // Stored as 0Fh, colour 0 lets PaintPixels clear all four planes, which is what the
            // And case of the model assumes.
            UseColour(0);
            std::vector<std::uint32_t> model = Planes();
            std::uint32_t latches = 0;
            const std::uint16_t start = Y * 80 + X / 8;
            const auto apply = [&](std::uint32_t line, int i) {
                // The cast to 16 bits makes the address wrap at the end of the planes, as the
                // drawing is expected to.
                std::uint32_t& word = model[static_cast<std::uint16_t>(start + line * 80 + i)];
                // Taken before the change: the latches hold what the last read found, which after
                // a wrap may already be drawn pixels.
                latches = word;
                const std::uint32_t mask = spread(Masks[i]);
                switch (c.op) {
                    case Op::Or: word |= mask; break;
                    case Op::And: word &= ~mask; break;
                    case Op::Xor: word ^= mask; break;
                    // Each byte of the word is one plane, so 00FF00FFh sets planes 0 and 2, which
                    // is colour 5.
                    case Op::Fill: word = (word & ~mask) | (mask & 0x00FF00FFu); break;
                }
            };
            // The three columns never share a byte, since lines start a multiple of 16 bytes apart
            // even after wrapping. The order therefore leaves the pixels alone and decides only
            // the latches: they end with the last line's middle byte here, and its right byte in
            // the other branch.
            if (c.op == Op::Fill) {
                // Column by column: the first, the last, then the middle of every line.
                for (std::uint32_t line = 0; line < height; ++line) apply(line, 0);
                for (std::uint32_t line = 0; line < height; ++line) apply(line, 2);
                for (std::uint32_t line = 0; line < height; ++line) apply(line, 1);
            } else {
                for (std::uint32_t line = 0; line < height; ++line)
                    for (int i = 0; i < 3; ++i) apply(line, i);
            }
            Registers regs = Rect(X, Y, Width, height);
            regs.SetAL(Colour);
            Call(c.function, regs);
            SCOPED_TRACE("function " + std::to_string(static_cast<int>(c.function)) + ", height " + std::to_string(height));
            EXPECT_TRUE(Planes() == model);
            EXPECT_EQ(vga().Latches(), latches);
        }
    }
}

}  // namespace
}  // namespace velmor::test
