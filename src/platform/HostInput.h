#pragma once
// The queue of input events from the host: a script, a test, or the viewer's
// window. Events are taken in order:
//
// - Key: one scan-code byte (set 1), with the E0h prefix byte in front of it
//   when the key is one of the enhanced keyboard's added keys. Delivered like
//   the hardware does it: the byte is presented at port 60h and the keyboard
//   interrupt (INT 09h) is raised, once for the prefix and once for the code,
//   so whatever hooked vector 09h (the service's Alt watcher) sees it before
//   or after the BIOS handler, as on a real PC. A make code of a key that
//   types something is held back while the BIOS key buffer is full, so
//   type-ahead never loses a key and arrives the same way on every run.
// - Mouse: a movement to an absolute pixel position or a change of the
//   buttons, handed to the mouse sink (the mouse driver registers it) as the
//   whole new state, a MouseEvent.
// - Pause: a number of milliseconds. It becomes the front of the queue when
//   everything before it is delivered; the events after it are delivered once
//   the clock has passed that many milliseconds from that moment. Even a
//   pause of 0 holds the rest back until a later poll: a pause is the way to
//   make the machine see two events apart (an Alt tap before the key after
//   it, for instance).
// - Marker: a host callback (a script's deferred screenshot or check). It
//   holds the rest of the queue back and runs at the first poll that finds
//   nothing, with the BIOS key buffer empty: the client has consumed all the
//   input queued before it and waits for more. The events after it follow.
//
// Pump() delivers what is due; the machine calls it at every poll point (the
// BIOS keyboard and time services, the mouse driver, waits).
//
// Starvation (deterministic mode only): a client that keeps polling for input
// that never comes would loop for ever. Every poll that finds nothing calls
// PolledNothing(); once the polls have found nothing for longer than the
// starvation bound while the host has nothing more to deliver, the run ends
// with InputStarved, naming the function that waits. Real-time runs never
// starve: the person at the window may still type.

#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <string_view>

#include "platform/KeyCodes.h"

namespace velmor {

class Machine;

// The mouse as the host sees it after an event: the position in pixels and
// the buttons held (bit 0 left, bit 1 right, bit 2 middle). `moved` marks an
// event that is a movement to the position, whatever the position was before.
struct MouseEvent {
    int x = 0;
    int y = 0;
    std::uint8_t buttons = 0;
    bool moved = false;
    friend bool operator==(const MouseEvent&, const MouseEvent&) = default;
};

enum class KeyModifiers : std::uint8_t { None = 0, Shift = 1, Ctrl = 2, Alt = 4 };
constexpr KeyModifiers operator|(KeyModifiers a, KeyModifiers b) {
    return static_cast<KeyModifiers>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr bool HasModifier(KeyModifiers set, KeyModifiers one) {
    return (static_cast<std::uint8_t>(set) & static_cast<std::uint8_t>(one)) != 0;
}

class HostInput {
public:
    static constexpr std::uint64_t NeverUs = std::numeric_limits<std::uint64_t>::max();

    explicit HostInput(std::uint64_t starveBoundUs) : starveBoundUs_(starveBoundUs) {}

    // Raw events.
    void PushScanCode(std::uint8_t code, bool extended = false);
    void PushMouseMove(int x, int y);
    void PushMouseButtons(std::uint8_t buttons);
    void PushPauseMs(std::uint64_t ms);

    // Keys: make and break of one key, with Shift, Ctrl and Alt (the left
    // ones) pressed before it and released after it, in that order.
    void PushMake(PhysicalKey key) { PushScanCode(key.scan, key.extended); }
    void PushBreak(PhysicalKey key);
    void PushKey(PhysicalKey key, KeyModifiers held = KeyModifiers::None);
    // A key by name (see KeyNames); false, and nothing queued, for an unknown name.
    bool PushKey(std::string_view name, KeyModifiers held = KeyModifiers::None);
    // Typed text, character by character (ScanCodesForCharacter); false, and
    // nothing queued, when a character cannot be typed.
    bool PushText(std::string_view text);
    // Alt pressed and released alone, followed by a pause of 0 so the tap is
    // seen before whatever follows.
    void PushAltTap();
    // A click: move there, press the buttons, hold them for ClickHoldMs,
    // release them, then a pause of 0. A client that polls the buttons sees
    // them down and up again, and the click apart from what follows.
    static constexpr std::uint64_t ClickHoldMs = 20;
    void PushClick(int x, int y, std::uint8_t buttons = 1);
    // A marker (see above).
    void PushMarker(std::function<void()> marker);
    // Runs the markers still queued, in order, dropping the input between
    // them: the client that would have consumed it has ended.
    void RunRemainingMarkers();

    bool Empty() const { return queue_.empty(); }
    std::size_t Pending() const { return queue_.size(); }
    void Clear() {
        queue_.clear();
        frontPauseStarted_ = false;
    }

    // The mouse driver's side: it receives every mouse event as it is due.
    void SetMouseSink(std::function<void(const MouseEvent&)> sink) { mouseSink_ = std::move(sink); }
    // The mouse as the last delivered event left it.
    const MouseEvent& Mouse() const { return mouse_; }

    // Delivers the events that are due, in order.
    void Pump(Machine& machine);
    // When the pause at the front of the queue ends; NeverUs when the front
    // is no pause (or the queue is empty).
    std::uint64_t NextDueUs() const;
    // The moment a deterministic wait should sleep to: the end of the pause
    // at the front, or, with nothing more to come, the moment the run starves.
    std::uint64_t WakeUs(Machine& machine) const;

    // Called by every poll that found nothing (after pumping); throws
    // InputStarved as described above.
    void PolledNothing(Machine& machine);
    // Called by a poll that found input waiting: the polls are not starving.
    void FoundInput() { starving_ = false; }

private:
    enum class Kind : std::uint8_t { Key, MouseMove, MouseButtons, Pause, Marker };
    struct Event {
        Kind kind = Kind::Key;
        std::uint8_t code = 0;      // Key: the scan code; MouseButtons: the buttons
        bool extended = false;      // Key: sent with the E0h prefix
        int x = 0, y = 0;           // MouseMove
        std::uint64_t pauseUs = 0;  // Pause
        std::shared_ptr<std::function<void()>> marker = nullptr;  // Marker
    };

    void Push(const Event& event);
    // Whether the front event is a make that must wait for room in the BIOS buffer.
    bool FrontBlocked(Machine& machine) const;
    // Something is queued that will be delivered without the client's help.
    bool MoreToCome(Machine& machine) const;
    void DeliverKey(Machine& machine, const Event& event);
    void DeliverMouse(const Event& event);
    // Runs the marker at the front when the client waits with nothing left to read.
    bool RunFrontMarker(Machine& machine);

    std::uint64_t starveBoundUs_;
    std::deque<Event> queue_;
    bool frontPauseStarted_ = false;
    std::uint64_t frontPauseEndUs_ = 0;
    bool starving_ = false;
    std::uint64_t starvingSinceUs_ = 0;
    bool pumping_ = false;
    MouseEvent mouse_;
    std::function<void(const MouseEvent&)> mouseSink_;
};

}  // namespace velmor
