#include "core/Service.h"

namespace velmor {

namespace {

// The region and key-hook registrations and the two event waits give ES back
// as a result (the query's pointer, the region hit).
bool GivesEsBack(std::uint8_t number) { return number >= 0xCB && number <= 0xCF; }

}  // namespace

Service::Service(Machine& machine, std::uint16_t segment)
    : machine_(machine), segment_(segment), context_(*this, state_, machine, table_) {
    RegisterCoreHandlers(table_);
    RegisterGraphicsHandlers(table_);
    RegisterTextHandlers(table_);
    RegisterMenuHandlers(table_);
    RegisterControlHandlers(table_);
    RegisterInputHandlers(table_);
    RegisterFillHandlers(table_);
    RegisterCommandHandlers(table_);
    RegisterProgramHandlers(table_);
}

Service::~Service() {
    machine_.RemoveTrapsIn(FarPtr{0, segment_}.Linear(),
                           FarPtr{ResidentImage::KeepBytes, segment_}.Linear());
}

void Service::Dispatch(Registers& regs) {
    std::uint8_t number = regs.AH();
    if (number >= FunctionCount) return;
    const Registers in = regs;
    const char* outer = machine_.RunningFunction();
    machine_.SetRunningFunction(Catalogue()[number].name);
    // Interrupts on, string operations upwards, as the entry sets them.
    regs.SetFlag(Registers::InterruptFlag, true);
    regs.SetFlag(Registers::DirectionFlag, false);
    table_.At(number)(context_, regs);
    regs.ds = in.ds;
    if (!GivesEsBack(number)) regs.es = in.es;
    regs.flags = in.flags;  // the interrupt return restores the client's flags
    machine_.SetRunningFunction(outer);
    if (observer_) observer_(in, regs);
}

}  // namespace velmor
