#pragma once
// State of the menus and the hot-key filter.

#include <array>
#include <cstdint>

namespace velmor {

struct ServiceState;

// Hot-key modes: which keys end an interactive loop and go back to the client.
enum class HotKeyMode : std::uint8_t {
    Off = 0,
    ScanCodes = 1,  // the six scan codes of hotKeyScanCodes
    KeyList = 2,    // a HotKeyList: whole KeyCodes, ended by 0000h
    Ranges = 3,     // HotKeyRanges: characters that are ordinary input (3 and above)
};

// Menu memory and hot-key variables of the ContextBlock.
struct MenuContext {
    std::uint8_t menuMemoryOn = 0;
    std::uint8_t menuMemoryRestore = 0;
    std::uint8_t hotKeyMode = 0;  // a HotKeyMode; any value above 3 acts as Ranges
    // Mode 1: in the order BL, BH, CL, CH, DL, DH of SetHotKeyScanCodes.
    std::array<std::uint8_t, 6> hotKeyScanCodes{};
    // Mode 2 and 3: the list in client memory.
    std::uint16_t hotKeyListOffset = 0;
    std::uint16_t hotKeyListSegment = 0;
};

// One title of the menu bar, in 8-pixel text columns: its first column and
// the column of the space or terminator after it.
struct TitleSpan {
    std::uint8_t first = 0;
    std::uint8_t end = 0;
};
inline constexpr int MaxMenuTitles = 40;

// The menu title table of the last menu bar (saved by command lists too).
struct MenuTitleTable {
    std::uint8_t menuTitleCount = 0;
    std::array<TitleSpan, MaxMenuTitles> menuTitleSpans{};
};

// Working state of the menu run in progress (outside the ContextBlock).
struct MenuRunState {
    std::uint8_t menuTitle = 0;  // current title, from 0
    std::uint8_t menuItem = 0;   // current item, from 1
};

// Reset steps: the menu memory switch and restore flag; the hot-key mode and its hit flag.
void ClearMenuMemorySwitches(ServiceState& state);
void ClearHotKeyMode(ServiceState& state);

}  // namespace velmor
