// The pointer image: placement by hot spot, clipping at the four screen
// edges, the pixel rule, and the background put back exactly.

#include <gtest/gtest.h>

#include <array>
#include <ostream>

#include "PointerFixture.h"
#include "input/Pointer.h"

namespace velmor::test {
namespace {

using Mask = std::array<std::uint16_t, 16>;

// Checks the pointer image against a second drawing of it made pixel by pixel. Expected applies
// PointerPixel to a copy of the planes, and ShowAndHide compares the result with what ShowPointer
// leaves, then checks that HidePointer brings the old planes back. The Placements table repeats
// this at the screen edges and for three screen heights, with two pairs of masks.
// PointerPictureTest compares single rows with colours written out by hand, so it does not depend
// on Expected. A mask has one word for each row, with the leftmost pixel in bit 15.
const Mask Arrow{0x3FFF, 0x1FFF, 0x0FFF, 0x07FF, 0x03FF, 0x01FF, 0x00FF, 0x007F,
                 0x003F, 0x001F, 0x000F, 0xF0FF, 0xF87F, 0xF87F, 0xFC3F, 0xFC3F};
// The XOR half of the arrow. In row 0, AND 3FFFh with XOR C000h gives two white pixels on the
// left, and the other fourteen, with AND 1 and XOR 0, keep the screen.
const Mask ArrowXor{0xC000, 0xA000, 0x9000, 0x8800, 0x8400, 0x8200, 0x8100, 0x8080,
                    0x8040, 0x8020, 0xF9F0, 0x0900, 0x0480, 0x0480, 0x0240, 0x03C0};
// Every combination of the two masks in every row: transparent, black,
// white and inverted pixels side by side, shifted by the row number.
Mask MixedAnd() {
    Mask m{};
    // The shift moves CCCCh by one column a row and starts again every four rows; row 1 gives
    // 6666h | 8001h = E667h. The 8001h keeps both outer columns at AND 1, so they are transparent
    // or inverted.
    for (int r = 0; r < 16; ++r) m[r] = static_cast<std::uint16_t>(0xCCCC >> (r % 4) | 0x8001);
    return m;
}
Mask MixedXor() {
    Mask m{};
    // r * 1111h puts the row number into all four hex digits: row 3 gives A5A5h ^ 3333h = 9696h.
    // Row 15 gives FFFFh, which still fits the word.
    for (int r = 0; r < 16; ++r) m[r] = static_cast<std::uint16_t>(0xA5A5 ^ (r * 0x1111));
    return m;
}

// The screen as it must look with the image's top-left pixel at (left,
// top): the pixel rule on every image pixel that lies on the screen, every
// other byte of the planes as it was.
std::vector<std::uint32_t> Expected(std::vector<std::uint32_t> planes, int lines, int left, int top,
                                    const Mask& andMask, const Mask& xorMask) {
    for (int r = 0; r < 16; ++r) {
        for (int c = 0; c < 16; ++c) {
            int x = left + c, y = top + r;
            // Pixels off the screen are skipped. Without this, x = 640 would fall into byte 80 of
            // the row, which is the first byte of the next one.
            if (x < 0 || x >= 640 || y < 0 || y >= lines) continue;
            // One word holds the bytes of the four planes at an address, plane p in bits 8p to 8p
            // + 7. Bit 7 of a byte is its leftmost pixel, so x = 13 is byte 1, bit 2.
            std::uint32_t& word = planes[y * 80 + x / 8];
            int bit = 7 - (x & 7);
            int colour = 0;
            // Collects the pixel's old colour from the planes before the word is changed, because
            // transparent and inverted pixels depend on it.
            for (int p = 0; p < 4; ++p) colour |= ((word >> (8 * p + bit)) & 1) << p;
            colour =
                PointerPixel(colour, (andMask[r] >> (15 - c)) & 1, (xorMask[r] >> (15 - c)) & 1);
            for (int p = 0; p < 4; ++p) {
                std::uint32_t b = 1u << (8 * p + bit);
                word = (colour >> p) & 1 ? word | b : word & ~b;
            }
        }
    }
    return planes;
}

// One position to test. The image's top-left pixel is x - hotX, y - hotY, which may be negative or
// beyond the screen; lines is the screen height.
struct Placement {
    const char* what;
    int lines;
    int x, y;
    int hotX, hotY;
};

// googletest prints the parameter through this operator, so a failure names the placement instead
// of showing its bytes.
std::ostream& operator<<(std::ostream& os, const Placement& p) {
    return os << p.what << " (" << p.lines << " lines, at " << p.x << "," << p.y << ", hot spot "
              << p.hotX << "," << p.hotY << ")";
}

// The start column decides what is cut. At x 3 with hot spot 8 the image starts at -5 and loses
// columns 0 to 4; at x 2 with hot spot 13 it starts at -11 and loses a whole byte and three
// columns more. From 624 the last column is 639, still on the screen, and from 625 it is 640.
const Placement Placements[] = {
    {"inside, aligned", 480, 96, 50, 0, 0},
    {"inside, unaligned", 480, 13, 77, 0, 0},
    {"hot spot in the middle", 480, 300, 200, 7, 9},
    {"top-left corner", 480, 0, 0, 0, 0},
    {"left edge, columns 0-4 off", 480, 3, 20, 8, 0},
    {"left edge, whole byte off", 480, 2, 20, 13, 0},
    {"top edge, rows 0-5 off", 480, 100, 4, 0, 10},
    {"right edge, last column at 639", 480, 624, 30, 0, 0},
    {"right edge, last column at 640", 480, 625, 30, 0, 0},
    {"right edge, unaligned", 480, 630, 30, 0, 0},
    {"right edge, one column left", 480, 639, 30, 0, 0},
    {"bottom edge, 480 lines", 480, 300, 470, 0, 0},
    {"bottom row, 480 lines", 480, 301, 479, 0, 0},
    {"bottom edge, 350 lines", 350, 200, 340, 0, 0},
    {"bottom row, 350 lines", 350, 205, 349, 0, 0},
    {"bottom edge, 200 lines", 200, 200, 195, 0, 0},
    {"bottom row, 200 lines", 200, 203, 199, 0, 0},
    {"bottom-right corner", 480, 637, 475, 0, 0},
    {"bottom-left corner, 200 lines", 200, 2, 197, 5, 0},
    {"only the last image pixel", 480, 0, 0, 15, 15},
    {"off the screen", 480, 700, 500, 0, 0},
};

class PointerImageTest : public PointerTest, public ::testing::WithParamInterface<Placement> {
protected:
    // Lays out the 16 AND words and then the 16 XOR words, low byte first, 64 bytes in all. Their
    // address goes in ES:DX and the hot spot in BX and CX, so the shape takes the same way in as a
    // client's.
    void SetShape(const Mask& andMask, const Mask& xorMask, int hotX, int hotY) {
        std::vector<std::uint8_t> bytes;
        for (const Mask* m : {&andMask, &xorMask})
            for (std::uint16_t w : *m) {
                bytes.push_back(static_cast<std::uint8_t>(w));
                bytes.push_back(static_cast<std::uint8_t>(w >> 8));
            }
        FarPtr shape = arena->Put(bytes);
        Registers r;
        r.es = shape.segment;
        r.dx = shape.offset;
        r.bx = static_cast<std::uint16_t>(hotX);
        r.cx = static_cast<std::uint16_t>(hotY);
        Call(Function::SetPointerShape, r);
    }

    // Shows the pointer at the placement and hides it again, checking the
    // screen while it is shown and afterwards.
    void ShowAndHide(const Placement& p, const Mask& andMask, const Mask& xorMask) {
        Screen(p.lines);
        SetShape(andMask, xorMask, p.hotX, p.hotY);
        const std::vector<std::uint32_t> before = Planes();
        mouse->x = static_cast<std::uint16_t>(p.x);
        mouse->y = static_cast<std::uint16_t>(p.y);
        Call(Function::ShowPointer);
        ASSERT_EQ(Input().pointerCounter, 1);
        EXPECT_TRUE(Planes() ==
                    Expected(before, p.lines, p.x - p.hotX, p.y - p.hotY, andMask, xorMask))
            << "image wrong or bytes beside it touched";
        // The map mask chooses the planes that a write reaches. One left over from the pointer
        // would spoil the drawing that follows, so the show and the hide are both checked.
        EXPECT_EQ(vga().MapMask(), State().contextBlock.run.drawColour & 0x0F);
        Call(Function::HidePointer);
        EXPECT_TRUE(Planes() == before) << "background not restored";
        EXPECT_EQ(vga().MapMask(), State().contextBlock.run.drawColour & 0x0F);
    }
};

// No pixel of the arrow has both mask bits set, so this run never inverts the screen; the mixed
// masks cover that.
TEST_P(PointerImageTest, ArrowIsDrawnClippedAndErasedExactly) {
    ShowAndHide(GetParam(), Arrow, ArrowXor);
}

// In row 0 the first four columns have AND 1100 and XOR 1010: inverted, transparent, white and
// black in turn.
TEST_P(PointerImageTest, EveryMaskCombinationIsDrawnClippedAndErasedExactly) {
    ShowAndHide(GetParam(), MixedAnd(), MixedXor());
}

INSTANTIATE_TEST_SUITE_P(Placements, PointerImageTest, ::testing::ValuesIn(Placements));

// Uses the service's default arrow on a screen of one colour, so a row reads as text: 5 is the
// screen, F a white pixel and 0 a black one.
class PointerPictureTest : public PointerTest {
protected:
    // Every pixel colour 5 (planes 0 and 2 set).
    void PlainScreen() {
        Screen(480);
        for (std::uint32_t at = 0; at < Vga::PlaneSize; ++at)
            vga().SetPlaneWord(static_cast<std::uint16_t>(at), 0x00FF00FF);
    }
};

TEST_F(PointerPictureTest, DefaultArrowHasItsTipAtThePosition) {
    PlainScreen();
    mouse->x = 100;
    mouse->y = 50;
    Call(Function::ShowPointer);
    EXPECT_EQ(PixelRow(99, 49, 4), "5555");
    EXPECT_EQ(PixelRow(99, 50, 4), "5FF5");
    EXPECT_EQ(PixelRow(99, 51, 4), "5F0F");
    EXPECT_EQ(PixelRow(99, 60, 14), "5FFFFF00FFFFF5");
    EXPECT_EQ(PixelRow(99, 65, 12), "5555555FFFF5");
}

TEST_F(PointerPictureTest, HotSpotShiftsTheImageAndTheLeftEdgeClipsIt) {
    PlainScreen();
    // Written straight into the state, which leaves the default shape as it is. At x 3 the image
    // now starts at 3 - 8 = -5.
    State().pointer.hotSpotX = 8;
    mouse->x = 3;
    mouse->y = 20;
    Call(Function::ShowPointer);
    // Row 10 of the arrow, XXXXXooXXXXX...., from image column 5 on.
    EXPECT_EQ(PixelRow(0, 30, 12), "00FFFFF55555");
    EXPECT_EQ(PixelRow(632, 29, 8), "55555555");  // the row above's last byte untouched
}

TEST_F(PointerPictureTest, MapMaskComesBackAsTheDrawingStateLeftIt) {
    PlainScreen();
    Context().SetPlaneMask(0x0B);
    // The two masks combine by AND: 1011 and 1110 share 1010, the 0Ah expected after the show and
    // again after the hide.
    State().contextBlock.run.planeEnableMask = 0x0E;
    mouse->x = 10;
    mouse->y = 10;
    Call(Function::ShowPointer);
    EXPECT_EQ(vga().MapMask(), 0x0A);
    // Read Map Select picks the plane that processor reads come from in read mode 0, so it has to
    // be back at 0 for later readers.
    EXPECT_EQ(vga().Gc(GcRegister::ReadMapSelect), 0);
    Call(Function::HidePointer);
    EXPECT_EQ(vga().MapMask(), 0x0A);
}

}  // namespace
}  // namespace velmor::test
