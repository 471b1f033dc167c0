/*
 * Holds host input in a queue and plays it into the machine in order. The Push functions append,
 * and Pump works from the front, stopping at a running pause, a marker, or a key the BIOS buffer
 * has no room for. A poll that comes up empty calls PolledNothing, which may run a marker and pump
 * on, or, unless the clock is real-time, measure how long the client has waited in vain. WakeUs
 * reads the same state to tell a waiter how far to sleep.
 */
#include "platform/HostInput.h"

#include <algorithm>
#include <vector>

#include "platform/Bios.h"
#include "platform/Clock.h"
#include "platform/Machine.h"

namespace velmor {
namespace {

// Keys whose make only changes the shift state: they never need room in the
// BIOS key buffer.
bool IsShiftOrLock(std::uint8_t make) {
    switch (make) {
        case Scan::LeftShift:
        case Scan::RightShift:
        case Scan::Ctrl:
        case Scan::Alt:
        case Scan::CapsLock:
        case Scan::NumLock:
        case Scan::ScrollLock:
            return true;
        default:
            return false;
    }
}

}  // namespace

void HostInput::Push(const Event& event) {
    queue_.push_back(event);
    starving_ = false;
}

void HostInput::PushScanCode(std::uint8_t code, bool extended) {
    Push(Event{.kind = Kind::Key, .code = code, .extended = extended});
}

void HostInput::PushMouseMove(int x, int y) {
    Push(Event{.kind = Kind::MouseMove, .x = x, .y = y});
}

void HostInput::PushMouseButtons(std::uint8_t buttons) {
    Push(Event{.kind = Kind::MouseButtons, .code = buttons});
}

void HostInput::PushPauseMs(std::uint64_t ms) {
    Push(Event{.kind = Kind::Pause, .pauseUs = ms * 1000});
}

void HostInput::PushBreak(PhysicalKey key) {
    PushScanCode(static_cast<std::uint8_t>(key.scan | Scan::BreakBit), key.extended);
}

// Modifiers nest around the key: Ctrl with A queues 1Dh, 1Eh, 9Eh, 9Dh, so the modifier is still
// down when the key's break arrives.
void HostInput::PushKey(PhysicalKey key, KeyModifiers held) {
    const PhysicalKey shift{Scan::LeftShift, false}, ctrl{Scan::Ctrl, false}, alt{Scan::Alt, false};
    if (HasModifier(held, KeyModifiers::Shift)) PushMake(shift);
    if (HasModifier(held, KeyModifiers::Ctrl)) PushMake(ctrl);
    if (HasModifier(held, KeyModifiers::Alt)) PushMake(alt);
    PushMake(key);
    PushBreak(key);
    if (HasModifier(held, KeyModifiers::Alt)) PushBreak(alt);
    if (HasModifier(held, KeyModifiers::Ctrl)) PushBreak(ctrl);
    if (HasModifier(held, KeyModifiers::Shift)) PushBreak(shift);
}

bool HostInput::PushKey(std::string_view name, KeyModifiers held) {
    std::optional<PhysicalKey> key = FindKey(name);
    if (!key) return false;
    PushKey(*key, held);
    return true;
}

bool HostInput::PushText(std::string_view text) {
    // The codes are gathered before the first is queued, so a character that cannot be typed
    // leaves the queue as it was.
    std::vector<std::uint8_t> codes;
    for (char c : text) {
        std::vector<std::uint8_t> one = ScanCodesForCharacter(c);
        if (one.empty()) return false;
        codes.insert(codes.end(), one.begin(), one.end());
    }
    for (std::uint8_t code : codes) PushScanCode(code);
    return true;
}

void HostInput::PushAltTap() {
    PushKey(PhysicalKey{Scan::Alt, false});
    PushPauseMs(0);
}

// The shared pointer lets Pump and the marker runners copy an Event without copying the callback
// itself.
void HostInput::PushMarker(std::function<void()> marker) {
    Push(Event{.kind = Kind::Marker,
               .marker = std::make_shared<std::function<void()>>(std::move(marker))});
}

void HostInput::RunRemainingMarkers() {
    while (!queue_.empty()) {
        Event front = queue_.front();
        queue_.pop_front();
        if (front.kind == Kind::Marker) (*front.marker)();
    }
    // A pause dropped above may already have started; left set, the flag would give the next pause
    // the old end time.
    frontPauseStarted_ = false;
}

bool HostInput::RunFrontMarker(Machine& machine) {
    if (queue_.empty() || queue_.front().kind != Kind::Marker) return false;
    if (machine.bios().KeysWaiting() != 0) return false;
    Event front = queue_.front();
    queue_.pop_front();
    starving_ = false;
    (*front.marker)();
    Pump(machine);
    return true;
}

void HostInput::PushClick(int x, int y, std::uint8_t buttons) {
    PushMouseMove(x, y);
    PushMouseButtons(buttons);
    PushPauseMs(ClickHoldMs);
    PushMouseButtons(0);
    PushPauseMs(0);
}

// With the buffer full, the make 1Eh of A waits, while its break 9Eh and the left Shift's make 2Ah
// still pass. Pauses, markers and mouse events are not blocked here.
bool HostInput::FrontBlocked(Machine& machine) const {
    if (queue_.empty()) return false;
    const Event& front = queue_.front();
    if (front.kind != Kind::Key || (front.code & Scan::BreakBit) != 0) return false;
    if (front.code == Scan::Extended || front.code == Scan::PausePrefix) return false;
    if (!front.extended && IsShiftOrLock(front.code)) return false;
    return machine.bios().KeyBufferFull();
}

bool HostInput::MoreToCome(Machine& machine) const {
    return !queue_.empty() && !FrontBlocked(machine);
}

void HostInput::Pump(Machine& machine) {
    // A keyboard handler that polls the keyboard itself must not re-enter
    // delivery: on a PC the interrupt stays masked until the handler is done.
    if (pumping_) return;
    pumping_ = true;
    // Clears the flag on every way out, also when an interrupt handler throws.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{pumping_};

    while (!queue_.empty()) {
        Event front = queue_.front();
        if (front.kind == Kind::Pause) {
            std::uint64_t now = machine.clock().NowUs();
            if (!frontPauseStarted_) {
                // The end is fixed when the pause is first seen at the front: 20 ms seen at 1000
                // us ends at 21000 us, however often Pump is called meanwhile.
                frontPauseStarted_ = true;
                // Ends strictly later than now, so even a pause of 0 ends this pump.
                frontPauseEndUs_ = now + std::max<std::uint64_t>(front.pauseUs, 1);
            }
            if (now < frontPauseEndUs_) return;
            frontPauseStarted_ = false;
            queue_.pop_front();
            continue;
        }
        if (front.kind == Kind::Marker || FrontBlocked(machine)) return;
        queue_.pop_front();  // first, so whatever the delivery runs sees the next event
        starving_ = false;
        if (front.kind == Kind::Key) {
            DeliverKey(machine, front);
        } else {
            DeliverMouse(front);
        }
    }
}

void HostInput::DeliverKey(Machine& machine, const Event& event) {
    Registers regs;
    if (event.extended) {
        machine.SetKeyboardData(Scan::Extended);
        machine.Interrupt(0x09, regs);
        // The handler may have changed the registers during the prefix, so the code itself starts
        // with fresh ones.
        regs = Registers{};
    }
    machine.SetKeyboardData(event.code);
    machine.Interrupt(0x09, regs);
}

void HostInput::DeliverMouse(const Event& event) {
    // mouse_ keeps position and buttons between events, but moved is set only in the copy, so a
    // button change after a movement does not report one.
    MouseEvent delivered = mouse_;
    if (event.kind == Kind::MouseMove) {
        delivered.x = mouse_.x = event.x;
        delivered.y = mouse_.y = event.y;
        delivered.moved = true;
    } else {
        delivered.buttons = mouse_.buttons = event.code;
    }
    if (mouseSink_) mouseSink_(delivered);
}

std::uint64_t HostInput::NextDueUs() const {
    if (queue_.empty() || queue_.front().kind != Kind::Pause || !frontPauseStarted_) return NeverUs;
    return frontPauseEndUs_;
}

// The result is at least now + 1. A pause that Pump has not started yet falls under MoreToCome.
// With starvation counted from 1000 us and a bound of 5000 us the result is 6001 us, the first
// moment PolledNothing's strict comparison holds.
std::uint64_t HostInput::WakeUs(Machine& machine) const {
    std::uint64_t now = machine.clock().NowUs();
    std::uint64_t due = NextDueUs();
    if (due != NeverUs) return std::max(due, now + 1);
    if (MoreToCome(machine)) return now + 1;
    std::uint64_t since = starving_ ? starvingSinceUs_ : now;
    return std::max(since + starveBoundUs_ + 1, now + 1);
}

// A marker is tried first, in real-time runs too. Otherwise the first empty poll only notes the
// time, and a later one throws once the bound is exceeded with no reset between.
void HostInput::PolledNothing(Machine& machine) {
    if (RunFrontMarker(machine)) return;
    if (machine.clock().RealTime()) return;
    if (MoreToCome(machine)) {
        starving_ = false;
        return;
    }
    std::uint64_t now = machine.clock().NowUs();
    if (!starving_) {
        starving_ = true;
        starvingSinceUs_ = now;
        return;
    }
    if (now - starvingSinceUs_ > starveBoundUs_) {
        starving_ = false;
        throw InputStarved(machine.RunningFunction());
    }
}

}  // namespace velmor
