/*
 * Plays the speaker through its ports, as a client does, and checks what the timer records. Port
 * 43h takes a mode byte, port 42h the count in two halves, and port 61h the two bits that let the
 * speaker sound. Time passes only when a test advances the virtual clock, so the start and length
 * of a tone can be compared exactly.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/Clock.h"
#include "platform/Machine.h"
#include "platform/Pit.h"

namespace velmor {
namespace {

// The tone routine's port sequence: a count, both speaker bits on, a wait, off.
void PlayCount(Machine& machine, std::uint16_t divisor, std::uint64_t lengthUs) {
    // The low byte must go first, as the access mode says: 1193 is 04A9h, so A9h and then 04h.
    machine.Out(0x42, static_cast<std::uint8_t>(divisor));
    machine.Out(0x42, static_cast<std::uint8_t>(divisor >> 8));
    machine.Out(0x61, machine.In(0x61) | 0x03);
    machine.clock().Advance(lengthUs);
    // Clearing the two bits ends the tone, which is when its length is known; the other bits of
    // the port are written back as read.
    machine.Out(0x61, machine.In(0x61) & ~0x03);
}

TEST(Pit, BootStateIsModeThreeLowThenHigh) {
    Machine machine;
    EXPECT_EQ(machine.pit().Mode(), 3);
    EXPECT_EQ(machine.pit().Access(), 3);
    EXPECT_FALSE(machine.pit().SpeakerOn());
    // Without a mode byte, two count writes load low then high byte.
    PlayCount(machine, 1193, 1000);
    EXPECT_EQ(machine.pit().Divisor(), 1193u);
}

TEST(Pit, ToneIsRecordedWithFrequencyStartAndLength) {
    Machine machine;
    std::vector<Pit::Tone> heard;
    machine.pit().SetToneListener([&](const Pit::Tone& tone) { heard.push_back(tone); });
    machine.clock().Advance(5'000);
    PlayCount(machine, 1193, 250'000);  // 1,193,182 / 1000 Hz
    ASSERT_EQ(machine.pit().Tones().size(), 1u);
    const Pit::Tone& tone = machine.pit().Tones()[0];
    EXPECT_EQ(tone.divisor, 1193u);
    EXPECT_NEAR(tone.frequencyHz, 1000.0, 0.2);
    EXPECT_EQ(tone.startUs, 5'000u);
    EXPECT_EQ(tone.lengthUs, 250'000u);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].startUs, tone.startUs);
}

TEST(Pit, TonesPastTheKeptOnesAreStillCounted) {
    Machine machine;
    // The loop runs one time more than the limit, so the list stops at MaxKeptTones while the
    // counter goes one beyond it.
    for (std::size_t i = 0; i <= Pit::MaxKeptTones; ++i) PlayCount(machine, 1193, 10);
    EXPECT_EQ(machine.pit().Tones().size(), Pit::MaxKeptTones);
    EXPECT_EQ(machine.pit().TonesRecorded(), Pit::MaxKeptTones + 1);
}

TEST(Pit, DivisorZeroCountsSixtyFiveThousandFiveHundredThirtySix) {
    Machine machine;
    // A 16-bit count cannot hold 65,536, so zero stands for it: 1,193,182 / 65,536 is about 18.2
    // Hz.
    PlayCount(machine, 0, 100);
    ASSERT_EQ(machine.pit().Tones().size(), 1u);
    EXPECT_EQ(machine.pit().Tones()[0].divisor, 65'536u);
    EXPECT_NEAR(machine.pit().Tones()[0].frequencyHz, 18.2, 0.01);
}

TEST(Pit, SpeakerSoundsOnlyWithGateAndDataAndACompleteCount) {
    Machine machine;
    // Bit 0 only opens the timer's gate; without bit 1, the speaker data bit, nothing is heard.
    machine.Out(0x61, 0x01);
    EXPECT_FALSE(machine.pit().SpeakerOn());
    machine.Out(0x61, 0x03);
    EXPECT_TRUE(machine.pit().SpeakerOn());
    // The count in force since boot is 0533h, or 1331, which gives about 896 Hz.
    EXPECT_NEAR(machine.pit().SoundingHz(), 1'193'182.0 / 0x0533, 0.01);
    machine.Out(0x43, 0xB6);  // a mode byte stops the count until both bytes come
    EXPECT_FALSE(machine.pit().SpeakerOn());
    machine.Out(0x42, 0x14);
    EXPECT_FALSE(machine.pit().SpeakerOn());
    machine.Out(0x42, 0x05);
    EXPECT_TRUE(machine.pit().SpeakerOn());
    EXPECT_EQ(machine.pit().Divisor(), 0x0514u);
    // A new count while sounding ends one tone and starts the next.
    machine.clock().Advance(10);
    machine.Out(0x42, 0xA9);
    machine.Out(0x42, 0x04);
    machine.clock().Advance(20);
    machine.Out(0x61, 0x00);
    // The first tone is the boot count's, cut off by the mode byte before the clock had moved. The
    // next two are 0514h for 10 us and 04A9h for 20 us.
    ASSERT_EQ(machine.pit().Tones().size(), 3u);
    EXPECT_EQ(machine.pit().Tones()[1].divisor, 0x0514u);
    EXPECT_EQ(machine.pit().Tones()[1].lengthUs, 10u);
    EXPECT_EQ(machine.pit().Tones()[2].divisor, 1193u);
    EXPECT_EQ(machine.pit().Tones()[2].lengthUs, 20u);
}

TEST(Pit, Port61ReadsBackWhatWasWrittenSoABeepCanRestoreIt) {
    Machine machine;
    machine.Out(0x61, 0x0C);
    std::uint8_t saved = machine.In(0x61);
    // Only the low four bits are compared, because bit 4 changes from one read to the next.
    EXPECT_EQ(saved & 0x0F, 0x0C);
    EXPECT_NE(machine.In(0x61) & 0x10, saved & 0x10) << "the refresh bit toggles";
    machine.Out(0x43, 0xB6);
    machine.Out(0x42, 0x14);
    machine.Out(0x42, 0x05);
    machine.Out(0x61, saved | 0x03);
    EXPECT_TRUE(machine.pit().SpeakerOn());
    machine.Out(0x61, saved);
    EXPECT_FALSE(machine.pit().SpeakerOn());
    EXPECT_EQ(machine.In(0x61) & 0x0F, 0x0C);
    // The count reads back in the same low-then-high order.
    EXPECT_EQ(machine.In(0x42), 0x14);
    EXPECT_EQ(machine.In(0x42), 0x05);
}

TEST(Pit, OtherChannelsAndReadBackAreIgnored) {
    Machine machine;
    // The top two bits of a mode byte choose the channel: 36h has 00b, and C2h has 11b, the
    // read-back command. Neither may disturb channel 2, whose count stays 0533h.
    machine.Out(0x43, 0x36);  // channel 0
    machine.Out(0x43, 0xC2);  // read-back command
    machine.Out(0x40, 0x12);
    EXPECT_EQ(machine.pit().Mode(), 3);
    EXPECT_EQ(machine.pit().Divisor(), 0x0533u);
}

}  // namespace
}  // namespace velmor
