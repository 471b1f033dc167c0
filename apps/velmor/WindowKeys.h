#pragma once

namespace velmor {

// The window's own keys: Ctrl with a function key, as PC emulator front ends
// have them; plain function keys belong to the client.
inline constexpr const char* WindowKeysHelp =
    "Keys of the window (they never reach the machine):\n"
    "  Alt+Enter   full screen on and off\n"
    "  F12         screenshot to velmor-NNN.png\n"
    "  Ctrl+F1     this list\n"
    "  Ctrl+F2     pause and resume\n"
    "  Ctrl+F3     reset: start the run again from the beginning\n"
    "  Ctrl+F5     sound off and on\n"
    "  Ctrl+F6     quieter          Ctrl+F7   louder\n"
    "  Ctrl+F10    capture the mouse (for programs that read its motion) and release it\n"
    "  Ctrl+F11    slower           Ctrl+F12  faster (1/8 to 8 times real time)\n";

}  // namespace velmor
