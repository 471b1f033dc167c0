#include "client/Host.h"

#include "DefaultFont.h"
#include "core/Installation.h"
#include "core/Service.h"

namespace velmor {

namespace {

// Until programs are loaded through DOS, the font block and the service's
// image take fixed places in conventional memory.
constexpr std::uint16_t FontSegment = 0x8000;
constexpr std::uint16_t ServiceSegment = 0x7000;

}  // namespace

FarPtr LoadSystemFont(Machine& machine) { return LoadSystemFont(machine, DefaultSystemFontData()); }

FarPtr LoadSystemFont(Machine& machine, std::span<const std::uint8_t> block) {
    FarPtr at{0, FontSegment};
    for (std::size_t i = 0; i < block.size(); ++i)
        machine.memory().Write8(at.Linear() + static_cast<std::uint32_t>(i), block[i]);
    machine.SetVector(0xF4, at);
    return at;
}

Service& StartService(Machine& machine) {
    std::shared_ptr<Service> service = InstallService(machine, ServiceSegment);
    Service& copy = *service;
    machine.KeepResident(ServiceSegment, std::move(service));
    if (machine.Vector(0xF3) != copy.EntryPoint()) {
        // No DOS to set the vectors: do it as the installation would have.
        copy.State().previousServiceVector = machine.Vector(0xF3);
        copy.State().previousKeyboardVector = machine.Vector(0x09);
        machine.SetVector(0xF3, copy.EntryPoint());
        machine.SetVector(0x09, copy.AltWatcherPoint());
        copy.State().systemFont = machine.Vector(0xF4);
    }
    return copy;
}

}  // namespace velmor
