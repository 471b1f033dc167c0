// The pixel primitives as a client calls them, beside the memory floors of
// the bytes they move, in the same run (the shapes and the screen-wide
// operations beside OpenCV and SDL2_gfx are in shapes.cpp and blocks.cpp):
// - ScrollLeft of the full-width screen by one column beside memmove of the
//   bytes that move (four planes): x_roofline;
// - GetImage and PutImage of a 200 x 100 image and of an 8 x 8 one at x = 77
//   beside memcpy of the image's bytes: x_roofline, the image's fixed cost
//   per call showing in the small one;
// - DrawTextAt of a 60-character line in the first catalogue font: ns_per_char.

#include <benchmark/benchmark.h>

#include <string>

#include "Roofline.h"
#include "client/Client.h"
#include "client/Host.h"
#include "core/Service.h"
#include "platform/Machine.h"

namespace velmor {
namespace {

using bench::FastestNs;
using bench::ReportRatio;

constexpr int Height = 480;

// The service on the white 480-line graphics screen, with a save buffer.
struct Screen {
    Machine machine;
    Service* service = nullptr;
    FarPtr buffer{0, 0x3000};

    Screen() {
        LoadSystemFont(machine);
        service = &StartService(machine);
        Call(Function::ResetService);
        Registers lines;
        lines.SetAL(5);
        Call(Function::SetScreenLines, lines);  // 480
        Call(Function::SetDisplayMode);         // graphics
        for (std::uint32_t at = 0; at < Vga::PlaneSize; ++at)
            machine.vga().SetPlaneWord(static_cast<std::uint16_t>(at), 0xFFFFFFFF);
        service->State().contextBlock.saveBuffer = buffer;
        service->State().contextBlock.run.drawColour = 1 ^ 0x0F;  // client colour 1
        service->Context().RestoreDrawColour();
    }
    Registers Call(Function function, Registers regs = {}) {
        CallService(machine, function, regs);
        return regs;
    }
};

void BM_ScrollLeftOneColumn(benchmark::State& state) {
    Screen screen;
    bench::MemoryFloor roofline;
    Registers regs;
    regs.SetAL(1);
    regs.SetBH(0x0F);
    regs.cx = 0x0000;
    regs.dx = 0x3B4F;
    auto op = [&] { screen.Call(Function::ScrollLeft, regs); };
    // Each line's 79 bytes move in four planes; as one memmove of the same bytes.
    const std::size_t moved = std::size_t{Height} * (Vga::BytesPerLine - 1) * 4;
    for (auto _ : state) op();
    ReportRatio(state, op, [&] { roofline.Move(moved, 4); });
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * moved));
}
BENCHMARK(BM_ScrollLeftOneColumn)->Unit(benchmark::kMicrosecond);

constexpr int ImageX = 77, ImageY = 50;

// An image of the benchmark's width and height (its two arguments) at x = 77.
struct Image {
    explicit Image(const benchmark::State& state)
        : width(static_cast<std::uint16_t>(state.range(0))),
          height(static_cast<std::uint16_t>(state.range(1))),
          bytes(std::size_t{4} * ((width + 7) / 8) * height) {}
    Registers At() const {
        Registers regs;
        regs.bx = ImageX;
        regs.di = ImageY;
        regs.dx = width;
        regs.cx = height;
        return regs;
    }
    std::uint16_t width, height;
    std::size_t bytes;
};

void ImageBenchmark(benchmark::State& state, Function function) {
    Screen screen;
    const Image image(state);
    bench::MemoryFloor roofline(image.bytes);
    screen.Call(Function::GetImage, image.At());
    auto op = [&] { screen.Call(function, image.At()); };
    for (auto _ : state) op();
    ReportRatio(state, op, [&] { roofline.Copy(image.bytes); });
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * image.bytes));
}

void BM_GetImage(benchmark::State& state) {
    ImageBenchmark(state, Function::GetImage);
}
BENCHMARK(BM_GetImage)->Args({200, 100})->Args({8, 8})->ArgNames({"width", "height"});

void BM_PutImage(benchmark::State& state) {
    ImageBenchmark(state, Function::PutImage);
}
BENCHMARK(BM_PutImage)->Args({200, 100})->Args({8, 8})->ArgNames({"width", "height"});

void BM_DrawTextAt(benchmark::State& state) {
    Screen screen;
    Registers select;
    select.SetAL(1);
    screen.Call(Function::SelectSystemFont, select);  // the first catalogue font
    const std::string line = "The quick brown fox jumps over the lazy dog, 0123456789 ABCD";
    FarPtr text{0, 0x2000};
    screen.machine.memory().WriteString(text, line);
    Registers regs;
    regs.es = text.segment;
    regs.si = text.offset;
    regs.dx = 4;
    regs.cx = 200;
    auto op = [&] { screen.Call(Function::DrawTextAt, regs); };
    for (auto _ : state) op();
    state.counters["ns_per_char"] = FastestNs(op) / static_cast<double>(line.size());
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * line.size()));
}
BENCHMARK(BM_DrawTextAt)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmor
