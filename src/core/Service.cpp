#include "core/Service.h"

#include <optional>

#include "core/HandlerList.h"
#include "platform/KeptState.h"

namespace velmor {

Service::Service(Machine& machine, std::uint16_t segment)
    : machine_(machine), segment_(segment), context_(*this, state_, machine, table_) {
    RegisterHandlers(table_);
}

Service::~Service() {
    machine_.RemoveTrapsIn(FarPtr{0, segment_}.Linear(),
                           FarPtr{ResidentImage::KeepBytes, segment_}.Linear());
}

std::function<void()> Service::KeepState() {
    return KeepFields([this] {
        return std::tie(state_, table_, context_.work, context_.returnSegments, observer_,
                        callsInProgress_);
    });
}

void Service::Dispatch(Registers& regs) {
    std::uint8_t number = regs.AH();
    if (number >= FunctionCount) return;
    // What the return puts back, read one register at a time: a copy of the
    // whole block would be read wider than the caller just wrote it, and wait
    // for those writes. Only an observer needs the whole block as it came.
    const std::uint16_t inDs = regs.ds, inEs = regs.es, inFlags = regs.flags;
    std::optional<Registers> in;
    if (observer_) in = regs;
    // A nested run's end leaves through here by exception (to the function
    // that entered the run); what the call changed in the frame is put back
    // on that way too.
    struct Frame {
        Machine& machine;
        ServiceContext& context;
        int& calls;
        const char* outerFunction = machine.RunningFunction();
        bool outerReturnSegments = context.returnSegments;
        int outerCalls = calls++;
        ~Frame() {
            machine.SetRunningFunction(outerFunction);
            context.returnSegments = outerReturnSegments;
            calls = outerCalls;
        }
    } frame{machine_, context_, callsInProgress_};
    WorkCounter::CallScope work(context_.work);
    // What the function writes is the service's, for a write observer.
    Memory::WriterScope writer(machine_.memory(), Writer::Service);
    machine_.SetRunningFunction(Catalogue()[number].name);
    context_.returnSegments = false;
    // Interrupts on, string operations upwards, as the entry sets them.
    regs.SetFlag(Registers::InterruptFlag, true);
    regs.SetFlag(Registers::DirectionFlag, false);
    table_.At(number)(context_, regs);
    if (!context_.returnSegments) {
        regs.ds = inDs;
        regs.es = inEs;
    }
    regs.flags = inFlags;  // the interrupt return restores the client's flags
    machine_.SetRunningFunction(frame.outerFunction);
    if (in) observer_(*in, regs);
}

}  // namespace velmor
