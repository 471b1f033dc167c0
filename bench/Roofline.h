#pragma once
// Timing beside a roofline in the same run: each side is timed several times
// and the fastest timing counts, so a busy machine disturbs the ratio less.
// The memory floors every roofline is checked against live here too.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace velmor::bench {

// The fastest time of one call of fn. A round times enough calls back to
// back to last about two microseconds: reading the clock costs some 20 ns,
// which would otherwise be counted in each side of a ratio.
template <class Fn>
double FastestNs(Fn&& fn, int rounds = 25) {
    auto time = [&](int calls) {
        auto start = std::chrono::steady_clock::now();
        for (int c = 0; c < calls; ++c) {
            fn();
            benchmark::ClobberMemory();
        }
        std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
        return took.count() / calls;
    };
    constexpr double RoundNs = 2000;
    const int calls = static_cast<int>(std::clamp(RoundNs / std::max(time(1), 1.0), 1.0, 64.0));
    double best = 1e30;
    for (int r = 0; r < rounds; ++r) best = std::min(best, time(calls));
    return best;
}

// The same for an operation that must start from the same state each time
// (a seed fill): reset runs untimed before every timing.
template <class Reset, class Fn>
double FastestAfterResetNs(Reset&& reset, Fn&& fn, int rounds = 25) {
    double best = 1e30;
    for (int r = 0; r < rounds; ++r) {
        reset();
        auto start = std::chrono::steady_clock::now();
        fn();
        benchmark::ClobberMemory();
        std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

// Puts the counter x_roofline (operation time / roofline time) on the benchmark.
template <class Op, class Roofline>
void ReportRatio(benchmark::State& state, Op&& op, Roofline&& roofline) {
    double opNs = FastestNs(op);
    double roofNs = FastestNs(roofline);
    state.counters["x_roofline"] = opNs / roofNs;
}

// Host memory for a roofline: an allocation of its own on a page boundary,
// written once so that its pages are in place before anything is timed. Two
// std::vectors of the same large size both start 16 bytes into a page, where
// memcpy from one to the other runs at a twentieth of its speed.
class HostBuffer {
public:
    explicit HostBuffer(std::size_t bytes, std::uint8_t fill = 0)
        : size_(bytes),
          bytes_(static_cast<std::uint8_t*>(std::aligned_alloc(Page, Rounded(bytes)))) {
        if (!bytes_) throw std::bad_alloc();
        std::memset(bytes_.get(), fill, Rounded(bytes));
    }
    std::uint8_t* data() { return bytes_.get(); }
    const std::uint8_t* data() const { return bytes_.get(); }
    std::size_t size() const { return size_; }

private:
    static constexpr std::size_t Page = 4096;
    static std::size_t Rounded(std::size_t bytes) {
        return (std::max<std::size_t>(bytes, 1) + Page - 1) / Page * Page;
    }
    struct Free {
        void operator()(std::uint8_t* p) const { std::free(p); }
    };
    std::size_t size_;
    std::unique_ptr<std::uint8_t[], Free> bytes_;
};

#if defined(__x86_64__) && defined(__GNUC__) && defined(__ELF__)
#define VELMOR_FLOOR_WIDE __attribute__((target_clones("avx2", "default")))
#else
#define VELMOR_FLOOR_WIDE
#endif

// Complements n bytes in place, in the widest vectors the processor runs, as
// memset and memcpy use theirs (built for the base instruction set alone, the
// loop takes twice the time of the adapter's own wide invert).
VELMOR_FLOOR_WIDE static void ComplementBytes(std::uint8_t* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) p[i] ^= 0xFF;
}

// The memory floor of an operation: a plain memset, memcpy or memmove of the
// bytes it must write, in passes of at most the buffers' size, so that a
// floor of many screens' worth of bytes stays in the cache a screen of the
// adapter fits in (by default its four planes, 256 KB).
class MemoryFloor {
public:
    explicit MemoryFloor(std::size_t bytes = 4 * 0x10000) : from_(bytes, 0x5A), to_(bytes) {}

    void Set(std::size_t bytes) {
        Passes(bytes, [&](std::size_t n) { std::memset(to_.data(), ++value_, n); });
    }
    void Copy(std::size_t bytes) {
        Passes(bytes, [&](std::size_t n) { std::memcpy(to_.data(), from_.data(), n); });
    }
    // Every byte complemented where it lies, as an invert reads and writes it.
    void Invert(std::size_t bytes) {
        Passes(bytes, [&](std::size_t n) { ComplementBytes(to_.data(), n); });
    }
    // Within one buffer, to a place `distance` bytes lower, as a scroll moves.
    void Move(std::size_t bytes, std::size_t distance) {
        Passes(
            bytes, [&](std::size_t n) { std::memmove(to_.data(), to_.data() + distance, n); },
            to_.size() - distance);
    }
    std::uint8_t* To() { return to_.data(); }
    const std::uint8_t* From() const { return from_.data(); }

private:
    template <class Pass>
    void Passes(std::size_t bytes, Pass&& pass, std::size_t most = SIZE_MAX) {
        for (std::size_t n; bytes > 0; bytes -= n) {
            n = std::min({bytes, to_.size(), most});
            pass(n);
        }
        benchmark::DoNotOptimize(to_.data());
        benchmark::ClobberMemory();
    }
    HostBuffer from_, to_;
    std::uint8_t value_ = 0;
};

}  // namespace velmor::bench
