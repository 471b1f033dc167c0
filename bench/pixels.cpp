// The pixel primitives as a client calls them, beside what a user would use
// instead and beside the memory rooflines of the bytes they move, in the same
// run:
// - lines, filled ellipses (shape operation 5) and outline ellipses (0) on
//   the 640 x 480 screen beside SDL2_gfx's lineRGBA, filledEllipseRGBA and
//   ellipseRGBA on a 640 x 480 8-bit surface: counter x_peer = our time / the
//   peer's (below 1 is faster);
// - ScrollUp of the full-width screen by one row and ScrollLeft by one column
//   beside memmove of the bytes that move (four planes): x_roofline;
// - GetImage and PutImage of a 200 x 100 image at x = 77 beside memcpy of the
//   image's 10,000 bytes: x_roofline;
// - DrawTextAt of a 60-character line in the first catalogue font: ns_per_char.

#include <SDL2/SDL.h>
#include <SDL2/SDL2_gfxPrimitives.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "Roofline.h"
#include "client/Client.h"
#include "client/Host.h"
#include "core/Service.h"
#include "platform/Machine.h"

namespace velmor {
namespace {

using bench::FastestNs;
using bench::ReportRatio;

constexpr int Width = 640, Height = 480;
constexpr int LineCount = 1000;
constexpr int EllipseCount = 100;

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
        return CallService(machine, function, regs);
    }
};

// SDL2_gfx drawing on an 8-bit surface through SDL's software renderer.
struct Peer {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, Width, Height, 8, SDL_PIXELFORMAT_INDEX8);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ~Peer() {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    void Flush() {
        SDL_RenderFlush(renderer);
        benchmark::DoNotOptimize(surface->pixels);
    }
};

struct Segment {
    std::int16_t x1, y1, x2, y2;
};

std::vector<Segment> RandomLines() {
    std::mt19937 random(1);
    std::uniform_int_distribution<int> xs(0, Width - 1), ys(0, Height - 1);
    std::vector<Segment> lines;
    for (int i = 0; i < LineCount; ++i)
        lines.push_back(
            {static_cast<std::int16_t>(xs(random)), static_cast<std::int16_t>(ys(random)),
             static_cast<std::int16_t>(xs(random)), static_cast<std::int16_t>(ys(random))});
    return lines;
}

struct Oval {
    std::int16_t x, y, a, b;
};

// Ellipses that stay on the screen, of radii 10 to 150 and 10 to 110.
std::vector<Oval> RandomEllipses() {
    std::mt19937 random(2);
    std::uniform_int_distribution<int> as(10, 150), bs(10, 110);
    std::vector<Oval> ovals;
    for (int i = 0; i < EllipseCount; ++i) {
        int a = as(random), b = bs(random);
        std::uniform_int_distribution<int> xs(a, Width - 1 - a), ys(b, Height - 1 - b);
        ovals.push_back({static_cast<std::int16_t>(xs(random)),
                         static_cast<std::int16_t>(ys(random)), static_cast<std::int16_t>(a),
                         static_cast<std::int16_t>(b)});
    }
    return ovals;
}

void BM_DrawLine(benchmark::State& state) {
    Screen screen;
    Peer peer;
    const std::vector<Segment> lines = RandomLines();
    auto ours = [&] {
        for (const Segment& s : lines) {
            Registers regs;
            regs.bx = static_cast<std::uint16_t>(s.x1);
            regs.cx = static_cast<std::uint16_t>(s.y1);
            regs.si = static_cast<std::uint16_t>(s.x2);
            regs.di = static_cast<std::uint16_t>(s.y2);
            screen.Call(Function::DrawLine, regs);
        }
    };
    auto theirs = [&] {
        for (const Segment& s : lines)
            lineRGBA(peer.renderer, s.x1, s.y1, s.x2, s.y2, 0, 0, 170, 255);
        peer.Flush();
    };
    for (auto _ : state) ours();
    state.counters["x_peer"] = FastestNs(ours, 5) / FastestNs(theirs, 5);
    state.SetItemsProcessed(state.iterations() * LineCount);
}
BENCHMARK(BM_DrawLine)->Unit(benchmark::kMicrosecond);

void EllipseBenchmark(benchmark::State& state, std::uint8_t operation) {
    Screen screen;
    Peer peer;
    const std::vector<Oval> ovals = RandomEllipses();
    auto ours = [&] {
        for (const Oval& o : ovals) {
            Registers regs;
            regs.SetAL(operation);
            regs.bx = static_cast<std::uint16_t>(o.x);
            regs.cx = static_cast<std::uint16_t>(o.y);
            regs.si = static_cast<std::uint16_t>(o.a);
            regs.di = static_cast<std::uint16_t>(o.b);
            screen.Call(Function::DrawEllipse, regs);
        }
    };
    auto theirs = [&] {
        for (const Oval& o : ovals) {
            if (operation == 5) {
                filledEllipseRGBA(peer.renderer, o.x, o.y, o.a, o.b, 0, 0, 170, 255);
            } else {
                ellipseRGBA(peer.renderer, o.x, o.y, o.a, o.b, 0, 0, 170, 255);
            }
        }
        peer.Flush();
    };
    for (auto _ : state) ours();
    state.counters["x_peer"] = FastestNs(ours, 5) / FastestNs(theirs, 5);
    state.SetItemsProcessed(state.iterations() * EllipseCount);
}

void BM_FilledEllipse(benchmark::State& state) {
    EllipseBenchmark(state, 5);
}
BENCHMARK(BM_FilledEllipse)->Unit(benchmark::kMicrosecond);

void BM_OutlineEllipse(benchmark::State& state) {
    EllipseBenchmark(state, 0);
}
BENCHMARK(BM_OutlineEllipse)->Unit(benchmark::kMicrosecond);

// memmove of `bytes` within one buffer, by `distance`.
struct MoveRoofline {
    std::vector<std::uint8_t> memory = std::vector<std::uint8_t>(4 * Vga::PlaneSize, 0x5A);
    void operator()(std::size_t bytes, std::size_t distance) {
        std::memmove(memory.data(), memory.data() + distance, bytes);
        benchmark::DoNotOptimize(memory.data());
    }
};

void BM_ScrollUpOneRow(benchmark::State& state) {
    Screen screen;
    MoveRoofline roofline;
    Registers regs;
    regs.SetAL(1);
    regs.SetBH(0xFF);
    regs.cx = 0x0000;  // row 0, column 0
    regs.dx = 0x3B4F;  // row 59, column 79
    auto op = [&] { screen.Call(Function::ScrollUp, regs); };
    const std::size_t moved = std::size_t{Height - 8} * Vga::BytesPerLine * 4;
    for (auto _ : state) op();
    ReportRatio(state, op, [&] { roofline(moved, 8 * Vga::BytesPerLine * 4); });
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * moved));
}
BENCHMARK(BM_ScrollUpOneRow)->Unit(benchmark::kMicrosecond);

void BM_ScrollLeftOneColumn(benchmark::State& state) {
    Screen screen;
    MoveRoofline roofline;
    Registers regs;
    regs.SetAL(1);
    regs.SetBH(0x0F);
    regs.cx = 0x0000;
    regs.dx = 0x3B4F;
    auto op = [&] { screen.Call(Function::ScrollLeft, regs); };
    // Each line's 79 bytes move in four planes; as one memmove of the same bytes.
    const std::size_t moved = std::size_t{Height} * (Vga::BytesPerLine - 1) * 4;
    for (auto _ : state) op();
    ReportRatio(state, op, [&] { roofline(moved, 4); });
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * moved));
}
BENCHMARK(BM_ScrollLeftOneColumn)->Unit(benchmark::kMicrosecond);

constexpr int ImageX = 77, ImageY = 50, ImageWidth = 200, ImageHeight = 100;
constexpr std::size_t ImageBytes = 4 * ((ImageWidth + 7) / 8) * ImageHeight;

Registers ImageRegisters() {
    Registers regs;
    regs.bx = ImageX;
    regs.di = ImageY;
    regs.dx = ImageWidth;
    regs.cx = ImageHeight;
    return regs;
}

struct CopyRoofline {
    std::vector<std::uint8_t> from = std::vector<std::uint8_t>(ImageBytes, 0x5A);
    std::vector<std::uint8_t> to = std::vector<std::uint8_t>(ImageBytes, 0);
    void operator()() {
        std::memcpy(to.data(), from.data(), ImageBytes);
        benchmark::DoNotOptimize(to.data());
    }
};

void BM_GetImage(benchmark::State& state) {
    Screen screen;
    CopyRoofline roofline;
    auto op = [&] { screen.Call(Function::GetImage, ImageRegisters()); };
    for (auto _ : state) op();
    ReportRatio(state, op, roofline);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * ImageBytes));
}
BENCHMARK(BM_GetImage)->Unit(benchmark::kMicrosecond);

void BM_PutImage(benchmark::State& state) {
    Screen screen;
    CopyRoofline roofline;
    screen.Call(Function::GetImage, ImageRegisters());
    auto op = [&] { screen.Call(Function::PutImage, ImageRegisters()); };
    for (auto _ : state) op();
    ReportRatio(state, op, roofline);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * ImageBytes));
}
BENCHMARK(BM_PutImage)->Unit(benchmark::kMicrosecond);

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
