/*
 * Checks the ellipse operations against the steps that the service itself records. A recording
 * call draws the shape and also writes its steps as pairs of distance from the centre and line.
 * Helpers turn those pairs into the pixels that an outline or a fill should touch, and the tests
 * compare them with the pixels that differ from a uniform background. A few shapes have fixed
 * expected steps, which ties the recordings to known values. Colour, radii and brush are service
 * state, so the tests set them before drawing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "PixelFixture.h"

namespace velmor::test {
namespace {

using Records = std::vector<std::pair<int, int>>;

class EllipsesTest : public PixelTest {
protected:
    // The largest outline drawn from here, radii 200 and 150, covers x 120 to 520 and y 50 to 350.
    static constexpr int Cx = 320, Cy = 200;

    Registers Ellipse(std::uint8_t al, int a, int b) {
        Registers regs;
        regs.SetAL(al);
        regs.bx = Cx;
        regs.cx = Cy;
        regs.si = static_cast<std::uint16_t>(a);
        regs.di = static_cast<std::uint16_t>(b);
        return regs;
    }
    // Operation `op` recorded; the records as (x, line index).
    Records Recorded(std::uint8_t op, int a, int b) {
        // A record is two words, so 4 bytes. Each step moves in x, in y or in both, which gives at
        // most a + b + 1 records, and the buffer has room for one more.
        FarPtr buffer = arena->Alloc(4 * (a + b + 2));
        // Bit 7 of AL asks for the records, ES:DX says where they go, and AX returns their number.
        Registers regs = Ellipse(op | 0x80, a, b);
        regs.es = buffer.segment;
        regs.dx = buffer.offset;
        Registers out = Call(Function::DrawEllipse, regs);
        Records records;
        for (int i = 0; i < out.ax; ++i)
            records.push_back({memory().Read16(buffer.Advanced(4 * i)),
                               memory().Read16(buffer.Advanced(4 * i + 2))});
        return records;
    }
    // What the point plot touches for these records.
    static PixelSet Outline(const Records& records) {
        PixelSet set;
        for (auto [x, y] : records)
            for (int sx : {-1, 1})
                for (int sy : {-1, 1}) set.insert({Cx + sx * x, Cy + sy * y});
        return set;
    }
    // One span per line, at the line's first (widest) step.
    static PixelSet Filled(const Records& records) {
        std::map<int, int> widest;
        for (auto [x, y] : records) widest.emplace(y, x);
        PixelSet set;
        for (auto [y, x] : widest)
            for (int i = -x; i <= x; ++i)
                set.insert({Cx + i, Cy - y}), set.insert({Cx + i, Cy + y});
        return set;
    }
};

TEST_F(EllipsesTest, RecordsOfTheDocumentedShapes) {
    EXPECT_EQ(Recorded(0, 5, 5),
              (Records{{5, 0}, {5, 1}, {5, 2}, {4, 3}, {3, 4}, {2, 5}, {1, 5}, {0, 5}}));
    EXPECT_EQ(Recorded(0, 3, 1), (Records{{3, 0}, {2, 1}, {1, 1}, {0, 1}}));
    // A very narrow ellipse stops short of its vertical radius.
    Records narrow = Recorded(0, 1, 8);
    ASSERT_FALSE(narrow.empty());
    EXPECT_EQ(narrow.back(), std::make_pair(0, 7));
}

TEST_F(EllipsesTest, OutlinePlotsTheFourPositionsOfEveryStep) {
    UseColour(3);
    for (auto [a, b] : {std::pair{3, 1}, {5, 5}, {1, 8}, {40, 13}, {7, 90}, {200, 150}}) {
        Fill(0xFFFFFFFF);
        Records records = Recorded(0, a, b);
        EXPECT_EQ(PixelsNot(15), Outline(records)) << "a " << a << " b " << b;
        EXPECT_EQ(Pixel(Cx + a, Cy), 3);
    }
    Fill(0xFFFFFFFF);
    // The four steps give 2 + 4 + 4 + 2 = 12 pixels, since the first and last lie on an axis.
    Call(Function::DrawEllipse, Ellipse(0, 3, 1));
    EXPECT_EQ(PixelsNot(15), (PixelSet{{317, 200},
                                       {323, 200},
                                       {318, 199},
                                       {322, 199},
                                       {319, 199},
                                       {321, 199},
                                       {320, 199},
                                       {318, 201},
                                       {322, 201},
                                       {319, 201},
                                       {321, 201},
                                       {320, 201}}));
}

TEST_F(EllipsesTest, XorOutlineXorsEveryOutlinePixelOnceAndTwiceRestores) {
    UseColour(3);
    for (auto [a, b] : {std::pair{3, 1}, {5, 5}, {1, 8}, {40, 13}, {7, 90}}) {
        Fill(0xFFFFFFFF);
        Records records = Recorded(1, a, b);
        EXPECT_EQ(PixelsNot(15), Outline(records)) << "a " << a << " b " << b;
        // Colour 3 is stored as 0Ch, and background 15 ^ 0Ch = 3. A pixel passed twice, as the
        // mirrored ones on an axis could be, would be back at 15 and missing from the set.
        for (auto [x, y] : PixelsNot(15)) ASSERT_EQ(Pixel(x, y), 3) << x << "," << y;
    }
    FillRandom(5);
    auto before = Planes();
    for (std::uint8_t op : {1, 4}) {
        Call(Function::DrawEllipse, Ellipse(op, 60, 25));
        EXPECT_NE(Planes(), before);
        Call(Function::DrawEllipse, Ellipse(op, 60, 25));
        EXPECT_EQ(Planes(), before) << "operation " << int(op);
    }
    // The XOR state must not outlast the call, or later drawing would be XORed as well.
    EXPECT_EQ(State().shape.xorDrawing, 0);
    EXPECT_EQ(State().contextBlock.run.drawColour, 3 ^ 0x0F);
}

TEST_F(EllipsesTest, FilledOperationsFillEachLineOnce) {
    struct Case {
        std::uint8_t op;
        int colour;
    };
    UseColour(6);
    // Operation 2 fills with 0 and operation 3 with 15, whatever the drawing colour. Operation 3
    // therefore needs a background of 0 to be visible. Operation 4 XORs: 15 ^ 9 = 6, the same as
    // the plain fill of operation 5 on this background.
    for (Case c : {Case{2, 0}, Case{3, 15}, Case{4, 6}, Case{5, 6}}) {
        for (auto [a, b] : {std::pair{3, 1}, {5, 5}, {1, 8}, {33, 12}, {9, 70}}) {
            Fill(c.op == 3 ? 0 : 0xFFFFFFFF);
            Records records = Recorded(c.op, a, b);
            int background = c.op == 3 ? 0 : 15;
            EXPECT_EQ(PixelsNot(background), Filled(records))
                << "op " << int(c.op) << " a " << a << " b " << b;
            EXPECT_EQ(Pixel(Cx, Cy), c.colour) << "op " << int(c.op);
        }
    }
    EXPECT_EQ(State().contextBlock.run.drawColour, 6 ^ 0x0F);
    // Filled over the XOR fill's result is not the original screen.
    Fill(0xFFFFFFFF);
    auto before = Planes();
    Call(Function::DrawEllipse, Ellipse(4, 30, 20));
    Call(Function::DrawEllipse, Ellipse(5, 30, 20));
    EXPECT_NE(Planes(), before);
}

TEST_F(EllipsesTest, RefusedRequestsDrawNothing) {
    auto before = Planes();
    for (auto [al, a, b] :
         {std::tuple{0, 0, 5}, {0, 5, 0}, {7, 5, 5}, {0x87, 5, 5}, {0x7F, 5, 5}}) {
        Call(Function::DrawEllipse, Ellipse(static_cast<std::uint8_t>(al), a, b));
        EXPECT_EQ(Planes(), before) << al << " " << a << " " << b;
    }
    EXPECT_EQ(State().statusCode, 0);
    // A refused request still stores its centre and radii, and it leaves the status at 0.
    EXPECT_EQ(State().shape.shapeCentreX, Cx);
    EXPECT_EQ(State().shape.shapeRadiusY, 5);
}

TEST_F(EllipsesTest, WideEllipseHalvesTheRadius) {
    UseColour(0);
    Registers regs;
    regs.bx = 100;
    regs.cx = 50;
    regs.si = 1;
    Call(Function::DrawWideEllipse, regs);
    EXPECT_EQ(PixelsNot(15), (PixelSet{{99, 50}, {100, 50}, {101, 50}}));
    Fill(0xFFFFFFFF);
    regs.si = 0;
    Call(Function::DrawWideEllipse, regs);
    EXPECT_EQ(PixelsNot(15), (PixelSet{{100, 50}}));
    Fill(0xFFFFFFFF);
    regs.si = 21;
    Call(Function::DrawWideEllipse, regs);
    EXPECT_EQ(Pixel(100, 40), 0);
    EXPECT_EQ(Pixel(100, 39), 15);
    EXPECT_EQ(State().shape.shapeRadiusY, 10);
}

TEST_F(EllipsesTest, BrushStampsThickenInwards) {
    Registers brush;
    // BL is the brush's height in lines and BH its width in pixels. A height of 0 and a width of
    // 24 are both refused, so the brush is still one pixel when it is checked.
    brush.SetBL(0);
    brush.SetBH(5);
    Call(Function::SetBrush, brush);
    brush.SetBL(3);
    brush.SetBH(24);
    Call(Function::SetBrush, brush);
    EXPECT_EQ(State().contextBlock.run.brush.brushHeight, 1);
    EXPECT_EQ(State().contextBlock.run.brush.brushMaskLow, 1u);
    brush.SetBH(5);
    Call(Function::SetBrush, brush);
    EXPECT_EQ(State().contextBlock.run.brush.brushHeight, 3);
    // A width of 5 sets the five lowest bits of one mask and the five highest of the other.
    EXPECT_EQ(State().contextBlock.run.brush.brushMaskLow, 0x1Fu);
    EXPECT_EQ(State().contextBlock.run.brush.brushMaskHigh, 0xF8000000u);

    UseColour(2);
    for (auto [a, b] : {std::pair{40, 25}, {6, 30}, {90, 4}}) {
        Fill(0xFFFFFFFF);
        Records records = Recorded(6, a, b);
        PixelSet expected;
        for (std::size_t n = 0; n < records.size(); ++n) {
            auto [x, y] = records[n];
            // The first step stamps one line, the second two, and from the third on the full
            // three.
            int lines = std::min<int>(3, static_cast<int>(n) + 1);
            for (int i = 0; i < 5; ++i)
                for (int k = 0; k < lines; ++k) {
                    // Each stamp grows from the outline towards the centre: 5 pixels inwards along
                    // x, downwards in the upper half and upwards in the lower.
                    expected.insert({Cx + x - i, Cy - y + k});
                    expected.insert({Cx + x - i, Cy + y - k});
                    expected.insert({Cx - x + i, Cy - y + k});
                    expected.insert({Cx - x + i, Cy + y - k});
                }
        }
        EXPECT_EQ(PixelsNot(15), expected) << "a " << a << " b " << b;
    }
}

TEST_F(EllipsesTest, EllipsesLeavingTheScreenWrapWithinThePlane) {
    // Centre near the top left: the positions move on into the bytes before
    // the line and the plane's end; nothing breaks and the visible part is drawn.
    Registers regs;
    regs.SetAL(5);
    regs.bx = 10;
    regs.cx = 5;
    regs.si = 30;
    regs.di = 20;
    Call(Function::DrawEllipse, regs);
    EXPECT_EQ(Pixel(10, 5), 0);
    regs.SetAL(0);
    regs.si = 0xFFFF;
    regs.di = 0xFFFF;
    Call(Function::DrawEllipse, regs);  // huge radii: the walk is bounded
    EXPECT_EQ(State().shape.xorDrawing, 0);
}

}  // namespace
}  // namespace velmor::test
