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

// Calls the service interrupt with AH = function; the registers come back.
Registers CallService(Machine& machine, std::uint8_t function, Registers regs = {});
inline Registers CallService(Machine& machine, Function function, Registers regs = {}) {
    return CallService(machine, Number(function), regs);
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
