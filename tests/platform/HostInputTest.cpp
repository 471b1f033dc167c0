#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BiosCalls.h"
#include "platform/Bios.h"
#include "platform/Clock.h"
#include "platform/HostInput.h"
#include "platform/Machine.h"

namespace velmor {
namespace {

using test::Call;
using test::Hex4;

// Hooks vector 09h the way a resident program does: record, then chain to the
// BIOS handler.
struct KeyboardSpy {
    // The old vector must be read before the new one is set, or the handler would chain to itself.
    // The closure keeps this, so the spy must stay at its address and live for as long as keys are
    // delivered.
    explicit KeyboardSpy(Machine& machine) : machine(machine) {
        FarPtr previous = machine.Vector(0x09);
        machine.SetVector(0x09, machine.AddRomTrap([this, previous](Registers& regs) {
            codes.push_back(this->machine.In(0x60));
            timesUs.push_back(this->machine.clock().NowUs());
            this->machine.CallFar(previous, regs);
            // Read after the chained call, since the BIOS handler is what updates the flags. Bit
            // 08h is the Alt key.
            altAfter.push_back((this->machine.bios().ShiftFlags() & 0x08) != 0);
        }));
    }
    Machine& machine;
    std::vector<std::uint8_t> codes;
    std::vector<std::uint64_t> timesUs;
    std::vector<bool> altAfter;
};

TEST(HostInput, KeysGoThroughTheKeyboardInterruptWithTheirPrefix) {
    Machine machine;
    KeyboardSpy spy(machine);
    machine.input().PushKey("Left", KeyModifiers::Ctrl);
    machine.PumpInput();
    // Ctrl down, Left down, Left up, Ctrl up. Left is an extended key, so its E0h prefix comes
    // before both codes and raises an interrupt of its own; a release is the code plus 80h.
    EXPECT_EQ(spy.codes, (std::vector<std::uint8_t>{0x1D, 0xE0, 0x4B, 0xE0, 0xCB, 0x9D}));
    EXPECT_EQ(Hex4(Call(machine, 0x16, 0x0000).ax), "7300");
}

TEST(HostInput, AltIsSeenDownAfterTheBiosHandlerRuns) {
    Machine machine;
    KeyboardSpy spy(machine);
    machine.input().PushKey("F", KeyModifiers::Alt);
    machine.PumpInput();
    // The four codes are Alt down, F down, F up and Alt up, so the flag drops only at the last.
    // The key reads as scan code 21h with character 0.
    EXPECT_EQ(spy.altAfter, (std::vector<bool>{true, true, true, false}));
    EXPECT_EQ(Hex4(Call(machine, 0x16, 0x0000).ax), "2100");
}

TEST(HostInput, EventsAfterAPauseWaitFromWhenThePauseBecameTheFront) {
    Machine machine;
    HostInput& input = machine.input();
    input.PushKey("A");
    input.PushPauseMs(100);
    input.PushKey("B");
    machine.PumpInput();
    EXPECT_EQ(machine.bios().KeysWaiting(), 1);
    // The pause reached the front at time 0, once A was delivered, and so ends at exactly 100,000
    // microseconds. One microsecond less must still hold B back.
    machine.clock().Advance(99'999);
    machine.PumpInput();
    EXPECT_EQ(machine.bios().KeysWaiting(), 1);
    machine.clock().Advance(1);
    machine.PumpInput();
    EXPECT_EQ(machine.bios().KeysWaiting(), 2);
    EXPECT_TRUE(input.Empty());
}

TEST(HostInput, TypeAheadWaitsForRoomAndAPauseStartsOnlyWhenReached) {
    Machine machine;
    HostInput& input = machine.input();
    ASSERT_TRUE(input.PushText("abcdefghijklmnop"));  // 16 keys, one more than the buffer holds
    input.PushPauseMs(100);
    input.PushKey("Enter");
    machine.PumpInput();
    EXPECT_EQ(machine.bios().KeysWaiting(), 15);
    // A whole second passes with p at the front. The pause behind it has not started, so none of
    // that time may count towards it.
    machine.clock().Advance(1'000'000);
    machine.PumpInput();
    EXPECT_EQ(machine.bios().KeysWaiting(), 15) << "p is held back, nothing lost";

    std::string typed(1, static_cast<char>(Call(machine, 0x16, 0x0000).AL()));
    // p goes in at the next read, and only then does the pause start.
    std::uint64_t firstReadUs = machine.clock().NowUs();
    for (int i = 1; i < 16; ++i) typed += static_cast<char>(Call(machine, 0x16, 0x0000).AL());
    EXPECT_EQ(typed, "abcdefghijklmnop");
    EXPECT_EQ(Hex4(Call(machine, 0x16, 0x0000).ax), "1C0D");
    EXPECT_GE(machine.clock().NowUs(), firstReadUs + 100'000);
    // The upper bound allows two polls of slack, which shows that the wait ends soon after the
    // pause does.
    EXPECT_LE(machine.clock().NowUs(), firstReadUs + 100'000 + 2 * Bios::KeyPollCostUs);
}

TEST(HostInput, ZeroPauseSeparatesAnAltTapFromTheNextKey) {
    Machine machine;
    KeyboardSpy spy(machine);
    HostInput& input = machine.input();
    input.PushAltTap();
    input.PushKey("Down");
    machine.PumpInput();
    // The tap queues a zero pause behind its two codes. Even that needs the clock to move, so a
    // second pump at the same time delivers nothing and one microsecond is enough.
    EXPECT_EQ(spy.codes, (std::vector<std::uint8_t>{0x38, 0xB8}));
    EXPECT_EQ(machine.bios().KeysWaiting(), 0);
    machine.PumpInput();
    EXPECT_EQ(machine.bios().KeysWaiting(), 0) << "no time passed";
    machine.clock().Advance(1);
    machine.PumpInput();
    EXPECT_EQ(machine.bios().KeysWaiting(), 1);
}

TEST(HostInput, WaitingKeepsTheSpacingOfTheEvents) {
    Machine machine;
    KeyboardSpy spy(machine);
    HostInput& input = machine.input();
    input.PushScanCode(0x1E);
    input.PushPauseMs(10);
    input.PushScanCode(0x1F);
    input.PushPauseMs(10);
    input.PushScanCode(0x20);
    // No PumpInput call is needed: the wait itself delivers each event when it falls due, rather
    // than all of them at its end.
    machine.clock().WaitUntil(100'000, machine);
    EXPECT_EQ(spy.timesUs, (std::vector<std::uint64_t>{0, 10'000, 20'000}));
    EXPECT_EQ(machine.clock().NowUs(), 100'000u);
}

TEST(HostInput, MouseEventsReachTheSinkAsWholeStatesInOrder) {
    Machine machine;
    std::vector<MouseEvent> seen;
    machine.input().SetMouseSink([&](const MouseEvent& event) { seen.push_back(event); });
    machine.input().PushMouseMove(100, 50);
    machine.input().PushKey("Esc");
    machine.input().PushMouseMove(320, 175);
    machine.input().PushMouseButtons(2);
    machine.input().PushMouseButtons(0);
    machine.input().PushMouseButtons(1);
    machine.PumpInput();
    EXPECT_EQ(seen, (std::vector<MouseEvent>{
                        {100, 50, 0, true}, {320, 175, 0, true}, {320, 175, 2}, {320, 175, 0}, {320, 175, 1}}));
    EXPECT_EQ(machine.bios().KeysWaiting(), 1);
    EXPECT_EQ(machine.input().Mouse(), (MouseEvent{320, 175, 1}));
}

TEST(HostInput, ClicksHoldTheirButtonsLongEnoughForAPollingClient) {
    // A client that reads the buttons (INT 33h function 3) in a loop sees each
    // click down and up again, and two clicks apart.
    Machine machine;
    Call(machine, 0x33, 0x0000);
    machine.input().PushClick(100, 50, 1);
    machine.input().PushClick(200, 60, 2);
    std::vector<std::string> seen;
    std::string last;
    for (int poll = 0; poll < 1000; ++poll) {
        Registers r = Call(machine, 0x33, 0x0003);
        std::string now =
            std::to_string(r.bx) + "@" + std::to_string(r.cx) + "," + std::to_string(r.dx);
        // Records changes only. As last starts empty, the first poll is recorded too, so the first
        // click must already be down by then.
        if (now != last) seen.push_back(now);
        last = now;
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"1@100,50", "0@100,50", "2@200,60", "0@200,60"}));
}

TEST(HostInput, UnknownNamesAndUntypableTextQueueNothing) {
    Machine machine;
    EXPECT_FALSE(machine.input().PushKey("NoSuchKey"));
    // The first two characters could be typed, but the text is taken whole or not at all, so they
    // must not stay in the queue.
    EXPECT_FALSE(machine.input().PushText("ab\x80"));
    EXPECT_TRUE(machine.input().Empty());
}

TEST(HostInput, HeldBackKeyDoesNotCountAsInputToCome) {
    // A client that waits for the mouse while fifteen keys sit unread starves
    // rather than waiting for ever for the key behind them.
    MachineOptions options;
    options.inputStarveBoundUs = 1'000'000;
    Machine machine(options);
    ASSERT_TRUE(machine.input().PushText("abcdefghijklmnop"));
    machine.input().PushMouseButtons(1);
    machine.PumpInput();
    // Fifteen keys fill the buffer, p waits for room, and the button change is stuck behind p. The
    // loop could run for 10 simulated seconds, well past the bound of one.
    EXPECT_THROW(
        for (int i = 0; i < 10'000; ++i) {
            machine.clock().Spend(1'000, machine);
            machine.PumpInput();
            machine.input().PolledNothing(machine);
        },
        InputStarved);
}

TEST(HostInput, PushedInputEndsAStarvingStreak) {
    MachineOptions options;
    options.inputStarveBoundUs = 1'000'000;
    Machine machine(options);
    HostInput& input = machine.input();
    input.PolledNothing(machine);
    machine.clock().Advance(900'000);
    // The first empty poll began a streak at time 0. Without this key the poll at about 1.8
    // seconds would exceed the bound; with it, that poll begins a new streak.
    input.PushKey("A");
    EXPECT_EQ(Call(machine, 0x16, 0x0000).AL(), 'a');
    machine.clock().Advance(900'000);
    EXPECT_NO_THROW(input.PolledNothing(machine));
    machine.clock().Advance(900'000);
    EXPECT_NO_THROW(input.PolledNothing(machine));
    // The new streak was 0.9 seconds old at the last poll and is 1.1 seconds old now, past the
    // bound of one second.
    machine.clock().Advance(200'000);
    EXPECT_THROW(input.PolledNothing(machine), InputStarved);
}

}  // namespace
}  // namespace velmor
