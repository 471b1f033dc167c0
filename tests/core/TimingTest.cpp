/*
 * Checks the calls that take time or drive the speaker and printer against the simulated machine.
 * The clock, the timer chip's list of finished tones and the printer sink record what a call did,
 * so lengths are compared in exact microseconds of machine time. The tone list grows from call to
 * call, so a test clears it before the call it wants to examine.
 */
#include <gtest/gtest.h>

#include "platform/Bios.h"
#include "platform/Clock.h"
#include "platform/Pit.h"
#include "support/ServiceTest.h"

namespace velmor::test {
namespace {

class TimingTest : public ServiceTest {
protected:
    // AX and BX get marker values so the caller can see what survives; the call itself replaces
    // AH.
    Registers Tone(std::uint16_t hz, std::uint16_t ms) {
        Registers in;
        in.si = hz;
        in.di = ms;
        in.ax = 0x1111;
        in.bx = 0x2222;
        return Call(Function::PlayTone, in);
    }
};

TEST_F(TimingTest, CalibrationCountsThePollsOfOneTick) {
    // A tick read costs 10 us, so one tick of 54,925 us sees 5,493 polls: 99 per ms.
    EXPECT_EQ(State().loopsPerMs, 99u);
}

TEST_F(TimingTest, PlayToneDivisorsAndRegisters) {
    struct Case {
        std::uint16_t hz;
        std::uint32_t divisor;  // as the timer counts: 0 is 65,536
    };
    // The timer runs at 1,193,182 Hz. 19 Hz gives 62,799; 18 Hz would give 66,287, more than 16
    // bits hold, so it's limited to 65,536. 0 Hz gets the same divisor instead of a division by
    // zero.
    for (Case c : {Case{18, 65536}, Case{19, 62799}, Case{1000, 1193}, Case{0, 65536}}) {
        machine->pit().ClearTones();
        Registers out = Tone(c.hz, 20);
        ASSERT_EQ(machine->pit().Tones().size(), 1u) << c.hz;
        EXPECT_EQ(machine->pit().Tones()[0].divisor, c.divisor) << c.hz;
        EXPECT_EQ(machine->pit().Tones()[0].lengthUs, 20'000u) << c.hz;
        // Frequency and length also come back in CX and DX, while SI and DI keep them.
        EXPECT_EQ(out.cx, c.hz);
        EXPECT_EQ(out.dx, 20);
        EXPECT_EQ(out.ax, 0x1611);  // AH holds the function number
        EXPECT_EQ(out.bx, 0x2222);
        EXPECT_EQ(out.si, c.hz);
        EXPECT_EQ(out.di, 20);
        EXPECT_FALSE(machine->pit().SpeakerOn());
    }
}

TEST_F(TimingTest, ZeroLengthToneSwitchesOnAndOffAtOnce) {
    machine->pit().ClearTones();
    std::uint64_t before = machine->clock().NowUs();
    Tone(440, 0);
    EXPECT_FALSE(machine->pit().SpeakerOn());
    EXPECT_LT(machine->clock().NowUs() - before, 1000u);
}

TEST_F(TimingTest, BeepRestoresThePortAndSoundsItsFixedTone) {
    // Only the low four bits are compared: the upper ones hold inputs such as the timer's output,
    // which change on their own.
    std::uint8_t before = machine->In(0x61) & 0x0F;
    machine->pit().ClearTones();
    Registers in;
    in.di = 0x4444;
    Registers out = Call(Function::Beep, in);
    EXPECT_EQ(machine->In(0x61) & 0x0F, before);
    ASSERT_EQ(machine->pit().Tones().size(), 1u);
    EXPECT_EQ(machine->pit().Tones()[0].divisor, 0x0514u);
    EXPECT_EQ(machine->pit().Tones()[0].lengthUs, 100'000u);
    EXPECT_EQ(out.di, 0x4444);
}

TEST_F(TimingTest, DelayWaitsTheMillisecondsAndChangesNoRegister) {
    Registers in;
    in.cx = 1000;
    in.bx = 7;
    std::uint64_t start = machine->clock().NowUs();
    Registers out = Call(Function::Delay, in);
    EXPECT_EQ(machine->clock().NowUs() - start, 1'000'000u);
    // The call puts its number in AH, so the expected registers need it too before they are
    // compared.
    in.SetAH(Number(Function::Delay));
    EXPECT_EQ(out, in);
    in.cx = 0;
    start = machine->clock().NowUs();
    Call(Function::Delay, in);
    // A delay of 0 returns without the clock moving at all; it doesn't wrap to 65,536 ms.
    EXPECT_EQ(machine->clock().NowUs(), start);
}

TEST_F(TimingTest, PrintCharacterReportsThePrinterStatus) {
    std::string printed;
    machine->bios().SetPrinterSink([&](int port, std::uint8_t c) {
        // Output for another port is dropped, so the text below also proves the port.
        if (port == 0) printed.push_back(static_cast<char>(c));
    });
    Registers in;
    in.SetAL(0);
    in.SetBH('Z');
    EXPECT_EQ(Call(Function::PrintCharacter, in).AH(), 0x90);
    EXPECT_EQ(printed, "Z");
}

}  // namespace
}  // namespace velmor::test
