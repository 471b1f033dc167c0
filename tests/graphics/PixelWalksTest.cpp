// Lines and point-plotted outlines write the pixels that share a byte in one
// write. These tests hold them to the plain rule, one read and write per pixel
// in the documented order, on a second adapter: the same planes and the same
// latches, under every function select, for lines of every slope and
// direction and for outlines, also where they leave the screen and their
// addresses wrap.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "PixelFixture.h"

namespace velmor::test {
namespace {

struct Point {
    int x, y;
};

// The byte and the bit of pixel (x, y) on the 80-byte lines, wrapping within
// the plane; a column left of 0 lies in the bytes before the line.
std::uint16_t AddressOf(Point p) {
    return static_cast<std::uint16_t>(p.y * Vga::BytesPerLine + (p.x >> 3));
}
std::uint8_t BitOf(Point p) {
    return static_cast<std::uint8_t>(0x80 >> (p.x & 7));
}

class PixelWalksTest : public PixelTest {
protected:
    PixelWalksTest() { checkRest = false; }  // the function select is the test's

    // The screen in random colours, the function select and the client colour.
    void Prepare(unsigned seed, std::uint8_t function, std::uint8_t colour) {
        FillRandom(seed);
        UseColour(colour);
        vga().SetGc(GcRegister::DataRotate, function);
        reference.SetMode(0x12);
        for (std::uint32_t at = 0; at < Vga::PlaneSize; ++at)
            reference.SetPlaneWord(static_cast<std::uint16_t>(at),
                                   vga().PlaneWord(static_cast<std::uint16_t>(at)));
        reference.SetGc(GcRegister::Mode, 2);
        reference.SetGc(GcRegister::DataRotate, function);
    }
    // One pixel as the rule writes it: its bit mask, a read, the colour.
    void Plot(Point p, std::uint8_t colour) {
        reference.SetGc(GcRegister::BitMask, BitOf(p));
        reference.Read(AddressOf(p));
        reference.Write(AddressOf(p), colour);
    }
    // The planes and the latches as the reference left them.
    ::testing::AssertionResult SameAsReference() {
        for (std::uint32_t at = 0; at < Vga::PlaneSize; ++at) {
            const auto offset = static_cast<std::uint16_t>(at);
            if (vga().PlaneWord(offset) != reference.PlaneWord(offset))
                return ::testing::AssertionFailure()
                       << "planes differ at " << at << ": " << vga().PlaneWord(offset)
                       << " against " << reference.PlaneWord(offset);
        }
        if (vga().Latches() != reference.Latches())
            return ::testing::AssertionFailure()
                   << "latches " << vga().Latches() << " against " << reference.Latches();
        return ::testing::AssertionSuccess();
    }

    Vga reference;
};

constexpr std::uint8_t Functions[] = {0x00, 0x08, 0x10, 0x18};  // replace, AND, OR, XOR

TEST_F(PixelWalksTest, LinesEqualOneWritePerPixel) {
    struct Line {
        int x1, y1, x2, y2;
    };
    std::vector<Line> lines;
    // Every direction, with slopes from flat to steep on both sides of the
    // run lengths that change how the runs are written (1, 2, 3, 8 and 9 pixels).
    for (auto [dx, dy] : {std::pair{200, 3},
                          {90, 10},
                          {80, 10},
                          {72, 9},
                          {100, 33},
                          {100, 49},
                          {100, 51},
                          {60, 59},
                          {50, 50},
                          {59, 60},
                          {33, 100},
                          {9, 80},
                          {1, 200}})
        for (int sx : {-1, 1})
            for (int sy : {-1, 1}) lines.push_back({300, 240, 300 + sx * dx, 240 + sy * dy});
    // Lines that leave the screen: the addresses wrap within the plane.
    lines.push_back({600, 400, 1500, 900});
    lines.push_back({0, 0, 65535, 3});
    lines.push_back({65535, 900, 65000, 2});
    lines.push_back({7, 818, 9, 822});
    std::mt19937 random(11);
    std::uniform_int_distribution<int> xs(0, 639), ys(0, 479);
    for (int i = 0; i < 30; ++i) lines.push_back({xs(random), ys(random), xs(random), ys(random)});

    unsigned seed = 1;
    for (std::uint8_t function : Functions) {
        for (const Line& l : lines) {
            if (l.x1 == l.x2 || l.y1 == l.y2) continue;  // drawn as one-pixel rectangles
            Prepare(seed++, function, 6);
            Registers regs;
            regs.bx = static_cast<std::uint16_t>(l.x1);
            regs.cx = static_cast<std::uint16_t>(l.y1);
            regs.si = static_cast<std::uint16_t>(l.x2);
            regs.di = static_cast<std::uint16_t>(l.y2);
            Call(Function::DrawLine, regs);
            for (auto [x, y] : LinePixels(l.x1, l.y1, l.x2, l.y2)) Plot({x, y}, 6);
            ASSERT_TRUE(SameAsReference()) << "function " << int(function) << ", (" << l.x1 << ","
                                           << l.y1 << ")-(" << l.x2 << "," << l.y2 << ")";
        }
    }
}

TEST_F(PixelWalksTest, OutlinesEqualOneWritePerPixel) {
    struct Oval {
        int x, y, a, b;
    };
    const Oval ovals[] = {{320, 240, 3, 1},   {320, 240, 5, 5},   {320, 240, 1, 8},
                          {320, 240, 40, 13}, {320, 240, 7, 90},  {320, 240, 200, 150},
                          {320, 240, 300, 9}, {630, 470, 40, 30}, {5, 3, 60, 20}};
    const FarPtr buffer = arena->Alloc(4 * (300 + 150 + 1));
    unsigned seed = 100;
    for (std::uint8_t operation : {0, 1}) {
        for (std::uint8_t function : Functions) {
            // The XOR outline brings its own function select.
            if (operation == 1 && function != 0x00) continue;
            for (const Oval& o : ovals) {
                Prepare(seed++, function, 5);
                Registers regs;
                regs.SetAL(static_cast<std::uint8_t>(operation | 0x80));  // and record the steps
                regs.bx = static_cast<std::uint16_t>(o.x);
                regs.cx = static_cast<std::uint16_t>(o.y);
                regs.si = static_cast<std::uint16_t>(o.a);
                regs.di = static_cast<std::uint16_t>(o.b);
                regs.es = buffer.segment;
                regs.dx = buffer.offset;
                const Registers out = Call(Function::DrawEllipse, regs);
                // Outline: the client colour 5; XOR outline: XOR with the stored colour.
                std::uint8_t colour = 5;
                if (operation == 1) {
                    colour = 5 ^ 0x0F;
                    reference.SetGc(GcRegister::DataRotate, 0x18);
                    Plot({o.x + o.a, o.y}, colour);
                    Plot({o.x - o.a, o.y}, colour);
                }
                Point last{};
                for (int i = 0; i < out.ax; ++i) {
                    const int x = memory().Read16(buffer.Advanced(4 * i));
                    const int line = memory().Read16(buffer.Advanced(4 * i + 2));
                    for (Point p : {Point{o.x + x, o.y - line}, Point{o.x + x, o.y + line},
                                    Point{o.x - x, o.y - line}, Point{o.x - x, o.y + line}})
                        Plot(p, colour);
                    last = {o.x + x, o.y + line};
                }
                if (operation == 1) {
                    Plot({last.x, o.y - (last.y - o.y)}, colour);
                    Plot(last, colour);
                }
                ASSERT_TRUE(SameAsReference())
                    << "operation " << int(operation) << " function " << int(function)
                    << ", ellipse at (" << o.x << "," << o.y << ") radii " << o.a << ", " << o.b;
            }
        }
    }
}

}  // namespace
}  // namespace velmor::test
