/*
 * Draws three scenes, each of which runs one of the service's interactive controls without a
 * person: the list box, the line editor and the grid chooser. A scene first queues keys with Play,
 * then calls the control, which takes them from the queue until Enter ends it. The list box and
 * grid scenes are complete when they return, with the control's result written below it. The
 * editor scene instead calls `present` itself, from a key hook, while its second field is still
 * being edited.
 */
#include "TourControls.h"

#include <string>
#include <string_view>

#include "core/Catalogue.h"

namespace velmor::tour {

namespace {

// KeyCodes of the keys played back here besides TourClient's.
constexpr std::uint16_t PageDownKey = 0x5100, CtrlRightKey = 0x7400, InsertKey = 0x5200;

// A character key's KeyCode: its scan code above the character.
constexpr std::uint16_t Typed(std::uint8_t scan, char c) {
    // Typed(0x02, '1') is 0231h. The inner cast keeps a character from 80h up, negative where char
    // is signed, from setting the bits of the scan code.
    return static_cast<std::uint16_t>(scan << 8 | static_cast<std::uint8_t>(c));
}

// The frame the scenes draw around a control's cells, 3 pixels outside them.
void Surround(TourClient& c, int top, int left, int bottom, int right) {
    // Right and bottom are the last cells inside, hence the + 1: a last column of 72 ends at pixel
    // 583 and the frame lies at 586.
    c.Box(left * 8 - 3, top * 8 - 3, (right + 1) * 8 + 2, (bottom + 1) * 8 + 2);
}

// The list box: the functions in ListColumns grid columns, in a window of
// rows 9 to 31 and columns 4 to 55 that the two bars take their row and
// columns from; items of 24 x 1 cells, two columns apart.
constexpr int ListColumns = 4, ListTop = 9, ListLeft = 4, ListBottom = 31, ListRight = 55;
// Four such columns with their gaps need 4 * 26 - 2 = 102 cells, but the window has 52, so the
// horizontal bar has something to scroll.
constexpr int ItemWidth = 24, ColumnGap = 2;
constexpr std::uint16_t ItemTableAt = 0, LabelsAt = 2 * FunctionCount + 2;
// Must hold the item table and all the names with their terminators; it has to grow with the
// catalogue.
constexpr std::uint32_t ListBytes = 0x2000;

}  // namespace

void ShowListBoxScene(TourClient& c) {
    c.Panel();
    Memory& memory = c.machine().memory();
    const FarPtr data = c.session().AllocateBlock(ListBytes);
    std::uint16_t at = LabelsAt;
    // The labels are packed in catalogue order, each one byte past the end of the name before it
    // for the terminator. This order makes the item number an index into the catalogue further
    // down.
    for (const CatalogueEntry& entry : Catalogue()) {
        const std::string_view name = entry.name;
        memory.WriteString(data.Advanced(at), name, true);
        at = static_cast<std::uint16_t>(at + name.size() + 1);
    }
    c.String(6, 4, "The service's " + std::to_string(FunctionCount) +
                       " functions by number, four to a row, in a list box");
    c.String(7, 4, "that shows a part of them, with both scroll bars:");
    // The thumb keeps this colour while the box is drawn and run, and is set to 0 only after
    // RunListBox returns.
    c.SchemeColour(7, 1);

    c.ShowListBox({.itemTable = data.Advanced(ItemTableAt),
                   .labels = data.Advanced(LabelsAt),
                   .count = FunctionCount,
                   .columns = ListColumns,
                   .top = ListTop,
                   .left = ListLeft,
                   .bottom = ListBottom,
                   .right = ListRight,
                   .itemWidth = ItemWidth,
                   .columnGap = ColumnGap,
                   .bars = true});

    c.Play({PageDownKey, TourClient::DownKey, TourClient::DownKey, TourClient::DownKey,
            TourClient::RightKey, TourClient::RightKey, TourClient::EnterKey});
    Registers run;
    run.SetBL(0x41);  // bar mode, the bar left on the chosen item
    const int chosen = c.Call(Function::RunListBox, run).ax;
    c.SchemeColour(7, 0);

    c.String(ListBottom + 3, 4, "Keys played back: PgDn (a view down), Down, Down, Down, then");
    c.String(ListBottom + 4, 4, "Right, Right (the view moves by one column), and Enter.");
    // Without a valid choice the scene ends here, as the index below would fall outside the
    // catalogue. Items count from 1, so item 1 is entry 0.
    if (chosen < 1 || chosen > FunctionCount) return;
    const CatalogueEntry& entry = Catalogue()[static_cast<std::size_t>(chosen - 1)];
    c.String(ListBottom + 6, 4,
             "RunListBox returned AX = " + std::to_string(chosen) + ": function " +
                 Hex(entry.number, 2) + "h, " + entry.name + ",");
    c.String(ListBottom + 7, 4, "and left the bar on it (mode 41h).");
}

namespace {

// The fields: row, first column, the column after the field.
constexpr int NumberRow = 12, NumberLeft = 14, NumberEnd = 24;
// The end column is not part of the field: 14 to 44 leaves 30 characters, columns 14 to 43.
constexpr int NameRow = 24, NameLeft = 14, NameEnd = 44;
constexpr std::uint16_t NumberAt = 0, NameAt = 64, EditBytes = 128;
constexpr std::string_view NameText = "velmor tour";

// Digits only, one decimal point, a leading sign.
constexpr std::uint8_t NumericField = 0x80 | 0x40 | 0x20;
// Combined with the numeric flags into the edit mode: E0h for the amount, which starts empty, and
// 01h for the name, whose text is in the buffer beforehand.
constexpr std::uint8_t NewText = 0, ExistingText = 1;

// Only fills the registers; the caller makes the call.
Registers EditCall(FarPtr buffer, int row, int left, int end, std::uint8_t mode) {
    Registers edit;
    edit.es = buffer.segment;
    edit.bx = buffer.offset;
    edit.SetCL(static_cast<std::uint8_t>(row));
    edit.SetCH(static_cast<std::uint8_t>(left));
    edit.SetAL(static_cast<std::uint8_t>(end));
    edit.SetDL(mode);
    return edit;
}

}  // namespace

// The first field is edited to its end before the second is drawn. Returns what `present`
// returned, or false if the hook never ran.
bool ShowEditorScene(TourClient& c, const std::function<bool()>& present) {
    c.Panel();
    Memory& memory = c.machine().memory();
    const FarPtr data = c.session().AllocateBlock(EditBytes);

    c.String(7, 4, "A numeric field: digits, one decimal point and a leading sign.");
    c.String(8, 4, "The keys  - 1 2 x . 5 .  and Enter typed -12.5: the letter and");
    c.String(9, 4, "the second point were refused.");
    c.String(NumberRow, 4, "Amount:");
    // The end column is already one past the field, so no + 1 as in Surround: columns 14 to 23 end
    // at pixel 191 and the box at 194.
    c.Box(NumberLeft * 8 - 3, NumberRow * 8 - 3, NumberEnd * 8 + 2, NumberRow * 8 + 10);
    c.Play({Typed(0x0C, '-'), Typed(0x02, '1'), Typed(0x03, '2'), Typed(0x2D, 'x'),
            Typed(0x34, '.'), Typed(0x06, '5'), Typed(0x34, '.'), TourClient::EnterKey});
    c.Call(Function::EditLine,
           EditCall(data.Advanced(NumberAt), NumberRow, NumberLeft, NumberEnd,
                    NewText | NumericField));

    c.String(18, 4, "A text field while it is being edited: Ctrl+Right went to the");
    c.String(19, 4, "next word, Insert switched to insert mode (the tall cursor),");
    c.String(20, 4, "and t h e Space were typed in front of \"tour\".");
    c.String(NameRow, 4, "Name:");
    c.Box(NameLeft * 8 - 3, NameRow * 8 - 3, NameEnd * 8 + 2, NameRow * 8 + 10);
    // Has to be in the buffer before EditLine runs in ExistingText mode. The keys turn it into
    // "velmor the tour".
    memory.WriteString(data.Advanced(NameAt), NameText, true);
    return c.PresentDuring(present, [&] {
        // PresentKey stands before Enter, so the scene is shown with the new text and the insert
        // cursor in place; after Enter the editor would be finished.
        c.Play({CtrlRightKey, InsertKey, Typed(0x14, 't'), Typed(0x23, 'h'), Typed(0x12, 'e'),
                Typed(0x39, ' '), TourClient::PresentKey, TourClient::EnterKey});
        c.Call(Function::EditLine,
               EditCall(data.Advanced(NameAt), NameRow, NameLeft, NameEnd, ExistingText));
    });
}

namespace {

// The character table: codes 20h to 7Fh in 16 columns of cells 3 x 1, one
// column and one row apart, the character in the middle column.
constexpr int TableTop = 12, TableLeft = 10, TableColumns = 16, CellWidth = 3, Gap = 1;
constexpr int FirstCode = 0x20, CodeCount = 96;
constexpr int StartCell = 34;  // 1-based: 'A'

}  // namespace

void ShowGridScene(TourClient& c) {
    c.Panel();
    c.String(6, 4, "The grid chooser over cells that the client drew itself:");
    c.String(7, 4, "a table of the characters 20h to 7Fh, 16 to a row.");
    for (int column = 0; column < TableColumns; ++column)
        c.String(TableTop - 2, TableLeft + column * (CellWidth + Gap) + 1, Hex(column, 1));
    for (int i = 0; i < CodeCount; ++i) {
        // Rows and columns advance by cell plus gap: 'A' is i = 33, so row 12 + 2 * 2 = 16 and
        // column 10 + 1 * 4 = 14, with the character itself in column 15.
        const int row = TableTop + (i / TableColumns) * (1 + Gap);
        const int column = TableLeft + (i % TableColumns) * (CellWidth + Gap);
        // The row label is the code's high digit, written once at the row's first cell: i = 16 is
        // code 30h and gives "3x".
        if (i % TableColumns == 0) c.String(row, TableLeft - 4, Hex((FirstCode + i) >> 4, 1) + "x");
        c.String(row, column + 1, std::string(1, static_cast<char>(FirstCode + i)));
    }
    const int bottom = TableTop + (CodeCount / TableColumns - 1) * (1 + Gap);
    // Takes off the gap after the last cell and one more to reach the last column inside: 10 + 64
    // - 1 - 1 = 72.
    const int right = TableLeft + TableColumns * (CellWidth + Gap) - Gap - 1;
    Surround(c, TableTop, TableLeft, bottom, right);

    c.Play({TourClient::RightKey, TourClient::RightKey, TourClient::DownKey,
            TourClient::EnterKey});
    // The chooser gets the same constants that placed the characters above; if the two differed,
    // the bar would not land on the drawn cells.
    Registers choose;
    choose.SetAL(CodeCount);
    choose.SetBH(TableColumns);
    choose.SetDH(TableTop);
    choose.SetDL(TableLeft);
    choose.si = 1;
    choose.di = CellWidth;
    choose.SetCH(Gap);
    choose.SetCL(Gap);
    choose.SetBL(StartCell);
    choose.bp = 0x41;  // bar mode, the bar left on the chosen cell
    const int chosen = c.Call(Function::ChooseGridCellFrom, choose).ax;

    // Cells count from 1. From cell 34 two steps right give 36 and one row down adds 16: cell 52
    // is 20h + 51 = 53h, 'S'.
    const int code = FirstCode + chosen - 1;
    c.String(bottom + 4, 4, "ChooseGridCellFrom started on cell " + std::to_string(StartCell) +
                                " (A); Right, Right, Down and Enter");
    c.String(bottom + 5, 4,
             "chose cell " + std::to_string(chosen) + ": the character " +
                 std::string(1, static_cast<char>(code)) + " (" + Hex(code, 2) + "h).");
}

}  // namespace velmor::tour
