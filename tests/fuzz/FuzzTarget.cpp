// The service fuzzer (libFuzzer): each input runs the plan decoded from it
// (FuzzPlan.h) on the machine of FuzzRun, booted once and put back before
// every input, with FuzzRun's checks (VELMOR_FUZZ_FRESH=1 boots a fresh
// machine for every input instead). A finding is
// written out as a script that replays the input's calls: to the file named
// by VELMOR_FUZZ_FINDING (default fuzz-finding.vsc) and to standard error;
// sanitizer reports write it on their way out. With VELMOR_FUZZ_SCRIPT set,
// every input's script is written there before the input runs (to read a
// crash file of libFuzzer's as a script). With VELMOR_FUZZ_TALLY set, the
// counts of the run are added to that file as a line "inputs calls seconds"
// when it ends (the processes of libFuzzer's -fork mode each add theirs).

#include <sanitizer/common_interface_defs.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <vector>

#include "core/Catalogue.h"
#include "fuzz/FuzzPlan.h"
#include "fuzz/FuzzRun.h"
#include "fuzz/FuzzScript.h"

namespace {

using namespace velmor::fuzz;

const FuzzPlan* running = nullptr;
FuzzRun* reused = nullptr;  // the machine every input runs on, unless each boots its own
std::uint64_t inputs = 0, calls = 0;
const auto started = std::chrono::steady_clock::now();

void WriteFinding(const FuzzPlan& plan, const std::string& finding) {
    const char* path = std::getenv("VELMOR_FUZZ_FINDING");
    const std::string script = PlanScript(plan, finding);
    std::ofstream(path ? path : "fuzz-finding.vsc") << script;
    std::cerr << "velmor fuzz: " << finding << "\nvelmor fuzz: the input as a script ("
              << (path ? path : "fuzz-finding.vsc") << "):\n"
              << script;
}

void Dying() {
    if (running) WriteFinding(*running, "a sanitizer report (above)");
}

// The functions that took the most time, slowest first (VELMOR_FUZZ_PROFILE).
void Profile(const FuzzRun& run) {
    const auto& times = run.CallTimes();
    std::vector<int> order;
    for (int f = 0; f < 256; ++f)
        if (times[f].calls != 0) order.push_back(f);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return times[a].seconds > times[b].seconds; });
    std::fprintf(stderr, "velmor fuzz: function, calls, seconds in all, slowest call (ms), units of work, ns a unit\n");
    for (std::size_t i = 0; i < order.size() && i < 25; ++i) {
        const FuzzRun::CallTime& t = times[order[i]];
        std::fprintf(stderr, "  %02X %-24s %8llu %8.2f %8.1f %12llu %8.0f\n", order[i],
                     order[i] < velmor::FunctionCount ? velmor::Catalogue()[order[i]].name : "",
                     static_cast<unsigned long long>(t.calls), t.seconds, t.slowest * 1000,
                     static_cast<unsigned long long>(t.units),
                     t.units ? t.seconds * 1e9 / static_cast<double>(t.units) : 0.0);
    }
}

void Summary() {
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::fprintf(stderr,
                 "velmor fuzz: %llu inputs, %llu service calls without a finding in %.0f s "
                 "(%.0f inputs a second)\n",
                 static_cast<unsigned long long>(inputs), static_cast<unsigned long long>(calls),
                 seconds, seconds > 0 ? inputs / seconds : 0.0);
    if (reused && std::getenv("VELMOR_FUZZ_PROFILE")) Profile(*reused);
    if (const char* path = std::getenv("VELMOR_FUZZ_TALLY"))
        std::ofstream(path, std::ios::app) << inputs << " " << calls << " " << seconds << "\n";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    __sanitizer_set_death_callback(&Dying);
    std::atexit(&Summary);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool fresh = std::getenv("VELMOR_FUZZ_FRESH") != nullptr;
    if (!fresh && !reused) reused = new FuzzRun;
    std::unique_ptr<FuzzRun> own = fresh ? std::make_unique<FuzzRun>() : nullptr;
    FuzzRun& run = fresh ? *own : *reused;
    const FuzzPlan plan = DecodePlan({data, size}, run.AreaSegment());
    if (const char* path = std::getenv("VELMOR_FUZZ_SCRIPT"))
        std::ofstream(path) << PlanScript(plan, "none yet (the script of the input)");
    running = &plan;
    try {
        calls += static_cast<std::uint64_t>(run.Run(plan));
    } catch (const Finding& finding) {
        WriteFinding(plan, finding.what());
        std::abort();
    } catch (const std::exception& e) {
        WriteFinding(plan, std::string("an exception left the service: ") + e.what());
        std::abort();
    }
    running = nullptr;
    ++inputs;
    return 0;
}
