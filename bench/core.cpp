// The cost of entering the service: one GetStatus (46h) at a time,
// - ServiceCall/interrupt: through the vector table as 16-bit code's INT F3h
//   reaches it (Machine::Interrupt: the trap, the dispatch and back), beside
//   a plain call of a function that does the same work (x_plain);
// - ServiceCall/client: the same through the client's CallService on the
//   client's registers, beside the interrupt entered directly (x_interrupt,
//   to stay within 1.5); client_returned the form without registers, whose
//   registers come back.

#include <benchmark/benchmark.h>

#include "Roofline.h"
#include "client/Client.h"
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

// Each side reads AL of the result, as a client reads the status.
struct Sides {
    Booted booted;
    void ViaVector() {
        for (int i = 0; i < Calls; ++i) {
            Registers regs;
            regs.ax = 0x4600;
            booted.machine.Interrupt(0xF3, regs);
            benchmark::DoNotOptimize(regs.AL());
        }
    }
    void ViaClient() {
        for (int i = 0; i < Calls; ++i) {
            Registers regs;
            CallService(booted.machine, Function::GetStatus, regs);
            benchmark::DoNotOptimize(regs.AL());
        }
    }
    void ViaClientReturned() {
        for (int i = 0; i < Calls; ++i) {
            const Registers regs = CallService(booted.machine, Function::GetStatus);
            benchmark::DoNotOptimize(regs.AL());
        }
    }
    void Plain() {
        for (int i = 0; i < Calls; ++i) {
            Registers regs;
            regs.ax = 0x4600;
            PlainGetStatus(booted.service->State(), regs);
            benchmark::DoNotOptimize(regs.AL());
        }
    }
};

void ServiceCallInterrupt(benchmark::State& state) {
    Sides sides;
    for (auto _ : state) sides.ViaVector();
    state.SetItemsProcessed(state.iterations() * Calls);
    const double viaVector = bench::FastestNs([&] { sides.ViaVector(); });
    state.counters["ns_per_call"] = viaVector / Calls;
    state.counters["x_plain"] = viaVector / bench::FastestNs([&] { sides.Plain(); });
}
BENCHMARK(ServiceCallInterrupt)->Name("ServiceCall/interrupt")->Unit(benchmark::kMicrosecond);

template <void (Sides::*Client)()>
void ServiceCallClient(benchmark::State& state) {
    Sides sides;
    for (auto _ : state) (sides.*Client)();
    state.SetItemsProcessed(state.iterations() * Calls);
    const double viaClient = bench::FastestNs([&] { (sides.*Client)(); });
    state.counters["ns_per_call"] = viaClient / Calls;
    state.counters["x_interrupt"] = viaClient / bench::FastestNs([&] { sides.ViaVector(); });
}
BENCHMARK(ServiceCallClient<&Sides::ViaClient>)
    ->Name("ServiceCall/client")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(ServiceCallClient<&Sides::ViaClientReturned>)
    ->Name("ServiceCall/client_returned")
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmor
