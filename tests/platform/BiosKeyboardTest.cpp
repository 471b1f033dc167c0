/*
 * Feeds raw scan codes to an emulated PC and checks the outcome through INT 16h and the BIOS data
 * area. Codes enter through Feed, the machine turns them into shift flags or key words in the
 * buffer, and Call runs an INT 16h function whose number goes in AH. Each test builds its own
 * Machine, so flags, buffer and clock start afresh. The later tests turn to the clock: polling
 * costs virtual time, and a wait for input that cannot come ends in an InputStarved exception.
 */
#include <gtest/gtest.h>

#include <vector>

#include "BiosCalls.h"
#include "platform/Bios.h"
#include "platform/Clock.h"
#include "platform/HostInput.h"
#include "platform/KeyCodes.h"
#include "platform/Machine.h"

namespace velmor {
namespace {

using test::Call;
using test::Feed;
using test::Hex4;

// Hex4 gives four digits and substr(2) drops the leading two, so code 1Eh adds "1E " to the text
// shown when a case fails.
std::string Describe(const std::vector<std::uint8_t>& codes) {
    std::string text;
    for (std::uint8_t code : codes) text += Hex4(code).substr(2) + " ";
    return text;
}

// Hands over one code per Feed call, so a prefix such as E0h arrives apart from the code it
// belongs to and has to be remembered between calls.
void FeedAll(Machine& machine, const std::vector<std::uint8_t>& codes) {
    for (std::uint8_t code : codes) Feed(machine, {code});
}

// FarPtr takes the offset first and the segment second.
std::uint8_t Flags(Machine& machine) {
    return machine.memory().Read8(FarPtr{BiosData::ShiftFlags, BiosData::Segment});
}

// A key word has the scan code in its high byte and the character in its low byte, so 1E61h is key
// 1Eh with "a" (61h). The two expectations part where the key itself comes with an E0h prefix:
// grey Left is 4BE0h to function 10h but 4B00h to function 00h.
struct KeyCase {
    std::vector<std::uint8_t> codes;
    KeyCode expected;  // as INT 16h function 00h reports it
    KeyCode enhanced;  // as function 10h reports it
};

// Scan-code sequences, as a keyboard sends them, and the KeyCode each gives.
const KeyCase KeyCases[] = {
    {{0x1E, 0x9E}, 0x1E61, 0x1E61},                                      // a
    {{0x2A, 0x1E, 0x9E, 0xAA}, 0x1E41, 0x1E41},                          // Shift-A
    {{0x36, 0x1E, 0x9E, 0xB6}, 0x1E41, 0x1E41},                          // right Shift-A
    {{0x1D, 0x1E, 0x9E, 0x9D}, 0x1E01, 0x1E01},                          // Ctrl-A
    {{0x38, 0x1E, 0x9E, 0xB8}, 0x1E00, 0x1E00},                          // Alt-A
    {{0x38, 0x2C, 0xAC, 0xB8}, 0x2C00, 0x2C00},                          // Alt-Z
    {{0x1D, 0x2C, 0xAC, 0x9D}, 0x2C1A, 0x2C1A},                          // Ctrl-Z
    {{0x02, 0x82}, 0x0231, 0x0231},                                      // 1
    {{0x2A, 0x02, 0x82, 0xAA}, 0x0221, 0x0221},                          // !
    {{0x38, 0x02, 0x82, 0xB8}, 0x7800, 0x7800},                          // Alt-1
    {{0x38, 0x0B, 0x8B, 0xB8}, 0x8100, 0x8100},                          // Alt-0
    {{0x1D, 0x03, 0x83, 0x9D}, 0x0300, 0x0300},                          // Ctrl-2
    {{0x2A, 0x27, 0xA7, 0xAA}, 0x273A, 0x273A},                          // :
    {{0x35, 0xB5}, 0x352F, 0x352F},                                      // /
    {{0x1D, 0x1A, 0x9A, 0x9D}, 0x1A1B, 0x1A1B},                          // Ctrl-[
    {{0x1C, 0x9C}, 0x1C0D, 0x1C0D},                                      // Enter
    {{0x1D, 0x1C, 0x9C, 0x9D}, 0x1C0A, 0x1C0A},                          // Ctrl-Enter
    {{0x01, 0x81}, 0x011B, 0x011B},                                      // Esc
    {{0x0F, 0x8F}, 0x0F09, 0x0F09},                                      // Tab
    {{0x2A, 0x0F, 0x8F, 0xAA}, 0x0F00, 0x0F00},                          // Shift-Tab
    {{0x0E, 0x8E}, 0x0E08, 0x0E08},                                      // Backspace
    {{0x1D, 0x0E, 0x8E, 0x9D}, 0x0E7F, 0x0E7F},                          // Ctrl-Backspace
    {{0x39, 0xB9}, 0x3920, 0x3920},                                      // Space
    {{0x3B, 0xBB}, 0x3B00, 0x3B00},                                      // F1
    {{0x44, 0xC4}, 0x4400, 0x4400},                                      // F10
    {{0x2A, 0x3B, 0xBB, 0xAA}, 0x5400, 0x5400},                          // Shift-F1
    {{0x1D, 0x44, 0xC4, 0x9D}, 0x6700, 0x6700},                          // Ctrl-F10
    {{0x38, 0x3B, 0xBB, 0xB8}, 0x6800, 0x6800},                          // Alt-F1
    {{0x38, 0x44, 0xC4, 0xB8}, 0x7100, 0x7100},                          // Alt-F10
    {{0x4B, 0xCB}, 0x4B00, 0x4B00},                                      // keypad Left
    {{0xE0, 0x4B, 0xE0, 0xCB}, 0x4B00, 0x4BE0},                          // grey Left
    {{0xE0, 0x4D, 0xE0, 0xCD}, 0x4D00, 0x4DE0},                          // grey Right
    {{0xE0, 0x48, 0xE0, 0xC8}, 0x4800, 0x48E0},                          // grey Up
    {{0xE0, 0x50, 0xE0, 0xD0}, 0x5000, 0x50E0},                          // grey Down
    {{0xE0, 0x47, 0xE0, 0xC7}, 0x4700, 0x47E0},                          // grey Home
    {{0xE0, 0x4F, 0xE0, 0xCF}, 0x4F00, 0x4FE0},                          // grey End
    {{0xE0, 0x49, 0xE0, 0xC9}, 0x4900, 0x49E0},                          // grey PgUp
    {{0xE0, 0x51, 0xE0, 0xD1}, 0x5100, 0x51E0},                          // grey PgDn
    {{0xE0, 0x52, 0xE0, 0xD2}, 0x5200, 0x52E0},                          // grey Ins
    {{0xE0, 0x53, 0xE0, 0xD3}, 0x5300, 0x53E0},                          // grey Del
    {{0xE0, 0x2A, 0xE0, 0x4B, 0xE0, 0xCB, 0xE0, 0xAA}, 0x4B00, 0x4BE0},  // with fake shifts
    {{0x1D, 0x4B, 0xCB, 0x9D}, 0x7300, 0x7300},                          // Ctrl-keypad Left
    {{0x1D, 0xE0, 0x4B, 0xE0, 0xCB, 0x9D}, 0x7300, 0x73E0},              // Ctrl-Left
    {{0x1D, 0xE0, 0x4D, 0xE0, 0xCD, 0x9D}, 0x7400, 0x74E0},              // Ctrl-Right
    {{0xE0, 0x1D, 0xE0, 0x4D, 0xE0, 0xCD, 0xE0, 0x9D}, 0x7400, 0x74E0},  // right Ctrl-Right
    {{0x1D, 0xE0, 0x47, 0xE0, 0xC7, 0x9D}, 0x7700, 0x77E0},              // Ctrl-Home
    {{0x1D, 0xE0, 0x51, 0xE0, 0xD1, 0x9D}, 0x7600, 0x76E0},              // Ctrl-PgDn
    {{0x2A, 0xE0, 0x48, 0xE0, 0xC8, 0xAA}, 0x4800, 0x48E0},              // Shift-grey Up
    {{0xE0, 0x1C, 0xE0, 0x9C}, 0x1C0D, 0xE00D},                          // keypad Enter
    {{0xE0, 0x35, 0xE0, 0xB5}, 0x352F, 0xE02F},                          // keypad slash
    {{0x45, 0xC5, 0x47, 0xC7}, 0x4737, 0x4737},                          // Num Lock, keypad 7
    {{0x45, 0xC5, 0x2A, 0x47, 0xC7, 0xAA}, 0x4700, 0x4700},              // Num Lock, Shift-keypad 7
    {{0x45, 0xC5, 0xE0, 0x47, 0xE0, 0xC7}, 0x4700, 0x47E0},              // Num Lock, grey Home
    {{0x3A, 0xBA, 0x1E, 0x9E}, 0x1E41, 0x1E41},                          // Caps Lock, a
    {{0x3A, 0xBA, 0x2A, 0x1E, 0x9E, 0xAA}, 0x1E61, 0x1E61},              // Caps Lock, Shift-A
    {{0x3A, 0xBA, 0x02, 0x82}, 0x0231, 0x0231},                          // Caps Lock leaves digits
};

TEST(BiosKeyboard, ScanCodeSequencesGiveTheirKeyCodes) {
    for (const KeyCase& c : KeyCases) {
        SCOPED_TRACE("scan codes " + Describe(c.codes));
        // Reading takes the key out of the buffer, so each function gets a new Machine and the
        // same codes again.
        for (std::uint8_t function : {0x00, 0x10}) {
            Machine machine;
            FeedAll(machine, c.codes);
            EXPECT_EQ(Hex4(Call(machine, 0x16, function << 8).ax),
                      Hex4(function == 0x10 ? c.enhanced : c.expected));
            // The mask takes in both Shifts, Ctrl and Alt but no lock bits, because the Num Lock
            // and Caps Lock cases end with their lock still on.
            EXPECT_EQ(Flags(machine) & 0x0F, 0) << "every shift key was released";
        }
    }
}

TEST(BiosKeyboard, EnhancedOnlyCombinationsAreSkippedByTheOriginalFunctions) {
    // Alt-Enter, F11, Ctrl-Up (grey), Alt-Esc, then x: functions 00h and 01h see only x.
    const std::vector<std::uint8_t> codes = {0x38, 0x1C, 0x9C, 0xB8, 0x57, 0xD7, 0x1D, 0xE0, 0x48,
                                             0xE0, 0xC8, 0x9D, 0x38, 0x01, 0x81, 0xB8, 0x2D, 0xAD};
    Machine machine;
    FeedAll(machine, codes);
    // The poll drops every word that function 01h cannot report until it reaches x, so a call that
    // only looks still changes the buffer: five keys went in and one is left.
    Registers poll = Call(machine, 0x16, 0x0100);
    EXPECT_FALSE(poll.Zero());
    EXPECT_EQ(Hex4(poll.ax), "2D78");
    EXPECT_EQ(machine.bios().KeysWaiting(), 1) << "the skipped keys are gone, x stays";

    Machine enhanced;
    FeedAll(enhanced, codes);
    std::string seen;
    // Function 10h returns all five in the order typed, which shows that the keys were stored and
    // that the skipping happens at the read.
    for (int i = 0; i < 5; ++i) seen += Hex4(Call(enhanced, 0x16, 0x1000).ax) + " ";
    EXPECT_EQ(seen, "1C00 8500 8DE0 0100 2D78 ");
}

// Bit 08h stands for either Alt key and may clear only when both are up. Left Alt is 38h and right
// Alt is E0h 38h, so the two have to be tracked apart for the bit to outlast the release of the
// left one.
TEST(BiosKeyboard, AltBitOfTheFlagsFollowsBothAltKeys) {
    Machine machine;
    Feed(machine, {0x38});
    EXPECT_EQ(Flags(machine) & 0x08, 0x08);
    Feed(machine, {0xE0, 0x38});  // right Alt as well
    Feed(machine, {0xB8});        // left up, right still down
    EXPECT_EQ(Flags(machine) & 0x08, 0x08);
    Feed(machine, {0xE0, 0xB8});
    EXPECT_EQ(Flags(machine) & 0x08, 0x00);
    EXPECT_EQ(machine.bios().KeysWaiting(), 0) << "Alt alone types nothing";

    // Ctrl is 04h and left Shift is 02h, which together make 06h. Function 02h returns the same
    // byte in AL.
    Feed(machine, {0x1D, 0x2A});
    EXPECT_EQ(Flags(machine), 0x06);
    EXPECT_EQ(Call(machine, 0x16, 0x0200).AL(), 0x06);
    Feed(machine, {0x9D, 0xAA});
    EXPECT_EQ(Flags(machine), 0x00);
}

TEST(BiosKeyboard, LockKeysToggleOncePerPress) {
    Machine machine;
    // No release (BAh) comes between the three codes, so they count as one press and Caps Lock,
    // bit 40h, ends up on.
    Feed(machine, {0x3A, 0x3A, 0x3A});  // typematic repeats
    EXPECT_EQ(Flags(machine) & 0x40, 0x40);
    // The release ends the first press, so the next 3Ah is a new one and turns the lock off.
    Feed(machine, {0xBA, 0x3A, 0xBA});
    EXPECT_EQ(Flags(machine) & 0x40, 0x00);
    Feed(machine, {0xE0, 0x52, 0xE0, 0xD2});  // Insert toggles and is a key too
    EXPECT_EQ(Flags(machine) & 0x80, 0x80);
    // Function 10h would report 52E0h here; function 00h gives the character byte as 00h.
    EXPECT_EQ(Hex4(Call(machine, 0x16, 0x0000).ax), "5200");
}

TEST(BiosKeyboard, AltWithKeypadDigitsTypesACharacterCode) {
    Machine machine;
    // While Alt is down each keypad digit extends a decimal number: 5, then 5 * 10 + 6 = 56. Only
    // the release of Alt stores it, as a key with scan code 0, so nothing may be waiting before
    // that.
    Feed(machine, {0x38, 0x4C, 0xCC, 0x4D, 0xCD});  // Alt, keypad 5, keypad 6
    EXPECT_EQ(machine.bios().KeysWaiting(), 0);
    Feed(machine, {0xB8});
    EXPECT_EQ(Hex4(Call(machine, 0x16, 0x0000).ax), "0038");  // 56 = "8"
}

TEST(BiosKeyboard, CtrlBreakEmptiesTheBufferAndRaisesInt1B) {
    Machine machine;
    int breaks = 0;
    // The trap has to be in the vector table before Break is fed, or the count would miss the
    // interrupt.
    machine.SetVector(0x1B, machine.AddRomTrap([&](Registers&) { ++breaks; }));
    Feed(machine, {0x1E, 0x9E, 0x1F, 0x9F});
    // With Ctrl down, E0h 46h is Break. The waiting a and s are thrown away and a single 0000h
    // word takes their place, which is why one key is waiting afterwards and not none or three.
    Feed(machine, {0x1D, 0xE0, 0x46, 0xE0, 0xC6, 0x9D});
    EXPECT_EQ(breaks, 1);
    EXPECT_EQ(machine.bios().KeysWaiting(), 1);
    EXPECT_EQ(Hex4(Call(machine, 0x16, 0x0000).ax), "0000");
    EXPECT_EQ(machine.memory().Read8(FarPtr{BiosData::BreakFlag, BiosData::Segment}), 0x80);
}

TEST(BiosKeyboard, PauseSequenceIsSwallowedWhole) {
    Machine machine;
    // Without the E1h prefix, 1Dh would press Ctrl and 45h would toggle Num Lock.
    Feed(machine, {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5});
    EXPECT_EQ(Flags(machine), 0x00) << "neither Ctrl nor Num Lock";
    // A plain a shows that decoding is back in step after the sequence; with Ctrl stuck down it
    // would read 1E01h.
    Feed(machine, {0x1E, 0x9E});
    EXPECT_EQ(Hex4(Call(machine, 0x16, 0x0000).ax), "1E61");
}

TEST(BiosKeyboard, FullBufferDropsTheKeyAndKeepsTheFifteen) {
    Machine machine;
    // Only make codes are sent, from 10h (q) to 19h (p) and round again, and each repeat counts as
    // a key. Of the 20, the first 15 stay: the whole row and then qwert. The last five are lost.
    for (int i = 0; i < 20; ++i) Feed(machine, {static_cast<std::uint8_t>(0x10 + i % 10)});
    EXPECT_EQ(machine.bios().KeysWaiting(), Bios::KeyBufferCapacity);
    EXPECT_TRUE(machine.bios().KeyBufferFull());
    std::string read;
    for (int i = 0; i < Bios::KeyBufferCapacity; ++i)
        read += static_cast<char>(Call(machine, 0x16, 0x0000).AL());
    EXPECT_EQ(read, "qwertyuiopqwert");
    EXPECT_TRUE(Call(machine, 0x16, 0x0100).Zero());
    // The buffer wraps: keys stored after the reads land at the start of the area again.
    Feed(machine, {0x1E, 0x9E});
    EXPECT_EQ(Hex4(Call(machine, 0x16, 0x0000).ax), "1E61");
}

TEST(BiosKeyboard, StoreKeyFunctionReportsAFullBuffer) {
    Machine machine;
    Registers regs;
    // Function 05h stores the word in CX, here F1, as if it had been typed. AL comes back as 0
    // when there was room and as 1 when there was none, as on the last call.
    regs.cx = 0x3B00;
    for (int i = 0; i < Bios::KeyBufferCapacity; ++i)
        EXPECT_EQ(Call(machine, 0x16, 0x0500, regs).AL(), 0);
    EXPECT_EQ(Call(machine, 0x16, 0x0500, regs).AL(), 1);
}

TEST(BiosKeyboard, ScribbledBufferPointersReadAsAnEmptyBuffer) {
    Machine machine;
    Feed(machine, {0x1E, 0x9E});
    // 1234h lies far outside the buffer area, so no count can be worked out from it. The next key
    // starts the buffer anew: the read below gives s, and the earlier a is lost.
    machine.memory().Write16(FarPtr{BiosData::KeyBufferTail, BiosData::Segment}, 0x1234);
    EXPECT_EQ(machine.bios().KeysWaiting(), 0);
    Feed(machine, {0x1F, 0x9F});
    EXPECT_EQ(Hex4(Call(machine, 0x16, 0x0000).ax), "1F73");
}

// Function 01h answers through the zero flag, set for no key and clear for one, with a copy of the
// key in AX. Function 00h then takes the key out, which brings the count from 1 to 0.
TEST(BiosKeyboard, KeyAvailableSetsTheZeroFlagAndLeavesTheKey) {
    Machine machine;
    Registers empty = Call(machine, 0x16, 0x0100);
    EXPECT_TRUE(empty.Zero());
    Feed(machine, {0x1C, 0x9C});
    Registers waiting = Call(machine, 0x16, 0x0100);
    EXPECT_FALSE(waiting.Zero());
    EXPECT_EQ(Hex4(waiting.ax), "1C0D");
    EXPECT_EQ(machine.bios().KeysWaiting(), 1);
    EXPECT_EQ(Hex4(Call(machine, 0x16, 0x0000).ax), "1C0D");
    EXPECT_EQ(machine.bios().KeysWaiting(), 0);
}

TEST(BiosKeyboard, EachKeyboardCallCostsItsVirtualTime) {
    Machine machine;
    std::uint64_t before = machine.clock().NowUs();
    for (int i = 0; i < 10; ++i) Call(machine, 0x16, 0x0100);
    // Virtual time moves only when it is spent, so the cost can be checked exactly, with no
    // tolerance.
    EXPECT_EQ(machine.clock().NowUs() - before, 10 * Bios::KeyPollCostUs);
}

TEST(BiosKeyboard, ReadKeyWithNothingToComeStarvesInsteadOfHanging) {
    Machine machine;
    // The exception carries the name set here, which tells whose wait ran out of input.
    machine.SetRunningFunction("ReadEvent");
    try {
        Call(machine, 0x16, 0x0000);
        FAIL() << "the read returned";
    } catch (const InputStarved& starved) {
        EXPECT_EQ(starved.function, "ReadEvent");
    }
    // The read has to use up the whole bound before it gives up, and may overshoot it by less than
    // 10 ms of virtual time.
    std::uint64_t bound = machine.Options().inputStarveBoundUs;
    EXPECT_GT(machine.clock().NowUs(), bound);
    EXPECT_LT(machine.clock().NowUs(), bound + 10'000);
}

TEST(BiosKeyboard, PollingForKeysThatNeverComeStarvesAfterTheBound) {
    MachineOptions options;
    options.inputStarveBoundUs = 2'000'000;
    Machine machine(options);
    // Declared outside the macro so that the count survives the throw. The limit of a million ends
    // the loop if nothing is thrown.
    long polls = 0;
    EXPECT_THROW(for (; polls < 1'000'000; ++polls) Call(machine, 0x16, 0x0100), InputStarved);
    // Each poll spends KeyPollCostUs, so the bound divided by that cost gives the number of polls,
    // give or take two at the edge.
    EXPECT_NEAR(polls, 2'000'000 / Bios::KeyPollCostUs, 2);
}

TEST(BiosKeyboard, ReadKeyWaitsThroughAPauseForTheNextKey) {
    Machine machine;
    machine.input().PushPauseMs(45'000);  // longer than the starvation bound, but input follows
    machine.input().PushKey(PhysicalKey{Scan::Esc, false});
    EXPECT_EQ(Hex4(Call(machine, 0x16, 0x0000).ax), "011B");
    // The pause of 45,000 ms is 45,000,000 us of virtual time, and the read may add less than 10
    // ms to it.
    EXPECT_GE(machine.clock().NowUs(), 45'000'000u);
    EXPECT_LT(machine.clock().NowUs(), 45'010'000u);
}

TEST(BiosKeyboard, RealTimeMachineNeverStarves) {
    MachineOptions options;
    options.realTime = true;
    options.inputStarveBoundUs = 1;
    Machine machine(options);
    for (int i = 0; i < 3; ++i) {
        // Each pass goes 10 us forward, past the bound of 1 us, so only the real-time setting
        // keeps the call from throwing.
        machine.clock().Advance(10);
        EXPECT_NO_THROW(machine.input().PolledNothing(machine));
    }
}

}  // namespace
}  // namespace velmor
