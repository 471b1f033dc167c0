// The timer interrupt (INT 08h, then INT 1Ch) in the machine's time, HLT
// waiting for it, and the keyboard interrupt reaching a program's hook
// before the BIOS.

#include <gtest/gtest.h>

#include "AsmProgram.h"
#include "platform/Clock.h"
#include "platform/HostInput.h"
#include "platform/Machine.h"

namespace velmor::test {
namespace {

enum TimerProgram { CountTicks, HaltThreeTimes, WatchKeys, SeenCodes };

constexpr std::uint16_t CodeSegment = 0x2000;
constexpr std::uint64_t TickUs = 54'925;

class CpuTimerTest : public ::testing::Test {
protected:
    Registers Call(TimerProgram routine, Registers regs = {}) {
        regs.ss = 0x3000, regs.sp = 0x0400;
        return program.Call(routine, regs);
    }
    Machine machine;
    AsmProgram program{machine, "cpu_timer", CodeSegment};
};

TEST_F(CpuTimerTest, AHookOfInt1ChCountsTicksAtTheTimersRateInTheMachinesTime) {
    const std::uint64_t start = machine.clock().NowUs();
    Registers regs;
    regs.ax = 3;
    const Registers out = Call(CountTicks, regs);
    const std::uint64_t took = machine.clock().NowUs() - start;
    EXPECT_EQ(out.ax, 3);
    EXPECT_GE(took, 2 * TickUs);
    EXPECT_LE(took, 3 * TickUs + 1'000);
    EXPECT_EQ(out.bx, machine.clock().Ticks()) << "INT 08h kept the BIOS tick count";
}

TEST_F(CpuTimerTest, HltWaitsForTheNextTick) {
    const std::uint64_t ticks = machine.clock().Ticks();
    Call(HaltThreeTimes);
    EXPECT_EQ(machine.clock().Ticks(), ticks + 3);
}

TEST_F(CpuTimerTest, TheKeyboardInterruptReachesTheProgramsHookFirst) {
    ASSERT_TRUE(machine.input().PushText("a"));
    const Registers out = Call(WatchKeys);
    EXPECT_EQ(out.ax, 0x1E61) << "the BIOS, chained to, stored the key";
    ASSERT_GE(out.cx, 1);
    const FarPtr codes = program.Entry(SeenCodes);
    EXPECT_EQ(machine.memory().Read8(codes), 0x1E) << "the make code, seen at port 60h";
}

}  // namespace
}  // namespace velmor::test
