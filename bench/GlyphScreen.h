#pragma once
// What the text and command-list benchmarks share: a machine with the service
// on the 480-line graphics screen, and the roofline of a screen of glyphs.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "Roofline.h"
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
        CallService(*machine, function, regs);
        return regs;
    }

    std::unique_ptr<Machine> machine;
    Service* service = nullptr;
    std::unique_ptr<ClientArena> arena;
};

// The stores glyphs need at the least: each of a glyph's 8 row bytes into
// every plane at its frame-buffer offset, the planes four buffers of their
// own. Beside it, MemoryFloor's memcpy of the same bytes shows how far plain
// stores of single bytes are from the memory's speed.
class GlyphStores {
public:
    GlyphStores()
        : planes_{HostBuffer(0x10000), HostBuffer(0x10000), HostBuffer(0x10000),
                  HostBuffer(0x10000)} {}

    // count glyphs in a line from the cell at row, column.
    void Line(int row, int column, int count) {
        constexpr std::array<std::uint8_t, 8> rows{0x18, 0x24, 0x42, 0x7E, 0x42, 0x42, 0x42, 0x00};
        std::uint8_t* const p0 = planes_[0].data();
        std::uint8_t* const p1 = planes_[1].data();
        std::uint8_t* const p2 = planes_[2].data();
        std::uint8_t* const p3 = planes_[3].data();
        const int first = row * 8 * 80 + column;
        for (int g = 0; g < count; ++g) {
            for (int r = 0; r < 8; ++r) {
                const auto value = static_cast<std::uint8_t>(rows[r] ^ g);
                const int at = first + g + r * 80;
                p0[at] = value;
                p1[at] = value;
                p2[at] = value;
                p3[at] = value;
            }
        }
        benchmark::DoNotOptimize(p0);
        benchmark::ClobberMemory();
    }
    void Screen() {
        for (int row = 0; row < Rows; ++row) Line(row, 0, Columns);
    }

private:
    std::array<HostBuffer, Planes> planes_;
};

}  // namespace velmor::bench
