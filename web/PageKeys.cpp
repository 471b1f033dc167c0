/*
 * Turns a browser key code into a PC scan code plus a flag that tells apart keys sharing one scan
 * code. Letters, digits and F1 to F10 are computed from the code's last characters, while the
 * remaining known keys are looked up by exact name in a fixed table. The lookup keeps no state, so
 * a key's press and release give the same result.
 */
#include "PageKeys.h"

#include <array>
#include <utility>

namespace velmor {

namespace {

// The view points at a string literal, so it stays valid for the whole run.
struct Named {
    std::string_view code;
    PhysicalKey key;
};

constexpr PhysicalKey Plain(std::uint8_t scan) { return PhysicalKey{scan, false}; }
// Same scan code as a Plain key, but flagged: Home and Numpad7 both use Scan::Home and differ only
// here.
constexpr PhysicalKey Grey(std::uint8_t scan) { return PhysicalKey{scan, true}; }

// F11 and F12 are listed here because the F-key arithmetic in PcKeyOfCode stops at F10. Right
// Shift is Plain since it has a scan code of its own, whereas right Ctrl and Alt share theirs with
// the left keys.
constexpr std::array Table = {
    Named{"Enter", Plain(Scan::Enter)}, Named{"Escape", Plain(Scan::Esc)},
    Named{"Backspace", Plain(Scan::Backspace)}, Named{"Tab", Plain(Scan::Tab)},
    Named{"Space", Plain(Scan::Space)}, Named{"Minus", Plain(Scan::Minus)},
    Named{"Equal", Plain(Scan::Equals)}, Named{"BracketLeft", Plain(Scan::LeftBracket)},
    Named{"BracketRight", Plain(Scan::RightBracket)}, Named{"Backslash", Plain(Scan::Backslash)},
    Named{"Semicolon", Plain(Scan::Semicolon)}, Named{"Quote", Plain(Scan::Apostrophe)},
    Named{"Backquote", Plain(Scan::Backquote)}, Named{"Comma", Plain(Scan::Comma)},
    Named{"Period", Plain(Scan::Period)}, Named{"Slash", Plain(Scan::Slash)},
    Named{"CapsLock", Plain(Scan::CapsLock)}, Named{"F11", Plain(Scan::F11)},
    Named{"F12", Plain(Scan::F12)}, Named{"ScrollLock", Plain(Scan::ScrollLock)},
    Named{"Insert", Grey(Scan::Ins)}, Named{"Home", Grey(Scan::Home)},
    Named{"PageUp", Grey(Scan::PgUp)}, Named{"Delete", Grey(Scan::Del)},
    Named{"End", Grey(Scan::End)}, Named{"PageDown", Grey(Scan::PgDn)},
    Named{"ArrowRight", Grey(Scan::Right)}, Named{"ArrowLeft", Grey(Scan::Left)},
    Named{"ArrowDown", Grey(Scan::Down)}, Named{"ArrowUp", Grey(Scan::Up)},
    Named{"NumLock", Plain(Scan::NumLock)}, Named{"NumpadDivide", Grey(Scan::Slash)},
    Named{"NumpadMultiply", Plain(Scan::KeypadStar)}, Named{"NumpadSubtract", Plain(Scan::KeypadMinus)},
    Named{"NumpadAdd", Plain(Scan::KeypadPlus)}, Named{"NumpadEnter", Grey(Scan::Enter)},
    Named{"Numpad1", Plain(Scan::End)}, Named{"Numpad2", Plain(Scan::Down)},
    Named{"Numpad3", Plain(Scan::PgDn)}, Named{"Numpad4", Plain(Scan::Left)},
    Named{"Numpad5", Plain(Scan::Keypad5)}, Named{"Numpad6", Plain(Scan::Right)},
    Named{"Numpad7", Plain(Scan::Home)}, Named{"Numpad8", Plain(Scan::Up)},
    Named{"Numpad9", Plain(Scan::PgUp)}, Named{"Numpad0", Plain(Scan::Ins)},
    Named{"NumpadDecimal", Plain(Scan::Del)}, Named{"IntlBackslash", Plain(0x56)},
    Named{"ControlLeft", Plain(Scan::Ctrl)}, Named{"ShiftLeft", Plain(Scan::LeftShift)},
    Named{"AltLeft", Plain(Scan::Alt)}, Named{"ControlRight", Grey(Scan::Ctrl)},
    Named{"ShiftRight", Plain(Scan::RightShift)}, Named{"AltRight", Grey(Scan::Alt)},
};

// Letters in the order A to Z.
constexpr std::array<std::uint8_t, 26> Letters = {
    Scan::A, Scan::B, Scan::C, Scan::D, Scan::E, Scan::F, Scan::G, Scan::H, Scan::I,
    Scan::J, Scan::K, Scan::L, Scan::M, Scan::N, Scan::O, Scan::P, Scan::Q, Scan::R,
    Scan::S, Scan::T, Scan::U, Scan::V, Scan::W, Scan::X, Scan::Y, Scan::Z,
};

}  // namespace

// Matching is exact and case-sensitive. An unknown code gives nullopt, on which Page::Key pushes
// nothing to the machine.
std::optional<PhysicalKey> PcKeyOfCode(std::string_view code) {
    // The length test comes first, so code[3] is in range; "KeyC" gives index 2 in Letters.
    if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z')
        return Plain(Letters[static_cast<std::size_t>(code[3] - 'A')]);
    // Relies on the digit scan codes running 1 to 9 and then 0: "Digit3" is Digit1 + 2, "Digit0"
    // is Digit1 + 9.
    if (code.size() == 6 && code.starts_with("Digit") && code[5] >= '0' && code[5] <= '9')
        return Plain(static_cast<std::uint8_t>(code[5] == '0' ? Scan::Digit1 + 9
                                                              : Scan::Digit1 + (code[5] - '1')));
    if (code.size() >= 2 && code[0] == 'F' && code.size() <= 3) {
        int n = 0;
        // A non-digit sets 99, and a digit after it only raises that (991 for "Fx1"), so such a
        // code can't land in 1 to 10.
        for (char c : code.substr(1)) n = c >= '0' && c <= '9' ? n * 10 + (c - '0') : 99;
        // "F10" gives F1 + 9; "F11" gives 11 and falls through to the table.
        if (n >= 1 && n <= 10) return Plain(static_cast<std::uint8_t>(Scan::F1 + n - 1));
    }
    for (const Named& named : Table)
        if (named.code == code) return named.key;
    return std::nullopt;
}

}  // namespace velmor
