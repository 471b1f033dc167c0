#pragma once
// The machine's time, in microseconds since boot.
//
// Deterministic mode (tests, scripts, headless runs): time is virtual. It
// advances only by Advance(), by the fixed cost that each polling platform
// call spends (Spend: a keyboard status check, a tick-count read, a mouse
// read) and by waits (WaitUntil), so every run is reproducible.
//
// Real-time mode (the viewer): time is the host's steady clock. Spend()
// paces the polls instead: a run of polls that would go faster than their
// costs says sleeps, so a client busy-waiting on the tick count or on the
// keyboard still sees time pass at the machine's speed while the host idles.
// Sleeping goes through the idle hook when the host has registered one (the
// viewer pumps its window there), otherwise through a plain sleep of about a
// millisecond at most.
//
// The timer tick: channel 0 of the interval timer divides its 1,193,182 Hz
// input by 65,536, about 18.2 ticks a second, 54,925 us each. Boot is taken
// as midnight.

#include <chrono>
#include <cstdint>
#include <functional>

namespace velmor {

class Machine;

class Clock {
public:
    static constexpr std::uint32_t TimerInputHz = 1'193'182;
    static constexpr std::uint32_t TicksDivisor = 65'536;
    // The pace of real-time polls may run ahead of the wall clock by this much
    // before the machine sleeps.
    static constexpr std::uint64_t PaceSlackUs = 1'000;
    // The longest single sleep when no idle hook is registered.
    static constexpr std::uint64_t IdleSliceUs = 1'000;

    explicit Clock(bool realTime);

    bool RealTime() const { return realTime_; }
    // Real-time mode: how fast the machine's time runs against the wall clock
    // (1 = real time, 0 = held still, as while the viewer is paused). Changing
    // it never moves the time already passed.
    void SetSpeed(double factor);
    std::uint64_t NowUs() const;
    // Moves time forward at once (real-time mode: the clock runs ahead of the
    // wall clock by that much from now on).
    void Advance(std::uint64_t us);
    // Timer ticks since boot.
    std::uint64_t Ticks() const;
    static std::uint64_t TicksAt(std::uint64_t us);
    // The first moment at which the count of ticks reaches tick.
    static std::uint64_t TickStartUs(std::uint64_t tick);

    // The cost of one platform call that polls: deterministic mode advances
    // time by it; real-time mode sleeps when the polls run ahead of the pace.
    void Spend(std::uint64_t us, Machine& machine);

    // Lets time pass until targetUs while delivering the host's input as it
    // falls due. Deterministic mode jumps from one due event to the next;
    // real-time mode sleeps in slices and pumps the input after each.
    void WaitUntil(std::uint64_t targetUs, Machine& machine);

    // Called instead of a plain sleep in real-time mode. The hook should
    // pump the host's window and return at the next host event or after about
    // a millisecond.
    void SetIdleHook(std::function<void()> hook) { idleHook_ = std::move(hook); }

    // Real-time mode: 16-bit code that computes without ever waiting calls
    // Busy() between its slices; about every BusyPumpUs it calls the busy
    // hook, which should pump the host's window without waiting.
    static constexpr std::uint64_t BusyPumpUs = 10'000;
    void SetBusyHook(std::function<void()> hook) { busyHook_ = std::move(hook); }
    void Busy();

private:
    void Idle(std::uint64_t forUs);

    bool realTime_;
    std::uint64_t virtualUs_ = 0;  // deterministic time; in real time the offset from Advance
    std::uint64_t paceUs_ = 0;     // real time: when the polls spent so far are paid for
    std::chrono::steady_clock::time_point start_;  // real time: since the last change of speed
    std::uint64_t startUs_ = 0;                     // real time: the time passed at start_
    double speed_ = 1.0;
    std::function<void()> idleHook_;
    std::function<void()> busyHook_;
    std::chrono::steady_clock::time_point lastBusy_;
};

}  // namespace velmor
