// The scroll bar functions through the service interrupt: definitions, moves,
// the saved block as clients hold it, and GetScrollBarState reading it.

#include <array>
#include <cstring>
#include <vector>

#include "ScrollBarTest.h"
#include "support/PlaneReader.h"

namespace velmor::test {
namespace {

class ScrollBarFunctionsTest : public ScrollBarTest {
protected:
    void SetUp() override {
        OpenGraphicsScreen();
        FillScreen(15);
    }
    // Vertical bar with arrows, rows 2 to 12 at column 70; horizontal bar
    // with end pieces on row 40, columns 5 to 30.
    void DefineBoth(std::uint32_t vPositions, std::uint32_t hPositions) {
        Call(Function::InitVerticalScrollBar, BarRegs(1, 70, 2, 12, vPositions));
        Call(Function::InitHorizontalScrollBar, BarRegs(1, 40, 5, 30, hPositions));
    }
    std::vector<std::uint8_t> Image(FarPtr at, std::size_t bytes = 40) {
        std::vector<std::uint8_t> out(bytes);
        memory().ReadBlock(at, out);
        return out;
    }
    std::vector<std::uint8_t> PlanesNear(std::uint16_t from, std::uint16_t count) {
        std::vector<std::uint8_t> out;
        for (std::uint16_t i = 0; i < count; ++i)
            for (int p = 0; p < 4; ++p)
                out.push_back(Plane(p, static_cast<std::uint16_t>(from + i)));
        return out;
    }
};

TEST_F(ScrollBarFunctionsTest, GeometryOfTheTwoDefinitions) {
    DefineBoth(6, 1001);
    const ScrollBarState& b = Bars();
    EXPECT_EQ(b.vBarColumn, 70);
    EXPECT_EQ(b.vBarArrows, 1);
    EXPECT_EQ(b.vBarFirst, 3);
    EXPECT_EQ(b.vBarLast, 11);
    EXPECT_EQ(b.hBarRow, 40);
    EXPECT_EQ(b.hBarEnds, 1);
    EXPECT_EQ(b.hBarFirst, 7);
    EXPECT_EQ(b.hBarLast, 27);
    EXPECT_EQ(b.hBarUnitsPerStep, 50);  // 1000 units over 20 cells

    Call(Function::InitVerticalScrollBar, BarRegs(0, 10, 2, 12, 6));  // any AL but 1: no arrows
    Call(Function::InitHorizontalScrollBar, BarRegs(2, 41, 10, 20, 1001));
    EXPECT_EQ(Bars().vBarArrows, 0);
    EXPECT_EQ(Bars().vBarFirst, 2);
    EXPECT_EQ(Bars().vBarLast, 12);
    EXPECT_EQ(Bars().hBarEnds, 0);
    EXPECT_EQ(Bars().hBarFirst, 10);
    EXPECT_EQ(Bars().hBarLast, 19);
    EXPECT_EQ(Bars().hBarUnitsPerStep, 111);
    EXPECT_EQ(Bars().hBarExtraSteps, 1);
}

TEST_F(ScrollBarFunctionsTest, ThumbRowsForEachPosition) {
    Call(Function::InitVerticalScrollBar, BarRegs(1, 70, 2, 12, 6));
    const int rows[] = {3, 5, 7, 9, 10, 11};
    for (int p = 1; p <= 6; ++p) {
        Call(Function::SetVerticalThumb, Position(static_cast<std::uint32_t>(p)));
        EXPECT_EQ(Bars().vBarThumb, rows[p - 1]) << "position " << p;
    }
    Call(Function::SetVerticalThumb, Position(0));
    EXPECT_EQ(Bars().vBarThumb, 3);
    // A high word above that of N - 1 is past the end too.
    Call(Function::MoveVerticalThumbDown, Units(1));
    Call(Function::SetVerticalThumb, Position(0x0001'0002));
    EXPECT_EQ(Bars().vBarThumb, 11);
    EXPECT_EQ(Bars().vBarCarry, 0);
    Call(Function::MoveVerticalThumbUp, Units(2));
    EXPECT_EQ(Bars().vBarThumb, 9);
}

TEST_F(ScrollBarFunctionsTest, MovesBelowAStepsCostLeaveTheScreenAlone) {
    Call(Function::InitHorizontalScrollBar, BarRegs(0, 40, 10, 20, 1001));
    const auto before = PlanesNear(40 * 640, 640 * 1);
    Call(Function::MoveHorizontalThumbRight, Units(111));
    EXPECT_EQ(Bars().hBarThumb, 10);
    EXPECT_EQ(Bars().hBarCarry, 111);
    EXPECT_EQ(PlanesNear(40 * 640, 640), before);
    Call(Function::MoveHorizontalThumbRight, Units(1));
    EXPECT_EQ(Bars().hBarThumb, 11);
    EXPECT_EQ(Bars().hBarCarry, 0);
    EXPECT_NE(PlanesNear(40 * 640, 640), before);
    Call(Function::MoveHorizontalThumbLeft, Units(112));
    EXPECT_EQ(Bars().hBarThumb, 10);
    Call(Function::SetHorizontalThumb, Position(1001));
    EXPECT_EQ(Bars().hBarThumb, 19);
}

TEST_F(ScrollBarFunctionsTest, InactiveBarsIgnoreMoves) {
    DefineBoth(1, 0);
    EXPECT_EQ(Bars().vBarActive, 0);
    EXPECT_EQ(Bars().hBarActive, 0);
    const ScrollBarState before = Bars();
    const auto planes = PlanesNear(0, 0xFFFF);
    for (Function f : {Function::MoveVerticalThumbUp, Function::MoveVerticalThumbDown,
                       Function::MoveHorizontalThumbLeft, Function::MoveHorizontalThumbRight})
        Call(f, Units(500));
    Call(Function::SetVerticalThumb, Position(3));
    Call(Function::SetHorizontalThumb, Position(3));
    EXPECT_EQ(std::memcmp(&before, &Bars(), sizeof before), 0);
    EXPECT_EQ(PlanesNear(0, 0xFFFF), planes);
}

// The saved block, byte by byte, as a client's 40-byte buffer holds it.
TEST_F(ScrollBarFunctionsTest, SaveWritesTheBlockInItsLayout) {
    Call(Function::InitVerticalScrollBar,
         BarRegs(1, 70, 2, 12, 0x0001'2345));  // units mode, 8 cells
    Call(Function::MoveVerticalThumbDown, Units(0x2000));
    Call(Function::InitHorizontalScrollBar, BarRegs(0, 40, 10, 14, 3));  // cells mode, 4 cells
    Call(Function::MoveHorizontalThumbRight, Units(1));
    FarPtr buffer = arena->Alloc(44);
    memory().WriteBlock(buffer.Advanced(40), std::array<std::uint8_t, 4>{0xA5, 0xA5, 0xA5, 0xA5});
    Registers in = Registers{};
    in.es = buffer.segment;
    in.di = buffer.offset;
    in.ax = 0x1111;
    in.bx = 0x2222;
    in.cx = 0x3333;
    in.dx = 0x4444;
    in.si = 0x5555;
    Registers out = Call(Function::SaveScrollBars, in);
    EXPECT_EQ(out.ax, 0xB711);  // AH is the function number
    EXPECT_EQ(out.bx, 0x2222);
    EXPECT_EQ(out.cx, 0x3333);
    EXPECT_EQ(out.dx, 0x4444);
    EXPECT_EQ(out.si, 0x5555);
    EXPECT_EQ(out.di, buffer.offset);

    // 0x12344 units over 8 steps: 0x2468 a step, the first 4 one dearer;
    // 0x2000 units pay for no step.
    const std::vector<std::uint8_t> expected = {
        70,   3,    11,                // vBarColumn, vBarFirst, vBarLast
        0x68, 0x24,                    // vBarUnitsPerStep
        1,                             // vBarCellsPerStep
        0x44, 0x23, 0x01, 0x00,        // vBarLastValue
        3,                             // vBarThumb
        0x00, 0x20,                    // vBarCarry
        0,    1,    0,    4,    8, 1,  // steps, active, cells mode, extra, count, arrows
        0,    40,   10,   13,          // hBarEnds, hBarRow, hBarFirst, hBarLast
        1,    0,                       // hBarUnitsPerStep
        1,                             // hBarCellsPerStep (3 over 2 positions: 1, 1 extra)
        2,    0,    0,    0,           // hBarLastValue
        12,                            // hBarThumb: the first step is 2 cells
        0,    0,                       // hBarCarry
        1,    1,    1,    1,    2,     // steps, active, cells mode, extra, count
        0,    0,                       // the two unused bytes
        0xA5, 0xA5, 0xA5, 0xA5};       // the buffer beyond is not touched
    EXPECT_EQ(Image(buffer, 44), expected);
}

TEST_F(ScrollBarFunctionsTest, RestoreBringsBothBarsBackWithoutDrawing) {
    DefineBoth(6, 1001);
    Call(Function::MoveVerticalThumbDown, Units(3));
    Call(Function::MoveHorizontalThumbRight, Units(77));  // a carry on the horizontal bar
    const ScrollBarState saved = Bars();
    FarPtr buffer = arena->Alloc(40);
    Registers at;
    at.es = buffer.segment;
    at.di = buffer.offset;
    Call(Function::SaveScrollBars, at);

    Call(Function::InitVerticalScrollBar, BarRegs(0, 30, 20, 50, 12345));
    Call(Function::InitHorizontalScrollBar, BarRegs(0, 55, 0, 60, 2));
    State().contextBlock.listBoxRegions.arrowRegion.top = 0;
    const auto planes = PlanesNear(0, 0xFFFF);
    at.ax = 0xABCD;
    at.bx = 0x1234;
    Registers out = Call(Function::RestoreScrollBars, at);
    EXPECT_EQ(out.ax, 0xB8CD);
    EXPECT_EQ(out.bx, 0x1234);
    EXPECT_EQ(std::memcmp(&saved, &Bars(), sizeof saved), 0);
    EXPECT_EQ(Bars().hBarCarry, 27);  // 77 units beyond the 50 of one step
    EXPECT_EQ(PlanesNear(0, 0xFFFF), planes);
    // The arrow region follows the restored bar: up arrow at row 2, nine
    // rows of track to the down arrow.
    const GridRegionRecord& arrows = State().contextBlock.listBoxRegions.arrowRegion;
    EXPECT_EQ(arrows.left, 70 * 8);
    EXPECT_EQ(arrows.top, 2 * 8);
    EXPECT_EQ(arrows.rowGap, 9 * 8);
}

TEST_F(ScrollBarFunctionsTest, VerticalArrowsSetTheArrowRegion) {
    Call(Function::InitVerticalScrollBar, BarRegs(1, 60, 5, 25, 40));
    const GridRegionRecord& arrows = State().contextBlock.listBoxRegions.arrowRegion;
    EXPECT_EQ(arrows.left, 480);
    EXPECT_EQ(arrows.top, 40);
    EXPECT_EQ(arrows.rowGap, 19 * 8);
    EXPECT_EQ(arrows.cellWidth, 16);
    EXPECT_EQ(arrows.cellHeight, 8);
    EXPECT_EQ(arrows.value, 0x4900);
    EXPECT_EQ(arrows.flags, 0xFF);  // set by the list box run, not by the bar
    Call(Function::InitVerticalScrollBar, BarRegs(0, 10, 1, 9, 40));
    EXPECT_EQ(arrows.left, 480) << "a bar without arrows leaves the region";
}

TEST_F(ScrollBarFunctionsTest, GetScrollBarStateReadsThumbsAndSteps) {
    Call(Function::InitVerticalScrollBar, BarRegs(1, 70, 2, 12, 6));
    Call(Function::InitHorizontalScrollBar, BarRegs(0, 40, 10, 20, 1001));
    Call(Function::SetVerticalThumb, Position(4));
    Call(Function::MoveHorizontalThumbRight, Units(112 + 111 * 3));
    Registers out = CallAL(Function::GetScrollBarState, 0);
    EXPECT_EQ(out.AH(), 9);
    EXPECT_EQ(out.AL(), 14);
    EXPECT_EQ(out.bx, 1);
    EXPECT_EQ(out.dx, 111);
    Registers none;
    none.bx = 0x7777;
    EXPECT_EQ(CallAL(Function::GetScrollBarState, 1, none).bx, 0x7777);
}

TEST_F(ScrollBarFunctionsTest, OperationsBalanceThePointerGuard) {
    const std::uint8_t counter = State().contextBlock.input.pointerCounter;
    DefineBoth(6, 1001);
    Call(Function::MoveVerticalThumbDown, Units(2));
    Call(Function::MoveHorizontalThumbRight, Units(500));
    Call(Function::SetHorizontalThumb, Position(3));
    EXPECT_EQ(State().contextBlock.input.pointerCounter, counter);
}

TEST_F(ScrollBarFunctionsTest, TextScreenKeepsTheStateAndDrawsNothing) {
    OpenTextScreen();
    std::vector<std::uint8_t> cells(4000);
    for (std::uint32_t i = 0; i < cells.size(); ++i) cells[i] = vga().TextByte(i);
    const auto planes = PlanesNear(0, 0xFFFF);
    DefineBoth(6, 1001);
    Call(Function::SetVerticalThumb, Position(3));
    Call(Function::MoveHorizontalThumbRight, Units(200));
    EXPECT_EQ(Bars().vBarThumb, 7);
    EXPECT_EQ(Bars().hBarThumb, 11);
    EXPECT_EQ(PlanesNear(0, 0xFFFF), planes);
    for (std::uint32_t i = 0; i < cells.size(); ++i) ASSERT_EQ(vga().TextByte(i), cells[i]) << i;
}

}  // namespace
}  // namespace velmor::test
