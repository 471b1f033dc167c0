// The processor: 16-bit code entered by far call and interrupt, the traps it
// reaches, nested runs on its own stack, memory through the adapter's windows,
// port I/O.

#include <gtest/gtest.h>

#include "AsmProgram.h"
#include "platform/Machine.h"
#include "platform/Vga.h"

namespace velmor::test {
namespace {

enum CpuBasics {
    Sum,
    CallTraps,
    NestedOuter,
    NestedInner,
    Handler,
    ChainHook,
    Straddle,
    Ports,
    StringCopy,
};

constexpr std::uint16_t CodeSegment = 0x2000;

class CpuTest : public ::testing::Test {
protected:
    Machine machine;
    AsmProgram program{machine, "cpu_basics", CodeSegment};
};

TEST_F(CpuTest, AFarCallRunsTheCodeUntilItReturns) {
    Registers regs;
    regs.ax = 1, regs.bx = 20, regs.cx = 300;
    regs.ds = 0x1234, regs.es = 0x5678;
    regs.ss = 0x3000, regs.sp = 0x0100;
    const Registers out = program.Call(Sum, regs);
    EXPECT_EQ(out.ax, 321);
    EXPECT_NE(out.dx & 0x0800, 0) << "the overflow flag of 7FFFh + 1";
    EXPECT_EQ(out.ds, 0x1234);
    EXPECT_EQ(out.es, 0x5678);
    EXPECT_EQ(out.ss, 0x3000);
    EXPECT_EQ(out.sp, 0x0100) << "RETF took the return address off the stack given";
}

TEST_F(CpuTest, AJumpPushesNothingAndEndsAtAReturnAddressTheCallerPut) {
    Registers regs;
    regs.ss = 0x3000, regs.sp = 0x0100;
    machine.memory().WriteFarPtr(FarPtr{0x00FC, 0x3000}, Machine::ReturnPoint);
    regs.sp = 0x00FC;
    regs.ax = 2, regs.bx = 3, regs.cx = 4;
    machine.JumpTo(program.Entry(Sum), regs);
    EXPECT_EQ(regs.ax, 9);
    EXPECT_EQ(regs.sp, 0x0100);
}

TEST_F(CpuTest, CodeWithNoStackGivenRunsOnTheHostStack) {
    const Registers out = program.Call(Sum, Registers{});
    EXPECT_EQ(out.ss, Machine::HostStack.segment);
    EXPECT_EQ(out.sp, Machine::HostStack.offset);
}

TEST_F(CpuTest, AnIntToATrapRunsItWithTheProcessorsRegisters) {
    std::vector<std::uint16_t> seen;
    machine.SetVector(0x60, machine.AddRomTrap([&](Registers& regs) {
        seen.push_back(regs.ax);
        EXPECT_EQ(regs.cs, CodeSegment);
        regs.ax = static_cast<std::uint16_t>(regs.ax * 2);
    }));
    Registers regs;
    regs.ax = 5;
    const Registers out = program.Call(CallTraps, regs);
    EXPECT_EQ(seen, (std::vector<std::uint16_t>{5, 10}));
    EXPECT_EQ(out.bx, 11);
    EXPECT_EQ(out.ax, 20);
}

TEST_F(CpuTest, ATrapMayRunMore16BitCodeOnTheStackOfTheCodeThatCalledIt) {
    int innerCalls = 0;
    std::uint16_t innerSp = 0;
    machine.SetVector(0x60, machine.AddRomTrap([&](Registers& regs) {
        ++innerCalls;
        EXPECT_EQ(regs.ax, 0x42);
        innerSp = regs.sp;
    }));
    machine.SetVector(0x61, machine.AddRomTrap([&](Registers& regs) {
        // SS:SP 0000:0000: on the stack of the code that called the trap.
        const Registers inner = program.Call(NestedInner);
        EXPECT_EQ(inner.si, 0xAAAA);
        regs.ax = 0x7777;  // the outer code's registers are what this trap leaves
    }));
    Registers regs;
    regs.ss = 0x3000, regs.sp = 0x0200;
    const Registers out = program.Call(NestedOuter, regs);
    EXPECT_EQ(innerCalls, 1);
    EXPECT_LT(innerSp, 0x0200 - 4) << "below the outer code's return address";
    EXPECT_GT(innerSp, 0x0100);
    EXPECT_EQ(out.si, 0x1111);
    EXPECT_EQ(out.di, 0x2222);
    EXPECT_EQ(out.bp, 0x3333);
    EXPECT_EQ(out.ax, 0x7777);
    EXPECT_EQ(out.sp, 0x0200);
}

TEST_F(CpuTest, AnExceptionFromANestedRunLeavesTheOuterRunAsItWas) {
    struct Ended {};
    machine.SetVector(0x60, machine.AddRomTrap([](Registers&) { throw Ended{}; }));
    machine.SetVector(0x61, machine.AddRomTrap([&](Registers& regs) {
        EXPECT_THROW(program.Call(NestedInner), Ended);
        EXPECT_EQ(machine.CodeDepth(), 1);
        regs.ax = 0x7777;
    }));
    Registers regs;
    regs.ss = 0x3000, regs.sp = 0x0200;
    const Registers out = program.Call(NestedOuter, regs);
    EXPECT_EQ(out.si, 0x1111) << "the outer code's registers, not the inner one's";
    EXPECT_EQ(out.bp, 0x3333);
    EXPECT_EQ(out.ax, 0x7777);
    EXPECT_EQ(out.sp, 0x0200);
    EXPECT_EQ(machine.CodeDepth(), 0);
}

TEST_F(CpuTest, AnInterruptReachesA16BitHandlerThatReturnsWithIret) {
    machine.SetVector(0x62, program.Entry(Handler));
    Registers regs;
    regs.ss = 0x3000, regs.sp = 0x0100;
    regs.flags = 0x0202;
    machine.Interrupt(0x62, regs);
    EXPECT_EQ(regs.ax, 0x1234);
    EXPECT_TRUE(regs.Carry());
    EXPECT_NE(regs.flags & Registers::InterruptFlag, 0) << "IRET put the caller's flags back";
    EXPECT_EQ(regs.sp, 0x0100);
}

TEST_F(CpuTest, AHookChainsToTheTrapItReplacedAndReturnsWithTheTrapsFlags) {
    int calls = 0;
    const FarPtr trap = machine.AddRomTrap([&](Registers& regs) {
        ++calls;
        regs.SetCarry(true);
        regs.dx = regs.cx;
    });
    const FarPtr old{static_cast<std::uint16_t>(program.Entry(ChainHook).offset + 6), CodeSegment};
    machine.memory().WriteFarPtr(old, trap);
    machine.SetVector(0x62, program.Entry(ChainHook));
    Registers regs;
    regs.cx = 9;
    regs.ss = 0x3000, regs.sp = 0x0100;
    machine.Interrupt(0x62, regs);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(regs.cx, 10);
    EXPECT_EQ(regs.dx, 10);
    EXPECT_TRUE(regs.Carry());
    EXPECT_NE(regs.flags & Registers::InterruptFlag, 0);
    EXPECT_EQ(regs.sp, 0x0100);
}

TEST_F(CpuTest, AWordAcrossTheEdgeOfTheGraphicsWindowIsTwoByteAccesses) {
    machine.Out(0x3C4, 0x02);  // map mask: all planes
    machine.Out(0x3C5, 0x0F);
    const Registers out = program.Call(Straddle);
    EXPECT_EQ(machine.memory().Raw()[0x9FFFF], 0x5A);
    for (int plane = 0; plane < 4; ++plane) EXPECT_EQ(machine.vga().PlaneByte(plane, 0), 0xA5);
    EXPECT_EQ(out.bx, 0xA55A) << "the high byte read through the planar model";
    const std::uint8_t text[] = {0x41, 0x1E, 0x41, 0x42, 0x43, 0x44};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(machine.vga().TextByte(i), text[i]) << i;
}

TEST_F(CpuTest, PortsReachTheMachinesDevicesAWordAsTwoBytes) {
    const Registers out = program.Call(Ports);
    EXPECT_EQ(machine.vga().MapMask(), 0x05);
    EXPECT_EQ(out.AL() & 0xE0, 0) << "port 61h as the machine answers it";
}

TEST_F(CpuTest, StringInstructionsCopyThroughMemory) {
    machine.memory().WriteString(FarPtr{0x0000, 0x4000}, "velmor");
    Registers regs;
    regs.ds = 0x4000, regs.si = 0;
    regs.es = 0xB800, regs.di = 0;
    regs.cx = 6;
    program.Call(StringCopy, regs);
    EXPECT_EQ(machine.vga().TextByte(0), 'v');
    EXPECT_EQ(machine.vga().TextByte(5), 'r');
}

}  // namespace
}  // namespace velmor::test
