#pragma once
// Keyboard codes of the PC.
//
// Scan codes (set 1, what the keyboard controller presents at port 60h): a key
// sends its make code when pressed and the make code with bit 7 set (its break
// code) when released. The keys the enhanced keyboard added beside the old
// ones (the grey cursor block, the keypad's Enter and slash, the right Ctrl
// and Alt) send the prefix byte E0h before their make and their break code,
// so the grey Left arrow sends E0h 4Bh ... E0h CBh where the keypad's 4 sends
// 4Bh ... CBh.
//
// A KeyCode is what the BIOS keyboard services return (INT 16h): the scan
// code in the high byte and the character in the low byte, for example
// 1C0Dh for Enter, 1E61h for "a", 1E00h for Alt-A, 4B00h for Left.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace velmor {

using KeyCode = std::uint16_t;

namespace Scan {
inline constexpr std::uint8_t BreakBit = 0x80;     // ORed into a make code when the key is released
inline constexpr std::uint8_t Extended = 0xE0;     // prefix of the enhanced keyboard's added keys
inline constexpr std::uint8_t PausePrefix = 0xE1;  // prefix of the Pause key's sequence

inline constexpr std::uint8_t Esc = 0x01;
inline constexpr std::uint8_t Digit1 = 0x02;  // Digit1 .. Digit9 are 02h .. 0Ah
inline constexpr std::uint8_t Digit0 = 0x0B;
inline constexpr std::uint8_t Minus = 0x0C;
inline constexpr std::uint8_t Equals = 0x0D;
inline constexpr std::uint8_t Backspace = 0x0E;
inline constexpr std::uint8_t Tab = 0x0F;
inline constexpr std::uint8_t Q = 0x10, W = 0x11, E = 0x12, R = 0x13, T = 0x14;
inline constexpr std::uint8_t Y = 0x15, U = 0x16, I = 0x17, O = 0x18, P = 0x19;
inline constexpr std::uint8_t LeftBracket = 0x1A;
inline constexpr std::uint8_t RightBracket = 0x1B;
inline constexpr std::uint8_t Enter = 0x1C;  // with E0h: the keypad's Enter
inline constexpr std::uint8_t Ctrl = 0x1D;   // with E0h: the right Ctrl
inline constexpr std::uint8_t A = 0x1E, S = 0x1F, D = 0x20, F = 0x21, G = 0x22;
inline constexpr std::uint8_t H = 0x23, J = 0x24, K = 0x25, L = 0x26;
inline constexpr std::uint8_t Semicolon = 0x27;
inline constexpr std::uint8_t Apostrophe = 0x28;
inline constexpr std::uint8_t Backquote = 0x29;
inline constexpr std::uint8_t LeftShift = 0x2A;
inline constexpr std::uint8_t Backslash = 0x2B;
inline constexpr std::uint8_t Z = 0x2C, X = 0x2D, C = 0x2E, V = 0x2F, B = 0x30;
inline constexpr std::uint8_t N = 0x31, M = 0x32;
inline constexpr std::uint8_t Comma = 0x33;
inline constexpr std::uint8_t Period = 0x34;
inline constexpr std::uint8_t Slash = 0x35;  // with E0h: the keypad's slash
inline constexpr std::uint8_t RightShift = 0x36;
inline constexpr std::uint8_t KeypadStar = 0x37;  // with E0h: Print Screen
inline constexpr std::uint8_t Alt = 0x38;         // with E0h: the right Alt
inline constexpr std::uint8_t Space = 0x39;
inline constexpr std::uint8_t CapsLock = 0x3A;
inline constexpr std::uint8_t F1 = 0x3B;  // F1 .. F10 are 3Bh .. 44h
inline constexpr std::uint8_t F10 = 0x44;
inline constexpr std::uint8_t NumLock = 0x45;
inline constexpr std::uint8_t ScrollLock = 0x46;  // with Ctrl (and E0h from Pause): Break
// The keypad; with E0h the same codes are the grey cursor block.
inline constexpr std::uint8_t Home = 0x47;  // keypad 7
inline constexpr std::uint8_t Up = 0x48;    // keypad 8
inline constexpr std::uint8_t PgUp = 0x49;  // keypad 9
inline constexpr std::uint8_t KeypadMinus = 0x4A;
inline constexpr std::uint8_t Left = 0x4B;  // keypad 4
inline constexpr std::uint8_t Keypad5 = 0x4C;
inline constexpr std::uint8_t Right = 0x4D;  // keypad 6
inline constexpr std::uint8_t KeypadPlus = 0x4E;
inline constexpr std::uint8_t End = 0x4F;   // keypad 1
inline constexpr std::uint8_t Down = 0x50;  // keypad 2
inline constexpr std::uint8_t PgDn = 0x51;  // keypad 3
inline constexpr std::uint8_t Ins = 0x52;   // keypad 0
inline constexpr std::uint8_t Del = 0x53;   // keypad period
inline constexpr std::uint8_t F11 = 0x57;
inline constexpr std::uint8_t F12 = 0x58;
}  // namespace Scan

// KeyCodes the service and its clients name.
namespace Keys {
inline constexpr KeyCode Esc = 0x011B;
inline constexpr KeyCode Backspace = 0x0E08;
inline constexpr KeyCode Tab = 0x0F09;
inline constexpr KeyCode ShiftTab = 0x0F00;
inline constexpr KeyCode Enter = 0x1C0D;
inline constexpr KeyCode CtrlEnter = 0x1C0A;
inline constexpr KeyCode Space = 0x3920;
inline constexpr KeyCode AltTap = 0x3800;  // the Alt key pressed and released alone
inline constexpr KeyCode F1 = 0x3B00;      // F1 .. F10 are 3B00h .. 4400h
inline constexpr KeyCode F10 = 0x4400;
inline constexpr KeyCode ShiftF1 = 0x5400;  // Shift-F1 .. Shift-F10: 5400h .. 5D00h
inline constexpr KeyCode CtrlF1 = 0x5E00;   // Ctrl-F1 .. Ctrl-F10: 5E00h .. 6700h
inline constexpr KeyCode AltF1 = 0x6800;    // Alt-F1 .. Alt-F10: 6800h .. 7100h
inline constexpr KeyCode Home = 0x4700;
inline constexpr KeyCode Up = 0x4800;
inline constexpr KeyCode PgUp = 0x4900;
inline constexpr KeyCode Left = 0x4B00;
inline constexpr KeyCode Right = 0x4D00;
inline constexpr KeyCode End = 0x4F00;
inline constexpr KeyCode Down = 0x5000;
inline constexpr KeyCode PgDn = 0x5100;
inline constexpr KeyCode Ins = 0x5200;
inline constexpr KeyCode Del = 0x5300;
inline constexpr KeyCode CtrlLeft = 0x7300;
inline constexpr KeyCode CtrlRight = 0x7400;
inline constexpr KeyCode CtrlEnd = 0x7500;
inline constexpr KeyCode CtrlPgDn = 0x7600;
inline constexpr KeyCode CtrlHome = 0x7700;
inline constexpr KeyCode CtrlPgUp = 0x8400;
inline constexpr KeyCode CtrlBreak = 0x0000;
}  // namespace Keys

// A key of the keyboard: its make code and whether it sends the E0h prefix.
struct PhysicalKey {
    std::uint8_t scan = 0;
    bool extended = false;
    friend constexpr bool operator==(const PhysicalKey&, const PhysicalKey&) = default;
};

struct KeyName {
    std::string_view name;
    PhysicalKey key;
};

// Every named key, for the host's scripts and documentation: "Esc", "F1" ..
// "F12", "A" .. "Z", "0" .. "9", "Enter", "Tab", "Backspace", "Space",
// "Left", "Right", "Up", "Down", "Home", "End", "PgUp", "PgDn", "Ins", "Del"
// (the grey keys), "Keypad0" .. "Keypad9", "Keypad.", "Keypad+", "Keypad-",
// "Keypad*", "Keypad/", "KeypadEnter", "Shift" (the left one), "RightShift",
// "Ctrl", "RightCtrl", "Alt", "RightAlt", "CapsLock", "NumLock",
// "ScrollLock", "PrintScreen", and the punctuation keys by their unshifted
// character ("-", "=", "[", "]", ";", "'", "`", "\", ",", ".", "/").
std::span<const KeyName> KeyNames();

// The key of a name, ignoring case; a few aliases are understood as well
// ("Escape", "Return", "PageUp", "PageDown", "Insert", "Delete", "LeftShift",
// "LeftCtrl", "LeftAlt").
std::optional<PhysicalKey> FindKey(std::string_view name);

// The scan codes that type one ASCII character on a US keyboard with Caps
// Lock off: make and break of its key, bracketed by the left Shift's make and
// break when the character needs it, or by the left Ctrl's for the control
// characters 01h-1Ah other than Backspace, Tab, line feed and carriage
// return. Backspace (08h), Tab (09h), Esc (1Bh) and both line feed (0Ah) and
// carriage return (0Dh) are their own keys (line feed types Enter). Empty
// for a character no key types (00h, 1Ch-1Fh, 7Fh and above).
std::vector<std::uint8_t> ScanCodesForCharacter(char c);

}  // namespace velmor
