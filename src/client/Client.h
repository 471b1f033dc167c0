#pragma once
// Helpers for native clients: calling the service and laying out data in
// machine memory.

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

#include "core/Function.h"
#include "platform/Machine.h"

namespace velmor {

// Calls the service interrupt with AH = function on regs, which afterwards
// hold the registers as the service left them, as a processor's registers
// after INT F3h. The block is the caller's own, changed in place: handing it
// back as a copy would read it whole just after the service wrote 16-bit
// fields of it, and wait for those writes (some 10 ns a call).
void CallService(Machine& machine, std::uint8_t function, Registers& regs);
inline void CallService(Machine& machine, Function function, Registers& regs) {
    CallService(machine, Number(function), regs);
}
// The same for a call that takes no registers: the registers come back.
inline Registers CallService(Machine& machine, std::uint8_t function) {
    Registers regs;
    CallService(machine, function, regs);
    return regs;
}
inline Registers CallService(Machine& machine, Function function) {
    return CallService(machine, Number(function));
}

// A bump allocator over one block of client memory: structures a client
// builds for the service (fonts, menus, strings, buffers).
class ClientArena {
public:
    ClientArena(Machine& machine, FarPtr base, std::uint32_t sizeBytes);

    // `bytes` zero bytes, paragraph aligned so each block has its own segment:
    // the returned pointer has offset 0.
    FarPtr Alloc(std::uint32_t bytes);
    FarPtr Put(std::span<const std::uint8_t> bytes);
    FarPtr Put(std::initializer_list<std::uint8_t> bytes);
    FarPtr PutString(std::string_view text, bool terminate = true);
    FarPtr PutWords(std::initializer_list<std::uint16_t> words);

private:
    Machine& machine_;
    FarPtr base_;
    std::uint32_t size_;
    std::uint32_t used_ = 0;
};

}  // namespace velmor
