/*
 * Checks the BIOS services for time, printer, memory size and equipment by raising their
 * interrupts and comparing registers, data area and clock. In the time tests the virtual clock is
 * moved and ReadTicks reads it back as a count through INT 1Ah. Such a read also costs virtual
 * time, which the calibration test depends on: its loops would not end if the clock stood still.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "BiosCalls.h"
#include "platform/Bios.h"
#include "platform/Clock.h"
#include "platform/Machine.h"

namespace velmor {
namespace {

using test::Call;

// The count comes in two halves: CX = 1 and DX = 0 make 10000h. AL says whether midnight has
// passed since the last read, and reading clears it, so it has to be taken from the same call as
// the count.
std::uint32_t ReadTicks(Machine& machine, std::uint8_t* midnight = nullptr) {
    Registers regs = Call(machine, 0x1A, 0x0000);
    if (midnight) *midnight = regs.AL();
    return static_cast<std::uint32_t>(regs.cx) << 16 | regs.dx;
}

TEST(BiosTime, TickCountFollowsTheClockAtEighteenPointTwoHertz) {
    Machine machine;
    struct Case {
        std::uint64_t us;
        std::uint32_t ticks;
    };
    // One tick is 65,536 / 1,193,182 s = 54,925.4 us.
    for (Case c : {Case{54'925, 0}, Case{54'926, 1}, Case{1'000'000, 18},
                   Case{3'600'000'000, 65'543}, Case{86'399'000'000, 1'573'024}}) {
        // Part ticks are dropped: 54,925 us is still tick 0, and 54,926 us is tick 1.
        EXPECT_EQ(Clock::TicksAt(c.us), c.ticks) << c.us << " us";
    }
    machine.clock().Advance(1'000'000);
    EXPECT_EQ(ReadTicks(machine), 18u);
    EXPECT_EQ(machine.memory().Read16(FarPtr{BiosData::TickCount, 0x40}), 18)
        << "the data area's copy is current";
}

TEST(BiosTime, CountingReadsPerTickCalibratesToAboutAHundredPerMillisecond) {
    // The service's calibration: wait for a tick edge, then count reads until the next one.
    Machine machine;
    std::uint16_t start = static_cast<std::uint16_t>(ReadTicks(machine));
    std::uint16_t edge = start;
    while (edge == start) edge = static_cast<std::uint16_t>(ReadTicks(machine));
    // Starts at one to count the read that found the edge.
    std::uint32_t count = 1;
    while (static_cast<std::uint16_t>(ReadTicks(machine)) == edge) ++count;
    // 55 is the length of a tick in whole milliseconds. At about 10 us a read, a tick holds some
    // 5,490 reads, and 5,490 / 55 gives 99.
    std::uint32_t loopsPerMs = count / 55;
    EXPECT_GE(loopsPerMs, 99u);
    EXPECT_LE(loopsPerMs, 100u);
    // A calibrated millisecond is then about a millisecond of virtual time.
    std::uint64_t before = machine.clock().NowUs();
    for (std::uint32_t i = 0; i < 1000 * loopsPerMs; ++i) ReadTicks(machine);
    EXPECT_NEAR(double(machine.clock().NowUs() - before), 1e6, 1.5e4);
}

TEST(BiosTime, CountWrapsAtMidnightAndReportsItOnce) {
    Machine machine;
    machine.clock().Advance(86'400'000'000 + 2'000'000);  // a day and two seconds
    std::uint8_t midnight = 0;
    // A BIOS day is 1,573,040 ticks. The clock stands at 1,573,079, which leaves 39, three more
    // than two seconds alone would give.
    EXPECT_EQ(ReadTicks(machine, &midnight), 39u);
    EXPECT_EQ(midnight, 1);
    ReadTicks(machine, &midnight);
    EXPECT_EQ(midnight, 0);
}

TEST(BiosTime, SetTickCountMovesTheCount) {
    Machine machine;
    machine.clock().Advance(10'000'000);
    Registers regs;
    regs.cx = 0x0001;
    regs.dx = 0x0000;
    Call(machine, 0x1A, 0x0100, regs);
    EXPECT_EQ(ReadTicks(machine), 0x10000u);
    // The count runs on from the value set, not from the 182 ticks that the first ten seconds
    // made.
    machine.clock().Advance(1'000'000);
    EXPECT_EQ(ReadTicks(machine), 0x10000u + 18);
}

TEST(BiosPrinter, BytesGoToTheSinkAndTheStatusSaysReady) {
    Machine machine;
    Registers regs;
    regs.dx = 0;
    EXPECT_EQ(Call(machine, 0x17, 0x0041, regs).AH(), Bios::PrinterAbsent) << "no sink yet";

    std::vector<std::pair<int, std::uint8_t>> printed;
    machine.bios().SetPrinterSink(
        [&](int port, std::uint8_t byte) { printed.emplace_back(port, byte); });
    regs.dx = 1;
    EXPECT_EQ(Call(machine, 0x17, 0x0041, regs).AH(), Bios::PrinterReady);
    regs.dx = 0;
    EXPECT_EQ(Call(machine, 0x17, 0x000D, regs).AH(), Bios::PrinterReady);
    // Function 02h only asks for the status, so the sink still has two bytes below.
    EXPECT_EQ(Call(machine, 0x17, 0x0200, regs).AH(), Bios::PrinterReady);
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(printed[0], std::make_pair(1, std::uint8_t{0x41}));
    EXPECT_EQ(printed[1], std::make_pair(0, std::uint8_t{0x0D}));

    regs.dx = 3;  // no such port: nothing printed, AH as it came
    EXPECT_EQ(Call(machine, 0x17, 0x0042, regs).AH(), 0x00);
    EXPECT_EQ(printed.size(), 2u);
}

TEST(BiosData, BootLeavesTheEquipmentMemoryAndBufferFields) {
    Machine machine;
    EXPECT_EQ(Call(machine, 0x12, 0).ax, 640);
    EXPECT_EQ(Call(machine, 0x11, 0).ax & 0x0030, 0x0020) << "80 x 25 colour";
    // Equal head and tail pointers mean an empty buffer.
    EXPECT_EQ(machine.memory().Read16(FarPtr{BiosData::KeyBufferHead, 0x40}), 0x001E);
    EXPECT_EQ(machine.memory().Read16(FarPtr{BiosData::KeyBufferTail, 0x40}), 0x001E);
    EXPECT_EQ(machine.memory().Read8(FarPtr{BiosData::VideoMode, 0x40}), 0x03);
    EXPECT_EQ(machine.memory().Read16(FarPtr{BiosData::VideoColumns, 0x40}), 80);
}

}  // namespace
}  // namespace velmor
