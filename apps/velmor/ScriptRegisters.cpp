/*
 * Finds registers by name and reads or writes them in a Registers set. A byte half has no storage
 * of its own: WordOf finds the word that holds it, and ReadReg and WriteReg shift and mask the
 * half out of or into that word. The name table and the test for byte registers both rest on the
 * order of the Reg enumerators.
 */
#include "ScriptRegisters.h"

#include <array>
#include <cctype>
#include <string>

namespace velmor::script {

namespace {

// Indexed by the value of Reg, and searched to get one back, so the order here must be that of the
// enumerators.
constexpr std::array<const char*, 22> Names = {
    "ax", "bx", "cx",    "dx", "si", "di", "bp", "sp", "ds", "es", "ss",
    "cs", "ip", "flags", "al", "ah", "bl", "bh", "cl", "ch", "dl", "dh",
};

std::uint16_t* WordOf(Registers& r, Reg reg) {
    switch (reg) {
        case Reg::AX:
        case Reg::AL:
        case Reg::AH:
            return &r.ax;
        case Reg::BX:
        case Reg::BL:
        case Reg::BH:
            return &r.bx;
        case Reg::CX:
        case Reg::CL:
        case Reg::CH:
            return &r.cx;
        case Reg::DX:
        case Reg::DL:
        case Reg::DH:
            return &r.dx;
        case Reg::SI:
            return &r.si;
        case Reg::DI:
            return &r.di;
        case Reg::BP:
            return &r.bp;
        case Reg::SP:
            return &r.sp;
        case Reg::DS:
            return &r.ds;
        case Reg::ES:
            return &r.es;
        case Reg::SS:
            return &r.ss;
        case Reg::CS:
            return &r.cs;
        case Reg::IP:
            return &r.ip;
        case Reg::Flags:
            return &r.flags;
    }
    return &r.ax;
}

bool IsHighHalf(Reg reg) {
    return reg == Reg::AH || reg == Reg::BH || reg == Reg::CH || reg == Reg::DH;
}

}  // namespace

std::optional<Reg> FindReg(std::string_view name) {
    // Lowered in a copy, so that AX, Ax and ax all match.
    std::string low(name);
    for (char& c : low) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (std::size_t i = 0; i < Names.size(); ++i)
        if (low == Names[i]) return static_cast<Reg>(i);
    return std::nullopt;
}

const char* RegName(Reg reg) {
    return Names[static_cast<std::size_t>(reg)];
}

bool IsByteReg(Reg reg) {
    // Holds because the byte halves stand last in Reg, from AL on.
    return reg >= Reg::AL;
}

std::uint16_t ReadReg(const Registers& regs, Reg reg) {
    // WordOf wants a Registers it may change, hence the copy of the const one.
    Registers copy = regs;
    std::uint16_t word = *WordOf(copy, reg);
    if (!IsByteReg(reg)) return word;
    return IsHighHalf(reg) ? static_cast<std::uint16_t>(word >> 8)
                           : static_cast<std::uint16_t>(word & 0xFF);
}

void WriteReg(Registers& regs, Reg reg, std::uint16_t value) {
    std::uint16_t& word = *WordOf(regs, reg);
    if (!IsByteReg(reg)) {
        word = value;
    } else if (IsHighHalf(reg)) {
        // Only the low byte of value counts: 05h into AH turns 1234h into 0534h, and AL stays.
        word = static_cast<std::uint16_t>((word & 0x00FF) | ((value & 0xFF) << 8));
    } else {
        word = static_cast<std::uint16_t>((word & 0xFF00) | (value & 0xFF));
    }
}

}  // namespace velmor::script
