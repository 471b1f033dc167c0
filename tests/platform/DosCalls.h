#pragma once
// Small helpers for the DOS and mouse driver tests: calls through the vector
// table, as a program makes them.

#include <string_view>

#include "platform/Dos.h"
#include "platform/Machine.h"

namespace velmor::test {

inline Registers Int(Machine& machine, std::uint8_t vector, Registers regs) {
    machine.Interrupt(vector, regs);
    return regs;
}

inline Registers Dos21(Machine& machine, std::uint16_t ax, Registers regs = {}) {
    regs.ax = ax;
    machine.Interrupt(0x21, regs);
    return regs;
}

// Load and execute from a program's own memory: the path, the tail and the
// parameter block go at segment:0200h and after, the FCB pointers are null.
inline Registers Exec(Machine& machine, std::uint16_t segment, std::string_view path,
                      std::string_view tail = {}) {
    Memory& memory = machine.memory();
    FarPtr block{0x200, segment}, tailAt{0x210, segment}, pathAt{0x300, segment};
    memory.Write8(tailAt, static_cast<std::uint8_t>(tail.size()));
    memory.WriteString(tailAt.Advanced(1), tail, false);
    memory.Write8(tailAt.Advanced(1 + static_cast<int>(tail.size())), 0x0D);
    memory.WriteString(pathAt, path);
    memory.Write16(block, 0);
    memory.WriteFarPtr(block.Advanced(2), tailAt);
    memory.WriteFarPtr(block.Advanced(6), FarPtr{});
    memory.WriteFarPtr(block.Advanced(10), FarPtr{});
    Registers regs;
    regs.ds = pathAt.segment;
    regs.dx = pathAt.offset;
    regs.es = block.segment;
    regs.bx = block.offset;
    return Dos21(machine, 0x4B00, regs);
}

}  // namespace velmor::test
