// A screen of text: DrawString filling all 80 x 60 cells of the 480-line
// screen (60 calls of 80 characters of prose), opaque and transparent, the
// same with 80 different codes in every line (each glyph read afresh), and
// the XOR glyph block over the whole screen, each beside a roofline measured
// in the same run: 8 plain byte stores per glyph for each enabled plane
// (x_roofline), and a memcpy of the same bytes (x_memcpy); and DrawString's
// fixed cost per call apart from its glyphs.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "GlyphScreen.h"
#include "Roofline.h"
#include "client/Client.h"
#include "client/Host.h"
#include "core/Service.h"

namespace velmor {
namespace {

using bench::Columns;
using bench::Glyphs;
using bench::Planes;
using bench::Rows;

// Indexed modulo its length, so the end runs on into the beginning; the trailing space keeps the
// last word apart from the first.
constexpr std::string_view Prose =
    "The service draws every piece of text from fonts that live in the clients' memory; it keeps "
    "no glyph images of its own, but reads them through four font slots at drawing time. ";

enum class Lines { Prose, DifferentCodes };

struct Screen : bench::GraphicsSession {
    explicit Screen(Lines kind = Lines::Prose) {
        Registers r;
        std::vector<std::uint8_t> font(2048);
        for (int i = 0; i < 2048; ++i) font[i] = static_cast<std::uint8_t>(i * 37 + (i >> 3));
        FarPtr at = arena->Put(font);
        r.es = at.segment;
        r.si = at.offset;
        Call(Function::SetMainFont, r);
        for (int row = 0; row < Rows; ++row) {
            std::string line;
            for (int c = 0; c < Columns; ++c) {
                line.push_back(kind == Lines::Prose ? Prose[(row * 13 + c) % Prose.size()]
                                                    : static_cast<char>(0x20 + (row * 7 + c) % 95));
            }
            lines.push_back(arena->PutString(line));
        }
    }

    void DrawScreen() {
        for (int row = 0; row < Rows; ++row) {
            Registers r;
            r.SetBH(static_cast<std::uint8_t>(row));
            r.es = lines[row].segment;
            r.si = lines[row].offset;
            Call(Function::DrawString, r);
        }
    }

    void XorScreen() {
        Registers r;
        r.SetAL(0x20);
        r.SetCH(Columns);
        r.SetCL(Rows);
        Call(Function::XorGlyphBlock, r);
    }

    std::vector<FarPtr> lines;
};

template <typename Draw>
void RunScreen(benchmark::State& state, Screen& screen, Draw draw, double limitNs) {
    for (auto _ : state) draw(screen);
    state.SetItemsProcessed(state.iterations() * Glyphs);
    bench::GlyphStores glyphs;
    double screenNs = bench::FastestNs([&] { draw(screen); });
    double rooflineNs = bench::FastestNs([&] { glyphs.Screen(); });
    state.counters["ns_per_glyph"] = screenNs / Glyphs;
    state.counters["roofline_ns_per_glyph"] = rooflineNs / Glyphs;
    state.counters["limit_ns_per_glyph"] = limitNs;
    state.counters["x_roofline"] = screenNs / rooflineNs;
    bench::MemoryFloor floor;
    state.counters["x_memcpy"] =
        screenNs / bench::FastestNs([&] { floor.Copy(std::size_t{Glyphs} * 8 * Planes); });
}

void BM_DrawStringScreenOpaque(benchmark::State& state) {
    Screen screen;
    RunScreen(
        state, screen, [](Screen& s) { s.DrawScreen(); }, 20);
}

void BM_DrawStringScreenOpaqueDifferentCodes(benchmark::State& state) {
    Screen screen(Lines::DifferentCodes);
    RunScreen(
        state, screen, [](Screen& s) { s.DrawScreen(); }, 20);
}

void BM_DrawStringScreenTransparent(benchmark::State& state) {
    Screen screen;
    screen.Call(Function::SetTransparentText, [] {
        Registers r;
        r.SetAL(1);
        return r;
    }());
    RunScreen(
        state, screen, [](Screen& s) { s.DrawScreen(); }, 40);
}

void BM_XorGlyphBlockScreen(benchmark::State& state) {
    Screen screen;
    RunScreen(
        state, screen, [](Screen& s) { s.XorScreen(); }, 40);
}

// DrawString's cost apart from its glyphs: strings of 1 and of 65 characters
// timed alike, the difference giving the cost of a glyph and the rest the
// fixed cost of a call (the service call's entry included).
void BM_DrawStringFixedCost(benchmark::State& state) {
    Screen screen;
    const FarPtr one = screen.arena->PutString("W");
    const FarPtr many = screen.arena->PutString(std::string(65, 'W'));
    auto draw = [&](FarPtr text) {
        Registers r;
        r.SetBH(5);
        r.es = text.segment;
        r.si = text.offset;
        screen.Call(Function::DrawString, r);
    };
    for (auto _ : state) draw(one);
    const double oneNs = bench::FastestNs([&] { draw(one); });
    const double manyNs = bench::FastestNs([&] { draw(many); });
    const double glyphNs = (manyNs - oneNs) / 64;
    state.counters["ns_per_glyph"] = glyphNs;
    state.counters["fixed_ns"] = oneNs - glyphNs;
}

BENCHMARK(BM_DrawStringFixedCost);
BENCHMARK(BM_DrawStringScreenOpaque)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawStringScreenOpaqueDifferentCodes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawStringScreenTransparent)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_XorGlyphBlockScreen)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmor
