#pragma once
// The script's input lines as events of the machine's host input queue:
// keys by name with Shift, Ctrl and Alt, typed text, Alt taps, the mouse and
// pauses.

#include <cstdint>
#include <string>
#include <string_view>

#include "ScriptTypes.h"

namespace velmor {
class Machine;
}

namespace velmor::script {

// "Enter", "Alt+F", "ctrl+shift+Left": the key name and the modifiers held
// around it (Shift 1, Ctrl 2, Alt 4). With allowModifiers false the whole
// text is the key name (a key written in quotes, such as "+").
bool ParseKeyChord(const std::string& text, bool allowModifiers, std::string& key,
                   std::uint8_t& held, std::string& error);
// Whether every character of text can be typed on the keyboard.
bool CanType(std::string_view text, std::string& error);

// Queues one input command's events.
void QueueKey(Machine& machine, const KeyInput& key);
void QueueText(Machine& machine, const TypeInput& text);
void QueueAltTap(Machine& machine);
// `buttons` is the state the queued mouse events leave, kept by the caller.
void QueueMouse(Machine& machine, const MouseInput& mouse, std::uint8_t& buttons);
void QueuePause(Machine& machine, const PauseInput& pause);

}  // namespace velmor::script
