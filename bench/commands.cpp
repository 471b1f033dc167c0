// Command lists: a screen of text drawn by one list of 60 DrawString
// commands (80 characters each), beside the same 60 strings called by the
// client itself and beside the roofline of the stores a screen of glyphs needs
// (8 row bytes per glyph into each plane); and the decoding alone, a list of
// 12,000 setting commands, beside the same calls made by the client and a copy
// of the list's bytes.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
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
constexpr int SettingCommands = 12000;

struct Screen : bench::GraphicsSession {
    Screen() {
        std::vector<std::uint8_t> list;
        for (int row = 0; row < Rows; ++row) {
            std::string line;
            for (int c = 0; c < Columns; ++c)
                line.push_back(static_cast<char>(0x20 + (row + c) % 95));
            FarPtr text = arena->PutString(line);
            lines.push_back(text);
            // DrawString at (row, 0) relative to the origin.
            const std::uint16_t words[4] = {static_cast<std::uint16_t>(row << 8), text.offset,
                                            text.segment, 0};
            list.push_back(0x07);
            list.push_back(0);
            for (std::uint16_t w : words) {
                list.push_back(static_cast<std::uint8_t>(w));
                list.push_back(static_cast<std::uint8_t>(w >> 8));
            }
        }
        list.push_back(0xFF);
        screenList = arena->Put(list);

        settingBytes.reserve(SettingCommands * 4 + 1);
        for (int i = 0; i < SettingCommands; ++i) {
            // SetFirstGlyphCode and SetTabMode in turn.
            settingBytes.insert(settingBytes.end(), {static_cast<std::uint8_t>(i % 2 ? 0x20 : 0x1D),
                                                     0, static_cast<std::uint8_t>(i), 0});
        }
        settingBytes.push_back(0xFF);
        settingList = arena->Put(settingBytes);
    }

    void RunList(FarPtr list) {
        Registers r;
        r.es = list.segment;
        r.si = list.offset;
        Call(Function::RunCommandList, r);
    }

    void DrawScreenDirectly() {
        for (int row = 0; row < Rows; ++row) {
            Registers r;
            r.SetBH(static_cast<std::uint8_t>(row));
            r.es = lines[row].segment;
            r.si = lines[row].offset;
            Call(Function::DrawString, r);
        }
    }

    std::vector<FarPtr> lines;
    FarPtr screenList;
    FarPtr settingList;
    std::vector<std::uint8_t> settingBytes;
};

void BM_CommandListScreenOfText(benchmark::State& state) {
    Screen screen;
    for (auto _ : state) screen.RunList(screen.screenList);
    state.SetItemsProcessed(state.iterations() * Glyphs);
    bench::GlyphStores glyphs;
    double listNs = bench::FastestNs([&] { screen.RunList(screen.screenList); });
    double directNs = bench::FastestNs([&] { screen.DrawScreenDirectly(); });
    double rooflineNs = bench::FastestNs([&] { glyphs.Screen(); });
    state.counters["x_direct_calls"] = listNs / directNs;
    state.counters["x_roofline"] = listNs / rooflineNs;
}

void BM_CommandListDecoding(benchmark::State& state) {
    Screen screen;
    for (auto _ : state) screen.RunList(screen.settingList);
    state.SetItemsProcessed(state.iterations() * SettingCommands);
    std::vector<std::uint8_t> copy(screen.settingBytes.size());
    double listNs = bench::FastestNs([&] { screen.RunList(screen.settingList); });
    double rooflineNs = bench::FastestNs([&] {
        std::memcpy(copy.data(), screen.settingBytes.data(), copy.size());
        benchmark::DoNotOptimize(copy.data());
    });
    double directNs = bench::FastestNs([&] {
        for (int i = 0; i < SettingCommands; ++i) {
            Registers r;
            r.SetAL(static_cast<std::uint8_t>(i));
            screen.Call(i % 2 ? Function::SetTabMode : Function::SetFirstGlyphCode, r);
        }
    });
    state.counters["ns_per_command"] = listNs / SettingCommands;
    state.counters["x_direct_calls"] = listNs / directNs;
    state.counters["x_roofline"] = listNs / rooflineNs;
}

BENCHMARK(BM_CommandListScreenOfText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CommandListDecoding)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmor
