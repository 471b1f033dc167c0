#include "platform/Machine.h"

#include "platform/Bios.h"
#include "platform/Clock.h"
#include "platform/Dos.h"
#include "platform/HostInput.h"
#include "platform/MouseDriver.h"
#include "platform/Pit.h"

namespace velmor {

Machine::Machine(MachineOptions options)
    : options_(options),
      memory_(vga_),
      clock_(std::make_unique<Clock>(options.realTime)),
      input_(std::make_unique<HostInput>(options.inputStarveBoundUs)),
      pit_(std::make_unique<Pit>(*this)),
      bios_(std::make_unique<Bios>(*this)),
      dos_(std::make_unique<Dos>(*this)),
      mouse_(std::make_unique<MouseDriver>(*this)) {
    // Every vector first leads to a plain interrupt return, as the BIOS leaves it.
    FarPtr iret = AddRomTrap([](Registers&) {});
    for (int v = 0; v < 256; ++v) SetVector(static_cast<std::uint8_t>(v), iret);
    bios_->Boot();
    dos_->Boot();
    mouse_->Boot();
}

Machine::~Machine() {
    // Residents may hold traps and refer to the machine: drop them first.
    residents_.clear();
}

FarPtr Machine::AddRomTrap(Trap trap) {
    FarPtr at{nextRomTrap_, RomSegment};
    nextRomTrap_ = static_cast<std::uint16_t>(nextRomTrap_ + 4);
    SetTrap(at, std::move(trap));
    return at;
}

void Machine::SetTrap(FarPtr at, Trap trap) {
    traps_[at.Linear()] = std::make_shared<const Trap>(std::move(trap));
}

void Machine::RemoveTrap(FarPtr at) {
    traps_.erase(at.Linear());
}

void Machine::RemoveTrapsIn(std::uint32_t begin, std::uint32_t end) {
    std::erase_if(traps_,
                  [&](const auto& entry) { return entry.first >= begin && entry.first < end; });
}

bool Machine::HasTrap(FarPtr at) const {
    return traps_.contains(at.Linear());
}

FarPtr Machine::Vector(std::uint8_t number) {
    return memory_.ReadFarPtr(FarPtr{static_cast<std::uint16_t>(number * 4), 0});
}

void Machine::SetVector(std::uint8_t number, FarPtr handler) {
    memory_.WriteFarPtr(FarPtr{static_cast<std::uint16_t>(number * 4), 0}, handler);
}

void Machine::Interrupt(std::uint8_t vector, Registers& regs) {
    FarPtr target = Vector(vector);
    auto it = traps_.find(target.Linear());
    if (it == traps_.end()) {
        throw MachineFault("INT " + Hex(vector) + " leads to " + Hex(target.segment) + ":" +
                           Hex(target.offset) + ", where no code runs");
    }
    std::shared_ptr<const Trap> trap = it->second;  // the trap may remove itself
    (*trap)(regs);
}

void Machine::CallFar(FarPtr target, Registers& regs) {
    auto it = traps_.find(target.Linear());
    if (it == traps_.end()) {
        throw MachineFault("far call to " + Hex(target.segment) + ":" + Hex(target.offset) +
                           ", where no code runs");
    }
    std::shared_ptr<const Trap> trap = it->second;
    (*trap)(regs);
}

void Machine::Out(std::uint16_t port, std::uint8_t value) {
    if (Vga::OwnsPort(port)) {
        vga_.OutByte(port, value);
    } else if (Pit::OwnsPort(port)) {
        pit_->Out(port, value);
    }
}

std::uint8_t Machine::In(std::uint16_t port) {
    if (Vga::OwnsPort(port)) return vga_.InByte(port);
    if (Pit::OwnsPort(port)) return pit_->In(port);
    if (port == 0x60) return keyboardData_;
    return 0xFF;  // nothing answers on an unused port
}

void Machine::KeepResident(std::uint16_t segment, std::shared_ptr<Resident> resident) {
    residents_[segment] = std::move(resident);
}

Resident* Machine::FindResident(std::uint16_t segment) const {
    auto it = residents_.find(segment);
    return it == residents_.end() ? nullptr : it->second.get();
}

void Machine::DropResident(std::uint16_t segment) {
    auto it = residents_.find(segment);
    if (it == residents_.end()) return;
    std::shared_ptr<Resident> keep = std::move(it->second);  // destroyed after the erase
    residents_.erase(it);
}

void Machine::PumpInput() {
    input_->Pump(*this);
}

std::string Machine::Hex(unsigned value) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    do {
        text.insert(text.begin(), digits[value & 15]);
        value >>= 4;
    } while (value != 0);
    if (text.size() % 2) text.insert(text.begin(), '0');
    return text + "h";
}

}  // namespace velmor
