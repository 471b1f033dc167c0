// The list box: fitting the grid into the window, the view and its scrolls,
// what the items put on the screen, the regions, saving and restoring.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "controls/ListBox.h"
#include "support/ServiceTest.h"
#include "text/Blitters.h"

namespace velmor::test {
namespace {

// Offsets of the client's list data in its segment.
constexpr std::uint16_t ItemTableAt = 0x0000;
constexpr std::uint16_t LabelsAt = 0x0200;
constexpr std::uint16_t MarkedAt = 0x0600;
constexpr std::uint16_t NoMarks = 0xFFFF;

class ListBoxTest : public ServiceTest {
protected:
    void SetUp() override {
        OpenGraphics(480);
        FillWhite();
        std::vector<std::uint8_t> font(2 * 2048);
        for (int b = 0; b < 2; ++b)
            for (int k = 0; k < 256; ++k)
                for (int r = 0; r < 8; ++r) font[b * 2048 + k * 8 + r] = Row(b, k, r);
        this->font = arena->Put(font);
        list = arena->Alloc(0x800);
        Registers r;
        r.es = this->font.segment;
        r.si = this->font.offset;
        CallAL(Function::AccessFontSlot, 0, r);  // slot 0 names the test font
    }

    static std::uint8_t Row(int bank, int glyph, int r) {
        return static_cast<std::uint8_t>(glyph ^ (r * 0x25) ^ (bank * 0x4B) ^ 0x5A);
    }

    // Item i's icon is glyph 10h + i of bank 0; its labels follow from LabelsAt.
    void PutItems(int count) {
        for (int i = 0; i < count; ++i)
            memory().Write16(FarPtr{static_cast<std::uint16_t>(ItemTableAt + 2 * i), list.segment},
                             static_cast<std::uint16_t>(0x10 + i));
    }
    void PutLabels(const std::vector<std::string>& labels) {
        std::uint16_t at = LabelsAt;
        for (const std::string& label : labels) {
            for (char c : label) memory().Write8(FarPtr{at++, list.segment}, std::uint8_t(c));
            memory().Write8(FarPtr{at++, list.segment}, 0);
        }
    }
    void PutMarks(std::initializer_list<std::uint16_t> numbers) {
        std::uint16_t at = MarkedAt;
        for (std::uint16_t n : numbers) memory().Write16(FarPtr{at, list.segment}, n), at += 2;
        memory().Write16(FarPtr{at, list.segment}, 0xFFFF);
    }

    void SetIcons(std::uint8_t width, std::uint8_t height, std::uint8_t column = 0,
                  std::uint8_t row = 0) {
        Registers r;
        r.SetBL(width);
        r.SetBH(height);
        r.SetCL(column);
        r.SetCH(row);
        r.es = list.segment;
        r.dx = ItemTableAt;
        r.si = font.segment;
        r.di = font.offset;
        Call(Function::SetListBoxIcons, r);
    }
    void SetLabels(std::uint8_t lines, std::uint8_t rowOffset, std::uint8_t columnOffset,
                   std::uint8_t alignment) {
        Registers r;
        r.SetAL(0);
        r.SetBH(rowOffset);
        r.SetBL(columnOffset);
        r.SetCH(lines);
        r.SetCL(alignment);
        r.es = list.segment;
        r.dx = LabelsAt;
        r.si = font.segment;
        r.di = font.offset;
        Call(Function::SetListBoxLabels, r);
    }
    void SetItems(std::uint8_t columns, std::uint16_t count, std::uint8_t vBar = 0,
                  std::uint8_t hBar = 0, std::uint16_t marked = NoMarks) {
        Registers r;
        r.SetBH(columns);
        r.cx = count;
        r.SetDL(vBar);
        r.SetDH(hBar);
        r.si = marked;
        r.es = list.segment;
        Call(Function::SetListBoxItems, r);
    }
    void Show(std::uint8_t top, std::uint8_t left, std::uint8_t bottom, std::uint8_t right,
              std::uint8_t width, std::uint8_t height, std::uint8_t columnGap = 0,
              std::uint8_t rowGap = 0) {
        Registers r;
        r.SetBL(top);
        r.SetBH(left);
        r.SetCL(bottom);
        r.SetCH(right);
        r.SetDL(width);
        r.SetDH(height);
        r.di = static_cast<std::uint16_t>(rowGap << 8 | columnGap);
        r.si = list.segment;
        Call(Function::ShowListBox, r);
    }

    void FillWhite() {
        for (std::uint32_t i = 0; i < Vga::PlaneSize; ++i)
            vga().SetPlaneWord(static_cast<std::uint16_t>(i), 0xFFFFFFFF);
    }

    const ListBoxState& Box() { return State().contextBlock.listBox; }
    const GridRegionRecord& Grid() { return State().contextBlock.listBoxRegions.gridRegion; }

    std::uint64_t CellBytes(int plane, int row, int column) const {
        std::uint64_t rows = 0;
        const auto cell =
            CellAddress(static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(column));
        for (int r = 0; r < 8; ++r)
            rows |= std::uint64_t{Plane(plane, static_cast<std::uint16_t>(cell + r * 80))}
                    << (8 * r);
        return rows;
    }
    static std::uint64_t Rows(int bank, int glyph) {
        std::uint64_t rows = 0;
        for (int r = 0; r < 8; ++r) rows |= std::uint64_t{Row(bank, glyph, r)} << (8 * r);
        return rows;
    }
    // The glyph of bank 0 that the cell shows in black on white in the
    // planes of `planes` (the others white), or -1; -2 for a white cell.
    int GlyphAt(int row, int column, std::uint8_t planes = 0x0F, int bank = 0) const {
        bool white = true;
        for (int p = 0; p < 4; ++p) white = white && CellBytes(p, row, column) == ~0ull;
        if (white) return -2;
        for (int k = 0; k < 256; ++k) {
            bool all = true;
            for (int p = 0; p < 4 && all; ++p) {
                const std::uint64_t want = (planes >> p) & 1 ? ~Rows(bank, k) : ~0ull;
                all = CellBytes(p, row, column) == want;
            }
            if (all) return k;
        }
        return -1;
    }
    // The same cell inverted in the planes of `planes`.
    bool InvertedGlyphAt(int row, int column, int glyph, std::uint8_t planes) const {
        for (int p = 0; p < 4; ++p) {
            const std::uint64_t drawn = ~Rows(0, glyph);
            const std::uint64_t want = (planes >> p) & 1 ? ~drawn : ~0ull;
            if (CellBytes(p, row, column) != want) return false;
        }
        return true;
    }

    FarPtr font;
    FarPtr list;
};

TEST_F(ListBoxTest, GridRowsAndLastColumnFromTheCount) {
    struct Case {
        std::uint8_t columns;
        std::uint16_t count;
        std::uint16_t rows;
        std::uint8_t lastColumn;
    };
    for (const Case c :
         {Case{3, 10, 4, 0}, Case{3, 9, 3, 2}, Case{1, 1, 1, 0}, Case{10, 22, 3, 1}}) {
        SetItems(c.columns, c.count);
        EXPECT_EQ(Box().gridRows, c.rows) << c.count << " in " << int{c.columns};
        EXPECT_EQ(Box().lastItemColumn, c.lastColumn) << c.count << " in " << int{c.columns};
    }
    SetItems(0, 5);  // no columns: no rows rather than a fault
    EXPECT_EQ(Box().gridRows, 0);
}

TEST_F(ListBoxTest, FittingIntoTheWindow) {
    struct Case {
        std::uint8_t right, bottom, width, height, columnGap, rowGap, labelRow;
        std::uint8_t columns, rows, clearBottom, lastRowTop, lastColumnLeft, visibleBottom;
    };
    const Case cases[] = {
        // 23 / 8 = 2 remainder 7, and 7 holds an item of 6: three columns.
        {22, 9, 6, 2, 2, 1, 2, 3, 3, 7, 6, 16, 8},
        // 21 / 8 = 2 remainder 5: two columns.
        {20, 9, 6, 2, 2, 1, 2, 2, 3, 7, 6, 8, 8},
        // 11 / 3 = 3 remainder 2: the label rows leave no room for a fourth row.
        {20, 10, 6, 2, 2, 1, 2, 2, 3, 7, 6, 8, 8},
        // 12 / 3 = 4 remainder 0: four whole rows.
        {20, 11, 6, 2, 2, 1, 2, 2, 4, 10, 9, 8, 11},
    };
    PutLabels({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"});
    for (const Case& c : cases) {
        SetLabels(1, c.labelRow, 0, 0);
        SetItems(4, 16);
        Show(0, 0, c.bottom, c.right, c.width, c.height, c.columnGap, c.rowGap);
        const std::string at =
            "window to (" + std::to_string(c.bottom) + ", " + std::to_string(c.right) + ")";
        EXPECT_EQ(Box().visibleColumns, c.columns) << at;
        EXPECT_EQ(Box().visibleRows, c.rows) << at;
        EXPECT_EQ(Box().clearBottom, c.clearBottom) << at;
        EXPECT_EQ(Box().lastRowTop, c.lastRowTop) << at;
        EXPECT_EQ(Box().lastColumnLeft, c.lastColumnLeft) << at;
        EXPECT_EQ(Box().visibleBottom, c.visibleBottom) << at;
        EXPECT_EQ(Box().firstVisibleRow, 0);
        EXPECT_EQ(Box().lastVisibleRow, c.rows - 1);
        EXPECT_EQ(Box().lastVisibleColumn, c.columns - 1);
        EXPECT_EQ(Box().itemTableEnd, ItemTableAt + 32);
        EXPECT_EQ(Grid().columns, c.columns);
        EXPECT_EQ(Grid().rows, c.rows);
    }
}

TEST_F(ListBoxTest, ScrollBarsTakeTheirColumnAndRowFromTheWindow) {
    PutItems(40);
    SetIcons(1, 1);
    SetItems(8, 40, 1, 1);
    Show(2, 10, 20, 40, 2, 1, 1, 1);
    EXPECT_EQ(Box().listRight, 39);   // the bar stands on 40 and 41
    EXPECT_EQ(Box().listBottom, 19);  // the horizontal bar on row 20
    const ScrollBarState& bars = State().contextBlock.scrollBars;
    EXPECT_EQ(bars.vBarColumn, 40);
    EXPECT_EQ(bars.vBarFirst, 3);  // arrows on rows 2 and 20
    EXPECT_EQ(bars.vBarLast, 19);
    EXPECT_EQ(bars.hBarRow, 20);
    EXPECT_EQ(bars.hBarFirst, 12);  // end pieces on 10, 11 and 38, 39
    EXPECT_EQ(bars.hBarLast, 36);
    // 30 columns / 3 = 10 >= 8 grid columns: the columns fit, the bar is disabled.
    EXPECT_EQ(Box().visibleColumns, 8);
    EXPECT_EQ(bars.hBarActive, 0);
    // 18 rows / 2 = 9 >= 5 grid rows.
    EXPECT_EQ(bars.vBarActive, 0);
    const GridRegionRecord& arrows = State().contextBlock.listBoxRegions.arrowRegion;
    EXPECT_EQ(arrows.left, 40 * 8);
    EXPECT_EQ(arrows.top, 2 * 8);

    // The text screen never attaches bars.
    OpenText();
    SetItems(8, 40, 1, 1);
    EXPECT_EQ(Box().hasVerticalBar, 0);
    EXPECT_EQ(Box().hasHorizontalBar, 0);
}

TEST_F(ListBoxTest, IconsDrawnInTheirCellsAndThePartialLastRow) {
    PutItems(22);
    SetIcons(1, 1, 1, 0);
    SetItems(10, 22);
    // Columns 10 to 21 with items of 2 and gap 1: 4 columns; rows of 2, all 3.
    Show(5, 10, 10, 21, 2, 1, 1, 1);
    EXPECT_EQ(Box().visibleColumns, 4);
    EXPECT_EQ(Box().visibleRows, 3);
    EXPECT_EQ(GlyphAt(5, 11), 0x10);       // item 0, icon one column in
    EXPECT_EQ(GlyphAt(5, 14), 0x11);       // item 1
    EXPECT_EQ(GlyphAt(7, 20), 0x10 + 13);  // row 1, column 3
    EXPECT_EQ(GlyphAt(9, 11), 0x10 + 20);  // the last row holds items 20 and 21
    EXPECT_EQ(GlyphAt(9, 14), 0x10 + 21);
    EXPECT_EQ(GlyphAt(9, 17), -2);
    EXPECT_EQ(GlyphAt(5, 23), -2);  // nothing right of the window
    EXPECT_EQ(Grid().lastRowColumns, 2);
    EXPECT_EQ(State().contextBlock.run.fontSlots[0], font);  // slot 0 given back
    EXPECT_EQ(vga().MapMask(), State().contextBlock.run.drawColour & 0x0F);

    // One column right: the new column at the fourth visible place.
    ScrollViewRight(Context(), 1);
    EXPECT_TRUE(vga().AtRest());
    EXPECT_EQ(Box().firstVisibleColumn, 1);
    EXPECT_EQ(Box().lastVisibleColumn, 4);
    EXPECT_EQ(Box().firstVisibleItem, 1);
    EXPECT_EQ(Box().lastColumnLeft, 19);
    EXPECT_EQ(GlyphAt(5, 20), 0x10 + 4);
    EXPECT_EQ(GlyphAt(7, 20), 0x10 + 14);
    EXPECT_EQ(GlyphAt(5, 11), 0x11);  // moved left by one item column
    EXPECT_EQ(GlyphAt(9, 11), 0x10 + 21);
    EXPECT_EQ(GlyphAt(9, 14), -2);
    EXPECT_EQ(Grid().lastRowColumns, 1);

    // Further right the last row has no items in view: none of its cells hit.
    ScrollViewRight(Context(), 1);
    EXPECT_EQ(Grid().lastRowColumns, 0);
    EXPECT_EQ(GlyphAt(9, 11), -2);
    ScrollViewLeft(Context(), 1);
    EXPECT_EQ(Grid().lastRowColumns, 1);

    // Back again: the first column drawn at the left.
    ScrollViewLeft(Context(), 1);
    EXPECT_EQ(Box().firstVisibleColumn, 0);
    EXPECT_EQ(GlyphAt(5, 11), 0x10);
    EXPECT_EQ(GlyphAt(9, 14), 0x10 + 21);
    EXPECT_EQ(GlyphAt(5, 20), 0x10 + 3);
}

TEST_F(ListBoxTest, ScrollingByRowsDrawsOnlyTheNewRows) {
    PutItems(30);
    SetIcons(1, 1);
    SetItems(3, 30);               // 10 grid rows
    Show(0, 0, 5, 8, 1, 1, 1, 1);  // 3 rows of 2 in view
    ASSERT_EQ(Box().visibleRows, 3);
    State().contextBlock.listBox.currentCellRow = 2;
    ScrollViewDown(Context(), 1);
    EXPECT_EQ(Box().firstVisibleRow, 1);
    EXPECT_EQ(Box().firstVisibleItem, 3);
    EXPECT_EQ(Box().currentCellRow, 0);
    EXPECT_EQ(GlyphAt(0, 0), 0x10 + 3);
    EXPECT_EQ(GlyphAt(4, 0), 0x10 + 9);
    // Two rows at once: both new rows land inside the view.
    ScrollViewDown(Context(), 2);
    EXPECT_EQ(Box().firstVisibleRow, 3);
    EXPECT_EQ(GlyphAt(0, 0), 0x10 + 9);
    EXPECT_EQ(GlyphAt(2, 2), 0x10 + 13);
    EXPECT_EQ(GlyphAt(4, 4), 0x10 + 17);
    EXPECT_EQ(GlyphAt(6, 0), -2);
    ScrollViewUp(Context(), 3);  // a whole view: redrawn
    EXPECT_EQ(Box().firstVisibleRow, 0);
    EXPECT_EQ(GlyphAt(0, 0), 0x10);
    EXPECT_EQ(GlyphAt(4, 4), 0x10 + 8);
    ScrollViewDown(Context(), 1);
    ScrollViewUp(Context(), 1);
    EXPECT_EQ(GlyphAt(0, 2), 0x11);
    EXPECT_EQ(GlyphAt(2, 2), 0x14);
}

TEST_F(ListBoxTest, LabelAlignment) {
    PutLabels({"ABCDE"});
    struct Case {
        std::uint8_t alignment;
        int first;
    };
    for (const Case c : {Case{0, 20}, Case{1, 15}, Case{2, 17}, Case{7, 17}}) {
        SetLabels(1, 0, 4, c.alignment);
        SetItems(1, 1);
        Show(3, 16, 3, 30, 10, 1);  // the label column is 16 + 4
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(GlyphAt(3, c.first + i), 'A' + i) << "alignment " << int{c.alignment};
        FillWhite();
    }
}

TEST_F(ListBoxTest, LabelsInTheLabelFontAfterAnIconAndTheTextShortcut) {
    PutLabels({"AB", "CD"});
    // The label font is bank 1 of the test font; slot 0 stays on bank 0.
    // Slot 0 names the label font only from an item's icon on: a list
    // without icons draws its labels in the font of the client's slot 0.
    Registers r;
    r.SetAL(0);
    r.SetCH(1);
    r.SetBH(0);
    r.SetBL(1);
    r.es = list.segment;
    r.dx = LabelsAt;
    r.si = font.segment;
    r.di = static_cast<std::uint16_t>(font.offset + 2048);
    Call(Function::SetListBoxLabels, r);
    SetItems(2, 2);
    Show(0, 0, 0, 9, 4, 1, 1);
    EXPECT_EQ(GlyphAt(0, 1), 'A');
    EXPECT_EQ(GlyphAt(0, 7), 'D');
    FillWhite();
    PutItems(2);
    SetIcons(1, 1);
    SetItems(2, 2);
    Show(0, 0, 0, 9, 4, 1, 1);
    EXPECT_EQ(GlyphAt(0, 0), 0x10);  // the icons from bank 0 of the icon font
    EXPECT_EQ(GlyphAt(0, 1, 0x0F, 1), 'A');
    EXPECT_EQ(GlyphAt(0, 7, 0x0F, 1), 'D');
    EXPECT_EQ(State().contextBlock.run.fontSlots[0], font);
    SetIcons(0, 0);

    // 29h: the labels in slot 0's font, selector and alignment 0, offsets kept.
    FillWhite();
    Registers t;
    t.SetAL(1);
    t.bx = list.segment;
    t.si = LabelsAt;
    State().contextBlock.listBox.labelSelector = 0x21;
    State().contextBlock.listBox.labelAlignment = 2;
    Call(Function::SetListBoxText, t);
    EXPECT_EQ(Box().labelFont.Far(), font);
    EXPECT_EQ(Box().labelSelector, 0);
    EXPECT_EQ(Box().labelAlignment, 0);
    EXPECT_EQ(Box().labelColumnOffset, 1);
    Show(0, 0, 0, 9, 4, 1, 1);
    EXPECT_EQ(GlyphAt(0, 1), 'A');
    EXPECT_EQ(GlyphAt(0, 6), 'C');
}

TEST_F(ListBoxTest, LabelsFollowTheViewAndEmptyLabelsCount) {
    PutLabels({"p0", "", "p1", "q1", "", "", "p3", "q3"});
    SetLabels(2, 1, 0, 0);
    SetItems(1, 4);
    Show(0, 0, 5, 10, 4, 1, 0, 1);  // 2 rows of pitch 2 + label rows... full height 3
    EXPECT_EQ(GlyphAt(1, 0), 'p');
    EXPECT_EQ(GlyphAt(2, 0), -2);  // the empty second label
    EXPECT_EQ(Box().firstVisibleLabel, LabelsAt);
    struct Step {
        int to;
        std::uint16_t label;
    };
    // Item k's first label: p0 at 0, p1 at 4, "" at 10, p3 at 12.
    for (const Step s : {Step{1, LabelsAt + 4}, Step{3, LabelsAt + 12}, Step{2, LabelsAt + 10},
                         Step{0, LabelsAt}, Step{3, LabelsAt + 12}, Step{1, LabelsAt + 4}}) {
        MoveFirstVisibleItem(Context(), static_cast<std::uint16_t>(s.to));
        EXPECT_EQ(Box().firstVisibleLabel, s.label) << "item " << s.to;
    }
    // Never before the start of the text.
    MoveFirstVisibleItem(Context(), 0);
    State().contextBlock.listBox.firstVisibleItem = 2;
    MoveFirstVisibleItem(Context(), 0);
    EXPECT_EQ(Box().firstVisibleLabel, LabelsAt);
}

TEST_F(ListBoxTest, MarkedItemsAreInverted) {
    PutItems(6);
    PutMarks({5, 2});
    SetIcons(1, 1);
    SetItems(3, 6, 0, 0, MarkedAt);
    State().colourScheme[0] = 0x0B;  // icons in client colour 4: planes 0, 1, 3
    Show(0, 0, 10, 20, 1, 1, 1, 1);
    EXPECT_EQ(GlyphAt(0, 0, 0x0B), 0x10);
    EXPECT_TRUE(InvertedGlyphAt(0, 2, 0x11, 0x0B));  // item 2
    EXPECT_TRUE(InvertedGlyphAt(2, 2, 0x14, 0x0B));  // item 5
    EXPECT_EQ(GlyphAt(2, 4, 0x0B), 0x15);
    EXPECT_TRUE(IsMarkedItem(Context(), 4));
    EXPECT_FALSE(IsMarkedItem(Context(), 0));
}

TEST_F(ListBoxTest, SaveImageAndRestore) {
    PutItems(12);
    SetIcons(1, 1);
    SetItems(4, 12);
    Show(1, 2, 9, 30, 2, 1, 1, 1);
    const FarPtr buffer = arena->Alloc(128);
    for (int i = 0; i < 128; ++i) memory().Write8(buffer.Advanced(i), 0xEE);
    Registers r;
    r.es = buffer.segment;
    r.di = buffer.offset;
    const Registers out = Call(Function::SaveListBox, r);
    EXPECT_EQ(out.di, r.di);
    std::array<std::uint8_t, 70> state{};
    std::memcpy(state.data(), &State().contextBlock.listBox, state.size());
    for (int i = 0; i < 70; ++i) EXPECT_EQ(memory().Read8(buffer.Advanced(i)), state[i]) << i;
    EXPECT_EQ(memory().Read8(buffer.Advanced(70)), 0xEE);             // no bars: 70 bytes
    EXPECT_EQ(memory().Read16(buffer.Advanced(0x04)), font.segment);  // iconFont segment first
    EXPECT_EQ(memory().Read16(buffer.Advanced(0x1C)), 12);            // itemCount
    EXPECT_EQ(memory().Read8(buffer.Advanced(0x20)), 1);              // listTop

    // Another list box, then the saved one back without drawing.
    SetItems(2, 3);
    Show(20, 40, 30, 60, 3, 2);
    const std::string before = PixelRow(0, 8, 640) + PixelRow(0, 160, 640);
    Call(Function::RestoreListBox, r);  // AL = 0
    EXPECT_EQ(PixelRow(0, 8, 640) + PixelRow(0, 160, 640), before);
    EXPECT_EQ(std::memcmp(&State().contextBlock.listBox, state.data(), state.size()), 0);
    EXPECT_EQ(Grid().left, 2 * 8);
    EXPECT_EQ(Grid().columns, 4);

    // With a horizontal bar the scroll bar block follows: 110 bytes.
    SetItems(20, 40, 0, 1);
    Show(1, 2, 9, 30, 2, 1, 1, 1);
    Call(Function::SaveListBox, r);
    std::array<std::uint8_t, 40> bars{};
    std::memcpy(bars.data(), &State().contextBlock.scrollBars, bars.size());
    for (int i = 0; i < 40; ++i) EXPECT_EQ(memory().Read8(buffer.Advanced(70 + i)), bars[i]) << i;
    EXPECT_EQ(memory().Read8(buffer.Advanced(110)), 0xEE);
    State().contextBlock.scrollBars = ScrollBarState{};
    r.SetAL(1);
    Call(Function::RestoreListBox, r);
    EXPECT_EQ(std::memcmp(&State().contextBlock.scrollBars, bars.data(), bars.size()), 0);
    EXPECT_EQ(GlyphAt(1, 2), 0x10);
}

TEST_F(ListBoxTest, AHugeViewOfHugeIconsDrawsWithinTheBoundOfACall) {
    // A view far larger than the screen, of icons far larger than an item,
    // as a state read back from the client's memory may hold.
    PutItems(12);
    SetIcons(1, 1);
    SetItems(4, 12);
    Show(1, 2, 9, 30, 2, 1, 1, 1);
    ListBoxState& b = State().contextBlock.listBox;
    b.iconWidth = b.iconHeight = 255;
    b.gridColumns = b.visibleColumns = b.visibleRows = 255;
    b.itemCount = 0xFFFF;
    b.itemTableEnd = static_cast<std::uint16_t>(b.itemTableOffset - 2);  // the whole segment
    const FarPtr image = arena->Alloc(128);
    Registers r;
    r.es = image.segment;
    r.di = image.offset;
    Call(Function::SaveListBox, r);
    r.SetAL(1);
    Context().work.ClearPeak();
    Call(Function::RestoreListBox, r);
    EXPECT_LE(Context().work.PeakCall(), WorkCounter::BoundPerCall);
}

TEST_F(ListBoxTest, GridExportAndTheClientsBuffer) {
    const FarPtr exportBuffer = arena->Alloc(24);
    State().contextBlock.input.gridExportOn = 1;
    State().contextBlock.input.gridExport = exportBuffer;
    PutItems(5);
    SetIcons(1, 1);
    SetItems(5, 5);
    Show(3, 4, 4, 30, 2, 1, 1);
    EXPECT_EQ(memory().Read8(exportBuffer), RegionFlag::Grid);
    EXPECT_EQ(memory().Read16(exportBuffer.Advanced(2)), 32);
    EXPECT_EQ(memory().Read16(exportBuffer.Advanced(4)), 24);
    EXPECT_EQ(memory().Read16(exportBuffer.Advanced(6)), 16);
    EXPECT_EQ(memory().Read16(exportBuffer.Advanced(10)), 0x0101);
    EXPECT_EQ(memory().Read8(exportBuffer.Advanced(12)), 5);
    EXPECT_EQ(memory().Read16(exportBuffer.Advanced(14)), 8);
    EXPECT_EQ(memory().Read8(exportBuffer.Advanced(18)), 5);
    EXPECT_EQ(memory().Read8(exportBuffer.Advanced(19)), 0);  // 19 bytes only
}

TEST_F(ListBoxTest, IconGrid) {
    PutItems(5);
    const FarPtr table{ItemTableAt, list.segment};
    Registers r;
    r.es = table.segment;
    r.bp = table.offset;
    r.SetDL(5);
    r.SetDH(2);
    r.SetBH(4);
    r.SetBL(6);
    r.si = 2;  // item width
    r.di = 1;  // item height
    r.SetCH(1);
    r.SetCL(3);
    Call(Function::DrawIconGrid, r);
    EXPECT_EQ(Box().gridRows, 3);
    EXPECT_EQ(Box().lastItemColumn, 0);
    EXPECT_EQ(Box().listRight, 6 + 2 * 5 - 3);
    EXPECT_EQ(Box().listBottom, 4 + 3 * 2 - 1);
    EXPECT_EQ(Box().clearBottom, 8);
    EXPECT_EQ(Box().lastRowTop, 8);
    EXPECT_EQ(Box().markedListOffset, 0xFFFF);
    // Icons of 2 x 1 cells: consecutive codes from the entry's low byte.
    EXPECT_EQ(GlyphAt(4, 6), 0x10);
    EXPECT_EQ(GlyphAt(4, 7), 0x11);
    EXPECT_EQ(GlyphAt(4, 11), 0x11);
    EXPECT_EQ(GlyphAt(6, 11), 0x13);
    EXPECT_EQ(GlyphAt(8, 6), 0x14);
    EXPECT_EQ(GlyphAt(8, 11), -2);
    EXPECT_EQ(State().contextBlock.run.fontSlots[0], font);
}

TEST_F(ListBoxTest, TextScreenShowsMarksByAttributes) {
    OpenText();
    PutMarks({2});
    SetItems(2, 4, 1, 1, MarkedAt);
    Show(1, 1, 10, 20, 3, 1, 1, 1);
    const std::uint8_t plain = TextCell(20, 40).second;
    const auto exchanged = static_cast<std::uint8_t>(plain << 4 | plain >> 4);
    ASSERT_NE(plain, exchanged);
    EXPECT_EQ(TextCell(1, 5).second, exchanged);  // item 2
    EXPECT_EQ(TextCell(1, 7).second, exchanged);
    EXPECT_EQ(TextCell(1, 8).second, plain);
    EXPECT_EQ(TextCell(1, 1).second, plain);
    EXPECT_EQ(TextCell(3, 5).second, plain);
}

}  // namespace
}  // namespace velmor::test
