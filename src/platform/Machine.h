#pragma once
// The emulated PC: it owns the memory, the adapter and the devices, the
// interrupt vector table (in memory at 0000:0000, as real) and the registry of
// native traps. A native trap is a C++ callable bound to a far address; a
// vector or far call that leads to such an address runs the callable, and
// any other address runs as 16-bit code on the processor (Cpu).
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
class Cpu;

// Code went where nothing runs, or a program did what ends it on the spot (an
// invalid opcode, code in empty memory, a stack overflow); the message names
// the address.
class MachineFault : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A deterministic run of 16-bit code went past the machine's time bound.
class TimeBoundReached : public MachineFault {
public:
    using MachineFault::MachineFault;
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
    // For Machine::Snapshot: the host-side state as it is now, as a call that
    // puts it back (none when the program keeps nothing that changes).
    virtual std::function<void()> KeepState() { return {}; }
};

// The whole state of a machine at one moment (Machine::Snapshot).
struct MachineSnapshot;

enum class MouseOption { Present, NoDriver, DriverWithoutMouse };

struct MachineOptions {
    bool realTime = false;  // wall clock instead of virtual time
    MouseOption mouse = MouseOption::Present;
    std::uint64_t inputStarveBoundUs = 30'000'000;  // deterministic runs only
    // Deterministic runs only: 16-bit code that runs while the machine's time
    // is past this ends with TimeBoundReached; 0 for no bound.
    std::uint64_t timeBoundUs = 120'000'000;
};

class Machine {
public:
    using Trap = std::function<void(Registers&)>;

    // The ROM segment where the platform's own traps live.
    static constexpr std::uint16_t RomSegment = 0xF000;
    // Where 16-bit code entered by Interrupt or CallFar returns to, ending the run.
    static constexpr FarPtr ReturnPoint{0x0FF0, RomSegment};
    // The stack of 16-bit code entered from the host with SS:SP 0000:0000
    // and no 16-bit code running: 2 KiB below the first DOS memory block.
    static constexpr FarPtr HostStack{0x0800, 0x0080};
    // Deterministic runs: the processor's speed in the machine's time.
    static constexpr std::uint64_t InstructionsPerUs = 10;
    // Traps running inside one another: deeper than this, a handler that
    // leads back to itself (a vector set to the trap that raises it) would
    // run the host out of stack, so the run faults instead.
    static constexpr int MaxTrapDepth = 200;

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
    // A trap runs as it is. Otherwise the processor runs the 16-bit code
    // there with regs, on the stack at SS:SP (with SS:SP 0000:0000: below the
    // stack of the 16-bit code now running, or HostStack), after pushing the
    // flags (Interrupt) and a return address to ReturnPoint; the run ends when
    // the code returns there, and regs then hold the processor's registers.
    // 16-bit code that reaches a trap by INT runs it with its registers; one
    // that jumps or calls far to a trap address (chaining to the handler it
    // replaced) runs it and returns as IRET does, with the flags the trap
    // leaves apart from IF and TF.
    void Interrupt(std::uint8_t vector, Registers& regs);
    void CallFar(FarPtr target, Registers& regs);
    // As Interrupt, to the handler at target: the way to chain to the
    // handler a hook replaced.
    void CallHandler(FarPtr target, Registers& regs);
    // As CallFar with nothing pushed: the run ends when the code comes to
    // ReturnPoint by a return address the caller put on the stack, or by an
    // exception (a program's end). The way to start a program whose stack
    // must be as its loader left it (a .COM's 0000h for its RET).
    void JumpTo(FarPtr target, Registers& regs);
    // Addresses where the processor stops before an instruction: the traps
    // and ReturnPoint.
    bool IsStopPoint(std::uint32_t linear) const {
        return (stopPoints_[linear >> 6] >> (linear & 63)) & 1;
    }
    // Program code lives in conventional memory above the vector table and
    // the BIOS data area; two zero bytes (ADD [BX+SI],AL) are what memory
    // that was never written holds.
    static constexpr std::uint32_t FirstCodeByte = 0x500;
    bool MayHoldCode(std::uint32_t linear) {
        if (linear < FirstCodeByte || linear >= Memory::GraphicsBase) return false;
        const std::uint8_t* ram = memory_.Raw();
        return ram[linear] != 0 || ram[linear + 1] != 0;
    }
    // How deep 16-bit code runs are nested now (0: none runs).
    int CodeDepth() const { return codeDepth_; }

    // I/O ports.
    void Out(std::uint16_t port, std::uint8_t value);
    std::uint8_t In(std::uint16_t port);
    // The byte the keyboard controller presents at port 60h.
    void SetKeyboardData(std::uint8_t scanCode) { keyboardData_ = scanCode; }

    // Host-side state of resident programs, keyed by their memory block.
    void KeepResident(std::uint16_t segment, std::shared_ptr<Resident> resident);
    Resident* FindResident(std::uint16_t segment) const;
    void DropResident(std::uint16_t segment);

    // The whole state as it is now: memory, the adapter, the devices, DOS,
    // the traps and the host-side state of resident programs. Restore puts
    // the machine back to it exactly, as if what happened since never had: a
    // fuzzer boots once and starts every input from the same booted machine.
    // Both only between runs (no code and no trap running) and while DOS
    // holds no host file open.
    std::shared_ptr<const MachineSnapshot> Snapshot();
    void Restore(const MachineSnapshot& snapshot);

    // The name of the service function now running, for messages.
    void SetRunningFunction(const char* name) { runningFunction_ = name; }
    const char* RunningFunction() const { return runningFunction_; }

    // Delivers what is due: the timer interrupt (INT 08h, 18.2 times a
    // second of the machine's time) and the host events (keys through INT 09h,
    // mouse movements through the driver). Called at every poll point, and
    // between slices of 16-bit code that runs with interrupts enabled.
    void PumpInput();

    // "1Ah": a number in the way the PC's documentation writes it.
    static std::string Hex(unsigned value);
    // "1234:0100": an address as a debugger shows it.
    static std::string Address(FarPtr at);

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
    std::unique_ptr<Cpu> cpu_;
    // The trap at an address, or null; the call that runs it.
    const Trap* FindTrap(std::uint32_t linear) const;
    void RunTrap(const Trap& trap, Registers& regs);
    void MarkStopPoint(std::uint32_t linear, bool on);

    // MachineRun.cpp: 16-bit code on the processor.
    enum class Entry { Call, Interrupt, Jump };
    void EnterCode(FarPtr target, Registers& regs, Entry entry);
    void RunCode(Registers& regs);
    void RunInterruptTrap(std::uint8_t vector, bool fault);
    void RunReachedTrap(std::uint32_t linear);
    void WaitForInterrupt();
    void DeliverTimerTicks();
    std::uint64_t SliceLength();
    void SpendInstructions(std::uint64_t count);
    [[noreturn]] void Fault(const std::string& what);
    void Push(Registers& regs, std::uint16_t value);
    std::uint16_t Pop(Registers& regs);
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
    FarPtr defaultHandler_;  // the plain interrupt return every vector leads to at boot
    std::vector<std::uint64_t> stopPoints_ = std::vector<std::uint64_t>(Memory::Size / 64);
    int codeDepth_ = 0;
    std::uint64_t instructionRemainder_ = 0;  // instructions not yet turned into time
    std::uint64_t timerTicks_ = 0;            // ticks whose INT 08h has been delivered
    std::uint64_t nextTickFor_ = ~std::uint64_t{0};  // the timerTicks_ that nextTickUs_ follows
    std::uint64_t nextTickUs_ = 0;
    bool inTimer_ = false;
};

}  // namespace velmor
