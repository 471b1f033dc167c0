#pragma once
// 16-bit test routines assembled by the build from tests/<folder>/NAME.asm
// (flat binaries, org 0), placed in the machine's memory. Each starts with a
// table of word offsets, one per routine.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/Machine.h"

namespace velmor::test {

inline std::vector<std::uint8_t> ReadAsmBinary(const std::string& name) {
    std::ifstream in(std::string(VELMOR_ASM_DIR) + "/" + name + ".bin", std::ios::binary);
    EXPECT_TRUE(in) << "no assembled " << name;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class AsmProgram {
public:
    AsmProgram(Machine& machine, const std::string& name, std::uint16_t segment)
        : machine_(machine), segment_(segment) {
        const std::vector<std::uint8_t> bytes = ReadAsmBinary(name);
        machine.memory().WriteBlock(FarPtr{0, segment}, bytes);
    }
    std::uint16_t Segment() const { return segment_; }
    // The routine at entry index of the table.
    FarPtr Entry(int index) const {
        return FarPtr{machine_.memory().Read16(FarPtr{static_cast<std::uint16_t>(2 * index),
                                                      segment_}),
                      segment_};
    }
    // Calls the routine far with regs (CS:IP set to it).
    Registers Call(int index, Registers regs = {}) const {
        const FarPtr at = Entry(index);
        regs.cs = at.segment;
        regs.ip = at.offset;
        machine_.CallFar(at, regs);
        return regs;
    }

private:
    Machine& machine_;
    std::uint16_t segment_;
};

}  // namespace velmor::test
