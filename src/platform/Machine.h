#pragma once
// The emulated PC: it owns the memory, the adapter and the devices, the
// interrupt vector table (in memory at 0000:0000, as real) and the registry of
// native traps. A native trap is a C++ callable bound to a far address; a
// vector or far call that leads to such an address runs the callable.
// Interrupt() and CallFar() are the only ways code is entered.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/FarPtr.h"
#include "platform/Memory.h"
#include "platform/Registers.h"
#include "platform/Vga.h"

namespace velmor {

class Bios;
class Dos;
class MouseDriver;
class Pit;
class Clock;
class HostInput;

// Code was entered at an address where nothing runs (no trap, no CPU).
class MachineFault : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A deterministic run polled for input that never came (see HostInput).
class InputStarved : public std::runtime_error {
public:
    explicit InputStarved(const std::string& waitingFunction)
        : std::runtime_error("input starved: " + waitingFunction +
                             " waited for input that never came"),
          function(waitingFunction) {}
    std::string function;
};

// A program that stays resident hands its host-side state to the machine,
// which keeps it for as long as the program's memory block lives.
class Resident {
public:
    virtual ~Resident() = default;
};

enum class MouseOption { Present, NoDriver, DriverWithoutMouse };

struct MachineOptions {
    bool realTime = false;  // wall clock instead of virtual time
    MouseOption mouse = MouseOption::Present;
    std::uint64_t inputStarveBoundUs = 30'000'000;  // deterministic runs only
};

class Machine {
public:
    using Trap = std::function<void(Registers&)>;

    // The ROM segment where the platform's own traps live.
    static constexpr std::uint16_t RomSegment = 0xF000;

    explicit Machine(MachineOptions options = {});
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    const MachineOptions& Options() const { return options_; }
    Memory& memory() { return memory_; }
    Vga& vga() { return vga_; }
    Bios& bios() { return *bios_; }
    Dos& dos() { return *dos_; }
    MouseDriver& mouse() { return *mouse_; }
    Pit& pit() { return *pit_; }
    Clock& clock() { return *clock_; }
    HostInput& input() { return *input_; }

    // Traps. AddRomTrap places one at a fresh address of the ROM segment.
    FarPtr AddRomTrap(Trap trap);
    void SetTrap(FarPtr at, Trap trap);
    void RemoveTrap(FarPtr at);
    // Removes every trap whose linear address lies in [begin, end).
    void RemoveTrapsIn(std::uint32_t begin, std::uint32_t end);
    bool HasTrap(FarPtr at) const;

    FarPtr Vector(std::uint8_t number);
    void SetVector(std::uint8_t number, FarPtr handler);

    // Software interrupt through the vector table; far call to an address.
    void Interrupt(std::uint8_t vector, Registers& regs);
    void CallFar(FarPtr target, Registers& regs);

    // I/O ports.
    void Out(std::uint16_t port, std::uint8_t value);
    std::uint8_t In(std::uint16_t port);
    // The byte the keyboard controller presents at port 60h.
    void SetKeyboardData(std::uint8_t scanCode) { keyboardData_ = scanCode; }

    // Host-side state of resident programs, keyed by their memory block.
    void KeepResident(std::uint16_t segment, std::shared_ptr<Resident> resident);
    Resident* FindResident(std::uint16_t segment) const;
    void DropResident(std::uint16_t segment);

    // The name of the service function now running, for messages.
    void SetRunningFunction(const char* name) { runningFunction_ = name; }
    const char* RunningFunction() const { return runningFunction_; }

    // Delivers the host events that are due (keys through INT 09h, mouse
    // movements through the driver). Called at every poll point.
    void PumpInput();

    // "1Ah": a number in the way the PC's documentation writes it.
    static std::string Hex(unsigned value);

private:
    MachineOptions options_;
    Vga vga_;
    Memory memory_;
    std::unique_ptr<Clock> clock_;
    std::unique_ptr<HostInput> input_;
    std::unique_ptr<Pit> pit_;
    std::unique_ptr<Bios> bios_;
    std::unique_ptr<Dos> dos_;
    std::unique_ptr<MouseDriver> mouse_;
    // The trap at an address, or null; the call that runs it.
    const Trap* FindTrap(std::uint32_t linear) const;
    void RunTrap(const Trap& trap, Registers& regs);
    // A trap replaced or removed while traps run is kept until the outermost
    // one returns: it may be the one running.
    void Retire(std::shared_ptr<const Trap> trap);

    std::unordered_map<std::uint32_t, std::shared_ptr<const Trap>> traps_;
    // The traps found last, by address: every call looks its trap up, and the
    // map's hashing costs more than the rest of entering the service. Emptied
    // whenever a trap is set or removed.
    struct FoundTrap {
        std::uint32_t linear = ~0u;
        const Trap* trap = nullptr;
    };
    mutable std::array<FoundTrap, 64> foundTraps_{};
    int trapDepth_ = 0;
    std::vector<std::shared_ptr<const Trap>> retiredTraps_;
    std::uint16_t nextRomTrap_ = 0x1000;
    std::map<std::uint16_t, std::shared_ptr<Resident>> residents_;
    std::uint8_t keyboardData_ = 0;
    const char* runningFunction_ = "the host";
};

}  // namespace velmor
