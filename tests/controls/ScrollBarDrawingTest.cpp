// What the bars put on the screen: which SystemFont glyph each cell shows, in
// which colour, and what the drawing leaves behind in the state.

#include <string>

#include "ScrollBarTest.h"
#include "controls/ScrollBars.h"

namespace velmor::test {
namespace {

constexpr std::uint8_t Blue = 1;
constexpr std::uint8_t Red = 4;

class ScrollBarDrawingTest : public ScrollBarTest {
protected:
    void SetUp() override {
        OpenGraphicsScreen();
        FillScreen(15);
        SetBarColours(State(), Blue, Red);
    }
};

TEST_F(ScrollBarDrawingTest, VerticalBarWithArrows) {
    const FarPtr clientFont{0x0100, 0x6000};
    State().contextBlock.run.fontSlots[0] = clientFont;
    State().textAttribute = 0x25;
    Call(Function::InitVerticalScrollBar, BarRegs(1, 70, 2, 12, 6));

    EXPECT_EQ(PairDifference(2, 70, 0xFC, Blue), "");   // up arrow
    EXPECT_EQ(PairDifference(12, 70, 0xFA, Blue), "");  // down arrow
    EXPECT_EQ(PairDifference(3, 70, 0xC4, Red), "");    // the thumb on the first row
    for (int row = 4; row <= 10; ++row) EXPECT_EQ(PairDifference(row, 70, 0xC8, Blue), "") << row;
    EXPECT_EQ(PairDifference(11, 70, 0xCA, Blue), "");
    // The separator on the scan line above the up arrow, 16 pixels.
    EXPECT_EQ(PixelRow(558, 15, 20), "FF" + std::string(16, '1') + "FF");
    EXPECT_EQ(PixelRow(560, 14, 16), std::string(16, 'F'));

    EXPECT_EQ(State().contextBlock.run.fontSlots[0], clientFont);
    EXPECT_EQ(State().textAttribute, 0);
    EXPECT_EQ(State().fillBytes[0], 0xFF);
    EXPECT_EQ(State().fillBytes[1], 0xFF);
    EXPECT_EQ(vga().MapMask(), State().contextBlock.run.drawColour & 0x0F);
    EXPECT_EQ(State().mapMaskShadow, State().contextBlock.run.drawColour);
}

TEST_F(ScrollBarDrawingTest, VerticalThumbMovesOverTheTrack) {
    Call(Function::InitVerticalScrollBar, BarRegs(1, 70, 2, 12, 6));
    Call(Function::SetVerticalThumb, Position(2));
    EXPECT_EQ(PairDifference(3, 70, 0xC8, Blue), "");  // track back under the old cell
    EXPECT_EQ(PairDifference(4, 70, 0xC8, Blue), "");
    EXPECT_EQ(PairDifference(5, 70, 0xC4, Red), "");
    Call(Function::SetVerticalThumb, Position(6));
    EXPECT_EQ(PairDifference(11, 70, 0xC4, Red), "");
    Call(Function::MoveVerticalThumbUp, Units(1));
    EXPECT_EQ(PairDifference(11, 70, 0xCA, Blue), "");  // the last row's own pair
    EXPECT_EQ(PairDifference(10, 70, 0xC4, Red), "");
}

TEST_F(ScrollBarDrawingTest, DisabledVerticalBarHasNoThumb) {
    FillScreen(9);
    Call(Function::InitVerticalScrollBar, BarRegs(0, 2, 20, 25, 1));
    // The track is cleared first, so its planes outside the colour are white.
    EXPECT_EQ(PairDifference(20, 2, 0xCC, Blue), "");
    for (int row = 21; row <= 24; ++row) EXPECT_EQ(PairDifference(row, 2, 0xCE, Blue), "") << row;
    EXPECT_EQ(PairDifference(25, 2, 0xD0, Blue), "");
    EXPECT_EQ(PixelRow(16, 159, 16), std::string(16, '1'));

    Call(Function::InitVerticalScrollBar,
         BarRegs(0, 6, 30, 30, 0));  // one row: only its first piece
    EXPECT_EQ(PairDifference(30, 6, 0xCC, Blue), "");
}

struct TrackCase {
    std::uint8_t lastColumn;  // CL of InitHorizontalScrollBar from column 10
    std::uint8_t endColumn;   // where the track's end piece lies
    bool single;              // D7h alone, or D6h D7h
};

class HorizontalTrackTest : public ScrollBarDrawingTest,
                            public ::testing::WithParamInterface<TrackCase> {};

TEST_P(HorizontalTrackTest, EndsByTheParityOfItsLength) {
    const TrackCase& c = GetParam();
    Call(Function::InitHorizontalScrollBar, BarRegs(0, 40, 10, c.lastColumn, 50));
    EXPECT_EQ(PairDifference(40, 10, 0xC4, Red), "");  // the thumb over D2h D3h
    for (int column = 12; column + 1 < c.endColumn; column += 2)
        EXPECT_EQ(PairDifference(40, column, 0xD3, Blue), "") << column;
    if (c.single) {
        EXPECT_EQ(CellDifference(40, c.endColumn, 0xD7, Blue), "");
    } else {
        EXPECT_EQ(PairDifference(40, c.endColumn, 0xD6, Blue), "");
    }
    EXPECT_EQ(PixelRow(8 * (c.lastColumn + 1), 320, 8), std::string(8, 'F'));

    // One column on: D2h D3h come back at the first column.
    Call(Function::MoveHorizontalThumbRight,
         Units(static_cast<std::uint16_t>(Bars().hBarUnitsPerStep + 1)));
    ASSERT_EQ(Bars().hBarThumb, 11);
    EXPECT_EQ(CellDifference(40, 10, 0xD2, Blue), "");
    EXPECT_EQ(PairDifference(40, 11, 0xC4, Red), "");
}

INSTANTIATE_TEST_SUITE_P(Tracks, HorizontalTrackTest,
                         ::testing::Values(TrackCase{14, 14, true},    // track 10 to 14
                                           TrackCase{15, 14, false},   // track 10 to 15
                                           TrackCase{21, 20, false},   // track 10 to 21
                                           TrackCase{12, 12, true}));  // track 10 to 12

TEST_F(ScrollBarDrawingTest, HorizontalThumbLeavesTheRightPairAtTheEnds) {
    Call(Function::InitHorizontalScrollBar, BarRegs(0, 40, 10, 20, 1001));
    Call(Function::SetHorizontalThumb, Position(1001));
    EXPECT_EQ(PairDifference(40, 19, 0xC4, Red), "");
    Call(Function::MoveHorizontalThumbLeft,
         Units(1));  // D6h D7h back at the last column, the thumb over D6h
    EXPECT_EQ(CellDifference(40, 20, 0xD7, Blue), "");
    EXPECT_EQ(PairDifference(40, 18, 0xC4, Red), "");
    Call(Function::MoveHorizontalThumbLeft,
         Units(111));  // D3h D4h back at column 18, the thumb over D3h
    EXPECT_EQ(CellDifference(40, 19, 0xD4, Blue), "");
    EXPECT_EQ(PairDifference(40, 17, 0xC4, Red), "");
}

TEST_F(ScrollBarDrawingTest, HorizontalEndPieces) {
    FillScreen(9);
    Call(Function::InitHorizontalScrollBar, BarRegs(1, 40, 5, 30, 1001));
    // The end pieces are drawn over what lies there; the track is cleared.
    EXPECT_EQ(PairDifference(40, 5, 0xF6, Blue, 9), "");
    EXPECT_EQ(PairDifference(40, 29, 0xF8, Blue, 9), "");
    EXPECT_EQ(PairDifference(40, 7, 0xC4, Red), "");
    EXPECT_EQ(PairDifference(40, 9, 0xD3, Blue), "");
    EXPECT_EQ(PairDifference(40, 27, 0xD6, Blue), "");
}

TEST_F(ScrollBarDrawingTest, DisabledHorizontalBarIsDrawnWithoutClearing) {
    FillScreen(9);
    Call(Function::InitHorizontalScrollBar, BarRegs(0, 40, 10, 16, 1));
    EXPECT_EQ(CellDifference(40, 10, 0xC4, Blue, 9), "");
    for (int column = 11; column <= 15; ++column)
        EXPECT_EQ(CellDifference(40, column, 0xD5, Blue, 9), "") << column;
    EXPECT_EQ(CellDifference(40, 16, 0xC5, Blue, 9), "");
    EXPECT_EQ(PixelRow(17 * 8, 320, 8), std::string(8, '9'));

    // Drawn whole again (as the list box does), the track is cleared first.
    DrawScrollBar(Context(), ScrollBar::Horizontal);
    EXPECT_EQ(CellDifference(40, 13, 0xD5, Blue), "");
}

TEST_F(ScrollBarDrawingTest, ElementColoursOffDrawInTheMapMaskInForce) {
    State().contextBlock.run.drawColour = 2 ^ 0x0F;
    Context().RestoreDrawColour();
    Call(Function::ElementColoursOff);
    Call(Function::InitVerticalScrollBar, BarRegs(1, 70, 2, 12, 6));
    EXPECT_EQ(PairDifference(2, 70, 0xFC, 2), "");
    EXPECT_EQ(PairDifference(3, 70, 0xC4, 2), "");
    EXPECT_EQ(PairDifference(4, 70, 0xC8, 2), "");
}

// In inverse Polarity the cells clear to black, the glyphs are drawn as
// stored, and the separator is set in every plane; the arrows drawn after it
// keep the bar's colour.
TEST_F(ScrollBarDrawingTest, InversePolarity) {
    FillScreen(0);
    State().contextBlock.run.normalPolarity = 0;
    inverse = true;
    Call(Function::InitVerticalScrollBar, BarRegs(1, 70, 2, 12, 6));
    EXPECT_EQ(PixelRow(560, 15, 16), std::string(16, 'F'));
    EXPECT_EQ(PairDifference(2, 70, 0xFC, Blue, 0), "");
    EXPECT_EQ(PairDifference(3, 70, 0xC4, Red, 0), "");
    EXPECT_EQ(PairDifference(4, 70, 0xC8, Blue, 0), "");
}

}  // namespace
}  // namespace velmor::test
