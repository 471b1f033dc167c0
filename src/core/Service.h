#pragma once
// The resident service: its state, its ApiTable and the service interrupt.
// One Service object is the host-side half of one installed copy; the machine
// keeps it (Machine::KeepResident) for as long as the copy's memory block lives.

#include <cstdint>
#include <functional>

#include "core/ApiTable.h"
#include "core/ServiceContext.h"
#include "core/ServiceState.h"
#include "platform/Machine.h"

namespace velmor {

// Where the parts of the resident image lie, as offsets in the program's segment.
namespace ResidentImage {
inline constexpr std::uint16_t SignatureOffset = 0x0100;      // "KDP-RQA" 08h 03h
inline constexpr std::uint16_t EntryOffset = 0x0110;          // the service interrupt
inline constexpr std::uint16_t AltWatcherOffset = 0x0114;     // the keyboard interrupt
inline constexpr std::uint16_t MotionHandlerOffset = 0x0118;  // the mouse driver's calls
// The child-program and accessory area (programs/ProgramArea.h).
inline constexpr std::uint16_t ProgramAreaOffset = 0x0120;
inline constexpr std::uint16_t KeepBytes = 0x0280;  // everything below stays resident
}  // namespace ResidentImage

class Service : public Resident {
public:
    // A service whose resident image lies in the block at `segment`.
    Service(Machine& machine, std::uint16_t segment);
    ~Service() override;

    // The service interrupt: selects the handler by AH; numbers above D6h
    // return at once with every register unchanged. DS, ES and the flags come
    // back as the client had them.
    void Dispatch(Registers& regs);

    // Watches every call: registers in and out (the call trace of the host).
    using CallObserver = std::function<void(const Registers& in, const Registers& out)>;
    void SetCallObserver(CallObserver observer) { observer_ = std::move(observer); }

    std::uint16_t Segment() const { return segment_; }
    FarPtr EntryPoint() const { return FarPtr{ResidentImage::EntryOffset, segment_}; }
    FarPtr AltWatcherPoint() const { return FarPtr{ResidentImage::AltWatcherOffset, segment_}; }
    FarPtr MotionHandlerPoint() const {
        return FarPtr{ResidentImage::MotionHandlerOffset, segment_};
    }

    // Whether a call of the service interrupt is in progress: a child program
    // it started, a nested run or a client callback runs inside it. The copy
    // cannot be removed then.
    bool Serving() const { return callsInProgress_ != 0; }

    ServiceState& State() { return state_; }
    const ServiceState& State() const { return state_; }
    ServiceContext& Context() { return context_; }
    ApiTable& Table() { return table_; }
    Machine& machine() { return machine_; }
    std::function<void()> KeepState() override;

private:
    Machine& machine_;
    std::uint16_t segment_;
    ServiceState state_;
    ApiTable table_;
    ServiceContext context_;
    CallObserver observer_;
    int callsInProgress_ = 0;
};

// The ResetService steps; ResetKeepingScreen runs them from step 4 on.
enum class ResetFrom { Step1, Step4 };
void ResetSteps(ServiceContext& ctx, ResetFrom from);

}  // namespace velmor
