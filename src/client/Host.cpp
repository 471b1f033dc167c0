/*
 * Allocates DOS memory for the system font block, copies it in and points its vector there;
 * separately, starts the service program and finds its resident copy.
 */
#include "client/Host.h"

#include <stdexcept>

#include "DefaultFont.h"
#include "core/Installation.h"
#include "core/Service.h"
#include "core/ServiceProgram.h"
#include "platform/Dos.h"
#include "platform/Hardware.h"

namespace velmor {

FarPtr LoadSystemFont(Machine& machine) {
    return LoadSystemFont(machine, DefaultSystemFontData());
}

FarPtr LoadSystemFont(Machine& machine, std::span<const std::uint8_t> block) {
    Registers regs;
    regs.ax = 0x4800;
    // Rounded up to paragraphs plus one spare: 100 bytes give 115 / 16 + 1 = 8.
    regs.bx = static_cast<std::uint16_t>((block.size() + 15) / 16 + 1);
    machine.Interrupt(Vector::DosService, regs);
    if (regs.Carry()) throw std::runtime_error("no memory for the system font block");
    FarPtr at{0, regs.ax};
    machine.memory().WriteBlock(at, block);
    machine.SetVector(Vector::Font, at);
    return at;
}

Service& StartService(Machine& machine) {
    machine.dos().RegisterProgram(ServiceProgramPath, &ServiceProgram);
    if (std::uint16_t error = machine.dos().StartProgram(ServiceProgramPath); error != 0)
        throw std::runtime_error("the service could not be started: DOS error " +
                                 std::to_string(error));
    // A zero DOS error only shows that the program ran, so the installed copy is looked up as
    // well.
    Service* copy = FindInstalledCopy(machine);
    if (copy == nullptr) throw std::runtime_error("the service did not stay resident");
    return *copy;
}

}  // namespace velmor
