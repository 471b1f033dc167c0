/*
 * Checks lines and boxes, plain and XOR, by comparing the pixels that changed with sets worked out
 * by hand or by the fixture's LinePixels. Line and Box load the registers, Call draws, and
 * PixelsNot(15) collects what is no longer white. That comparison needs a white screen first,
 * which the fixture's constructor provides and Fill restores between lines. The XOR tests instead
 * compare whole planes, or look for pixels that were toggled twice.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "PixelFixture.h"

namespace velmor::test {
namespace {

class LinesTest : public PixelTest {
protected:
    Registers Line(std::uint16_t x1, std::uint16_t y1, std::uint16_t x2, std::uint16_t y2) {
        Registers regs;
        regs.bx = x1;
        regs.cx = y1;
        regs.si = x2;
        regs.di = y2;
        return regs;
    }
    // The register pairs are swapped against Line: the first corner goes in SI and DI, the second
    // in BX and CX.
    Registers Box(std::uint16_t x1, std::uint16_t y1, std::uint16_t x2, std::uint16_t y2) {
        Registers regs;
        regs.si = x1;
        regs.di = y1;
        regs.bx = x2;
        regs.cx = y2;
        return regs;
    }
};

// Turning the list into a set drops the plotting order, so the tests compare coverage only.
PixelSet Bresenham(int x1, int y1, int x2, int y2) {
    const auto pixels = LinePixels(x1, y1, x2, y2);
    return PixelSet(pixels.begin(), pixels.end());
}

TEST_F(LinesTest, BresenhamStepsTheMinorAxisAtZero) {
    UseColour(0);
    Call(Function::DrawLine, Line(0, 0, 4, 2));
    // Here d starts at 2 * 2 - 4 = 0, so y steps at once, giving (1, 1). Then d is -4, y stays for
    // (2, 1), and d is 0 again, giving (3, 2). A rule that waits for d > 0 would plot (1, 0)
    // instead.
    EXPECT_EQ(PixelsNot(15), (PixelSet{{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}));
    Fill(0xFFFFFFFF);
    Call(Function::DrawLine, Line(10, 10, 12, 14));
    EXPECT_EQ(PixelsNot(15), (PixelSet{{10, 10}, {11, 11}, {11, 12}, {12, 13}, {12, 14}}));
}

TEST_F(LinesTest, RandomLinesFollowTheRuleInEveryDirection) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> xs(0, 639), ys(0, 479);
    UseColour(9);
    for (int i = 0; i < 40; ++i) {
        int x1 = xs(random), y1 = ys(random), x2 = xs(random), y2 = ys(random);
        if (i % 4 == 0) y2 = std::min(479, y1 + 3);  // shallow lines share bytes
        // Straight lines and single points are left to the tests below. The shallow case can
        // become horizontal too: y1 = 479 is clamped to y2 = 479.
        if (x1 == x2 || y1 == y2) continue;
        Fill(0xFFFFFFFF);
        Call(Function::DrawLine,
             Line(static_cast<std::uint16_t>(x1), static_cast<std::uint16_t>(y1),
                  static_cast<std::uint16_t>(x2), static_cast<std::uint16_t>(y2)));
        ASSERT_EQ(PixelsNot(15), Bresenham(x1, y1, x2, y2))
            << "(" << x1 << "," << y1 << ")-(" << x2 << "," << y2 << ")";
        // The set comparison only says that pixels are not white; this checks the colour itself,
        // at the start point.
        ASSERT_EQ(Pixel(x1, y1), 9);
    }
}

TEST_F(LinesTest, EqualEndsDrawOnePixelAndStraightLinesIncludeBothEnds) {
    UseColour(2);
    Call(Function::DrawLine, Line(100, 50, 100, 50));
    EXPECT_EQ(PixelsNot(15), (PixelSet{{100, 50}}));
    Call(Function::DrawLine, Line(20, 60, 13, 60));
    EXPECT_EQ(PixelRow(12, 60, 10), "F22222222F");
    Call(Function::DrawLine, Line(5, 70, 5, 73));
    for (int y = 69; y <= 74; ++y) EXPECT_EQ(Pixel(5, y), y >= 70 && y <= 73 ? 2 : 15) << y;
}

TEST_F(LinesTest, InversePolarityColours) {
    UseColour(2);
    InversePolarity();
    Fill(0);
    Call(Function::DrawLine, Line(0, 0, 4, 2));
    // The two lines differ under inverse polarity: the sloped one comes out white, the horizontal
    // one in 2 XOR 0Fh = 13. The screen is black beforehand because white pixels would not show on
    // white.
    EXPECT_EQ(Pixel(2, 1), 15);
    Call(Function::DrawLine, Line(0, 10, 7, 10));
    EXPECT_EQ(PixelRow(0, 10, 8), "DDDDDDDD");  // the stored colour 2 XOR 0Fh
}

TEST_F(LinesTest, XorFormsDrawnTwiceLeaveTheScreenUnchanged) {
    FillRandom(3);
    UseColour(5);
    auto before = Planes();
    struct Form {
        Function function;
        Registers regs;
    };
    Registers horizontal;
    horizontal.bx = 300;
    horizontal.si = 17;
    horizontal.di = 33;
    Registers vertical;
    vertical.si = 99;
    vertical.cx = 400;
    vertical.di = 2;
    // The forms cover steep, shallow and vertical lines and a box given from either corner. The
    // random background makes a pixel that is overwritten rather than XORed fail to come back.
    for (const Form& form :
         {Form{Function::XorLine, Line(3, 5, 600, 77)},
          Form{Function::XorLine, Line(50, 400, 52, 3)}, Form{Function::XorLine, Line(7, 9, 7, 90)},
          Form{Function::XorBox, Box(10, 20, 300, 200)},
          Form{Function::XorBox, Box(300, 200, 10, 20)},
          Form{Function::XorHorizontalLine, horizontal},
          Form{Function::XorVerticalLine, vertical}}) {
        Call(form.function, form.regs);
        // Without this check a function that draws nothing would pass the restore test below.
        EXPECT_NE(Planes(), before) << "function " << int(form.function);
        Call(form.function, form.regs);
        EXPECT_EQ(Planes(), before) << "function " << int(form.function);
        EXPECT_EQ(State().shape.xorDrawing, 0);
    }
}

TEST_F(LinesTest, XorBoxXorsEveryOutlinePixelOnce) {
    UseColour(1);  // on white, XOR with 1 XOR 0Fh leaves colour 1
    Call(Function::XorBox, Box(10, 20, 15, 23));
    // The corners are inserted by both loops, but the set keeps one of each: 2 * 6 + 2 * 4 - 4 =
    // 16 pixels. On the screen a corner XORed twice would turn white again and be missing from
    // PixelsNot(15).
    PixelSet outline;
    for (int x = 10; x <= 15; ++x) outline.insert({x, 20}), outline.insert({x, 23});
    for (int y = 20; y <= 23; ++y) outline.insert({10, y}), outline.insert({15, y});
    EXPECT_EQ(PixelsNot(15), outline);
    for (auto [x, y] : outline) EXPECT_EQ(Pixel(x, y), 1) << x << "," << y;
}

TEST_F(LinesTest, DrawBoxOutlinesThroughBothCorners) {
    UseColour(4);
    Call(Function::DrawBox, Box(30, 8, 20, 3));
    EXPECT_EQ(PixelRow(19, 3, 13), "F44444444444F");
    EXPECT_EQ(PixelRow(19, 5, 13), "F4FFFFFFFFF4F");
    EXPECT_EQ(PixelRow(19, 8, 13), "F44444444444F");
    // Columns 20-30 make 11 pixels for the top and bottom; rows 4-7 make 4 for each side, 30 in
    // all. The count catches stray pixels in rows that are not compared above.
    EXPECT_EQ(PixelsNot(15).size(), 2u * 11 + 2u * 4);
}

}  // namespace
}  // namespace velmor::test
