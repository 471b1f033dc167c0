// Machine::Snapshot and Restore: the whole machine's state kept and put back
// in place (the traps, hooks and residents hold the addresses of its parts).

#include <cstring>
#include <stdexcept>

#include "platform/Bios.h"
#include "platform/Clock.h"
#include "platform/Cpu.h"
#include "platform/Dos.h"
#include "platform/HostInput.h"
#include "platform/KeptState.h"
#include "platform/Machine.h"
#include "platform/MouseDriver.h"
#include "platform/Pit.h"

namespace velmor {

struct MachineSnapshot {
    std::vector<std::uint8_t> ram;
    Vga vga;
    std::map<std::uint16_t, std::shared_ptr<Resident>> residents;
    // The devices, DOS, the machine's own fields and the residents' host-side
    // state, in the order they are put back.
    std::vector<std::function<void()>> restores;
};

std::shared_ptr<const MachineSnapshot> Machine::Snapshot() {
    if (codeDepth_ != 0 || trapDepth_ != 0)
        throw std::logic_error("a snapshot of a machine while code runs");
    auto snapshot = std::make_shared<MachineSnapshot>(MachineSnapshot{
        std::vector<std::uint8_t>(memory_.Raw(), memory_.Raw() + Memory::Size), vga_, residents_, {}});
    auto& restores = snapshot->restores;
    restores.push_back(KeepWhole(*clock_));
    restores.push_back(KeepWhole(*input_));
    restores.push_back(KeepWhole(*pit_));
    restores.push_back(KeepWhole(*bios_));
    restores.push_back(dos_->KeepState());
    restores.push_back(KeepWhole(*mouse_));
    restores.push_back(cpu_->KeepState());
    restores.push_back(KeepFields([this] {
        return std::tie(traps_, nextRomTrap_, keyboardData_, runningFunction_, defaultHandler_,
                        stopPoints_, instructionRemainder_, timerTicks_, nextTickFor_, nextTickUs_,
                        inTimer_);
    }));
    for (const auto& [segment, resident] : residents_)
        if (auto restore = resident->KeepState()) restores.push_back(std::move(restore));
    return snapshot;
}

void Machine::Restore(const MachineSnapshot& snapshot) {
    if (codeDepth_ != 0 || trapDepth_ != 0)
        throw std::logic_error("a machine put back while code runs");
    std::memcpy(memory_.Raw(), snapshot.ram.data(), Memory::Size);
    vga_ = snapshot.vga;
    // Residents that came since go first: they take their traps with them.
    residents_ = snapshot.residents;
    for (const auto& restore : snapshot.restores) restore();
    retiredTraps_.clear();
    foundTraps_.fill(FoundTrap{});
}

}  // namespace velmor
