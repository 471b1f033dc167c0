#pragma once
// State of the menus and the hot-key filter.

#include <cstdint>

namespace velmor {

struct ServiceState;

// Menu memory and hot-key variables of the ContextBlock.
struct MenuContext {
    std::uint8_t menuMemoryOn = 0;
    std::uint8_t menuMemoryRestore = 0;
    std::uint8_t hotKeyMode = 0;
};

// The menu title table of the last menu bar (saved by command lists too).
struct MenuTitleTable {
    std::uint8_t menuTitleCount = 0;
};

// Working state of the menu run in progress (outside the ContextBlock).
struct MenuRunState {
    std::uint8_t menuTitle = 0;
};

// Reset steps: the menu memory switch and restore flag; the hot-key mode and its hit flag.
void ClearMenuMemorySwitches(ServiceState& state);
void ClearHotKeyMode(ServiceState& state);

}  // namespace velmor
