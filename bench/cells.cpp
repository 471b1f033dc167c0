// What a user waits for in the cell operations: clearing the screen, painting
// the desktop, inverting the screen, saving and restoring a window's area.
// Each benchmark also times its roofline in the same run (memset or memcpy of
// the bytes the operation must write) and reports the ratio as xRoofline.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "client/Client.h"
#include "client/Host.h"
#include "core/Service.h"
#include "platform/Machine.h"

namespace velmor {
namespace {

using WallClock = std::chrono::steady_clock;

constexpr std::size_t PlaneCount = 4;
constexpr std::size_t CellRowBytes = 640;  // one character row of one plane

// A machine with the service on the 480-line graphics screen and a save
// buffer lent for a 40 x 30 cell area.
struct Screen {
    Screen() : machine(std::make_unique<Machine>()) {
        LoadSystemFont(*machine);
        StartService(*machine);
        Call(0x07);
        CallAL(0x24, 5);
        CallAL(0x03, 0);
        Registers buffer;
        buffer.es = 0x3000;
        buffer.si = 0;
        Call(0x2E, buffer);
    }
    void Call(std::uint8_t function, Registers regs = {}) { CallService(*machine, function, regs); }
    void CallAL(std::uint8_t function, std::uint8_t al, Registers regs = {}) {
        regs.SetAL(al);
        Call(function, regs);
    }
    std::unique_ptr<Machine> machine;
};

Registers Rect(std::uint8_t row, std::uint8_t column, std::uint16_t width, std::uint16_t height) {
    Registers r;
    r.SetBH(row);
    r.SetBL(column);
    r.cx = width;
    r.dx = height;
    return r;
}

enum class Roofline { Memset, Memcpy };

// Host buffers for the roofline: memset or memcpy of `bytes`.
class RooflineCopy {
public:
    RooflineCopy(Roofline kind, std::size_t bytes) : kind_(kind), from_(bytes, 0x5A), to_(bytes) {}
    void operator()() {
        if (kind_ == Roofline::Memset)
            std::memset(to_.data(), ++value_, to_.size());
        else
            std::memcpy(to_.data(), from_.data(), to_.size());
        benchmark::DoNotOptimize(to_.data());
        benchmark::ClobberMemory();
    }

private:
    Roofline kind_;
    std::vector<std::uint8_t> from_, to_;
    int value_ = 0;
};

// Nanoseconds per call of f, the best of a few rounds of `calls` calls.
template <typename F>
double BestNs(F&& f, int rounds, int calls) {
    double best = 1e300;
    for (int r = 0; r < rounds; ++r) {
        auto begin = WallClock::now();
        for (int i = 0; i < calls; ++i) f();
        best = std::min(best, std::chrono::duration<double, std::nano>(WallClock::now() - begin).count() / calls);
    }
    return best;
}

// Runs op for the benchmark's iterations, then sets xRoofline: the ratio of
// the op to its roofline, each timed as the best of interleaved rounds so
// that both see the same machine (other work on it slows single rounds).
template <typename Op>
void Measure(benchmark::State& state, Roofline kind, std::size_t bytes, Op op) {
    for (auto _ : state) op();
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
    RooflineCopy roofline(kind, bytes);
    constexpr int Rounds = 30, Calls = 20;
    double opNs = 1e300, rooflineNs = 1e300;
    for (int r = 0; r < Rounds; ++r) {
        opNs = std::min(opNs, BestNs(op, 1, Calls));
        rooflineNs = std::min(rooflineNs, BestNs(roofline, 1, Calls));
    }
    state.counters["xRoofline"] = opNs / rooflineNs;
}

void BM_ClearScreen(benchmark::State& state) {
    Screen screen;
    // 60 rows and the one below them, in four planes.
    Measure(state, Roofline::Memset, PlaneCount * 61 * CellRowBytes, [&] { screen.Call(0x00); });
}

void BM_PaintDesktop(benchmark::State& state) {
    Screen screen;
    Measure(state, Roofline::Memset, PlaneCount * 59 * CellRowBytes, [&] { screen.CallAL(0x42, 2); });
}

void BM_InvertScreen(benchmark::State& state) {
    Screen screen;
    Measure(state, Roofline::Memcpy, PlaneCount * 60 * CellRowBytes,
            [&] { screen.Call(0x0E, Rect(0, 0, 80, 60)); });
}

void BM_SaveCells40x30(benchmark::State& state) {
    Screen screen;
    Measure(state, Roofline::Memcpy, PlaneCount * 40 * 30 * 8,
            [&] { screen.Call(0x0F, Rect(10, 20, 40, 30)); });
}

void BM_RestoreCells40x30(benchmark::State& state) {
    Screen screen;
    screen.Call(0x0F, Rect(10, 20, 40, 30));
    Measure(state, Roofline::Memcpy, PlaneCount * 40 * 30 * 8,
            [&] { screen.Call(0x10, Rect(10, 20, 40, 30)); });
}

// The cost of entering the service at all, for reading beside the operations.
void BM_CallGetDrawColour(benchmark::State& state) {
    Screen screen;
    for (auto _ : state) screen.Call(0x33);
}

// The rooflines alone, for reading beside the operations.
void BM_Memset(benchmark::State& state) {
    std::vector<std::uint8_t> to(static_cast<std::size_t>(state.range(0)));
    int value = 0;
    for (auto _ : state) {
        std::memset(to.data(), ++value, to.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_Memcpy(benchmark::State& state) {
    std::vector<std::uint8_t> from(static_cast<std::size_t>(state.range(0)), 1), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), to.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_ClearScreen);
BENCHMARK(BM_PaintDesktop);
BENCHMARK(BM_InvertScreen);
BENCHMARK(BM_SaveCells40x30);
BENCHMARK(BM_RestoreCells40x30);
BENCHMARK(BM_CallGetDrawColour);
BENCHMARK(BM_Memset)->Arg(4 * 61 * 640)->Arg(4 * 59 * 640);
BENCHMARK(BM_Memcpy)->Arg(4 * 60 * 640)->Arg(4 * 40 * 30 * 8);

}  // namespace
}  // namespace velmor
