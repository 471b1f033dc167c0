// The adapter's hand-written wide kernels measured where they count: in the
// service calls that use them, each call timed with the widest forms the
// processor runs and again with the plain C++ forms only (LimitKernels). The
// counter x_plain is the plain forms' time / the wide forms' time: a wide
// form earns its place at 1.5 or more. (Loops built twice by the compiler,
// whose form the loader picks, are the same in both timings.)

#include <benchmark/benchmark.h>

#include <string>

#include "GlyphScreen.h"
#include "Roofline.h"
#include "platform/VgaKernels.h"

namespace velmor {
namespace {

using vgakernels::KernelWidth;

// The service's graphics screen with a save buffer and a line of text.
struct KernelScreen : bench::GraphicsSession {
    KernelScreen() {
        Registers r;
        const FarPtr buffer = arena->Alloc(0x8000);
        r.es = buffer.segment;
        r.si = buffer.offset;
        Call(Function::SetSaveBuffer, r);
        text = arena->PutString(std::string(80, 'W'));
    }
    FarPtr text;
};

Registers Image(int x) {
    Registers r;
    r.bx = static_cast<std::uint16_t>(x);
    r.di = 50;
    r.dx = 200;
    r.cx = 100;
    return r;
}

Registers Cells() {
    Registers r;
    r.SetBH(10);
    r.SetBL(21);
    r.cx = 40;
    r.dx = 30;
    return r;
}

void Compare(benchmark::State& state, Function function, Registers regs) {
    KernelScreen screen;
    if (function == Function::PutImage) screen.Call(Function::GetImage, regs);
    if (function == Function::RestoreCells) screen.Call(Function::SaveCells, regs);
    if (function == Function::DrawString) {
        regs.es = screen.text.segment;
        regs.si = screen.text.offset;
    }
    auto call = [&] { screen.Call(function, regs); };
    for (auto _ : state) call();
    const double wide = bench::FastestNs(call);
    vgakernels::LimitKernels(KernelWidth::Plain);
    const double plain = bench::FastestNs(call);
    vgakernels::LimitKernels(vgakernels::WidestKernels());
    state.counters["wide_ns"] = wide;
    state.counters["plain_ns"] = plain;
    state.counters["x_plain"] = plain / wide;
}

void Register(const char* name, Function function, Registers regs) {
    benchmark::RegisterBenchmark(name, Compare, function, regs)->Unit(benchmark::kMicrosecond);
}

[[maybe_unused]] const bool registered = [] {
    Register("Kernels/GetImage200x100", Function::GetImage, Image(77));
    Register("Kernels/PutImage200x100", Function::PutImage, Image(77));
    Register("Kernels/GetImage200x100Aligned", Function::GetImage, Image(80));
    Register("Kernels/PutImage200x100Aligned", Function::PutImage, Image(80));
    Register("Kernels/SaveCells40x30", Function::SaveCells, Cells());
    Register("Kernels/RestoreCells40x30", Function::RestoreCells, Cells());
    Registers row;
    row.SetBH(5);
    Register("Kernels/DrawString80", Function::DrawString, row);
    Register("Kernels/ClearScreen", Function::ClearScreen, {});
    return true;
}();

}  // namespace
}  // namespace velmor
