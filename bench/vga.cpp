// The adapter's costs beside the memory rooflines of the same bytes, timed in
// the same run: single byte writes in each write mode beside plain byte
// stores, span fills, inverts, copies, saves and restores of the 480-line
// screen beside memset and memcpy of its four planes, and a frame render
// beside a memcpy of the RGBA picture. Each operation's counter x_roofline is
// its time divided by its roofline's (fastest of several timings of each);
// the single writes also show x_memset, against a memset of their bytes.

#include "platform/Vga.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "Roofline.h"

namespace velmor {
namespace {

constexpr std::uint32_t ScreenBytes = 480 * Vga::BytesPerLine;  // one plane of the 480-line screen
constexpr std::size_t PlanesBytes = 4 * ScreenBytes;
constexpr std::size_t FrameBytes = 640 * 480 * 4;

using bench::FastestNs;
using bench::ReportRatio;

// Rooflines, on buffers of their own (bench::HostBuffer), where memcpy runs
// at the memory's speed.
struct Buffers {
    bench::HostBuffer from = bench::HostBuffer(FrameBytes, 0x5A);
    bench::HostBuffer to = bench::HostBuffer(FrameBytes);
    void StoreBytes() {
        for (std::uint32_t i = 0; i < ScreenBytes; ++i) {
            to.data()[i] = static_cast<std::uint8_t>(i);
            benchmark::ClobberMemory();  // one store per byte, as the adapter's single writes
        }
    }
    void SetPlanes() {
        std::memset(to.data(), 0xFF, PlanesBytes);
        benchmark::DoNotOptimize(to.data());
    }
    void Copy(std::size_t bytes) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
    }
    void CopyPlanes() { Copy(PlanesBytes); }
    void CopyFrame() {
        std::memcpy(to.data(), from.data(), FrameBytes);
        benchmark::DoNotOptimize(to.data());
    }
};

Vga Screen() {
    Vga vga;
    vga.SetMode(0x12);
    std::uint32_t seed = 1;
    for (std::uint32_t i = 0; i < Vga::PlaneSize; ++i) {
        seed = seed * 1664525u + 1013904223u;
        vga.SetPlaneWord(static_cast<std::uint16_t>(i), seed);
    }
    return vga;
}

void BM_ByteStoreRoofline(benchmark::State& state) {
    Buffers b;
    for (auto _ : state) b.StoreBytes();
    state.SetBytesProcessed(state.iterations() * ScreenBytes);
}
BENCHMARK(BM_ByteStoreRoofline);

// A screen's worth of single writes (38,400 bytes, each to all four planes).
void BM_VgaWrite(benchmark::State& state) {
    Vga vga = Screen();
    vga.SetGc(GcRegister::Mode, static_cast<std::uint8_t>(state.range(0)));
    vga.SetGc(GcRegister::DataRotate, 0x18);  // XOR, so the function is not a plain store
    vga.SetGc(GcRegister::BitMask, 0x3C);
    vga.SetGc(GcRegister::EnableSetReset, 0x03);
    vga.SetGc(GcRegister::SetReset, 0x05);
    auto op = [&] {
        for (std::uint32_t i = 0; i < ScreenBytes; ++i)
            vga.Write(static_cast<std::uint16_t>(i), static_cast<std::uint8_t>(i));
        benchmark::DoNotOptimize(vga.Latches());
    };
    for (auto _ : state) op();
    Buffers b;
    ReportRatio(state, op, [&] { b.StoreBytes(); });
    // The byte stores' roofline beside a memset of the same bytes.
    state.counters["x_memset"] = FastestNs(op) / FastestNs([&] {
                                     std::memset(b.to.data(), 0x3C, ScreenBytes);
                                     benchmark::DoNotOptimize(b.to.data());
                                 });
    state.SetBytesProcessed(state.iterations() * ScreenBytes);
}
BENCHMARK(BM_VgaWrite)->DenseRange(0, 3)->ArgName("writeMode");

void BM_MemsetPlanesRoofline(benchmark::State& state) {
    Buffers b;
    for (auto _ : state) b.SetPlanes();
    state.SetBytesProcessed(state.iterations() * PlanesBytes);
}
BENCHMARK(BM_MemsetPlanesRoofline);

// Clearing the 480-line screen: one FillSpan at rest, every plane.
void BM_FillSpanClearScreen(benchmark::State& state) {
    Vga vga = Screen();
    auto op = [&] { vga.FillSpan(0, ScreenBytes, 0xFF); };
    for (auto _ : state) op();
    Buffers b;
    ReportRatio(state, op, [&] { b.SetPlanes(); });
    state.SetBytesProcessed(state.iterations() * PlanesBytes);
}
BENCHMARK(BM_FillSpanClearScreen);

// A colour fill on some planes: read-modify-write of every word.
void BM_FillRectMaskedPlanes(benchmark::State& state) {
    Vga vga = Screen();
    vga.SetSeq(SeqRegister::MapMask, 0x05);
    auto op = [&] { vga.FillRect(0, Vga::BytesPerLine, 480, 0xFF); };
    for (auto _ : state) op();
    Buffers b;
    ReportRatio(state, op, [&] { b.SetPlanes(); });
    state.SetBytesProcessed(state.iterations() * PlanesBytes);
}
BENCHMARK(BM_FillRectMaskedPlanes);

void BM_MemcpyPlanesRoofline(benchmark::State& state) {
    Buffers b;
    for (auto _ : state) b.CopyPlanes();
    state.SetBytesProcessed(state.iterations() * PlanesBytes);
}
BENCHMARK(BM_MemcpyPlanesRoofline);

// Scrolling the screen up by one line, line by line in write mode 1.
void BM_ScrollLatched(benchmark::State& state) {
    Vga vga = Screen();
    vga.SetGc(GcRegister::Mode, 0x01);
    auto op = [&] {
        for (int y = 0; y < 479; ++y)
            vga.CopySpanLatched(static_cast<std::uint16_t>((y + 1) * 80),
                                static_cast<std::uint16_t>(y * 80), Vga::BytesPerLine);
    };
    for (auto _ : state) op();
    Buffers b;
    ReportRatio(state, op, [&] { b.CopyPlanes(); });
    state.SetBytesProcessed(state.iterations() * PlanesBytes);
}
BENCHMARK(BM_ScrollLatched);

// Saving a rectangle of the screen into a buffer of one plane after the
// other, bytes x lines each: all planes in one pass.
void BM_SaveRect(benchmark::State& state) {
    const auto width = static_cast<std::uint32_t>(state.range(0));
    const auto lines = static_cast<std::uint32_t>(state.range(1));
    const std::size_t planeBytes = std::size_t{width} * lines;
    Vga vga = Screen();
    std::vector<std::uint8_t> saved(4 * planeBytes);
    auto op = [&] {
        vga.ReadRectPlanes(0, width, lines, saved, {width, planeBytes});
        benchmark::DoNotOptimize(saved.data());
    };
    for (auto _ : state) op();
    Buffers b;
    ReportRatio(state, op, [&] { b.Copy(4 * planeBytes); });
    state.SetBytesProcessed(state.iterations() * 4 * planeBytes);
}
BENCHMARK(BM_SaveRect)->Args({80, 480})->Args({40, 240})->ArgNames({"bytes", "lines"});

// The same plane by plane through read map select.
void BM_SaveRectPlaneByPlane(benchmark::State& state) {
    const auto width = static_cast<std::uint32_t>(state.range(0));
    const auto lines = static_cast<std::uint32_t>(state.range(1));
    const std::size_t planeBytes = std::size_t{width} * lines;
    Vga vga = Screen();
    std::vector<std::uint8_t> saved(4 * planeBytes);
    auto op = [&] {
        for (int plane = 0; plane < 4; ++plane) {
            vga.SetGc(GcRegister::ReadMapSelect, static_cast<std::uint8_t>(plane));
            vga.ReadRect(0, width, lines, std::span(saved).subspan(plane * planeBytes, planeBytes));
        }
        benchmark::DoNotOptimize(saved.data());
    };
    for (auto _ : state) op();
    Buffers b;
    ReportRatio(state, op, [&] { b.Copy(4 * planeBytes); });
    state.SetBytesProcessed(state.iterations() * 4 * planeBytes);
}
BENCHMARK(BM_SaveRectPlaneByPlane)->Args({80, 480})->Args({40, 240})->ArgNames({"bytes", "lines"});

// Restoring it, all planes in one pass.
void BM_RestoreRect(benchmark::State& state) {
    const auto width = static_cast<std::uint32_t>(state.range(0));
    const auto lines = static_cast<std::uint32_t>(state.range(1));
    const std::size_t planeBytes = std::size_t{width} * lines;
    Vga vga = Screen();
    std::vector<std::uint8_t> saved(4 * planeBytes, 0xA5);
    auto op = [&] { vga.WriteRectPlanes(0, width, lines, saved, {width, planeBytes}, 0x0F); };
    for (auto _ : state) op();
    Buffers b;
    ReportRatio(state, op, [&] { b.Copy(4 * planeBytes); });
    state.SetBytesProcessed(state.iterations() * 4 * planeBytes);
}
BENCHMARK(BM_RestoreRect)->Args({80, 480})->Args({40, 240})->ArgNames({"bytes", "lines"});

// The same plane by plane through the map mask.
void BM_RestoreRectPlaneByPlane(benchmark::State& state) {
    const auto width = static_cast<std::uint32_t>(state.range(0));
    const auto lines = static_cast<std::uint32_t>(state.range(1));
    const std::size_t planeBytes = std::size_t{width} * lines;
    Vga vga = Screen();
    std::vector<std::uint8_t> saved(4 * planeBytes, 0xA5);
    auto op = [&] {
        for (int plane = 0; plane < 4; ++plane) {
            vga.SetSeq(SeqRegister::MapMask, static_cast<std::uint8_t>(1 << plane));
            vga.WriteRect(0, width, lines,
                          std::span(saved).subspan(plane * planeBytes, planeBytes));
        }
    };
    for (auto _ : state) op();
    Buffers b;
    ReportRatio(state, op, [&] { b.Copy(4 * planeBytes); });
    state.SetBytesProcessed(state.iterations() * 4 * planeBytes);
}
BENCHMARK(BM_RestoreRectPlaneByPlane)
    ->Args({80, 480})
    ->Args({40, 240})
    ->ArgNames({"bytes", "lines"});

// Inverting a rectangle as cells are inverted: XOR, a read and a write per
// byte; the roofline complements the same bytes of plain memory in place.
void BM_InvertRect(benchmark::State& state) {
    const auto width = static_cast<std::uint32_t>(state.range(0));
    const auto lines = static_cast<std::uint32_t>(state.range(1));
    Vga vga = Screen();
    vga.SetGc(GcRegister::DataRotate, 0x18);
    auto op = [&] { vga.ReadWriteRect(0, width, lines, 0xFF); };
    for (auto _ : state) op();
    Buffers b;
    bench::MemoryFloor floor;
    ReportRatio(state, op, [&] { floor.Invert(4 * std::size_t{width} * lines); });
    state.SetBytesProcessed(state.iterations() * 4 * width * lines);
}
BENCHMARK(BM_InvertRect)->Args({80, 480})->Args({40, 240})->ArgNames({"bytes", "lines"});

void BM_MemcpyFrameRoofline(benchmark::State& state) {
    Buffers b;
    for (auto _ : state) b.CopyFrame();
    state.SetBytesProcessed(state.iterations() * FrameBytes);
}
BENCHMARK(BM_MemcpyFrameRoofline);

void BM_Render640x480(benchmark::State& state) {
    Vga vga = Screen();
    Rgba frame;
    vga.Render(frame);
    auto op = [&] {
        vga.Render(frame);
        benchmark::DoNotOptimize(frame.pixels.data());
    };
    for (auto _ : state) op();
    Buffers b;
    ReportRatio(state, op, [&] { b.CopyFrame(); });
    state.SetBytesProcessed(state.iterations() * FrameBytes);
}
BENCHMARK(BM_Render640x480);

// The 80 x 25 text screen (640 x 400), beside the same frame memcpy.
void BM_RenderText(benchmark::State& state) {
    Vga vga;
    for (std::uint32_t i = 0; i < 4000; ++i) vga.SetTextByte(i, static_cast<std::uint8_t>(i * 7));
    Rgba frame;
    vga.Render(frame);
    auto op = [&] {
        vga.Render(frame);
        benchmark::DoNotOptimize(frame.pixels.data());
    };
    for (auto _ : state) op();
    Buffers b;
    ReportRatio(state, op, [&] { b.CopyFrame(); });
    state.SetBytesProcessed(state.iterations() * 640 * 400 * 4);
}
BENCHMARK(BM_RenderText);

}  // namespace
}  // namespace velmor
