// What a user waits for when a menu opens or a list appears, on the 480-line
// graphics screen, each beside a roofline measured in the same run:
//
// - BM_OpenPullDown: RunMenu (05h) under the bar "File  Edit  View  Help"
//   opens the first title's pull-down of n = 10 items, 14 characters wide
//   (two separators and a disabled item among them), and Esc, queued through
//   the machine's host input before each call, closes it again (the key comes
//   through the keyboard interrupt and the BIOS as typed keys do). One call
//   is the whole of what the user sees: the title highlighted, the area under
//   the box saved, the box cleared and drawn, the first item highlighted, the
//   key read, the area put back and the title's highlight removed. The box is
//   W = 14 + 2 columns by n + 2 rows (rows 1 to n + 2), so its rectangle in
//   the four planes is
//       B = W x (n + 2) x 8 scan lines x 4 planes = 16 x 12 x 8 x 4 = 6144 bytes,
//   and the roofline is memcpy of B bytes three times: saved, drawn, put back
//   (18,432 bytes). The highlights (the title and one item, a few hundred
//   bytes) are not counted.
// - BM_ShowListBox: ShowListBox (AFh) after SetListBoxText (29h) and
//   SetListBoxItems (AEh): 40 items of one 17-character label each, one
//   column, each item 20 columns by one row, in the window rows 10 to 49,
//   columns 20 to 39, two items marked. The roofline is memset of the
//   window's plane bytes: 20 x 40 x 8 x 4 = 25,600 bytes.
//
// Counter x_roofline = the operation's time / the roofline's (fastest of
// several timings each).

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
struct MenuScreen : bench::GraphicsSession {
    MenuScreen() {
        Registers r;
        FarPtr buffer = arena->Alloc(0x4000);
        r.es = buffer.segment;
        r.si = buffer.offset;
        Call(Function::SetSaveBuffer, r);

        FarPtr bar = arena->PutString("File  Edit  View  Help");
        r.es = bar.segment;
        r.si = bar.offset;
        Call(Function::DrawMenuBar, r);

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
        list = arena->Put(bytes);
    }

    // One opening and closing; false when the menu did not end on the Esc.
    bool OpenAndCancel() {
        machine->input().PushKey("Esc");
        Registers r;
        r.es = list.segment;
        r.si = list.offset;
        return Call(Function::RunMenu, r).ax == 0 && machine->input().Empty();
    }

    // One run opened the box of the expected size and put back what lay under it.
    bool OpensTheBoxAndPutsTheScreenBack() {
        std::vector<std::uint32_t> before(Vga::PlaneSize), after(Vga::PlaneSize);
        for (std::uint32_t at = 0; at < Vga::PlaneSize; ++at)
            before[at] = machine->vga().PlaneWord(static_cast<std::uint16_t>(at));
        if (!OpenAndCancel()) return false;
        for (std::uint32_t at = 0; at < Vga::PlaneSize; ++at)
            after[at] = machine->vga().PlaneWord(static_cast<std::uint16_t>(at));
        const MenuRunState& run = service->State().menuRun;
        return run.menuPullWidth == PullWidth && run.menuItemCount == PullItems && before == after;
    }

    FarPtr list;
};

void BM_OpenPullDown(benchmark::State& state) {
    MenuScreen screen;
    if (!screen.OpensTheBoxAndPutsTheScreenBack()) {
        state.SkipWithError("the menu did not open its box and close it on the queued Esc");
        return;
    }
    std::vector<std::uint8_t> frame(PullBoxBytes, 0x5A), saved(PullBoxBytes), drawn(PullBoxBytes);
    auto open = [&] { screen.OpenAndCancel(); };
    auto roofline = [&] {
        std::memcpy(saved.data(), frame.data(), PullBoxBytes);
        std::memcpy(frame.data(), drawn.data(), PullBoxBytes);
        std::memcpy(frame.data(), saved.data(), PullBoxBytes);
        benchmark::DoNotOptimize(frame.data());
    };
    for (auto _ : state) open();
    ReportRatio(state, open, roofline);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * 3 * PullBoxBytes));
}
BENCHMARK(BM_OpenPullDown)->Unit(benchmark::kMicrosecond);

// ---- The list box ----------------------------------------------------------

constexpr int ListItems = 40;
constexpr std::uint8_t ListTop = 10, ListLeft = 20, ListItemWidth = 20;
constexpr std::size_t ListBoxBytes = std::size_t{ListItemWidth} * ListItems * CellLines * Planes;

struct ListScreen : bench::GraphicsSession {
    ListScreen() {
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
        const FarPtr data = arena->Put(bytes);
        segment = data.segment;

        Registers r;
        r.SetAL(1);  // one label line, in the font of slot 0
        r.bx = segment;
        r.si = data.offset;
        Call(Function::SetListBoxText, r);

        r = {};
        r.SetBH(1);
        r.cx = ListItems;
        r.si = static_cast<std::uint16_t>(data.offset + marked);
        r.es = segment;
        Call(Function::SetListBoxItems, r);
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
        Call(Function::ShowListBox, r);
    }

    // The first label's cells show ink after a drawing (the window is cleared to white).
    bool DrewTheFirstLabel() {
        Show();
        int ink = 0;
        for (int line = 0; line < CellLines; ++line)
            for (int column = 0; column < 8; ++column) {
                const auto at = static_cast<std::uint16_t>(
                    (ListTop * CellLines + line) * Vga::BytesPerLine + ListLeft + column);
                ink += machine->vga().PlaneWord(at) != 0xFFFFFFFF;
            }
        return ink > 8;
    }

    std::uint16_t segment = 0;
};

void BM_ShowListBox(benchmark::State& state) {
    ListScreen screen;
    if (!screen.DrewTheFirstLabel()) {
        state.SkipWithError("the list box drew no labels");
        return;
    }
    std::vector<std::uint8_t> planes(ListBoxBytes);
    auto show = [&] { screen.Show(); };
    auto roofline = [&] {
        std::memset(planes.data(), 0xFF, ListBoxBytes);
        benchmark::DoNotOptimize(planes.data());
    };
    for (auto _ : state) show();
    ReportRatio(state, show, roofline);
    state.SetItemsProcessed(state.iterations() * ListItems);
}
BENCHMARK(BM_ShowListBox)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmor
