// The cost of entering the service: one GetStatus through the vector table
// (INT F3h, the trap, the dispatch and back) beside a plain call of a function
// that does the same work.

#include <benchmark/benchmark.h>

#include "Roofline.h"
#include "client/Host.h"
#include "core/Service.h"

namespace velmor {
namespace {

constexpr int Calls = 10'000;

struct Booted {
    Booted() {
        LoadSystemFont(machine);
        service = &StartService(machine);
    }
    Machine machine;
    Service* service;
};

[[gnu::noinline]] void PlainGetStatus(ServiceState& state, Registers& regs) {
    regs.SetAL(state.statusCode);
    state.statusCode = 0;
}

void ServiceCall(benchmark::State& state) {
    Booted booted;
    auto viaVector = [&] {
        for (int i = 0; i < Calls; ++i) {
            Registers regs;
            regs.ax = 0x4600;
            booted.machine.Interrupt(0xF3, regs);
            benchmark::DoNotOptimize(regs);
        }
    };
    auto plain = [&] {
        for (int i = 0; i < Calls; ++i) {
            Registers regs;
            regs.ax = 0x4600;
            PlainGetStatus(booted.service->State(), regs);
            benchmark::DoNotOptimize(regs);
        }
    };
    for (auto _ : state) viaVector();
    state.SetItemsProcessed(state.iterations() * Calls);
    bench::ReportRatio(state, viaVector, plain);
}
BENCHMARK(ServiceCall)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmor
