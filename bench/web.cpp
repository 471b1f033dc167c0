// The native side of the web page's DrawString figure (bench/web-page.mjs
// prints the page's beside it): 10,000 DrawString calls, the fastest of five
// runs, in milliseconds (counter fastest_ms).

#include <benchmark/benchmark.h>

#include "DrawStrings.h"

namespace velmor {
namespace {

void BM_DrawString10000(benchmark::State& state) {
    bench::DrawStrings screen;
    for (auto _ : state) screen.Draw(bench::DrawStringCalls);
    state.counters["fastest_ms"] = screen.FastestMs();
}

BENCHMARK(BM_DrawString10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmor
