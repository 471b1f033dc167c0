// 16-bit code on the processor: entering it from the host, running it in
// slices, the traps it reaches, the timer between slices, the machine's time
// bound, and the faults that end a program with a message naming the address.

#include <algorithm>

#include "platform/Clock.h"
#include "platform/Cpu.h"
#include "platform/Hardware.h"
#include "platform/HostInput.h"
#include "platform/Machine.h"

namespace velmor {
namespace {

constexpr std::uint16_t InterruptFlag = Registers::InterruptFlag;
constexpr std::uint16_t TrapFlag = 0x0100;
// Real time: about a millisecond of code between looks at the clock and the host.
constexpr std::uint64_t RealTimeSlice = 32'768;
constexpr std::uint64_t MinSlice = 1'024;
constexpr std::uint64_t MaxSlice = 1'048'576;
// Ticks that fell due while the machine could not deliver them (a long wait)
// are delivered up to this many; the rest are lost, as on a busy PC.
constexpr std::uint64_t MaxTimerCatchUp = 64;

std::string FaultName(std::uint8_t vector) {
    switch (vector) {
        case 0x00: return "divide overflow";
        case 0x04: return "overflow trap";
        case 0x05: return "BOUND range exceeded";
        case 0x06: return "invalid opcode";
        case 0x07: return "coprocessor not available";
        case 0x0C: return "stack fault";
        case 0x0D: return "general protection fault";
        default: return "processor exception " + Machine::Hex(vector);
    }
}

}  // namespace

void Machine::EnterCode(FarPtr target, Registers& regs, Entry entry) {
    // 16-bit code writes as the client (or program) it belongs to, even when
    // the service called it; the service's own writes begin again at its INT.
    Memory::WriterScope code(memory_, Writer::Client);
    if (regs.ss == 0 && regs.sp == 0) {
        if (codeDepth_ > 0) {
            const Registers running = cpu_->State();
            regs.ss = running.ss;
            regs.sp = running.sp;
        } else {
            regs.ss = HostStack.segment;
            regs.sp = HostStack.offset;
        }
    }
    if (entry == Entry::Interrupt) Push(regs, regs.flags);
    if (entry != Entry::Jump) {
        Push(regs, ReturnPoint.segment);
        Push(regs, ReturnPoint.offset);
    }
    regs.cs = target.segment;
    regs.ip = target.offset;
    if (entry == Entry::Interrupt)
        regs.flags &= static_cast<std::uint16_t>(~(InterruptFlag | TrapFlag));
    RunCode(regs);
}

void Machine::CallHandler(FarPtr target, Registers& regs) {
    const Trap* trap = FindTrap(target.Linear());
    if (trap == nullptr) {
        EnterCode(target, regs, Entry::Interrupt);
        return;
    }
    RunTrap(*trap, regs);
}

void Machine::JumpTo(FarPtr target, Registers& regs) {
    const Trap* trap = FindTrap(target.Linear());
    if (trap == nullptr) {
        if (!MayHoldCode(target.Linear()))
            throw MachineFault("a jump to " + Address(target) + ", where no code runs");
        EnterCode(target, regs, Entry::Jump);
        return;
    }
    RunTrap(*trap, regs);
}

void Machine::RunCode(Registers& regs) {
    // A run inside a trap that an outer run reached: the outer run's
    // processor state comes back however this one ends.
    struct Nesting {
        Machine& machine;
        bool outer;
        explicit Nesting(Machine& m) : machine(m), outer(m.codeDepth_ > 0) {
            if (outer) machine.cpu_->Save();
            ++machine.codeDepth_;
        }
        ~Nesting() {
            --machine.codeDepth_;
            if (outer) machine.cpu_->Restore();
        }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;
    } nesting(*this);

    cpu_->SetState(regs);
    std::uint64_t budget = SliceLength();
    for (;;) {
        const CpuEvent event = cpu_->Run(budget);
        SpendInstructions(event.instructions);
        budget -= std::min(budget, event.instructions);
        const Registers now = cpu_->State();
        const FarPtr at{now.ip, now.cs};
        switch (event.stop) {
            case CpuStop::Slice:
                break;
            case CpuStop::Interrupt:
                RunInterruptTrap(event.vector, event.fault);
                budget = std::min(budget, SliceLength());
                break;
            case CpuStop::StopPoint:
                if (at.Linear() == ReturnPoint.Linear()) {
                    regs = now;
                    return;
                }
                RunReachedTrap(at.Linear());
                budget = std::min(budget, SliceLength());
                break;
            case CpuStop::Halt:
                if ((now.flags & InterruptFlag) == 0)
                    Fault("HLT with interrupts disabled at " + Address(at.Advanced(-1)) +
                          ": the processor would wait for ever");
                WaitForInterrupt();
                budget = 0;
                break;
            case CpuStop::NoCode: {
                const std::uint32_t linear = at.Linear();
                Fault("no program code at " + Address(at) +
                      (linear < 0x500                   ? " (the interrupt vector table)"
                       : linear >= Memory::GraphicsBase ? " (outside conventional memory)"
                                                        : " (empty memory)"));
            }
            case CpuStop::NoHandler: {
                const FarPtr target = Vector(event.vector);
                Fault((event.fault ? FaultName(event.vector) : "INT " + Hex(event.vector)) +
                      " at " + Address(at) + " leads to " + Address(target) +
                      ", where no code runs");
            }
            case CpuStop::Coprocessor:
                Fault("x87 floating-point instruction at " + Address(at) +
                      ": this PC has no maths coprocessor");
            case CpuStop::StackWrap:
                Fault("stack overflow at " + Address(at) + ": SP went below 0000h in stack segment " +
                      Hex(now.ss));
        }
        if (!clock_->RealTime() && options_.timeBoundUs != 0 &&
            clock_->NowUs() > options_.timeBoundUs) {
            const Registers last = cpu_->State();
            throw TimeBoundReached("the machine's time bound of " +
                                   std::to_string(options_.timeBoundUs / 1'000'000) +
                                   " s passed with the program at " +
                                   Address(FarPtr{last.ip, last.cs}));
        }
        if (budget > 0) continue;
        // Between slices, as a PC between instructions: the host's window,
        // the timer and the keys, when the code lets interrupts in.
        clock_->Busy();
        if (cpu_->State().flags & InterruptFlag) PumpInput();
        budget = SliceLength();
    }
}

void Machine::RunInterruptTrap(std::uint8_t vector, bool fault) {
    const FarPtr target = Vector(vector);
    const Trap* trap = FindTrap(target.Linear());
    Registers regs = cpu_->State();
    if (fault) {
        // A handler of the system's own (DOS ending the program) may act on
        // it; the fault ends the run if it returns, since returning would
        // run the faulting instruction again.
        if (trap != nullptr && target != defaultHandler_) RunTrap(*trap, regs);
        Fault(FaultName(vector) + " at " + Address(FarPtr{regs.ip, regs.cs}));
    }
    if (trap == nullptr)
        Fault("INT " + Hex(vector) + " at " + Address(FarPtr{regs.ip, regs.cs}) +
              " leads to the machine's return point");
    RunTrap(*trap, regs);
    cpu_->SetState(regs);
}

void Machine::RunReachedTrap(std::uint32_t linear) {
    const Trap* trap = FindTrap(linear);
    Registers regs = cpu_->State();
    if (trap == nullptr) Fault("no program code at " + Address(FarPtr{regs.ip, regs.cs}));
    RunTrap(*trap, regs);
    // Back as IRET goes, with the flags the trap returns its results in.
    regs.ip = Pop(regs);
    regs.cs = Pop(regs);
    const std::uint16_t stacked = Pop(regs);
    const std::uint16_t kept = InterruptFlag | TrapFlag;
    regs.flags = static_cast<std::uint16_t>((regs.flags & ~kept) | (stacked & kept));
    cpu_->SetState(regs);
}

void Machine::WaitForInterrupt() {
    // HLT waits for the next interrupt: the timer's next tick at the latest;
    // keys typed meanwhile are delivered as the wait goes.
    const std::uint64_t next = Clock::TickStartUs(timerTicks_ + 1);
    clock_->WaitUntil(std::max(next, clock_->NowUs()), *this);
}

void Machine::DeliverTimerTicks() {
    if (inTimer_) return;
    const std::uint64_t now = clock_->Ticks();
    if (now <= timerTicks_) return;
    timerTicks_ = std::max(timerTicks_, now - std::min(now, MaxTimerCatchUp));
    struct InTimer {
        bool& flag;
        explicit InTimer(bool& f) : flag(f) { flag = true; }
        ~InTimer() { flag = false; }
        InTimer(const InTimer&) = delete;
        InTimer& operator=(const InTimer&) = delete;
    } inTimer(inTimer_);
    while (timerTicks_ < now) {
        ++timerTicks_;
        Registers regs;
        Interrupt(velmor::Vector::Timer, regs);
    }
}

std::uint64_t Machine::SliceLength() {
    if (clock_->RealTime()) return RealTimeSlice;
    // Up to the next tick, so that the timer comes when the machine's time says.
    if (nextTickFor_ != timerTicks_) {
        nextTickFor_ = timerTicks_;
        nextTickUs_ = Clock::TickStartUs(timerTicks_ + 1);
    }
    const std::uint64_t next = nextTickUs_;
    const std::uint64_t now = clock_->NowUs();
    const std::uint64_t until = next > now ? (next - now) * InstructionsPerUs : 0;
    return std::clamp(until - std::min(until, instructionRemainder_), MinSlice, MaxSlice);
}

void Machine::SpendInstructions(std::uint64_t count) {
    if (clock_->RealTime()) return;
    instructionRemainder_ += count;
    clock_->Advance(instructionRemainder_ / InstructionsPerUs);
    instructionRemainder_ %= InstructionsPerUs;
}

void Machine::Fault(const std::string& what) {
    throw MachineFault(what);
}

void Machine::Push(Registers& regs, std::uint16_t value) {
    regs.sp = static_cast<std::uint16_t>(regs.sp - 2);
    memory_.Write16(FarPtr{regs.sp, regs.ss}, value);
}

std::uint16_t Machine::Pop(Registers& regs) {
    const std::uint16_t value = memory_.Read16(FarPtr{regs.sp, regs.ss});
    regs.sp = static_cast<std::uint16_t>(regs.sp + 2);
    return value;
}

}  // namespace velmor
