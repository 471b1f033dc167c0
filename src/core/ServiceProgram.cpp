#include "core/ServiceProgram.h"

#include "core/Installation.h"
#include "core/Service.h"

namespace velmor {

int ServiceProgram(ProgramContext& program) {
    Machine& machine = program.machine;
    if (IsRemovalRequest(program.commandTail)) {
        // Nothing to remove is refused before anything is touched, and so is
        // a copy inside one of its own calls (this run is its child program,
        // or runs in one of its nested runs): its memory is still in use.
        const Service* copy = FindInstalledCopy(machine);
        if (copy == nullptr || copy->Serving()) program.Exit(NothingToRemoveExitCode);
        std::uint16_t segment = UnhookService(machine);
        ReleaseServiceMemory(machine, segment);
        program.Exit(RemovedExitCode);
    }
    machine.KeepResident(program.psp, InstallService(machine, program.psp));
    program.StayResident(ResidentImage::KeepBytes);
}

}  // namespace velmor
