// The processor: 16-bit code in an ALU loop (instructions a second), the
// service called from 16-bit code (INT F3h GetStatus and back, beside the
// same call from native code) and a native far call into 16-bit code and back.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Roofline.h"
#include "client/Host.h"
#include "core/Service.h"

namespace velmor {
namespace {

constexpr std::uint16_t CodeSegment = 0x2000;
constexpr std::uint16_t AluLoop = 0x0000, ServiceLoop = 0x0100, FarReturn = 0x0200;
constexpr int InnerLoops = 65'536;
constexpr int InstructionsPerLoop = 5;

// Machine code, with its assembly.
const std::vector<std::uint8_t> AluCode = {
    0x01, 0xD8,  // 0000: add ax, bx
    0x31, 0xF3,  // 0002: xor bx, si
    0x46,        // 0004: inc si
    0x49,        // 0005: dec cx
    0x75, 0xF8,  // 0006: jnz 0000h
    0x4A,        // 0008: dec dx
    0x75, 0xF5,  // 0009: jnz 0000h
    0xCB,        // 000B: retf
};
const std::vector<std::uint8_t> ServiceCode = {
    0xB4, 0x46,  // 0100: mov ah, 46h (GetStatus)
    0xCD, 0xF3,  // 0102: int 0F3h
    0x49,        // 0104: dec cx
    0x75, 0xF9,  // 0105: jnz 0100h
    0xCB,        // 0107: retf
};
const std::vector<std::uint8_t> ReturnCode = {0xCB};  // 0200: retf

struct Booted {
    Booted() {
        LoadSystemFont(machine);
        StartService(machine);
        Memory& memory = machine.memory();
        memory.WriteBlock(FarPtr{AluLoop, CodeSegment}, AluCode);
        memory.WriteBlock(FarPtr{ServiceLoop, CodeSegment}, ServiceCode);
        memory.WriteBlock(FarPtr{FarReturn, CodeSegment}, ReturnCode);
    }
    void Call(std::uint16_t offset, Registers regs) {
        regs.ss = 0x3000;
        regs.sp = 0x1000;
        regs.cs = CodeSegment;
        regs.ip = offset;
        machine.CallFar(FarPtr{offset, CodeSegment}, regs);
        benchmark::DoNotOptimize(regs);
    }
    Machine machine;
};

void AluInstructions(benchmark::State& state) {
    Booted booted;
    constexpr int OuterLoops = 16;
    for (auto _ : state) {
        Registers regs;
        regs.cx = 0;  // 65,536 inner loops
        regs.dx = OuterLoops;
        booted.Call(AluLoop, regs);
    }
    state.SetItemsProcessed(state.iterations() * OuterLoops *
                            (std::int64_t{InnerLoops} * InstructionsPerLoop + 2));
}
BENCHMARK(AluInstructions)->Unit(benchmark::kMillisecond);

void ServiceCallFrom16BitCode(benchmark::State& state) {
    Booted booted;
    constexpr int Calls = 10'000;
    auto from16Bit = [&] {
        Registers regs;
        regs.cx = Calls;
        booted.Call(ServiceLoop, regs);
    };
    auto fromNative = [&] {
        for (int i = 0; i < Calls; ++i) {
            Registers regs;
            regs.ax = 0x4600;
            booted.machine.Interrupt(0xF3, regs);
            benchmark::DoNotOptimize(regs);
        }
    };
    for (auto _ : state) from16Bit();
    state.SetItemsProcessed(state.iterations() * Calls);
    // x_roofline here: the call from 16-bit code against the same call from native code.
    bench::ReportRatio(state, from16Bit, fromNative);
}
BENCHMARK(ServiceCallFrom16BitCode)->Unit(benchmark::kMicrosecond);

void FarCallInto16BitCode(benchmark::State& state) {
    Booted booted;
    constexpr int Calls = 10'000;
    for (auto _ : state) {
        for (int i = 0; i < Calls; ++i) booted.Call(FarReturn, Registers{});
    }
    state.SetItemsProcessed(state.iterations() * Calls);
}
BENCHMARK(FarCallInto16BitCode)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmor
