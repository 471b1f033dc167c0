#pragma once
// What the text and command-list benchmarks share: a machine with the service
// on the 480-line graphics screen, and the roofline of a screen of glyphs.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "client/Client.h"
#include "client/Host.h"
#include "core/Service.h"

namespace velmor::bench {

inline constexpr int Columns = 80;
inline constexpr int Rows = 60;
inline constexpr int Glyphs = Columns * Rows;
inline constexpr int Planes = 4;

// ResetService, SetScreenLines 480 and SetDisplayMode graphics, with a
// client arena for the benchmark's data.
struct GraphicsSession {
    GraphicsSession() : machine(std::make_unique<Machine>(MachineOptions{})) {
        LoadSystemFont(*machine);
        service = &StartService(*machine);
        arena = std::make_unique<ClientArena>(*machine, FarPtr{0, 0x5000}, 0x10000);
        Call(Function::ResetService);
        Registers r;
        r.SetAL(5);
        Call(Function::SetScreenLines, r);
        r.SetAL(0);
        Call(Function::SetDisplayMode, r);
    }
    Registers Call(Function function, Registers regs = {}) {
        return CallService(*machine, function, regs);
    }

    std::unique_ptr<Machine> machine;
    Service* service = nullptr;
    std::unique_ptr<ClientArena> arena;
};

// The stores a screen of glyphs needs at the least: every row byte of every
// glyph into every plane, at its frame-buffer offset.
inline void RooflineScreen(std::vector<std::array<std::uint8_t, 0x10000>>& planes) {
    constexpr std::array<std::uint8_t, 8> rows{0x18, 0x24, 0x42, 0x7E, 0x42, 0x42, 0x42, 0x00};
    for (int g = 0; g < Glyphs; ++g) {
        int cell = (g / Columns) * 640 + g % Columns;
        for (int r = 0; r < 8; ++r) {
            auto value = static_cast<std::uint8_t>(rows[r] ^ g);
            for (int p = 0; p < Planes; ++p) planes[p][cell + r * 80] = value;
        }
    }
    benchmark::DoNotOptimize(planes.data());
}

}  // namespace velmor::bench
