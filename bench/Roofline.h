#pragma once
// Timing beside a roofline in the same run: each side is timed several times
// and the fastest timing counts, so a busy machine disturbs the ratio less.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace velmor::bench {

template <class Fn>
double FastestNs(Fn&& fn, int rounds = 25) {
    double best = 1e30;
    for (int r = 0; r < rounds; ++r) {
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

}  // namespace velmor::bench
