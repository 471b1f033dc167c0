/*
 * Either removes the installed copy or installs a new one and stays resident, as the command tail
 * decides.
 */
#include "core/ServiceProgram.h"

#include "core/Installation.h"
#include "core/Service.h"

namespace velmor {

int ServiceProgram(ProgramContext& program) {
    Machine& machine = program.machine;
    if (IsRemovalRequest(program.commandTail)) {
        // Nothing to remove is refused before anything is touched.
        if (FindInstalledCopy(machine) == nullptr) program.Exit(NothingToRemoveExitCode);
        // The segment is kept for the release, since the restored vector no longer leads to the
        // copy.
        std::uint16_t segment = UnhookService(machine);
        ReleaseServiceMemory(machine, segment);
        program.Exit(RemovedExitCode);
    }
    machine.KeepResident(program.psp, InstallService(machine, program.psp));
    program.StayResident(ResidentImage::KeepBytes);
}

}  // namespace velmor
