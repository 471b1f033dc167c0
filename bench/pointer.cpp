// A pointer move: what the mouse driver's call on every movement costs, the
// image erased at its old place and drawn at the new one. The roofline is
// what a move must do at the least: the driver's far call into the handler
// (timed as a call of an empty native handler, entry_ns) and the same bytes
// handled as plain memory: the background saved and written back and the two
// mask passes, over an array of plane words.

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Roofline.h"
#include "client/Host.h"
#include "core/Service.h"
#include "platform/Machine.h"

namespace velmor {
namespace {

constexpr double TargetNs = 2000.0;

// The service on the 480-line screen with the pointer shown, the machine's
// mouse driver hooked.
struct Bench {
    Machine machine;
    Service* service = nullptr;
    FarPtr handler;

    Bench() {
        LoadSystemFont(machine);
        service = &StartService(machine);
        Call(Function::ResetService);
        machine.vga().SetMode(0x12);
        service->State().textMode = 0;
        Call(Function::ShowPointer);
        handler = service->MotionHandlerPoint();
    }
    void Call(Function function) {
        Registers regs;
        regs.SetAH(Number(function));
        machine.Interrupt(0xF3, regs);
    }
};

// The bytes a move must touch, as plain memory: 16 rows of 3 bytes in 4
// planes saved, masked twice, and restored at the old place.
struct Roofline {
    std::vector<std::uint32_t> planes = std::vector<std::uint32_t>(0x10000, 0x5A5A5A5A);
    std::array<std::uint32_t, 48> saved{};

    void Move(int from, int to) {
        for (int i = 0; i < 48; ++i) planes[from + (i / 3) * 80 + i % 3] = saved[i];
        for (int i = 0; i < 48; ++i) saved[i] = planes[to + (i / 3) * 80 + i % 3];
        for (int i = 0; i < 48; ++i) {
            std::uint32_t& w = planes[to + (i / 3) * 80 + i % 3];
            w = (w & 0x0F0F0F0F) ^ 0x30303030;
        }
    }
};

double RooflineNs() {
    Roofline r;
    constexpr int Moves = 200000;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < Moves; ++i) {
        r.Move((i & 63) * 81, ((i + 1) & 63) * 81);
        benchmark::DoNotOptimize(r.planes.data());
        benchmark::ClobberMemory();
    }
    std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / Moves;
}

// The driver's far call into a handler that does nothing.
double EntryNs(Machine& machine) {
    const FarPtr empty = machine.AddRomTrap([](Registers&) {});
    return bench::FastestNs([&] {
        Registers regs;
        regs.ax = 0x0001;
        machine.CallFar(empty, regs);
        benchmark::DoNotOptimize(regs);
    });
}

void PointerMove(benchmark::State& state) {
    Bench bench;
    if (bench.service->State().contextBlock.input.pointerCounter != 1) {
        state.SkipWithError("the pointer is not shown: no move would be drawn");
        return;
    }
    const double entry = EntryNs(bench.machine);
    const double roofline = RooflineNs() + entry;
    Registers move;
    move.ax = 0x0001;
    std::uint16_t step = 0;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // Unaligned positions across the screen, a new one every call.
        step = static_cast<std::uint16_t>(step + 1);
        move.cx = static_cast<std::uint16_t>((step * 37) % 640);
        move.dx = static_cast<std::uint16_t>((step * 13) % 480);
        Registers regs = move;  // the driver's far call on a movement
        bench.machine.CallFar(bench.handler, regs);
    }
    std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
    const double moveNs = spent.count() / static_cast<double>(state.iterations());
    state.counters["move_ns"] = moveNs;
    state.counters["entry_ns"] = entry;
    state.counters["roofline_ns"] = roofline;
    state.counters["x_roofline"] = moveNs / roofline;
    state.counters["of_2us"] = moveNs / TargetNs;
}
BENCHMARK(PointerMove);

}  // namespace
}  // namespace velmor
