#pragma once
// The fuzzer's machine: booted once with the service, the client's area and
// the child program, then put back to that moment (Machine::Snapshot) before
// every input, exactly as a fresh boot would leave it. An input's run: the
// plan's blocks, then the plan's steps, each call checked as it returns:
//   - the graphics controller is at rest;
//   - the call did no more work than the bound of one call (WorkCounter);
//   - the service wrote only memory it was given (WriteCheck);
//   - a child program or a nested run leaves the ContextBlock as it found it.
// A check that fails ends the run with a Finding. A machine fault (a client
// hook that leads nowhere) or a wait that starves for input ends the plan
// early, as it ends a script: both are the client's doing. So does a run
// whose calls have done more than InputWorkBudget units of work (a command
// list of thousands of commands, which are all calls of their own): it ends
// after the call that passed the budget, and the next input starts from the
// booted machine again.

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Service.h"
#include "fuzz/FuzzPlan.h"
#include "fuzz/WriteCheck.h"
#include "platform/Machine.h"

namespace velmor::fuzz {

class Finding : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How long a deterministic wait polls for input that never comes before the
// run ends: short, so that a plan's waits cost little.
inline constexpr std::uint64_t StarveBoundUs = 200'000;
// The machine time past which 16-bit code no longer runs (a client hook that
// leads into random bytes ends there): short for the same reason.
inline constexpr std::uint64_t TimeBoundUs = 2'000'000;

// The work of one input's calls, all of them together (WorkCounter): enough
// for every call to run at its largest many times, few enough that an input
// takes milliseconds.
inline constexpr std::uint64_t InputWorkBudget = std::uint64_t{1} << 22;

class FuzzRun {
public:
    FuzzRun();
    ~FuzzRun();

    std::uint16_t AreaSegment() const { return areaSegment_; }
    // Runs the plan on the machine as booted; throws Finding. Returns the
    // service calls made.
    int Run(const FuzzPlan& plan);
    // Per function: the calls made and the seconds they took (outermost
    // calls only, the calls they make included), for finding slow calls.
    struct CallTime {
        std::uint64_t calls = 0;
        double seconds = 0, slowest = 0;
        std::uint64_t units = 0;  // of work (WorkCounter)
    };
    const std::array<CallTime, 256>& CallTimes() const { return times_; }
    // The registers each of the last run's own calls returned, in order.
    const std::vector<Registers>& Returns() const { return returns_; }
    // The machine as the last run left it.
    Machine& machine() { return *machine_; }
    Service& service() { return *service_; }

private:
    void RunSteps(int count);
    void RunStep(const FuzzStep& step);
    Registers Call(std::uint8_t function, Registers regs);
    void EnterNestedRun(const FuzzStep& step);
    void Check(std::uint8_t function);

    std::unique_ptr<Machine> machine_;
    Service* service_ = nullptr;
    std::uint16_t areaSegment_ = 0;
    std::uint16_t fontSegment_ = 0;
    std::unique_ptr<WriteCheck> writes_;
    std::shared_ptr<const MachineSnapshot> booted_;
    const FuzzPlan* plan_ = nullptr;
    std::size_t next_ = 0;  // the next step to run
    int depth_ = 0;         // client calls in progress
    int calls_ = 0;
    std::uint64_t unitsAtStart_ = 0;  // the work counter's units when the run began
    int innerToRun_ = 0;    // steps the child program or nested run now starting runs
    bool leave_ = false;
    std::uint8_t held_ = 0;  // the mouse buttons the queued events leave held
    std::array<CallTime, 256> times_{};
    std::vector<Registers> returns_;
};

}  // namespace velmor::fuzz
