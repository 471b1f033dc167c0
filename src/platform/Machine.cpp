/*
 * Assembles the emulated PC and routes control between its parts. Interrupts and far calls end
 * either in a trap, which is a host function registered at a memory address, or in emulated code
 * entered through EnterCode; port accesses go to the device that owns the port. The traps_ map is
 * the authority on traps, and the lookup cache and the stop-point bits must change together with
 * it, which SetTrap and the Remove functions see to.
 */
#include "platform/Machine.h"

#include "platform/Bios.h"
#include "platform/Clock.h"
#include "platform/Cpu.h"
#include "platform/Dos.h"
#include "platform/Hardware.h"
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
      mouse_(std::make_unique<MouseDriver>(*this)),
      cpu_(MakeCpu(*this)) {
    MarkStopPoint(ReturnPoint.Linear(), true);
    timerTicks_ = clock_->Ticks();
    // Every vector first leads to a plain interrupt return, as the BIOS leaves it.
    defaultHandler_ = AddRomTrap([](Registers&) {});
    // This comes before the Boot calls because it would overwrite any vector they set. The counter
    // is an int since a byte would wrap before reaching 256.
    for (int v = 0; v < 256; ++v) SetVector(static_cast<std::uint8_t>(v), defaultHandler_);
    bios_->Boot();
    dos_->Boot();
    mouse_->Boot();
}

Machine::~Machine() {
    // Residents may hold traps and refer to the machine: drop them first.
    residents_.clear();
}

// Entry points lie four bytes apart in the ROM segment: one at offset 0100h is followed by one at
// 0104h.
FarPtr Machine::AddRomTrap(Trap trap) {
    FarPtr at{nextRomTrap_, RomSegment};
    nextRomTrap_ = static_cast<std::uint16_t>(nextRomTrap_ + 4);
    SetTrap(at, std::move(trap));
    return at;
}

// The old function is handed to Retire before being replaced, because it may be the one now
// running. For a new slot Retire only clears the lookup cache.
void Machine::SetTrap(FarPtr at, Trap trap) {
    std::shared_ptr<const Trap>& slot = traps_[at.Linear()];
    Retire(std::move(slot));
    slot = std::make_shared<const Trap>(std::move(trap));
    MarkStopPoint(at.Linear(), true);
}

void Machine::RemoveTrap(FarPtr at) {
    auto it = traps_.find(at.Linear());
    if (it == traps_.end()) return;
    Retire(std::move(it->second));
    MarkStopPoint(it->first, false);
    traps_.erase(it);
}

// The bounds are linear addresses, and end itself is excluded.
void Machine::RemoveTrapsIn(std::uint32_t begin, std::uint32_t end) {
    std::erase_if(traps_, [&](auto& entry) {
        if (entry.first < begin || entry.first >= end) return false;
        Retire(std::move(entry.second));
        MarkStopPoint(entry.first, false);
        return true;
    });
}

// One bit per linear address, 64 to a word: 12345h is bit 5 of word 48Dh. The return point's bit
// cannot be cleared, even when a trap at that address is removed.
void Machine::MarkStopPoint(std::uint32_t linear, bool on) {
    if (linear == ReturnPoint.Linear()) on = true;
    const std::uint64_t bit = std::uint64_t{1} << (linear & 63);
    std::uint64_t& word = stopPoints_[linear >> 6];
    word = on ? (word | bit) : (word & ~bit);
}

// The cache holds raw pointers, so it is emptied whenever a trap goes. A trap removed while one is
// running stays alive until the outermost trap ends, since its own code may still be executing.
void Machine::Retire(std::shared_ptr<const Trap> trap) {
    foundTraps_.fill(FoundTrap{});
    if (trap && trapDepth_ > 0) retiredTraps_.push_back(std::move(trap));
}

// Two addresses that share a cache slot displace each other. Addresses without a trap are not
// remembered and search the map again.
const Machine::Trap* Machine::FindTrap(std::uint32_t linear) const {
    FoundTrap& found = foundTraps_[(linear ^ linear >> 6) % foundTraps_.size()];
    if (found.linear == linear) return found.trap;
    auto it = traps_.find(linear);
    if (it == traps_.end()) return nullptr;
    found = FoundTrap{linear, it->second.get()};
    return found.trap;
}

void Machine::RunTrap(const Trap& trap, Registers& regs) {
    if (trapDepth_ >= MaxTrapDepth)
        throw MachineFault("interrupt handlers nested " + std::to_string(MaxTrapDepth) +
                           " deep, in " + runningFunction_ + ": a handler that leads back to itself");
    // The destructor counts the depth down, so a trap that throws, for instance InputStarved out
    // of a poll, still leaves the count right.
    struct Depth {
        Machine& machine;
        explicit Depth(Machine& m) : machine(m) { ++machine.trapDepth_; }
        ~Depth() {
            if (--machine.trapDepth_ == 0) machine.retiredTraps_.clear();
        }
        Depth(const Depth&) = delete;
        Depth& operator=(const Depth&) = delete;
    } depth(*this);
    trap(regs);
}

bool Machine::HasTrap(FarPtr at) const {
    return traps_.contains(at.Linear());
}

// The table starts at address 0 with four bytes per vector, so INT 09h is read from 0000:0024.
FarPtr Machine::Vector(std::uint8_t number) {
    return memory_.ReadFarPtr(FarPtr{static_cast<std::uint16_t>(number * 4), 0});
}

void Machine::SetVector(std::uint8_t number, FarPtr handler) {
    memory_.WriteFarPtr(FarPtr{static_cast<std::uint16_t>(number * 4), 0}, handler);
}

// The vector is read from memory on each call, so a newly hooked handler takes effect at the next
// interrupt. A trap runs directly; another address must pass MayHoldCode before it is entered.
void Machine::Interrupt(std::uint8_t vector, Registers& regs) {
    FarPtr target = Vector(vector);
    const Trap* trap = FindTrap(target.Linear());
    if (trap == nullptr) {
        if (!MayHoldCode(target.Linear()))
            throw MachineFault("INT " + Hex(vector) + " leads to " + Hex(target.segment) + ":" +
                               Hex(target.offset) + ", where no code runs");
        EnterCode(target, regs, Entry::Interrupt);
        return;
    }
    RunTrap(*trap, regs);
}

void Machine::CallFar(FarPtr target, Registers& regs) {
    const Trap* trap = FindTrap(target.Linear());
    if (trap == nullptr) {
        if (!MayHoldCode(target.Linear()))
            throw MachineFault("far call to " + Hex(target.segment) + ":" + Hex(target.offset) +
                               ", where no code runs");
        EnterCode(target, regs, Entry::Call);
        return;
    }
    RunTrap(*trap, regs);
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
    if (port == Port::KeyboardData) return keyboardData_;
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
    DeliverTimerTicks();
    input_->Pump(*this);
}

// Digits are padded to an even count: 9 gives 09h, 1F0h gives 01F0h, and 0 gives 00h because the
// loop runs at least once.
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

std::string Machine::Address(FarPtr at) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text = "0000:0000";
    // Fills both halves from their lowest digit leftwards; 8 - i stays clear of the colon at index
    // 4.
    for (int i = 0; i < 4; ++i) {
        text[3 - i] = digits[(at.segment >> (4 * i)) & 15];
        text[8 - i] = digits[(at.offset >> (4 * i)) & 15];
    }
    return text;
}

}  // namespace velmor
