#pragma once
// Small helpers for the BIOS tests: raise the keyboard interrupt with scan
// codes as the hardware does, and call the BIOS services by register.

#include <cstdint>
#include <initializer_list>
#include <string>

#include "platform/Machine.h"

namespace velmor::test {

// Presents each byte at port 60h and raises INT 09h through the vector table.
inline void Feed(Machine& machine, std::initializer_list<std::uint8_t> codes) {
    for (std::uint8_t code : codes) {
        machine.SetKeyboardData(code);
        Registers regs;
        machine.Interrupt(0x09, regs);
    }
}

inline Registers Call(Machine& machine, std::uint8_t vector, std::uint16_t ax,
                      Registers regs = {}) {
    regs.ax = ax;
    machine.Interrupt(vector, regs);
    return regs;
}

inline std::string Hex4(unsigned value) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text(4, '0');
    for (int i = 3; i >= 0; --i, value >>= 4) text[i] = digits[value & 15];
    return text;
}

inline std::string Bytes(std::initializer_list<std::uint8_t> codes) {
    std::string text;
    for (std::uint8_t code : codes) text += Hex4(code).substr(2) + " ";
    return text;
}

}  // namespace velmor::test
