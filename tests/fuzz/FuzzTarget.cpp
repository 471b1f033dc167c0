// The service fuzzer (libFuzzer): each input boots a machine and runs the
// plan decoded from it (FuzzPlan.h) with the checks of FuzzRun. A finding is
// written out as a script that replays the input's calls: to the file named
// by VELMOR_FUZZ_FINDING (default fuzz-finding.vsc) and to standard error;
// sanitizer reports write it on their way out. With VELMOR_FUZZ_SCRIPT set,
// every input's script is written there before the input runs (to read a
// crash file of libFuzzer's as a script). With VELMOR_FUZZ_TALLY set, the
// counts of the run are added to that file as a line "inputs calls seconds"
// when it ends (the processes of libFuzzer's -fork mode each add theirs).

#include <sanitizer/common_interface_defs.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "fuzz/FuzzPlan.h"
#include "fuzz/FuzzRun.h"
#include "fuzz/FuzzScript.h"

namespace {

using namespace velmor::fuzz;

const FuzzPlan* running = nullptr;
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

void Summary() {
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::fprintf(stderr,
                 "velmor fuzz: %llu inputs, %llu service calls without a finding in %.0f s "
                 "(%.0f inputs a second)\n",
                 static_cast<unsigned long long>(inputs), static_cast<unsigned long long>(calls),
                 seconds, seconds > 0 ? inputs / seconds : 0.0);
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
    FuzzRun run;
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
