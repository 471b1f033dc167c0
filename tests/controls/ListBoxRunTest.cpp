/*
 * Runs the grid chooser on ten cells with queued keys and clicks, and checks the chosen item, the
 * key code returned and the exit reason left in the run state. Input is queued before the call,
 * because a run returns only when a key or click ends it. Further tests cover the edge exits,
 * which a service reset clears, and a position memory in client memory that supplies the starting
 * cell and is updated by a run.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/HostInput.h"
#include "support/ServiceTest.h"

namespace velmor::test {
namespace {

class ListBoxRunTest : public ServiceTest {
protected:
    HostInput& Input() { return machine->input(); }
    // A failed ASSERT returns from this helper only; the test itself goes on.
    void Keys(std::initializer_list<const char*> names) {
        for (const char* name : names) ASSERT_TRUE(Input().PushKey(name)) << name;
    }
    // Ten cells of 2 x 1 text cells in four columns from row 4, column 8,
    // one column apart: rows 0 to 2, the last holding items 8 and 9.
    static Registers Grid(std::uint8_t count = 10) {
        Registers r;
        r.SetAL(count);
        r.SetBH(4);
        r.SetDH(4);
        r.SetDL(8);
        r.si = 1;
        r.di = 2;
        r.SetCH(0);
        r.SetCL(1);
        return r;
    }
    // The start cell is 1-based, with 0 for none given. A mode of 0040h makes a first click move
    // the bar only.
    static Registers GridFrom(std::uint8_t start, std::uint16_t mode = 0) {
        Registers r = Grid();
        r.SetBL(start);
        r.bp = mode;
        return r;
    }
    // The pixel column of a click: cells start three text columns apart, and the 4 aims inside the
    // text cell. Column 2 gives text column 14 and pixel 116.
    static std::uint16_t CellX(int column) {
        return static_cast<std::uint16_t>((8 + 3 * column) * 8 + 4);
    }
    static std::uint16_t CellY(int row) { return static_cast<std::uint16_t>((4 + row) * 8 + 4); }
    const ControlRunState& Run() { return State().controlRun; }
};

TEST_F(ListBoxRunTest, EdgeExitsAreSetReadAndClearedByTheReset) {
    Registers in;
    // BH, BL, CH and CL stand for top, bottom, left and right. Values such as 80h and 2 are kept
    // as given, not reduced to 1.
    in.SetBH(1);
    in.SetBL(0);
    in.SetCH(0x80);
    in.SetCL(2);
    Call(Function::SetListBoxEdgeExits, in);
    const ListBoxState& box = State().contextBlock.listBox;
    EXPECT_EQ(box.exitAtTop, 1);
    EXPECT_EQ(box.exitAtBottom, 0);
    EXPECT_EQ(box.exitAtLeft, 0x80);
    EXPECT_EQ(box.exitAtRight, 2);
    Registers out = Call(Function::GetListBoxEdgeExits);
    EXPECT_EQ(out.bx, 0x0100);
    EXPECT_EQ(out.cx, 0x8002);
    Call(Function::ResetService);  // switches them off
    out = Call(Function::GetListBoxEdgeExits);
    EXPECT_EQ(out.bx, 0);
    EXPECT_EQ(out.cx, 0);
}

// The cell fields are the expected screen position in text cells: item 7 is in grid row 1, column
// 2, so at row 5, column 14.
struct KeyCase {
    std::uint8_t start;  // 0: the first cell
    std::vector<const char*> keys;
    std::uint16_t item;  // 1-based, on return
    std::uint8_t cellRow, cellColumn;
};

TEST_F(ListBoxRunTest, KeysMoveTheCurrentCellAndEnterChoosesIt) {
    // For example, from item 2 End goes to item 10 and Left to item 9, the first cell of grid row
    // 2, at row 6 and column 8.
    const KeyCase cases[] = {
        {0, {"Enter"}, 1, 4, 8},
        {0, {"Right", "Right", "Down", "Enter"}, 7, 5, 14},
        {4, {"Down", "Enter"}, 8, 5, 17},
        {4, {"Down", "Down", "Enter"}, 10, 6, 11},  // no item 11: the last item
        {0, {"Up", "Left", "Enter"}, 1, 4, 8},      // edges without exits do nothing
        {10, {"Right", "Home", "Enter"}, 1, 4, 8},
        {2, {"End", "Left", "Enter"}, 9, 6, 8},
        {7, {"PgDn", "PgUp", "Escape", "Space", "Enter"}, 7, 5, 14},
    };
    OpenGraphics();
    const std::string before = PixelRow(64, 40, 100);
    for (const KeyCase& c : cases) {
        for (const char* key : c.keys) ASSERT_TRUE(Input().PushKey(key)) << key;
        const Registers out = Call(Function::ChooseGridCellFrom, GridFrom(c.start));
        EXPECT_EQ(out.ax, c.item) << c.keys.size();
        EXPECT_EQ(out.BH(), c.cellRow) << c.item;
        EXPECT_EQ(out.BL(), c.cellColumn) << c.item;
        EXPECT_EQ(out.dx, 0x1C0D);
        EXPECT_EQ(Run().exitReason, 0);
        EXPECT_EQ(Run().edgeHit, 0);
        EXPECT_EQ(PixelRow(64, 40, 100), before) << "the bar stays after the run";
    }
}

TEST_F(ListBoxRunTest, ArrowKeysAtAnEdgeWithItsExitOnEndTheRun) {
    struct EdgeCase {
        std::uint8_t start;
        const char* key;
        std::uint8_t scan, edge;
    };
    // The edge numbers run top 1, bottom 2, left 3, right 4. Each start cell has no neighbour in
    // the direction of its key.
    const EdgeCase cases[] = {
        {2, "Up", 0x48, 1},    {9, "Down", 0x50, 2},   {5, "Left", 0x4B, 3},
        {4, "Right", 0x4D, 4}, {10, "Right", 0x4D, 4},  // the last item, not in the last column
    };
    OpenGraphics();
    Registers exits;
    exits.bx = 0x0101;
    exits.cx = 0x0101;
    Call(Function::SetListBoxEdgeExits, exits);
    for (const EdgeCase& c : cases) {
        Keys({c.key});
        const Registers out = Call(Function::ChooseGridCellFrom, GridFrom(c.start));
        // The current item is returned unchanged, because the key ended the run instead of moving
        // the bar.
        EXPECT_EQ(out.ax, c.start) << c.key;
        EXPECT_EQ(out.dx, c.scan << 8) << c.key;
        EXPECT_EQ(Run().exitReason, 2) << c.key;
        EXPECT_EQ(Run().edgeHit, c.edge) << c.key;
        EXPECT_EQ(Run().exitCode >> 8, c.scan) << c.key;
    }
}

TEST_F(ListBoxRunTest, AHotKeyEndsTheRunWithItsKeyCode) {
    OpenGraphics();
    // Set directly in the state, before the run that has to recognise the key.
    State().contextBlock.menus.hotKeyMode = 1;
    State().contextBlock.menus.hotKeyScanCodes[0] = 0x3B;  // F1
    Keys({"Right", "F1"});
    const Registers out = Call(Function::ChooseGridCell, Grid());
    // Right had already moved the bar, so the item returned with a hot key is the current one, 2.
    EXPECT_EQ(out.ax, 2);
    EXPECT_EQ(out.dx, 0x3B00);
    EXPECT_EQ(Run().exitReason, 1);
    EXPECT_EQ(Run().exitCode, 0x3B00);
}

TEST_F(ListBoxRunTest, AClickOnACellChoosesIt) {
    OpenGraphics();
    Call(Function::ShowPointer);
    // The click test depends on a visible pointer, so it stops here if showing it did not work.
    ASSERT_EQ(State().contextBlock.input.pointerCounter, 1);
    // The cell's top row: the pointer stands lower down.
    const std::string before = PixelRow(64, 40, 100);
    Input().PushClick(CellX(2), CellY(1));
    const Registers out = Call(Function::ChooseGridCell, Grid());
    EXPECT_EQ(out.ax, 7);
    EXPECT_EQ(out.BH(), 5);
    EXPECT_EQ(out.BL(), 14);
    // A click that chooses is reported with the key code of Enter, so a client need not tell the
    // two apart.
    EXPECT_EQ(out.dx, 0x1C0D);
    EXPECT_EQ(Run().exitReason, 0);
    EXPECT_EQ(Run().exitCode, 0x1C0D);
    EXPECT_EQ(PixelRow(64, 40, 100), before);
}

TEST_F(ListBoxRunTest, InBarModeTheFirstClickOnlyMovesTheBar) {
    OpenGraphics();
    Call(Function::ShowPointer);
    // Grid column 1 of row 2 is item 2 * 4 + 1 + 1 = 10. The first click moves the bar there and
    // the second, on the same cell, chooses it.
    Input().PushClick(CellX(1), CellY(2));
    Input().PushPauseMs(10);
    Input().PushClick(CellX(1), CellY(2));
    const Registers out = Call(Function::ChooseGridCellFrom, GridFrom(0, 0x0040));
    EXPECT_EQ(out.ax, 10);
    EXPECT_EQ(out.dx, 0x1C0D);

    Input().PushPauseMs(10);
    Input().PushClick(CellX(1), CellY(2));
    // The single click left the bar on item 10, so Up leads to item 6.
    Keys({"Up", "Enter"});  // the run went on after the click
    EXPECT_EQ(Call(Function::ChooseGridCellFrom, GridFrom(0, 0x0040)).ax, 6);
}

// The grid chooser's position memory: record 1 of an array of two.
class GridMemoryTest : public ListBoxRunTest {
protected:
    // Fills in a record and switches the memory on. The item and the grid position are 0-based,
    // while row and column are the screen position of the cell. The record's address is returned
    // so that a test can read back what the run stored.
    FarPtr UseMemory(std::uint16_t item, std::uint8_t row, std::uint8_t column,
                     std::uint16_t gridRow, std::uint8_t gridColumn) {
        const FarPtr records = arena->Alloc(32);
        // Records are 16 bytes long, so index 1 begins at offset 16.
        const FarPtr record = records.Advanced(16);
        memory().Write16(record, item);
        memory().Write8(record.Advanced(2), row);
        memory().Write8(record.Advanced(3), column);
        memory().Write16(record.Advanced(4), gridRow);
        memory().Write8(record.Advanced(6), gridColumn);
        MenuSettings& m = State().contextBlock.menus;
        m.menuMemoryOn = 1;
        m.menuMemoryRestore = 1;
        m.menuMemorySegment = records.segment;
        m.menuMemoryOffset = records.offset;
        m.menuMemoryIndex = 1;
        return record;
    }
};

TEST_F(GridMemoryTest, AStoredPositionIsResumedAndTheNewOneKept) {
    OpenGraphics();
    // Item 5 is grid row 1, column 1, shown at row 5, column 11. Right makes it item 6, which is
    // stored as 6 but returned in AX as 7.
    const FarPtr record = UseMemory(5, 5, 11, 1, 1);
    Keys({"Right", "Enter"});
    const Registers out = Call(Function::ChooseGridCell, Grid());
    EXPECT_EQ(out.ax, 7);
    EXPECT_EQ(State().statusCode, 0);
    EXPECT_EQ(memory().Read16(record), 6);
    EXPECT_EQ(memory().Read8(record.Advanced(2)), 5);
    EXPECT_EQ(memory().Read8(record.Advanced(3)), 14);
    EXPECT_EQ(memory().Read16(record.Advanced(4)), 1);
    EXPECT_EQ(memory().Read8(record.Advanced(6)), 2);
}

TEST_F(GridMemoryTest, AStartCellGoesBeforeTheMemory) {
    OpenGraphics();
    UseMemory(5, 5, 11, 1, 1);
    Keys({"Enter"});
    // The valid start cell 3 is used in place of the stored one, and the run then stores its own
    // position. That is why the next call, whose cell 11 does not exist, gives 3 and not 6.
    EXPECT_EQ(Call(Function::ChooseGridCellFrom, GridFrom(3)).ax, 3);
    Keys({"Enter"});
    EXPECT_EQ(Call(Function::ChooseGridCellFrom, GridFrom(11)).ax,
              3);  // no such cell: the memory, as the last run left it
}

TEST_F(GridMemoryTest, ARecordThatDoesNotFitTheGridGivesStatus08h) {
    OpenGraphics();
    // Valid grid columns are 0 to 3. The record is not used, and the run starts on the first cell
    // with the status set.
    UseMemory(5, 5, 11, 1, 4);  // grid column 4 of four columns
    Keys({"Enter"});
    const Registers out = Call(Function::ChooseGridCellFrom, GridFrom(0));
    EXPECT_EQ(out.ax, 1);
    EXPECT_EQ(State().statusCode, 0x08);
}

// The same start as after a record that does not fit, but here the status stays 0.
TEST_F(ListBoxRunTest, WithoutStartCellOrMemoryTheRunStartsOnTheFirstCell) {
    OpenGraphics();
    Keys({"Enter"});
    const Registers out = Call(Function::ChooseGridCellFrom, GridFrom(0));
    EXPECT_EQ(out.ax, 1);
    EXPECT_EQ(State().statusCode, 0);
}

}  // namespace
}  // namespace velmor::test
