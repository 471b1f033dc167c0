/*
 * Checks the keys and text of script lines and turns input commands into events on the machine's
 * host input queue. ParseKeyChord and CanType do the checking at parse time; the Queue functions
 * run later and rely on it. Modifier bits found by the first stage travel in KeyInput::held to
 * QueueKey. The mouse button state stays with the caller, who passes the same variable to
 * successive QueueMouse calls.
 */
#include "KeyInput.h"

#include <cctype>
#include <stdexcept>

#include "platform/HostInput.h"
#include "platform/Machine.h"
#include "platform/Names.h"

namespace velmor::script {

namespace {

// The bits pass through unchanged, so the 1, 2 and 4 set in ParseKeyChord must agree with the
// KeyModifiers values.
KeyModifiers Modifiers(std::uint8_t held) {
    return static_cast<KeyModifiers>(held);
}

PhysicalKey KeyOf(const std::string& name) {
    std::optional<PhysicalKey> key = FindKey(name);
    if (!key) throw std::logic_error("the parser let an unknown key through: " + name);
    return *key;
}

}  // namespace

bool ParseKeyChord(const std::string& text, bool allowModifiers, std::string& key,
                   std::uint8_t& held, std::string& error) {
    held = 0;
    std::string_view rest = text;
    while (allowModifiers) {
        std::size_t plus = rest.find('+');
        // A plus at either end is part of the key name, so "+" and "Keypad+" stay whole.
        // "ctrl+shift+Left" loses two prefixes, leaving held = 3 and the key "Left".
        if (plus == std::string_view::npos || plus == 0 || plus + 1 == rest.size()) break;
        std::string_view part = rest.substr(0, plus);
        if (SameNameIgnoringCase(part, "shift"))
            held |= 1;
        else if (SameNameIgnoringCase(part, "ctrl"))
            held |= 2;
        else if (SameNameIgnoringCase(part, "alt"))
            held |= 4;
        else
            break;  // "Keypad+" and the like: the rest is a name
        rest.remove_prefix(plus + 1);
    }
    key = std::string(rest);
    if (!FindKey(key)) {
        error = "unknown key '" + key + "' (see the key names in docs/script.md)";
        return false;
    }
    return true;
}

bool CanType(std::string_view text, std::string& error) {
    for (char c : text) {
        if (ScanCodesForCharacter(c).empty()) {
            // The message gives the byte's value, since the character itself may not be printable.
            error = "cannot type the character " + std::to_string(static_cast<unsigned char>(c)) +
                    " on the keyboard; use key lines for such keys";
            return false;
        }
    }
    return true;
}

void QueueKey(Machine& machine, const KeyInput& key) {
    HostInput& input = machine.input();
    PhysicalKey physical = KeyOf(key.key);
    switch (key.action) {
        case KeyInput::Action::Tap:
            input.PushKey(physical, Modifiers(key.held));
            break;
        case KeyInput::Action::Down:
            input.PushMake(physical);
            break;
        case KeyInput::Action::Up:
            input.PushBreak(physical);
            break;
    }
}

void QueueText(Machine& machine, const TypeInput& text) {
    machine.input().PushText(text.text);
}

void QueueAltTap(Machine& machine) {
    machine.input().PushAltTap();
}

void QueueMouse(Machine& machine, const MouseInput& mouse, std::uint8_t& buttons) {
    HostInput& input = machine.input();
    switch (mouse.action) {
        case MouseInput::Action::Move:
            input.PushMouseMove(mouse.x, mouse.y);
            break;
        case MouseInput::Action::Click:
            // Held for a moment, so that a client polling the buttons sees the press.
            input.PushClick(mouse.x, mouse.y, static_cast<std::uint8_t>(buttons | mouse.buttons));
            // A click leaves the tracked state alone. With left (1) held, a right click (2) pushes
            // 3, and this line then puts the state back to 1.
            if (buttons != 0) input.PushMouseButtons(buttons);
            break;
        case MouseInput::Action::Down:
            buttons = static_cast<std::uint8_t>(buttons | mouse.buttons);
            input.PushMouseButtons(buttons);
            break;
        case MouseInput::Action::Up:
            // Clears just the named bits: from 3, releasing 2 leaves 1, so other held buttons stay
            // down.
            buttons = static_cast<std::uint8_t>(buttons & ~mouse.buttons);
            input.PushMouseButtons(buttons);
            break;
    }
}

void QueuePause(Machine& machine, const PauseInput& pause) {
    machine.input().PushPauseMs(static_cast<std::uint64_t>(pause.ms));
}
}  // namespace velmor::script
