/*
 * Serves a mouse driver to emulated programs, with the host's reports as its source. Boot sets up
 * two entrances: host reports go to HostMouse, which moves the pointer, gathers mickeys, notes
 * presses and may call the client's handler, while client calls go to Int33, which reads or
 * changes the same state. Function 03h joins the two, because it pumps host input before it
 * answers, so a client's handler can run in the middle of that call. Both paths keep the pointer
 * inside the ranges through Clamp.
 */
#include "platform/MouseDriver.h"

#include <algorithm>
#include <utility>

#include "platform/Clock.h"
#include "platform/Hardware.h"
#include "platform/HostInput.h"
#include "platform/Machine.h"

namespace velmor {

namespace {

constexpr int ButtonCount = 3;  // left, right, middle: buttons bit n, press condition bit 2n + 1
constexpr std::uint16_t ReportedButtons = 2;

}  // namespace

void MouseDriver::Boot() {
    // Returning here leaves mousePresent_ false and sets no sink, so HostMouse ignores whatever it
    // is given.
    if (machine_.Options().mouse == MouseOption::NoDriver) {
        machine_.SetVector(Vector::Mouse, FarPtr{0, 0});
        return;
    }
    installed_ = true;
    mousePresent_ = machine_.Options().mouse == MouseOption::Present;
    // The trap and the sink below both capture this, so the driver must stay at its address for as
    // long as the machine can call either.
    machine_.SetVector(Vector::Mouse, machine_.AddRomTrap([this](Registers& regs) { Int33(regs); }));
    machine_.input().SetMouseSink([this](const MouseEvent& e) {
        // Counted even when HostMouse then drops the report for want of a mouse; function 03h
        // compares this counter to learn whether the host had anything to say.
        ++hostReports_;
        HostMouse(e.x, e.y, e.buttons, e.moved ? HostMotion::Move : HostMotion::IfMoved);
    });
}

void MouseDriver::Reset() {
    handlerMask_ = 0;
    handler_ = FarPtr{};
    minX_ = 0;
    maxX_ = DefaultMaxX;
    minY_ = 0;
    maxY_ = DefaultMaxY;
    // The + 1 makes the centre round up: (0 + 639 + 1) / 2 = 320 and (0 + 479 + 1) / 2 = 240.
    x_ = (minX_ + maxX_ + 1) / 2;
    y_ = (minY_ + maxY_ + 1) / 2;
    cursorCounter_ = -1;
    mickeysX_ = DefaultMickeysX;
    mickeysY_ = DefaultMickeysY;
    mickeyEighthsX_ = mickeyEighthsY_ = 0;
    mickeyCountX_ = mickeyCountY_ = 0;
    motionX_ = motionY_ = 0;
    // The held buttons and the host's last position are left alone, since they describe the host
    // and not the client's settings. A button held across a reset therefore gives no second press,
    // only its release later.
    pressedSinceRead_ = 0;
}

void MouseDriver::Clamp() {
    // std::clamp needs low <= high, which holds because SetRange orders its bounds before storing
    // them.
    x_ = std::clamp(x_, minX_, maxX_);
    y_ = std::clamp(y_, minY_, maxY_);
}

void MouseDriver::SetRange(int& low, int& high, std::uint16_t a, std::uint16_t b) {
    // The range is signed, as the driver's coordinates are.
    int first = static_cast<std::int16_t>(a);
    int second = static_cast<std::int16_t>(b);
    // Example: CX = 100 and DX = FFF6h give first = 100 and second = -10, stored as the range -10
    // to 100.
    if (first > second) std::swap(first, second);
    low = first;
    high = second;
}

void MouseDriver::Int33(Registers& regs) {
    switch (regs.ax) {
        case 0x00:
            Reset();
            regs.ax = mousePresent_ ? 0xFFFF : 0;
            regs.bx = mousePresent_ ? ReportedButtons : 0;
            break;
        case 0x01:
            // Showing stops at 0 but hiding has no floor, so hides nest: two hides from 0 give -2,
            // and it takes two shows to bring the cursor back.
            if (cursorCounter_ < 0) ++cursorCounter_;
            break;
        case 0x02:
            --cursorCounter_;
            break;
        case 0x03: {
            // Taken before the pump, so that any report arriving during this call makes the
            // counter differ and the poll count as having found input.
            const std::uint64_t reportsBefore = hostReports_;
            machine_.clock().Spend(ReadCostUs, machine_);
            machine_.PumpInput();
            // A client that waits on the mouse alone must not wait for ever
            // in a deterministic run.
            if (hostReports_ == reportsBefore)
                machine_.input().PolledNothing(machine_);
            else
                machine_.input().FoundInput();
            // A press shorter than the time between two reads (a tap) is still
            // seen by the read after it.
            regs.bx = static_cast<std::uint8_t>(buttons_ | pressedSinceRead_);
            // Cleared only after BX is built. A left tap between two reads leaves buttons_ at 0
            // and this at 1, so this read gives 1 and the next gives 0.
            pressedSinceRead_ = 0;
            regs.cx = static_cast<std::uint16_t>(x_);
            regs.dx = static_cast<std::uint16_t>(y_);
            break;
        }
        case 0x04:
            // Read as signed: CX = FFFFh is -1, which the default range turns into 0 and not 639.
            x_ = static_cast<std::int16_t>(regs.cx);
            y_ = static_cast<std::int16_t>(regs.dx);
            Clamp();
            break;
        case 0x07:
            SetRange(minX_, maxX_, regs.cx, regs.dx);
            Clamp();
            break;
        case 0x08:
            SetRange(minY_, maxY_, regs.cx, regs.dx);
            Clamp();
            break;
        case 0x0B:
            // Motion to the left or up goes out in two's complement, -3 as FFFDh.
            regs.cx = static_cast<std::uint16_t>(motionX_);
            regs.dx = static_cast<std::uint16_t>(motionY_);
            motionX_ = motionY_ = 0;
            break;
        case 0x0C:
            // A zero mask or a null pointer switches events off, as HostMouse needs both before it
            // calls.
            handlerMask_ = regs.cx;
            handler_ = FarPtr{regs.dx, regs.es};
            break;
        case 0x0F:
            mickeysX_ = regs.cx;
            mickeysY_ = regs.dx;
            break;
        default:
            break;  // functions the driver does not have change nothing
    }
}

void MouseDriver::HostMouse(int x, int y, std::uint8_t buttons, HostMotion motion) {
    if (!mousePresent_) return;
    buttons &= (1u << ButtonCount) - 1;
    // Each report is the host's whole state: only a position that differs from
    // the host's last one moves the pointer, so that a button report does not
    // undo a position a client set in between.
    const bool move = motion == HostMotion::Move;
    const bool hostMoved = move || !hostSeen_ || x != hostX_ || y != hostY_;
    // Chooses where the motion is measured from. With the pointer set to 100 by a client and the
    // host last at 300, a report of 310 counts 210 pixels as a Move but only 10 as IfMoved.
    const bool fromPointer = move || !hostSeen_;
    const int fromX = fromPointer ? x_ : hostX_, fromY = fromPointer ? y_ : hostY_;
    hostSeen_ = true;
    // The unclamped position is kept, so later differences are in true host pixels even while the
    // pointer is stopped at a range edge.
    hostX_ = x;
    hostY_ = y;

    std::uint16_t conditions = 0;
    if (hostMoved) {
        // Mickeys from the pixels the host moved, through the ratio (per 8 pixels).
        mickeyEighthsX_ += (x - fromX) * mickeysX_;
        mickeyEighthsY_ += (y - fromY) * mickeysY_;
        // Division truncates toward zero and the remainder keeps its sign, so both directions
        // carry alike. At a ratio of 3, three pixels give 9 eighths: 1 mickey now and 1 eighth
        // kept; three pixels back give -9, which is -1 and -1.
        const auto wholeX = static_cast<std::int16_t>(mickeyEighthsX_ / 8);
        const auto wholeY = static_cast<std::int16_t>(mickeyEighthsY_ / 8);
        mickeyEighthsX_ -= wholeX * 8;
        mickeyEighthsY_ -= wholeY * 8;
        // Wraps at 16 bits, 32767 + 1 becoming -32768, so a client has to work with differences of
        // this running count.
        mickeyCountX_ = static_cast<std::int16_t>(mickeyCountX_ + wholeX);
        mickeyCountY_ = static_cast<std::int16_t>(mickeyCountY_ + wholeY);
        motionX_ = static_cast<std::int16_t>(motionX_ + wholeX);
        motionY_ = static_cast<std::int16_t>(motionY_ + wholeY);

        const int oldX = x_, oldY = y_;
        x_ = x;
        y_ = y;
        Clamp();
        // Compared after clamping: pushing against a range edge still adds mickeys but reports no
        // movement.
        if (x_ != oldX || y_ != oldY) conditions |= Condition::Moved;
    }
    for (int button = 0; button < ButtonCount; ++button) {
        const bool was = (buttons_ >> button) & 1;
        const bool now = (buttons >> button) & 1;
        // Right pressed is 2 * 1 + 1 = bit 3 (08h); middle released is 2 * 2 + 2 = bit 6 (40h).
        if (was != now)
            conditions |= static_cast<std::uint16_t>(1u << (2 * button + (now ? 1 : 2)));
    }
    // Must come before buttons_ is replaced, as a new press is a bit set now and clear in the old
    // state.
    pressedSinceRead_ = static_cast<std::uint8_t>(pressedSinceRead_ | (buttons & ~buttons_));
    buttons_ = buttons;

    if ((conditions & handlerMask_) == 0 || handler_.IsNull() || inHandler_) return;
    Registers regs;
    // The handler gets every condition of this report, including those its mask did not ask for.
    regs.ax = conditions;
    regs.bx = buttons_;
    regs.cx = static_cast<std::uint16_t>(x_);
    regs.dx = static_cast<std::uint16_t>(y_);
    regs.si = static_cast<std::uint16_t>(mickeyCountX_);
    regs.di = static_cast<std::uint16_t>(mickeyCountY_);
    regs.cs = handler_.segment;
    regs.ip = handler_.offset;
    regs.flags &= static_cast<std::uint16_t>(~Registers::InterruptFlag);  // as from the interrupt
    inHandler_ = true;
    try {
        machine_.CallFar(handler_, regs);
    } catch (...) {
        // Without this an exception from the client's code would leave the flag set and silence
        // all later events.
        inHandler_ = false;
        throw;
    }
    inHandler_ = false;
}

}  // namespace velmor
