#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/Clock.h"
#include "platform/Machine.h"

namespace velmor {
namespace {

TEST(Clock, DeterministicTimeMovesOnlyWhenSpentOrWaited) {
    Machine machine;
    Clock& clock = machine.clock();
    EXPECT_FALSE(clock.RealTime());
    EXPECT_EQ(clock.NowUs(), 0u);
    clock.Spend(10, machine);
    clock.Advance(90);
    EXPECT_EQ(clock.NowUs(), 100u);
    clock.WaitUntil(50, machine);  // already past: no change
    EXPECT_EQ(clock.NowUs(), 100u);
    clock.WaitUntil(2'000'000, machine);
    EXPECT_EQ(clock.NowUs(), 2'000'000u);
    EXPECT_EQ(clock.Ticks(), 36u);
}

TEST(Clock, TicksDoNotOverflowOverLongRuns) {
    // A year of microseconds times the timer rate would overflow 64 bits if multiplied first.
    constexpr std::uint64_t YearUs = 365ull * 86'400 * 1'000'000;
    EXPECT_EQ(Clock::TicksAt(YearUs), 574'160'576ull);
}

TEST(Clock, RealTimePollsThatRunAheadIdleThroughTheHook) {
    MachineOptions options;
    options.realTime = true;
    Machine machine(options);
    Clock& clock = machine.clock();
    int idles = 0;
    clock.SetIdleHook([&] { ++idles; });
    std::uint64_t before = clock.NowUs();
    // 3 ms of polls: the pace runs more than the slack ahead, so the machine idles
    // until the wall clock catches up.
    for (int i = 0; i < 300; ++i) clock.Spend(10, machine);
    EXPECT_GT(idles, 0);
    EXPECT_GE(clock.NowUs() - before, 3'000u - Clock::PaceSlackUs);
}

TEST(Clock, RealTimeHeldStillLetsNoTimePassAndKeepsWhatHadPassed) {
    Clock clock(true);
    clock.Advance(5'000);
    clock.SetSpeed(0);
    const std::uint64_t held = clock.NowUs();
    EXPECT_GE(held, 5'000u);
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    EXPECT_EQ(clock.NowUs(), held);
    clock.SetSpeed(1);
    EXPECT_GE(clock.NowUs(), held);
}

}  // namespace
}  // namespace velmor
