#pragma once
// The processor that runs real 16-bit code: an 80386 in real mode without a
// maths coprocessor. The machine drives it in slices: Run() executes
// instructions until something needs the machine (a software interrupt whose
// vector leads to a native trap, code reaching a stop point, HLT, a fault)
// or until the slice's instruction count is spent, and says which.
//
// What the processor does on its own:
// - every memory access goes through the machine's Memory, so A0000h reaches
//   the planar model and B8000h the text buffer; a word or double word that
//   is not wholly ordinary RAM is split into byte accesses;
// - port input and output (8, 16 and 32 bit, as byte accesses in rising port
//   order) goes to Machine::In and Machine::Out;
// - INT n whose vector leads to 16-bit code is dispatched through the vector
//   table, so a program that hooks a vector gets its own handler run; so is a
//   fault (divide error, invalid opcode) whose vector a program has hooked;
// - code that starts an instruction at a stop point (Machine::IsStopPoint:
//   the native traps and the machine's return point) is not executed.
//
// The interface is the machine's own, so another engine can take the place
// of the one behind MakeCpu.

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/Registers.h"

namespace velmor {

class Machine;

enum class CpuStop : std::uint8_t {
    Slice,       // the instructions asked for have run
    Interrupt,   // INT n (or a fault) whose vector leads to a stop point; nothing pushed,
                 // CS:IP after the INT (at the faulting instruction for a fault)
    StopPoint,   // the next instruction starts at a stop point; CS:IP is there
    Halt,        // HLT; CS:IP is after it
    NoCode,      // the next instruction would start where no program code can be
    NoHandler,   // INT n (or a fault) whose vector leads where no program code can be
    Coprocessor, // an x87 instruction (there is no coprocessor); CS:IP at it
    StackWrap,   // a push took SP below 0000h of its segment; CS:IP at the pushing instruction
};

struct CpuEvent {
    CpuStop stop = CpuStop::Slice;
    std::uint8_t vector = 0;        // Interrupt, NoHandler
    bool fault = false;             // Interrupt, NoHandler: raised by the processor, not INT n
    std::uint64_t instructions = 0; // executed in this call
};

class Cpu {
public:
    virtual ~Cpu() = default;

    // The 16-bit registers, CS:IP and the flags. Setting them keeps the upper
    // halves of the 32-bit registers and FS and GS as they are.
    virtual Registers State() const = 0;
    virtual void SetState(const Registers& regs) = 0;

    // Runs at most maxInstructions instructions (at least one unless the
    // first stops at once).
    virtual CpuEvent Run(std::uint64_t maxInstructions) = 0;

    // The whole state of the processor, for a run nested inside a native trap
    // that an outer run called: Save before, Restore after, in stack order.
    virtual void Save() = 0;
    virtual void Restore() = 0;
    // For Machine::Snapshot: the whole state as it is now, as a call that puts it back.
    virtual std::function<void()> KeepState() = 0;
};

std::unique_ptr<Cpu> MakeCpu(Machine& machine);

}  // namespace velmor
