#pragma once
// State of the menus and the hot-key filter.

#include <array>
#include <cstddef>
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
struct MenuSettings {
    std::uint8_t menuMemoryOn = 0;       // 1: the position goes to the menu memory at the end
    std::uint8_t menuMemoryRestore = 0;  // not 0: the next menu starts at the saved position
    // The client's array of MenuMemoryRecord entries, 16 bytes apart, and the one used.
    std::uint16_t menuMemorySegment = 0;
    std::uint16_t menuMemoryOffset = 0;
    std::uint16_t menuMemoryIndex = 0;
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

// A pull-down holds 1 to 254 items; the skip list has an entry of two bytes
// (item number, low byte of its string's length) for each item that cannot
// be chosen, ascending, ended by FFh.
inline constexpr int MaxMenuItems = 254;
inline constexpr std::size_t MenuSkipListBytes = 2 * MaxMenuItems + 1;
inline constexpr std::uint8_t MenuSkipListEnd = 0xFF;

// Working state of the menu bar and the menu run (outside the ContextBlock).
struct MenuRunState {
    std::uint16_t menuBarSegment = 0, menuBarOffset = 0;  // the MenuBar last drawn
    std::uint16_t menuSegment = 0, menuOffset = 0;        // the PullDownList of the run
    std::uint8_t menuTitle = 0;        // current title, from 0 (FFh after a cancel)
    std::uint8_t menuItem = 0;         // current item, from 1 (0 after a cancel)
    std::uint8_t menuPullColumn = 0;   // left column of the open pull-down
    std::uint16_t menuTitleWidth = 0;  // columns of the current title
    std::uint16_t menuPullWidth = 0;   // W: the box's columns, borders included
    std::uint8_t menuSelectable = 0;   // items of the open pull-down that can be chosen
    std::array<std::uint8_t, MenuSkipListBytes> menuSkipList{};
    std::uint8_t menuResultTitle = 0;  // the last result: title from 1, 0 after a cancel
    std::uint8_t menuResultItem = 0;
    std::uint8_t menuWrapTitles = 0;  // 1: Left and Right wrap around the bar
    std::uint8_t menuWrapItems = 0;   // 1: Up and Down wrap around the pull-down
    // Bookkeeping of the open pull-down: its offset in the list's segment, its
    // item count, the skip-list position after the current item and the
    // offset of the current item's string (what the menu memory keeps).
    std::uint16_t menuPullOffset = 0;
    std::uint8_t menuItemCount = 0;
    std::uint16_t menuSkipPosition = 0;
    std::uint16_t menuItemOffset = 0;
};

// Reset steps: the menu memory switch and restore flag; the hot-key mode and its hit flag.
void ClearMenuMemorySwitches(ServiceState& state);
void ClearHotKeyMode(ServiceState& state);

}  // namespace velmor
