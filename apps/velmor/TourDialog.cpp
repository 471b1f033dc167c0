#include "TourDialog.h"

#include <array>
#include <string_view>

namespace velmor::tour {

namespace {

using namespace std::string_view_literals;

constexpr std::uint16_t DownKey = TourClient::DownKey, RightKey = TourClient::RightKey,
                        EnterKey = TourClient::EnterKey, EscKey = TourClient::EscKey,
                        PresentKey = TourClient::PresentKey;

// The bar, and a PullDown per title: marker, count, items of one length.
constexpr std::string_view MenuBar = "File  Edit  View";
constexpr std::string_view PullDowns =
    "\xFF\x06"
    "New     \0"
    "Open... \0"
    "Save    \0"
    "\x08Print  \0"
    "........\0"
    "Quit    \0"
    "\xFF\x03"
    "Undo \0"
    "\x08"
    "Cut \0"
    "Copy \0"
    "\xFF\x02"
    "Zoom \0"
    "Grid \0"sv;

constexpr std::array<std::string_view, 10> Labels = {"Apples", "Bread",  "Cheese", "Dates", "Eggs",
                                                     "Figs",   "Grapes", "Honey",  "Ice",   "Jam"};
constexpr std::string_view EditText = "velmor tour";

// Where the scene's data lies in its block: bar, pull-downs, the list's
// ItemTable (no icons: it only ends the items) and labels, the edit buffer.
constexpr std::uint16_t BarAt = 0, PullDownsAt = 32, ItemTableAt = 128, LabelsAt = 148,
                        EditAt = 256, DataBytes = 320;
constexpr std::uint32_t SaveBufferBytes = 0x2000;  // the area under the largest pull-down

// The list box: rows 12 to 16, columns 4 to 51, items of 11 x 1 cells, one
// row and one column apart; the field: row 24, columns 14 to 43.
constexpr int ListTop = 12, ListLeft = 4, ListBottom = 16, ListRight = 51;
constexpr int ItemWidth = 11, ColumnGap = 1, RowGap = 1, ListColumns = 4;
constexpr int FieldRow = 24, FieldLeft = 14, FieldEnd = 44;

class DialogScene {
public:
    explicit DialogScene(TourClient& client)
        : c_(client),
          memory_(client.machine().memory()),
          data_(client.session().AllocateBlock(DataBytes)),
          saveBuffer_(client.session().AllocateBlock(SaveBufferBytes)) {}

    bool Show(const std::function<bool()>& present) {
        c_.Panel();
        c_.String(6, 14, "The menu bar: File is open, the bar on Save, Print greyed.");
        c_.String(ListTop - 3, 4, "A list box of ten items: Right, Down and Enter chose Figs.");
        ListBox();
        c_.String(FieldRow - 3, 4, "The line editor, its cursor at the end of the text:");
        c_.String(FieldRow, 4, "Name:");
        Field();
        return Menu(present);
    }

private:
    FarPtr At(std::uint16_t offset) const { return data_.Advanced(offset); }

    void ListBox() {
        std::uint16_t at = LabelsAt;
        for (std::string_view label : Labels) {
            memory_.WriteString(At(at), label, true);
            at = static_cast<std::uint16_t>(at + label.size() + 1);
        }
        c_.ShowListBox({.itemTable = At(ItemTableAt),
                        .labels = At(LabelsAt),
                        .count = static_cast<int>(Labels.size()),
                        .columns = ListColumns,
                        .top = ListTop,
                        .left = ListLeft,
                        .bottom = ListBottom,
                        .right = ListRight,
                        .itemWidth = ItemWidth,
                        .rowGap = RowGap,
                        .columnGap = ColumnGap});
        // Bar mode, the bar left on the chosen item (41h).
        c_.Play({RightKey, DownKey, EnterKey});
        Registers run;
        run.SetBL(0x41);
        c_.Call(Function::RunListBox, run);
    }

    void Field() {
        memory_.WriteString(At(EditAt), EditText, true);
        c_.Box(FieldLeft * 8 - 3, FieldRow * 8 - 3, FieldEnd * 8 + 2, FieldRow * 8 + 10);
        c_.Play({EnterKey});
        Registers edit;
        edit.es = data_.segment;
        edit.bx = At(EditAt).offset;
        edit.SetCL(FieldRow);
        edit.SetCH(FieldLeft);
        edit.SetAL(FieldEnd);
        edit.SetDL(3);  // the text drawn, the cursor at its end
        const Registers done = c_.Call(Function::EditLine, edit);
        // The cursor as the editor blinks it, in the shape it left in xorPattern.
        c_.Cells(Function::XorPatternCells, FieldRow, FieldLeft + done.dx, 1, 1);
    }

    bool Menu(const std::function<bool()>& present) {
        memory_.WriteString(At(BarAt), MenuBar, true);
        memory_.WriteString(At(PullDownsAt), PullDowns, false);
        Registers buffer;
        buffer.es = saveBuffer_.segment;
        buffer.si = saveBuffer_.offset;
        c_.Call(Function::SetSaveBuffer, buffer);
        Registers bar;
        bar.es = data_.segment;
        bar.si = At(BarAt).offset;
        c_.Call(Function::DrawMenuBar, bar);

        return c_.PresentDuring(present, [&] {
            c_.Play({DownKey, DownKey, PresentKey, EscKey});
            Registers menu;
            menu.es = data_.segment;
            menu.si = At(PullDownsAt).offset;
            c_.Call(Function::RunMenu, menu);
        });
    }

    TourClient& c_;
    Memory& memory_;
    FarPtr data_;
    FarPtr saveBuffer_;
};

}  // namespace

bool ShowDialogScene(TourClient& client, const std::function<bool()>& present) {
    return DialogScene(client).Show(present);
}

}  // namespace velmor::tour
