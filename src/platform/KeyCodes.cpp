/*
 * Translates key names and typed characters into scan codes by searching constant tables. FindKey
 * gives a key with its prefix flag, looking through the main names before the aliases.
 * ScanCodesForCharacter gives a finished byte sequence instead, built by Stroke for a bare key or
 * by Held for a key under Shift or Ctrl. The lookups keep no state, and both report failure
 * through an empty result, which callers must check.
 */
#include "platform/KeyCodes.h"

#include <array>

namespace velmor {
namespace {

// For keys that send their code without a prefix, the keypad's digits among them.
constexpr PhysicalKey Main(std::uint8_t scan) {
    return PhysicalKey{scan, false};
}
// Shares scan codes with Main and differs only in the flag: "Left" and "Keypad4" are both 4Bh, so
// the flag must travel with the code or the two keys become one.
constexpr PhysicalKey Grey(std::uint8_t scan) {
    return PhysicalKey{scan, true};
}

// clang-format off
constexpr auto Names = std::to_array<KeyName>({
    {"Esc", Main(Scan::Esc)}, {"1", Main(0x02)}, {"2", Main(0x03)}, {"3", Main(0x04)},
    {"4", Main(0x05)}, {"5", Main(0x06)}, {"6", Main(0x07)}, {"7", Main(0x08)}, {"8", Main(0x09)},
    {"9", Main(0x0A)}, {"0", Main(Scan::Digit0)}, {"-", Main(Scan::Minus)},
    {"=", Main(Scan::Equals)}, {"Backspace", Main(Scan::Backspace)}, {"Tab", Main(Scan::Tab)},
    {"Q", Main(Scan::Q)}, {"W", Main(Scan::W)}, {"E", Main(Scan::E)}, {"R", Main(Scan::R)},
    {"T", Main(Scan::T)}, {"Y", Main(Scan::Y)}, {"U", Main(Scan::U)}, {"I", Main(Scan::I)},
    {"O", Main(Scan::O)}, {"P", Main(Scan::P)}, {"[", Main(Scan::LeftBracket)},
    {"]", Main(Scan::RightBracket)}, {"Enter", Main(Scan::Enter)}, {"Ctrl", Main(Scan::Ctrl)},
    {"A", Main(Scan::A)}, {"S", Main(Scan::S)}, {"D", Main(Scan::D)}, {"F", Main(Scan::F)},
    {"G", Main(Scan::G)}, {"H", Main(Scan::H)}, {"J", Main(Scan::J)}, {"K", Main(Scan::K)},
    {"L", Main(Scan::L)}, {";", Main(Scan::Semicolon)}, {"'", Main(Scan::Apostrophe)},
    {"`", Main(Scan::Backquote)}, {"Shift", Main(Scan::LeftShift)}, {"\\", Main(Scan::Backslash)},
    {"Z", Main(Scan::Z)}, {"X", Main(Scan::X)}, {"C", Main(Scan::C)}, {"V", Main(Scan::V)},
    {"B", Main(Scan::B)}, {"N", Main(Scan::N)}, {"M", Main(Scan::M)}, {",", Main(Scan::Comma)},
    {".", Main(Scan::Period)}, {"/", Main(Scan::Slash)}, {"RightShift", Main(Scan::RightShift)},
    {"Keypad*", Main(Scan::KeypadStar)}, {"Alt", Main(Scan::Alt)}, {"Space", Main(Scan::Space)},
    {"CapsLock", Main(Scan::CapsLock)}, {"F1", Main(0x3B)}, {"F2", Main(0x3C)}, {"F3", Main(0x3D)},
    {"F4", Main(0x3E)}, {"F5", Main(0x3F)}, {"F6", Main(0x40)}, {"F7", Main(0x41)},
    {"F8", Main(0x42)}, {"F9", Main(0x43)}, {"F10", Main(Scan::F10)}, {"F11", Main(Scan::F11)},
    {"F12", Main(Scan::F12)}, {"NumLock", Main(Scan::NumLock)},
    {"ScrollLock", Main(Scan::ScrollLock)}, {"Keypad7", Main(Scan::Home)},
    {"Keypad8", Main(Scan::Up)}, {"Keypad9", Main(Scan::PgUp)},
    {"Keypad-", Main(Scan::KeypadMinus)}, {"Keypad4", Main(Scan::Left)},
    {"Keypad5", Main(Scan::Keypad5)}, {"Keypad6", Main(Scan::Right)},
    {"Keypad+", Main(Scan::KeypadPlus)}, {"Keypad1", Main(Scan::End)},
    {"Keypad2", Main(Scan::Down)}, {"Keypad3", Main(Scan::PgDn)}, {"Keypad0", Main(Scan::Ins)},
    {"Keypad.", Main(Scan::Del)}, {"KeypadEnter", Grey(Scan::Enter)},
    {"RightCtrl", Grey(Scan::Ctrl)}, {"Keypad/", Grey(Scan::Slash)},
    {"PrintScreen", Grey(Scan::KeypadStar)}, {"RightAlt", Grey(Scan::Alt)},
    {"Home", Grey(Scan::Home)}, {"Up", Grey(Scan::Up)}, {"PgUp", Grey(Scan::PgUp)},
    {"Left", Grey(Scan::Left)}, {"Right", Grey(Scan::Right)}, {"End", Grey(Scan::End)},
    {"Down", Grey(Scan::Down)}, {"PgDn", Grey(Scan::PgDn)}, {"Ins", Grey(Scan::Ins)},
    {"Del", Grey(Scan::Del)},
});
// clang-format on

// clang-format off
constexpr auto Aliases = std::to_array<KeyName>({
    {"Escape", Main(Scan::Esc)}, {"Return", Main(Scan::Enter)}, {"PageUp", Grey(Scan::PgUp)},
    {"PageDown", Grey(Scan::PgDn)}, {"Insert", Grey(Scan::Ins)}, {"Delete", Grey(Scan::Del)},
    {"LeftShift", Main(Scan::LeftShift)}, {"LeftCtrl", Main(Scan::Ctrl)},
    {"LeftAlt", Main(Scan::Alt)},
});
// clang-format on

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    // Equal lengths are required first, since the loop uses one index for both strings.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Folds ASCII letters only, independent of the locale: "A" (41h) plus 32 is "a" (61h).
        // Digits and punctuation compare as they are.
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// The typing keys of the US layout: the key's scan code, its character and
// its shifted character.
struct TypingKey {
    std::uint8_t scan;
    // Letters are kept here in lower case. ScanCodesForCharacter relies on that when it turns a
    // control character into its letter.
    char plain;
    // The space bar has the same character in both fields; the plain one is tested first, so a
    // space is typed without Shift.
    char shifted;
};

// clang-format off
constexpr auto TypingKeys = std::to_array<TypingKey>({
    {0x02, '1', '!'}, {0x03, '2', '@'}, {0x04, '3', '#'}, {0x05, '4', '$'}, {0x06, '5', '%'},
    {0x07, '6', '^'}, {0x08, '7', '&'}, {0x09, '8', '*'}, {0x0A, '9', '('}, {0x0B, '0', ')'},
    {0x0C, '-', '_'}, {0x0D, '=', '+'}, {0x10, 'q', 'Q'}, {0x11, 'w', 'W'}, {0x12, 'e', 'E'},
    {0x13, 'r', 'R'}, {0x14, 't', 'T'}, {0x15, 'y', 'Y'}, {0x16, 'u', 'U'}, {0x17, 'i', 'I'},
    {0x18, 'o', 'O'}, {0x19, 'p', 'P'}, {0x1A, '[', '{'}, {0x1B, ']', '}'}, {0x1E, 'a', 'A'},
    {0x1F, 's', 'S'}, {0x20, 'd', 'D'}, {0x21, 'f', 'F'}, {0x22, 'g', 'G'}, {0x23, 'h', 'H'},
    {0x24, 'j', 'J'}, {0x25, 'k', 'K'}, {0x26, 'l', 'L'}, {0x27, ';', ':'}, {0x28, '\'', '"'}, {0x29, '`', '~'}, {0x2B, '\\', '|'},
    {0x2C, 'z', 'Z'}, {0x2D, 'x', 'X'}, {0x2E, 'c', 'C'}, {0x2F, 'v', 'V'}, {0x30, 'b', 'B'},
    {0x31, 'n', 'N'}, {0x32, 'm', 'M'}, {0x33, ',', '<'}, {0x34, '.', '>'}, {0x35, '/', '?'},
    {0x39, ' ', ' '},
});
// clang-format on

std::vector<std::uint8_t> Stroke(std::uint8_t scan) {
    // Make, then break: 1Eh gives 1Eh 9Eh.
    return {scan, static_cast<std::uint8_t>(scan | Scan::BreakBit)};
}

std::vector<std::uint8_t> Held(std::uint8_t modifier, std::uint8_t scan) {
    // The modifier goes down first and comes up last, so it is held for the key's make and break
    // alike. A capital A gives 2Ah 1Eh 9Eh AAh.
    return {modifier, scan, static_cast<std::uint8_t>(scan | Scan::BreakBit),
            static_cast<std::uint8_t>(modifier | Scan::BreakBit)};
}

}  // namespace

std::span<const KeyName> KeyNames() {
    // A view of the static table, valid for the whole run. Aliases are left out, so a listing
    // shows each key under one name.
    return Names;
}

std::optional<PhysicalKey> FindKey(std::string_view name) {
    // Main names win over aliases. "left" is found here as the grey key; "PAGEUP" matches nothing
    // here and is found among the aliases. An empty name matches no entry in either table.
    for (const KeyName& entry : Names)
        if (SameIgnoringCase(entry.name, name)) return entry.key;
    for (const KeyName& entry : Aliases)
        if (SameIgnoringCase(entry.name, name)) return entry.key;
    return std::nullopt;
}

std::vector<std::uint8_t> ScanCodesForCharacter(char c) {
    // These characters must be settled before the control range below, because 08h, 09h, 0Ah and
    // 0Dh lie inside it: a Backspace would otherwise be typed as Ctrl-H.
    switch (c) {
        case '\b':
            return Stroke(Scan::Backspace);
        case '\t':
            return Stroke(Scan::Tab);
        case '\n':
        case '\r':
            return Stroke(Scan::Enter);
        case '\x1B':
            return Stroke(Scan::Esc);
        default:
            break;
    }
    // Adding 60h turns 01h-1Ah into "a" to "z", and the table has every letter, so this search
    // always finds its key. 03h becomes 63h, "c", and gives 1Dh 2Eh AEh 9Dh.
    if (c >= 0x01 && c <= 0x1A) {
        for (const TypingKey& key : TypingKeys)
            if (key.plain == c + 0x60) return Held(Scan::Ctrl, key.scan);
    }
    // One pass tests both characters of each key: "1" gives 02h 82h, while "!" matches the shifted
    // field of the same entry and gives 2Ah 02h 82h AAh.
    for (const TypingKey& key : TypingKeys) {
        if (key.plain == c) return Stroke(key.scan);
        if (key.shifted == c) return Held(Scan::LeftShift, key.scan);
    }
    // Reached by 00h and by bytes from 80h up, whether char is signed or not, as no table entry
    // holds them. PushText takes the empty result as its signal to refuse the whole text.
    return {};
}

}  // namespace velmor
