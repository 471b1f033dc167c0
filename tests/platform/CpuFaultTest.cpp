// Programs that go wrong end with a MachineFault that names the address,
// never a host crash or a hang; the 1-bit SAR leaves the overflow flag clear.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AsmProgram.h"
#include "platform/Machine.h"

namespace velmor::test {
namespace {

enum BadProgram {
    InvalidOpcode,
    IntoEmptyMemory,
    EndlessLoop,
    OverTheVectors,
    StackOverflow,
    Coprocessor,
    HaltForEver,
    DivideByZero,
};

struct FaultCase {
    BadProgram program;
    const char* message;  // a part of the fault's message
};

constexpr std::uint16_t CodeSegment = 0x2000;

TEST(CpuFault, EachBadProgramEndsWithAMessageNamingTheAddress) {
    const FaultCase cases[] = {
        {InvalidOpcode, "invalid opcode at 2000:"},
        {IntoEmptyMemory, "no program code at 5000:0000 (empty memory)"},
        {EndlessLoop, "time bound of 0 s passed with the program at 2000:"},
        {OverTheVectors, "INT 21h at 2000:"},
        {StackOverflow, "stack overflow at 2000:"},
        {Coprocessor, "x87 floating-point instruction at 2000:"},
        {HaltForEver, "HLT with interrupts disabled at 2000:"},
        {DivideByZero, "divide overflow at 2000:"},
    };
    for (const FaultCase& c : cases) {
        MachineOptions options;
        options.timeBoundUs = 200'000;
        Machine machine(options);
        AsmProgram program(machine, "cpu_faults", CodeSegment);
        Registers regs;
        regs.ss = 0x3000, regs.sp = 0x0100;
        std::string message;
        try {
            program.Call(c.program, regs);
        } catch (const MachineFault& fault) {
            message = fault.what();
        }
        EXPECT_NE(message.find(c.message), std::string::npos)
            << "program " << c.program << ": " << message;
    }
}

TEST(CpuFault, TheFaultNamesTheFaultingInstructionAndAHandlerOfItsVectorGetsIt) {
    Machine machine;
    AsmProgram program(machine, "cpu_faults", CodeSegment);
    const FarPtr ud2 = program.Entry(InvalidOpcode).Advanced(1);
    try {
        program.Call(InvalidOpcode);
        FAIL() << "the invalid opcode ran";
    } catch (const MachineFault& fault) {
        EXPECT_NE(std::string(fault.what()).find(Machine::Address(ud2)), std::string::npos)
            << fault.what();
    }
    // A handler of the system's own sees the fault (and ends the program).
    int traps = 0;
    machine.SetVector(0x06, machine.AddRomTrap([&](Registers& regs) {
        ++traps;
        EXPECT_EQ(FarPtr(regs.ip, regs.cs), ud2);
        throw MachineFault("handled");
    }));
    EXPECT_THROW(program.Call(InvalidOpcode), MachineFault);
    EXPECT_EQ(traps, 1);
    // A program's own handler gets it at the opcode: this one counts it and
    // returns past it, into the jump to empty memory that follows.
    const std::vector<std::uint8_t> handler = {
        0x2E, 0xFE, 0x06, 0x00, 0x01,  // inc byte [cs:0100h]
        0x55, 0x89, 0xE5,              // push bp; mov bp, sp
        0x83, 0x46, 0x02, 0x02,        // add word [bp+2], 2
        0x5D, 0xCF,                    // pop bp; iret
    };
    machine.memory().WriteBlock(FarPtr{0x0000, 0x4000}, handler);
    machine.SetVector(0x06, FarPtr{0x0000, 0x4000});
    try {
        program.Call(InvalidOpcode);
        FAIL() << "the program ran on";
    } catch (const MachineFault& fault) {
        EXPECT_NE(std::string(fault.what()).find("5000:0000"), std::string::npos) << fault.what();
    }
    EXPECT_EQ(machine.memory().Read8(FarPtr{0x0100, 0x4000}), 1);
}

enum SarForm {
    SarWordByOne,
    SarByteByOne,
    SarWordByCl,
    SarWordByImm1,
    SarWordByImm0,
    SarMemoryByOne,
    SarDwordByOne,
    ShlWordByOne,
};

struct SarCase {
    SarForm form;
    std::uint16_t ax;
    std::uint8_t cl;
    std::uint16_t result;
    bool overflow;
};

TEST(CpuSar, AShiftByOneClearsTheOverflowFlagAShiftByZeroKeepsIt) {
    const SarCase cases[] = {
        {SarWordByOne, 0x8001, 0, 0xC000, false},
        {SarWordByOne, 0x4000, 0, 0x2000, false},
        {SarByteByOne, 0x1281, 0, 0x12C0, false},
        {SarWordByCl, 0x8000, 1, 0xC000, false},
        {SarWordByCl, 0x8000, 0, 0x8000, true},
        {SarWordByCl, 0x8000, 3, 0xF000, false},
        {SarWordByImm1, 0x8002, 0, 0xC001, false},
        {SarWordByImm0, 0x8002, 0, 0x8002, true},
        {SarMemoryByOne, 0xFFFE, 0, 0xFFFF, false},
        {SarDwordByOne, 0x0002, 0, 0x0001, false},
        {ShlWordByOne, 0x4000, 0, 0x8000, true},
    };
    Machine machine;
    AsmProgram program(machine, "cpu_sar", CodeSegment);
    for (const SarCase& c : cases) {
        Registers regs;
        regs.ax = c.ax;
        regs.SetCL(c.cl);
        regs.es = 0x4000;
        const Registers out = program.Call(c.form, regs);
        EXPECT_EQ(out.ax, c.result) << "form " << c.form << " of " << std::hex << c.ax;
        EXPECT_EQ((out.dx & 0x0800) != 0, c.overflow)
            << "form " << c.form << " of " << std::hex << c.ax << " by " << int(c.cl);
    }
}

}  // namespace
}  // namespace velmor::test
