#pragma once
// Timing beside a roofline in the same run: each side is timed several times
// and the fastest timing counts, so a busy machine disturbs the ratio less.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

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

// Puts the counter x_roofline (operation time / roofline time) on the benchmark.
template <class Op, class Roofline>
void ReportRatio(benchmark::State& state, Op&& op, Roofline&& roofline) {
    double opNs = FastestNs(op);
    double roofNs = FastestNs(roofline);
    state.counters["x_roofline"] = opNs / roofNs;
}

}  // namespace velmor::bench
