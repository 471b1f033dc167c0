// What a user waits for in the cell operations, through the service interrupt
// on the 480-line screen: clearing the screen (00h), painting the desktop from
// row 2 (42h), inverting the whole screen (0Eh), and saving and restoring a
// window's area of 40 x 30 cells (0Fh, 10h). Each beside its roofline in the
// same run, memset, memcpy or an in-place complement (the invert) of the plane
// bytes it must write: the clear 61 rows (the 60 and the one below them), the
// desktop 59 rows, the invert 60 rows, the save and restore 40 x 240 bytes,
// each in four planes. The counter x_roofline is the operation's time divided
// by the roofline's (fastest of several timings of each).

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Roofline.h"
#include "client/Client.h"
#include "client/Host.h"
#include "core/Service.h"

namespace velmor {
namespace {

constexpr std::size_t Planes = 4;
constexpr std::size_t BytesPerCellRow = 640;  // one character row of one plane
constexpr std::size_t ClearBytes = Planes * 61 * BytesPerCellRow;
constexpr std::size_t DesktopBytes = Planes * 59 * BytesPerCellRow;
constexpr std::size_t InvertBytes = Planes * 60 * BytesPerCellRow;
constexpr std::size_t WindowBytes = Planes * 40 * 30 * 8;

using bench::ReportRatio;

// The service on the 480-line graphics screen with a save buffer lent for
// the window.
struct Screen {
    Screen() {
        LoadSystemFont(machine);
        StartService(machine);
        Call(Function::ResetService);
        Call(Function::SetScreenLines, 5);
        Call(Function::SetDisplayMode, 0);
        Registers buffer;
        buffer.es = 0x3000;
        Call(Function::SetSaveBuffer, buffer);
        Call(Function::SaveCells, Window());
    }
    static Registers Window() {
        Registers r;
        r.SetBH(10);
        r.SetBL(20);
        r.cx = 40;
        r.dx = 30;
        return r;
    }
    void Call(Function function, Registers regs = {}) { CallService(machine, function, regs); }
    void Call(Function function, std::uint8_t al) {
        Registers regs;
        regs.SetAL(al);
        Call(function, regs);
    }
    Machine machine;
};

// The rooflines: memset and memcpy of the bytes.
struct Copy {
    explicit Copy(std::size_t bytes) : bytes(bytes), floor(bytes) {}
    void Set() { floor.Set(bytes); }
    void Move() { floor.Copy(bytes); }
    void Invert() { floor.Invert(bytes); }
    std::size_t bytes;
    bench::MemoryFloor floor;
};

template <class Op, class Roofline>
void Run(benchmark::State& state, std::size_t bytes, Op op, Roofline roofline) {
    for (auto _ : state) op();
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
    ReportRatio(state, op, roofline);
}

void BM_ClearScreen(benchmark::State& state) {
    Screen screen;
    Copy copy(ClearBytes);
    Run(
        state, ClearBytes, [&] { screen.Call(Function::ClearScreen); }, [&] { copy.Set(); });
}
BENCHMARK(BM_ClearScreen);

void BM_PaintDesktop(benchmark::State& state) {
    Screen screen;
    Copy copy(DesktopBytes);
    Run(
        state, DesktopBytes, [&] { screen.Call(Function::PaintDesktop, 2); }, [&] { copy.Set(); });
}
BENCHMARK(BM_PaintDesktop);

void BM_InvertScreen(benchmark::State& state) {
    Screen screen;
    Copy copy(InvertBytes);
    Registers all;
    all.cx = 80;
    all.dx = 60;
    Run(
        state, InvertBytes, [&] { screen.Call(Function::InvertCells, all); },
        [&] { copy.Invert(); });
}
BENCHMARK(BM_InvertScreen);

void BM_SaveCells40x30(benchmark::State& state) {
    Screen screen;
    Copy copy(WindowBytes);
    Run(
        state, WindowBytes, [&] { screen.Call(Function::SaveCells, Screen::Window()); },
        [&] { copy.Move(); });
}
BENCHMARK(BM_SaveCells40x30);

void BM_RestoreCells40x30(benchmark::State& state) {
    Screen screen;
    Copy copy(WindowBytes);
    Run(
        state, WindowBytes, [&] { screen.Call(Function::RestoreCells, Screen::Window()); },
        [&] { copy.Move(); });
}
BENCHMARK(BM_RestoreCells40x30);

}  // namespace
}  // namespace velmor
