#pragma once
// What the peer benchmarks share: the 8-bit 640 x 480 surfaces of OpenCV and
// SDL2_gfx, the service's white 480-line graphics screen, pictures put on
// both, and the registration of a workload's sides, so that one workload
// reads in the output as
//     Lines10000/velmor      counters x_opencv, x_sdl2_gfx, x_best_peer, x_roofline
//     Lines10000/opencv
//     Lines10000/sdl2_gfx
//     Lines10000/roofline
// Every side is timed by itself (the benchmark's own time) and, for the
// counters of the velmor side, again in the same run as the fastest of
// several timings of each side: x_P = velmor's time / P's, below 1 faster.

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <opencv2/core.hpp>
#include <optional>
#include <string>
#include <vector>

#include "GlyphScreen.h"
#include "Roofline.h"
#include "client/Client.h"
#include "core/Service.h"
#include "platform/Vga.h"

namespace velmor::bench {

inline constexpr int Width = 640, Height = 480;
inline constexpr std::size_t ScreenPlaneBytes = std::size_t{4} * Height * Vga::BytesPerLine;
inline constexpr std::uint8_t White = 15;

// One side of a workload: what is timed, and what puts its surface back
// untimed before each timing (empty when the side can run again as it is).
struct Side {
    std::function<void()> run;
    std::function<void()> reset;
};

struct Workload {
    Side velmor;
    std::vector<std::pair<std::string, Side>> peers;  // names as registered
    Side roofline;
    // Further floors, each reported as its counter name (x_memcpy) on the velmor side.
    std::vector<std::pair<std::string, Side>> floors;
    // When not empty: items each run handles (pixels filled), for ns_per_<item>.
    std::string item;
    double items = 0;
    double calls = 0;  // service calls a run makes, when they are worth knowing (fills)

    void AddPeer(std::string name, std::function<void()> run, std::function<void()> reset = {}) {
        peers.emplace_back(std::move(name), Side{std::move(run), std::move(reset)});
    }
    void AddFloor(std::string counter, std::function<void()> run) {
        floors.emplace_back(std::move(counter), Side{std::move(run), {}});
    }
};

using MakeWorkload = Workload (*)();

inline double FastestSideNs(const Side& side, int rounds = 15) {
    return side.reset ? FastestAfterResetNs(side.reset, side.run, rounds)
                      : FastestNs(side.run, rounds);
}

inline void RunSide(benchmark::State& state, const Workload& w, const Side& side) {
    for (auto _ : state) {
        if (side.reset) {
            state.PauseTiming();
            side.reset();
            state.ResumeTiming();
        }
        side.run();
    }
    if (w.items > 0) {
        state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * w.items));
        state.counters["ns_per_" + w.item] = FastestSideNs(side) / w.items;
    }
}

// The workload, or none when setting it up found the sides disagree (the
// benchmark then reports why and is skipped).
inline std::optional<Workload> Make(benchmark::State& state, MakeWorkload make) {
    try {
        return make();
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return std::nullopt;
    }
}

inline void RunVelmor(benchmark::State& state, MakeWorkload make) {
    const std::optional<Workload> made = Make(state, make);
    if (!made) return;
    const Workload& w = *made;
    RunSide(state, w, w.velmor);
    const double ours = FastestSideNs(w.velmor);
    double best = 1e300;
    for (const auto& [name, side] : w.peers) {
        const double theirs = FastestSideNs(side);
        state.counters["x_" + name] = ours / theirs;
        best = std::min(best, theirs);
    }
    if (!w.peers.empty()) state.counters["x_best_peer"] = ours / best;
    if (w.calls > 0) state.counters["calls"] = w.calls;
    state.counters["x_roofline"] = ours / FastestSideNs(w.roofline);
    for (const auto& [name, side] : w.floors) state.counters[name] = ours / FastestSideNs(side);
}

// Registers name/velmor, name/<peer> for each of peers and name/roofline.
inline int RegisterWorkload(const char* name, MakeWorkload make, std::vector<std::string> peers) {
    const std::string base = name;
    benchmark::RegisterBenchmark((base + "/velmor").c_str(), RunVelmor, make)
        ->Unit(benchmark::kMicrosecond);
    for (const std::string& peer : peers) {
        benchmark::RegisterBenchmark((base + "/" + peer).c_str(), [make,
                                                                   peer](benchmark::State& state) {
            if (const std::optional<Workload> w = Make(state, make))
                for (const auto& [n, side] : w->peers)
                    if (n == peer) RunSide(state, *w, side);
        })->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark((base + "/roofline").c_str(), [make](benchmark::State& state) {
        if (const std::optional<Workload> w = Make(state, make)) RunSide(state, *w, w->roofline);
    })->Unit(benchmark::kMicrosecond);
    return 0;
}

// BX, CX, SI and DI, where the shape functions take a shape's four numbers.
inline Registers ShapeRegisters(int bx, int cx, int si, int di) {
    Registers r;
    r.bx = static_cast<std::uint16_t>(bx);
    r.cx = static_cast<std::uint16_t>(cx);
    r.si = static_cast<std::uint16_t>(si);
    r.di = static_cast<std::uint16_t>(di);
    return r;
}

// The service's graphics screen, cleared to white, with a save buffer of
// 64 KB and element colours off, so that text takes the drawing colour.
struct PaperScreen : GraphicsSession {
    PaperScreen() {
        Registers r;
        const FarPtr buffer = arena->Alloc(0x8000);
        r.es = buffer.segment;
        r.si = buffer.offset;
        Call(Function::SetSaveBuffer, r);
        Call(Function::ElementColoursOff);
        Call(Function::ClearScreen);
    }
    Vga& vga() { return machine->vga(); }
    void SetDrawColour(std::uint8_t colour) {
        Registers r;
        r.SetAL(colour);
        Call(Function::SetDrawColour, r);
    }
    // The bytes of the four planes that draw changes on the white screen
    // within scan lines top to bottom; they are made white again.
    template <class Draw>
    std::size_t DrawnBytes(int top, int bottom, Draw&& draw) {
        draw();
        std::size_t words = 0;
        for (int at = top * Vga::BytesPerLine; at < (bottom + 1) * Vga::BytesPerLine; ++at) {
            const auto offset = static_cast<std::uint16_t>(at);
            if (vga().PlaneWord(offset) != ~0u) {
                ++words;
                vga().SetPlaneWord(offset, ~0u);
            }
        }
        return 4 * words;
    }
    // Puts a picture of 640 x 480 colours, row after row, on the planes.
    void Show(const std::vector<std::uint8_t>& colours) {
        for (int at = 0; at < Height * Vga::BytesPerLine; ++at) {
            std::uint32_t word = 0;
            for (int bit = 0; bit < 8; ++bit) {
                const unsigned colour = colours[static_cast<std::size_t>(at) * 8 + bit];
                for (int plane = 0; plane < 4; ++plane)
                    word |= ((colour >> plane) & 1u) << (plane * 8 + 7 - bit);
            }
            vga().SetPlaneWord(static_cast<std::uint16_t>(at), word);
        }
    }
    std::vector<std::uint32_t> Planes() {
        std::vector<std::uint32_t> planes(Height * Vga::BytesPerLine);
        for (std::size_t at = 0; at < planes.size(); ++at)
            planes[at] = vga().PlaneWord(static_cast<std::uint16_t>(at));
        return planes;
    }
    void Restore(const std::vector<std::uint32_t>& planes) {
        for (std::size_t at = 0; at < planes.size(); ++at)
            vga().SetPlaneWord(static_cast<std::uint16_t>(at), planes[at]);
    }
};

// OpenCV's 8-bit single-channel picture, and SDL's 8-bit surface with its
// software renderer and the adapter's 16 colours in its palette.
struct PeerSurfaces {
    PeerSurfaces()
        : surface(SDL_CreateRGBSurfaceWithFormat(0, Width, Height, 8, SDL_PIXELFORMAT_INDEX8)),
          renderer(SDL_CreateSoftwareRenderer(surface)) {
        SDL_SetPaletteColors(surface->format->palette, Palette().data(), 0, 16);
        SDL_FillRect(surface, nullptr, White);
    }
    ~PeerSurfaces() {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    PeerSurfaces(const PeerSurfaces&) = delete;
    PeerSurfaces& operator=(const PeerSurfaces&) = delete;

    static const std::array<SDL_Color, 16>& Palette() {
        static const std::array<SDL_Color, 16> colours = [] {
            std::array<SDL_Color, 16> c{};
            for (int i = 0; i < 16; ++i) {
                const std::uint32_t rgba = Vga::Palette()[i];
                c[i] = {static_cast<Uint8>(rgba), static_cast<Uint8>(rgba >> 8),
                        static_cast<Uint8>(rgba >> 16), 255};
            }
            return c;
        }();
        return colours;
    }
    void FlushSdl() {
        SDL_RenderFlush(renderer);
        benchmark::DoNotOptimize(surface->pixels);
    }
    void Touched() { benchmark::DoNotOptimize(mat.data); }

    cv::Mat mat = cv::Mat(Height, Width, CV_8UC1, cv::Scalar(White));
    SDL_Surface* surface;
    SDL_Renderer* renderer;
};

}  // namespace velmor::bench
