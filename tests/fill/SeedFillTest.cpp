// Solid seed fills: the boundary and paper rules, the clip window, the calls
// that do nothing, and the limits that stop a fill.

#include <gtest/gtest.h>

#include "SeedFillScreen.h"
#include "fill/SeedFill.h"
#include "graphics/DrawingState.h"

namespace velmor::test {
namespace {

class SeedFillTest : public SeedFillScreen {};

// A box outline in the fill colour with byte-unaligned edges, and inside it
// pixels of other colours, a black block and a smaller outline of colour 9.
Picture BoxWithClutter(std::uint8_t outline) {
    Picture p;
    p.Outline(37, 23, 301, 170, outline);
    p.Rect(60, 40, 69, 49, 0);
    p.Outline(200, 100, 250, 140, 9);
    for (int i = 0; i < 20; ++i) p.At(45 + i * 11, 30 + i * 6) = static_cast<std::uint8_t>(i % 15);
    return p;
}

TEST_F(SeedFillTest, BoundaryRuleFillsEverythingInsideAClosedOutline) {
    Picture before = BoxWithClutter(4);
    Show(before);
    Fill(Function::FillArea, 150, 100);

    Picture expected = before;
    expected.Rect(38, 24, 300, 169, 4);
    EXPECT_EQ(Differences(expected), "");
    EXPECT_EQ(Beeps(), 0u);
}

TEST_F(SeedFillTest, PaperRuleFillsOnlyPaperAndStopsAtAnyOtherColour) {
    struct Case {
        bool normal;
        std::uint8_t paper;
    };
    for (Case c : {Case{true, 15}, Case{false, 0}}) {
        SCOPED_TRACE(c.normal ? "normal Polarity" : "inverse Polarity");
        SetPolarity(Context(), c.normal);
        Picture before(c.paper);
        before.Outline(37, 23, 301, 170, 2);
        before.Rect(60, 40, 69, 49, 5);
        before.At(100, 100) = static_cast<std::uint8_t>(c.paper ^ 0x0F);
        before.At(101, 101) = 7;
        Show(before);
        Fill(Function::FillPaperArea, 150, 60);

        Picture expected = before;
        for (int y = 24; y <= 169; ++y)
            for (int x = 38; x <= 300; ++x)
                if (before.At(x, y) == c.paper) expected.At(x, y) = 4;
        EXPECT_EQ(Differences(expected), "");
        EXPECT_EQ(Beeps(), 0u);
    }
}

TEST_F(SeedFillTest, BoundaryRuleCrossesOutlinesOfOtherColours) {
    Picture before(15);
    before.Outline(37, 23, 301, 170, 2);
    before.Rect(60, 40, 69, 49, 5);
    Show(before);
    Fill(Function::FillArea, 150, 60);
    EXPECT_EQ(Differences(Picture(4)), "");
    EXPECT_EQ(Beeps(), 0u);
}

TEST_F(SeedFillTest, AreaTouchingTheClipWindowIsFilledUpToItsEdges) {
    SetClip(50, 40, 403, 300);
    Fill(Function::FillArea, 100, 100);
    Picture expected;
    expected.Rect(50, 40, 403, 300, 4);
    EXPECT_EQ(Differences(expected), "");
}

TEST_F(SeedFillTest, SeedOnOrOutsideTheClipEdgeDoesNothing) {
    SetClip(50, 40, 403, 300);
    struct Case {
        int x, y;
    };
    for (Function function : {Function::FillArea, Function::FillPaperArea,
                              Function::PatternFillArea, Function::PatternFillPaperArea}) {
        for (Case c : {Case{50, 100}, Case{403, 100}, Case{100, 40}, Case{100, 300}, Case{10, 100},
                       Case{100, 400}}) {
            SCOPED_TRACE(Machine::Hex(Number(function)) + " at " + std::to_string(c.x) + "," +
                         std::to_string(c.y));
            Fill(function, c.x, c.y, arena->Put({0xFF, 0, 0, 0, 0, 0, 0, 0}));
            EXPECT_EQ(Differences(Picture{}), "");
        }
    }
    EXPECT_EQ(Beeps(), 0u);
}

TEST_F(SeedFillTest, FillInThePaperColourDoesNothing) {
    struct Case {
        bool normal;
        std::uint8_t colour;
    };
    FarPtr pattern = arena->Put({0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55});
    auto blocks = machine->dos().arena().Blocks();
    for (Case c : {Case{true, 15}, Case{false, 0}}) {
        SetPolarity(Context(), c.normal);
        SetColour(c.colour);
        Picture before(c.colour ^ 0x0F);
        before.Outline(37, 23, 301, 170, c.colour);
        Show(before);
        for (Function function : {Function::FillArea, Function::FillPaperArea,
                                  Function::PatternFillArea, Function::PatternFillPaperArea}) {
            SCOPED_TRACE(Machine::Hex(Number(function)) + (c.normal ? " normal" : " inverse"));
            Fill(function, 150, 100, pattern);
            EXPECT_EQ(Differences(before), "");
        }
    }
    EXPECT_EQ(Beeps(), 0u);
    EXPECT_EQ(machine->dos().arena().Blocks(), blocks);
}

TEST_F(SeedFillTest, DrawingColourAboveFifteenIsTakenByItsLowFourBits) {
    // Client colour 1Fh is white: on white paper the fill refuses to start
    // instead of filling white with white until its limits stop it.
    State().contextBlock.run.drawColour = 0x1F ^ 0x0F;
    Fill(Function::FillPaperArea, 150, 100);
    Fill(Function::FillArea, 150, 100);
    EXPECT_EQ(Differences(Picture{}), "");
    EXPECT_EQ(Beeps(), 0u);
}

TEST_F(SeedFillTest, VisiblePointerIsTakenOffTheScreenForTheFill) {
    Picture before;
    before.Outline(200, 150, 450, 330, 4);
    Show(before);
    Call(Function::ShowPointer);  // the pointer, at the mouse's place in the middle of the box
    ASSERT_EQ(State().pointer.pointerDrawn, 1);
    Fill(Function::FillArea, 250, 200);
    EXPECT_EQ(State().pointer.pointerDrawn, 1);
    Call(Function::HidePointer);
    Picture expected = before;
    expected.Rect(201, 151, 449, 329, 4);
    EXPECT_EQ(Differences(expected), "");
}

// Walls in the fill colour everywhere; open pixels (white) where `open` says.
template <class Open>
Picture Maze(Open open) {
    Picture p(4);
    for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x)
            if (open(x, y)) p.At(x, y) = 15;
    return p;
}

TEST_F(SeedFillTest, TooManySpanAttemptsStopTheFillWithOneBeep) {
    // Row 5 opens on 316 teeth of one pixel, each 465 rows deep: far more
    // spans than one call may try.
    Picture before = Maze([](int x, int y) {
        return (y == 5 && x >= 1 && x <= 638) ||
               (y >= 6 && y <= 470 && x >= 2 && x <= 636 && x % 2 == 0);
    });
    Show(before);
    Fill(Function::FillArea, 100, 5);

    EXPECT_EQ(Beeps(), 1u);
    EXPECT_EQ(State().fill.spanCount, 0xFFFF);
    Picture shown = Shown();
    EXPECT_EQ(shown.At(320, 5), 4);
    for (int y = 6; y <= 470; ++y) ASSERT_EQ(shown.At(2, y), 4) << "first tooth, row " << y;
    EXPECT_EQ(shown.At(100, 300), 15);
    EXPECT_EQ(shown.At(636, 470), 15);
}

TEST_F(SeedFillTest, NeighbourScanStopsAfterFourHundredIterations) {
    // Row 10 over one-pixel teeth at x = 1, 4, 7, ... in row 11: the scan of
    // row 11 takes two iterations a tooth (a wall, then the tooth), so the
    // tooth at 598 is its 400th iteration and the one at 601 would be its 402nd.
    Picture before = Maze([](int x, int y) { return y == 10 || (y == 11 && x % 3 == 1); });
    Show(before);
    Fill(Function::FillArea, 100, 10);

    EXPECT_EQ(Beeps(), 1u);
    EXPECT_LT(State().fill.spanCount, 0xFFFF);
    Picture shown = Shown();
    EXPECT_EQ(shown.At(639, 10), 4);
    EXPECT_EQ(shown.At(1, 11), 4);
    EXPECT_EQ(shown.At(598, 11), 4);
    EXPECT_EQ(shown.At(601, 11), 15);
}

TEST_F(SeedFillTest, DeepSerpentineStopsAtTheDepthLimitWithOneBeep) {
    // One-pixel corridors at x = 2, 4, 6, ..., rows 1 to 478, joined
    // alternately at the bottom and at the top: each row of each corridor is
    // one more nested fill.
    Picture before = Maze([](int x, int y) {
        if (x < 2 || x > 636 || y < 1 || y > 478) return false;
        if (x % 2 == 0) return true;
        int corridor = (x - 2) / 2;
        return y == (corridor % 2 == 0 ? 478 : 1);
    });
    Show(before);
    Fill(Function::FillArea, 2, 240);

    EXPECT_EQ(Beeps(), 1u);
    EXPECT_LT(State().fill.spanCount, 0xFFFF);
    Picture shown = Shown();
    for (int y = 240; y <= 478; ++y) ASSERT_EQ(shown.At(2, y), 4) << "seed corridor, row " << y;
    for (int y = 1; y <= 478; ++y) ASSERT_EQ(shown.At(4, y), 4) << "second corridor, row " << y;
    EXPECT_EQ(shown.At(2, 100), 15);  // the seed's upward scan never came
    EXPECT_EQ(shown.At(40, 240), 15);
}

TEST_F(SeedFillTest, EndStateKeepsTheCompareColourAndRestsTheMapMask) {
    Show(BoxWithClutter(4));
    Fill(Function::FillArea, 150, 100);
    const FillState& fill = State().fill;
    EXPECT_EQ(fill.fillColour, 4);
    EXPECT_EQ(fill.fillInvert, 0xFF);
    EXPECT_EQ(fill.fillCompareColour, 0xFF);
    EXPECT_EQ(fill.fillErrorSignalled, 0);
    EXPECT_EQ(vga().ColourCompare(), 4);
    EXPECT_EQ(vga().MapMask(), State().contextBlock.run.drawColour & 0x0F);
    EXPECT_EQ(State().mapMaskShadow, State().contextBlock.run.drawColour);
}

}  // namespace
}  // namespace velmor::test
