// What a user waits for when a menu opens, a list appears or a dialog is
// drawn, on the 480-line graphics screen, each beside a roofline measured in
// the same run (x_roofline = the operation's time / the roofline's, fastest
// of several timings each). A roofline counts what the operation must do at
// the least: its glyphs' stores (bench::GlyphStores, 8 a glyph a plane) and
// memcpy or memset of the rest of its plane bytes; x_memcpy and x_memset
// set the operation beside a plain memcpy or memset of all of its bytes.
//
// - BM_OpenPullDown: RunMenu (05h) under the bar "File  Edit  View  Help"
//   opens the first title's pull-down of n = 10 items, 14 characters wide
//   (two separators and a disabled item among them), and Esc, queued through
//   the machine's host input before each call, closes it again (the key comes
//   through the keyboard interrupt and the BIOS as typed keys do). One call
//   is the whole of what the user sees: the title highlighted, the area under
//   the box saved, the box cleared and drawn, the first item highlighted, the
//   key read, the area put back and the title's highlight removed. The box is
//   W = 14 + 2 columns by n + 2 rows, so its rectangle in the four planes is
//       B = W x (n + 2) x 8 scan lines x 4 planes = 16 x 12 x 8 x 4 = 6144 bytes,
//   and the roofline is memcpy of B bytes saved and put back, and the box's
//   W x (n + 2) = 192 cells drawn as glyphs. The highlights are not counted.
// - BM_ShowListBox: ShowListBox (AFh) after SetListBoxText (29h) and
//   SetListBoxItems (AEh): 40 items of one 17-character label each, one
//   column, each item 20 columns by one row, in the window rows 10 to 49,
//   columns 20 to 39, two items marked. The roofline is memset of the
//   window's plane bytes (20 x 40 x 8 x 4 = 25,600) and the 680 glyphs of
//   the labels.
// - BM_RedrawDialog: a whole dialog drawn again, as a client redraws its
//   screen: the menu bar, a window (OpenWindow) holding the list box above, a
//   vertical scroll bar beside it and a line editor (EditLine drawing its
//   text, ended by a queued Enter), and the first pull-down opened over them
//   and closed (as above). Reported per redraw, with x_memcpy_screen against
//   a memcpy of the screen's four planes (153,600 bytes).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "GlyphScreen.h"
#include "Roofline.h"
#include "platform/HostInput.h"
#include "platform/Machine.h"
#include "platform/Vga.h"

namespace velmor {
namespace {

using bench::Planes;
using bench::ReportRatio;

constexpr int CellLines = 8;

// ---- The pull-down ---------------------------------------------------------

constexpr int PullItems = 10;
constexpr int PullItemChars = 14;
constexpr int PullWidth = PullItemChars + 2;
constexpr std::size_t PullBoxBytes = std::size_t{PullWidth} * (PullItems + 2) * CellLines * Planes;

// The bar, a save buffer and a PullDownList whose first title has ten items
// (a separator and a disabled one among them, as real menus have).
struct Menu {
    explicit Menu(bench::GraphicsSession& session) : s(session) {
        Registers r;
        FarPtr buffer = s.arena->Alloc(0x4000);
        r.es = buffer.segment;
        r.si = buffer.offset;
        s.Call(Function::SetSaveBuffer, r);

        bar = s.arena->PutString("File  Edit  View  Help");
        DrawBar();

        const std::vector<std::string> first = {
            "New           ", "Open...       ",  "Save          ", "Save as...    ",
            "..............", "\bPrint        ", "Print setup...", "..............",
            "Properties    ", "Exit          "};
        std::vector<std::uint8_t> bytes;
        auto pullDown = [&](const std::vector<std::string>& items) {
            bytes.push_back(0xFF);
            bytes.push_back(static_cast<std::uint8_t>(items.size()));
            for (const std::string& item : items) {
                bytes.insert(bytes.end(), item.begin(), item.end());
                bytes.push_back(0);
            }
        };
        pullDown(first);
        for (int title = 1; title < 4; ++title) pullDown({"Item one", "Item two"});
        list = s.arena->Put(bytes);
    }

    void DrawBar() {
        Registers r;
        r.es = bar.segment;
        r.si = bar.offset;
        s.Call(Function::DrawMenuBar, r);
    }

    // One opening and closing; false when the menu did not end on the Esc.
    bool OpenAndCancel() {
        s.machine->input().PushKey("Esc");
        Registers r;
        r.es = list.segment;
        r.si = list.offset;
        return s.Call(Function::RunMenu, r).ax == 0 && s.machine->input().Empty();
    }

    bench::GraphicsSession& s;
    FarPtr bar, list;
};

std::vector<std::uint32_t> PlaneWords(Machine& machine) {
    std::vector<std::uint32_t> words(Vga::PlaneSize);
    for (std::uint32_t at = 0; at < Vga::PlaneSize; ++at)
        words[at] = machine.vga().PlaneWord(static_cast<std::uint16_t>(at));
    return words;
}

// One run opened the box of the expected size and put back what lay under it.
bool OpensTheBoxAndPutsTheScreenBack(bench::GraphicsSession& s, Menu& menu) {
    const std::vector<std::uint32_t> before = PlaneWords(*s.machine);
    if (!menu.OpenAndCancel()) return false;
    const MenuRunState& run = s.service->State().menuRun;
    return run.menuPullWidth == PullWidth && run.menuItemCount == PullItems &&
           before == PlaneWords(*s.machine);
}

void BM_OpenPullDown(benchmark::State& state) {
    bench::GraphicsSession session;
    Menu menu(session);
    if (!OpensTheBoxAndPutsTheScreenBack(session, menu)) {
        state.SkipWithError("the menu did not open its box and close it on the queued Esc");
        return;
    }
    bench::MemoryFloor floor(PullBoxBytes);
    bench::GlyphStores glyphs;
    auto open = [&] { menu.OpenAndCancel(); };
    auto roofline = [&] {
        floor.Copy(PullBoxBytes);  // saved
        for (int row = 1; row <= PullItems + 2; ++row) glyphs.Line(row, 0, PullWidth);
        floor.Copy(PullBoxBytes);  // put back
    };
    for (auto _ : state) open();
    ReportRatio(state, open, roofline);
    state.counters["x_memcpy"] =
        bench::FastestNs(open) / bench::FastestNs([&] { floor.Copy(3 * PullBoxBytes); });
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * 3 * PullBoxBytes));
}
BENCHMARK(BM_OpenPullDown)->Unit(benchmark::kMicrosecond);

// ---- The list box ----------------------------------------------------------

constexpr int ListItems = 40;
constexpr int LabelChars = 17;
constexpr std::uint8_t ListTop = 10, ListLeft = 20, ListItemWidth = 20;
constexpr std::size_t ListBoxBytes = std::size_t{ListItemWidth} * ListItems * CellLines * Planes;

struct ListBox {
    explicit ListBox(bench::GraphicsSession& session) : s(session) {
        // The labels, then the marked list, in one segment of the arena.
        std::vector<std::uint8_t> bytes;
        for (int i = 0; i < ListItems; ++i) {
            char label[32];
            std::snprintf(label, sizeof label, "Document %02d.txt  ", i + 1);
            bytes.insert(bytes.end(), label, label + std::strlen(label) + 1);
        }
        const auto marked = static_cast<std::uint16_t>(bytes.size());
        for (std::uint16_t word : {std::uint16_t{3}, std::uint16_t{17}, std::uint16_t{0xFFFF}}) {
            bytes.push_back(static_cast<std::uint8_t>(word));
            bytes.push_back(static_cast<std::uint8_t>(word >> 8));
        }
        const FarPtr data = s.arena->Put(bytes);
        segment = data.segment;

        Registers r;
        r.SetAL(1);  // one label line, in the font of slot 0
        r.bx = segment;
        r.si = data.offset;
        s.Call(Function::SetListBoxText, r);

        r = {};
        r.SetBH(1);
        r.cx = ListItems;
        r.si = static_cast<std::uint16_t>(data.offset + marked);
        r.es = segment;
        s.Call(Function::SetListBoxItems, r);
    }

    void Show() {
        Registers r;
        r.SetBL(ListTop);
        r.SetBH(ListLeft);
        r.SetCL(ListTop + ListItems - 1);
        r.SetCH(ListLeft + ListItemWidth - 1);
        r.SetDL(ListItemWidth);
        r.SetDH(1);
        r.si = segment;
        s.Call(Function::ShowListBox, r);
    }

    // The first label's cells show ink after a drawing (the window is cleared to white).
    bool DrewTheFirstLabel() {
        Show();
        int ink = 0;
        for (int line = 0; line < CellLines; ++line)
            for (int column = 0; column < 8; ++column) {
                const auto at = static_cast<std::uint16_t>(
                    (ListTop * CellLines + line) * Vga::BytesPerLine + ListLeft + column);
                ink += s.machine->vga().PlaneWord(at) != 0xFFFFFFFF;
            }
        return ink > 8;
    }

    bench::GraphicsSession& s;
    std::uint16_t segment = 0;
};

void BM_ShowListBox(benchmark::State& state) {
    bench::GraphicsSession session;
    ListBox list(session);
    if (!list.DrewTheFirstLabel()) {
        state.SkipWithError("the list box drew no labels");
        return;
    }
    bench::MemoryFloor floor(ListBoxBytes);
    bench::GlyphStores glyphs;
    auto show = [&] { list.Show(); };
    auto roofline = [&] {
        floor.Set(ListBoxBytes);
        for (int item = 0; item < ListItems; ++item)
            glyphs.Line(ListTop + item, ListLeft, LabelChars);
    };
    for (auto _ : state) show();
    ReportRatio(state, show, roofline);
    state.counters["x_memset"] =
        bench::FastestNs(show) / bench::FastestNs([&] { floor.Set(ListBoxBytes); });
    state.SetItemsProcessed(state.iterations() * ListItems);
}
BENCHMARK(BM_ShowListBox)->Unit(benchmark::kMicrosecond);

// ---- A whole dialog --------------------------------------------------------

constexpr std::uint8_t WindowTop = 6, WindowLeft = 16, WindowBottom = 54, WindowRight = 66;
constexpr std::uint8_t BarColumn = ListLeft + ListItemWidth;
constexpr std::uint8_t EditRow = 52, EditLeft = ListLeft, EditEnd = 60;

struct Dialog : bench::GraphicsSession {
    Dialog() : menu(*this), list(*this) {
        editText = arena->Alloc(EditEnd - EditLeft + 1);
        machine->memory().WriteString(editText, "Quarterly report.txt");
    }

    // False when a part that reads a key did not end on the key queued for it.
    bool Redraw() {
        menu.DrawBar();
        Registers r;
        r.SetBH(WindowTop);
        r.SetBL(WindowLeft);
        r.SetCH(WindowBottom);
        r.SetCL(WindowRight);
        Call(Function::OpenWindow, r);
        list.Show();

        r = {};
        r.SetAL(1);  // arrows above and below
        r.SetBH(BarColumn);
        r.SetBL(ListTop);
        r.SetCL(ListTop + ListItems - 1);
        r.dx = 200;
        Call(Function::InitVerticalScrollBar, r);

        machine->input().PushKey("Enter");
        r = {};
        r.es = editText.segment;
        r.bx = editText.offset;
        r.SetCL(EditRow);
        r.SetCH(EditLeft);
        r.SetAL(EditEnd);
        r.SetDL(1);  // the text drawn, the cursor at its start
        const bool edited = Call(Function::EditLine, r).AL() == '\r';
        return menu.OpenAndCancel() && edited;
    }

    Menu menu;
    ListBox list;
    FarPtr editText;
};

void BM_RedrawDialog(benchmark::State& state) {
    Dialog dialog;
    if (!dialog.Redraw()) {
        state.SkipWithError("the line editor or the menu did not end on its queued key");
        return;
    }
    bench::MemoryFloor floor;
    auto redraw = [&] { dialog.Redraw(); };
    for (auto _ : state) redraw();
    const double redrawNs = bench::FastestNs(redraw);
    state.counters["us_per_redraw"] = redrawNs / 1000;
    state.counters["x_memcpy_screen"] =
        redrawNs / bench::FastestNs([&] { floor.Copy(std::size_t{4} * 480 * Vga::BytesPerLine); });
}
BENCHMARK(BM_RedrawDialog)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmor
