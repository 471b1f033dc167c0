/*
 * Drives the speaker through timer channel 2 and waits on the machine's clock. Both sound
 * functions load a divisor, switch the speaker bits on, wait, then write the port again, so a call
 * returns only once its sound is over.
 */
#include "core/Timing.h"

#include "core/HandlerList.h"
#include "core/ServiceContext.h"
#include "platform/Clock.h"
#include "platform/Hardware.h"

namespace velmor {

namespace {

constexpr std::uint32_t TimerInputHz = 1'193'182;
constexpr std::uint16_t BeepDivisor = 0x0514;  // about 918 Hz
constexpr std::uint8_t Channel2SquareWave = 0xB6;
constexpr std::uint8_t SpeakerBits = 0x03;  // timer gate and speaker data
// Beep's uncounted loop of 65,536 passes: taken as this long on the emulated machine.
constexpr std::uint32_t BeepLengthMs = 100;
constexpr std::uint8_t ReadTickCount = 0x00;  // INT 1Ah function

void WaitMs(ServiceContext& ctx, std::uint32_t ms) {
    Clock& clock = ctx.machine.clock();
    // The wait ends at an absolute time in microseconds; widening first keeps the product from
    // wrapping at 32 bits.
    clock.WaitUntil(clock.NowUs() + std::uint64_t{ms} * 1000, ctx.machine);
}

void WriteDivisor(Machine& machine, std::uint16_t divisor) {
    // The timer takes the low byte first: 0x0514 goes out as 0x14, then 0x05.
    machine.Out(Port::TimerChannel2, static_cast<std::uint8_t>(divisor));
    machine.Out(Port::TimerChannel2, static_cast<std::uint8_t>(divisor >> 8));
}

}  // namespace

std::uint16_t ReadTickLow(Machine& machine) {
    Registers regs;
    regs.SetAH(ReadTickCount);
    machine.Interrupt(Vector::TimeService, regs);
    return regs.dx;
}

std::uint8_t Beep(ServiceContext& ctx) {
    Machine& m = ctx.machine;
    m.Out(Port::TimerControl, Channel2SquareWave);
    WriteDivisor(m, BeepDivisor);
    std::uint8_t before = m.In(Port::SpeakerControl);
    m.Out(Port::SpeakerControl, before | SpeakerBits);
    WaitMs(ctx, BeepLengthMs);
    // Writing back the saved value leaves a speaker that was already on still on.
    m.Out(Port::SpeakerControl, before);
    return before;
}

void BeepHandler(ServiceContext& ctx, Registers& regs) {
    regs.ax = Beep(ctx);
    regs.bx = 0;
    regs.cx = 0;
}

void PlayToneHandler(ServiceContext& ctx, Registers& regs) {
    Machine& m = ctx.machine;
    std::uint16_t frequency = regs.si;
    std::uint16_t durationMs = regs.di;
    // 18 Hz and below: divisor 0, which the timer counts as 65,536 (about 18.2 Hz).
    auto divisor = static_cast<std::uint16_t>(frequency <= 18 ? 0 : TimerInputHz / frequency);
    // 440 Hz gives 2711; 19 Hz gives 62,799, which still fits 16 bits, whereas 18 Hz would not.
    WriteDivisor(m, divisor);
    m.Out(Port::SpeakerControl, m.In(Port::SpeakerControl) | SpeakerBits);
    WaitMs(ctx, durationMs);
    // Unlike Beep, this clears both bits whatever they were before.
    m.Out(Port::SpeakerControl, m.In(Port::SpeakerControl) & ~SpeakerBits);
    regs.cx = frequency;
    regs.dx = durationMs;
}

void DelayHandler(ServiceContext& ctx, Registers& regs) {
    if (regs.cx != 0) WaitMs(ctx, regs.cx);
}

}  // namespace velmor
