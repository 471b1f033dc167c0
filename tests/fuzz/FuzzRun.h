#pragma once
// One fuzz input's run: a freshly booted machine with the service, the
// client's area and the plan's blocks, then the plan's steps, each call
// checked as it returns:
//   - the graphics controller is at rest;
//   - the call did no more work than the bound of one call (WorkCounter);
//   - the service wrote only memory it was given (WriteCheck);
//   - a child program or a nested run leaves the ContextBlock as it found it.
// A check that fails ends the run with a Finding. A machine fault (a client
// hook that leads nowhere) or a wait that starves for input ends the plan
// early, as it ends a script: both are the client's doing.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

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

class FuzzRun {
public:
    FuzzRun();
    ~FuzzRun();

    std::uint16_t AreaSegment() const { return areaSegment_; }
    // Runs the plan; throws Finding. Returns the service calls made.
    int Run(const FuzzPlan& plan);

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
    const FuzzPlan* plan_ = nullptr;
    std::size_t next_ = 0;  // the next step to run
    int depth_ = 0;         // client calls in progress
    int calls_ = 0;
    int innerToRun_ = 0;    // steps the child program or nested run now starting runs
    bool leave_ = false;
    std::uint8_t held_ = 0;  // the mouse buttons the queued events leave held
};

}  // namespace velmor::fuzz
