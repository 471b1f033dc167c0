/*
 * Keeps the machine's time and holds its callers to it, in one of two modes fixed at construction.
 * NowUs is the base: it returns virtualUs_ alone, or adds it to the scaled wall-clock time since
 * start_. Spend and WaitUntil share paceUs_, the moment up to which polls are paid for, and sleep
 * through Idle in real time.
 */
#include "platform/Clock.h"

#include <algorithm>
#include <thread>

#include "platform/HostInput.h"
#include "platform/Machine.h"

namespace velmor {

Clock::Clock(bool realTime) : realTime_(realTime), start_(std::chrono::steady_clock::now()) {}

std::uint64_t Clock::NowUs() const {
    if (!realTime_) return virtualUs_;
    auto elapsed = std::chrono::steady_clock::now() - start_;
    auto us = std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count();
    return virtualUs_ + startUs_ + static_cast<std::uint64_t>(static_cast<double>(us) * speed_);
}

void Clock::SetSpeed(double factor) {
    if (!realTime_) return;
    // Banks the time so far before start_ and speed_ change; virtualUs_ is taken off because NowUs
    // adds it again. After 10 s at speed 1, four more seconds at 0.5 read as 12 s.
    startUs_ = NowUs() - virtualUs_;
    start_ = std::chrono::steady_clock::now();
    speed_ = std::max(0.0, factor);
    paceUs_ = std::min(paceUs_, NowUs());
}

void Clock::Advance(std::uint64_t us) {
    virtualUs_ += us;
}

std::uint64_t Clock::Ticks() const {
    return TicksAt(NowUs());
}

std::uint64_t Clock::TicksAt(std::uint64_t us) {
    // ticks = us * 1,193,182 / (65,536 * 10^6), split so the product cannot overflow.
    constexpr std::uint64_t UsPerTickUnit = std::uint64_t{TicksDivisor} * 1'000'000;
    // The remainder stays below 65,536,000,000, so its product is under 8 * 10^16 and fits in 64
    // bits.
    return us / UsPerTickUnit * TimerInputHz + us % UsPerTickUnit * TimerInputHz / UsPerTickUnit;
}

std::uint64_t Clock::TickStartUs(std::uint64_t tick) {
    // us = ceil(tick * 65,536 * 10^6 / 1,193,182), split like TicksAt.
    constexpr std::uint64_t UsPerTickUnit = std::uint64_t{TicksDivisor} * 1'000'000;
    const std::uint64_t whole = tick / TimerInputHz, rest = tick % TimerInputHz;
    // Rounding up makes this the inverse of TicksAt: tick 1 starts at 54,926, and TicksAt(54,925)
    // is still 0.
    return whole * UsPerTickUnit + (rest * UsPerTickUnit + TimerInputHz - 1) / TimerInputHz;
}

void Clock::Busy() {
    if (!realTime_ || !busyHook_) return;
    // By the wall clock: the window must stay alive while the machine's time is held still.
    const auto now = std::chrono::steady_clock::now();
    if (now - lastBusy_ < std::chrono::microseconds(BusyPumpUs)) return;
    lastBusy_ = now;
    busyHook_();
}

void Clock::Spend(std::uint64_t us, Machine&) {
    if (!realTime_) {
        virtualUs_ += us;
        return;
    }
    std::uint64_t now = NowUs();
    // Starting from now at the earliest means that time spent elsewhere earns no credit for later
    // polls.
    paceUs_ = std::max(paceUs_, now) + us;
    while (paceUs_ > now + PaceSlackUs) {
        Idle(paceUs_ - now);
        now = NowUs();
    }
}

void Clock::WaitUntil(std::uint64_t targetUs, Machine& machine) {
    HostInput& input = machine.input();
    if (!realTime_) {
        // Step from one pause's end to the next, so the events keep their spacing.
        for (;;) {
            machine.PumpInput();
            std::uint64_t due = input.NextDueUs();
            // An event that is not later than the present would not move time, so it ends the loop
            // too.
            if (due <= virtualUs_ || due > targetUs) break;
            virtualUs_ = due;
        }
        virtualUs_ = std::max(virtualUs_, targetUs);
        machine.PumpInput();
        return;
    }
    for (;;) {
        machine.PumpInput();
        std::uint64_t now = NowUs();
        if (now >= targetUs) break;
        Idle(targetUs - now);
    }
    paceUs_ = std::max(paceUs_, NowUs());
}

void Clock::Idle(std::uint64_t forUs) {
    if (idleHook_) {
        idleHook_();
        return;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(std::min(forUs, IdleSliceUs)));
}

}  // namespace velmor
