/*
 * Translates one SDL scan code into the key a PC keyboard would report. PcKeyOf first tries the
 * runs of consecutive SDL codes (letters, digits, F1 to F10, keypad), where a subtraction gives
 * the key, then a switch for the rest. Plain and Grey build the result and differ only in its
 * flag. The function keeps no state, so the order of calls does not matter.
 */
#include "ViewerKeys.h"

namespace velmor {

namespace {

// The flag is false for a key whose make code stands alone.
constexpr PhysicalKey Plain(std::uint8_t scan) {
    return PhysicalKey{scan, false};
}
// The flag tells apart keys that share a make code: in set 1 the grey keys send the prefix E0h
// first. The grey Home and keypad 7 both use Scan::Home.
constexpr PhysicalKey Grey(std::uint8_t scan) {
    return PhysicalKey{scan, true};
}

}  // namespace

// Gives nullopt for a key without a PC counterpart here, so callers must test the result before
// using it.
std::optional<PhysicalKey> PcKeyOf(SDL_Scancode code) {
    // Letters in the order of the host's codes (A to Z).
    static constexpr std::uint8_t Letters[26] = {
        Scan::A, Scan::B, Scan::C, Scan::D, Scan::E, Scan::F, Scan::G, Scan::H, Scan::I,
        Scan::J, Scan::K, Scan::L, Scan::M, Scan::N, Scan::O, Scan::P, Scan::Q, Scan::R,
        Scan::S, Scan::T, Scan::U, Scan::V, Scan::W, Scan::X, Scan::Y, Scan::Z,
    };
    // Keypad 1 to 9, then 0 and the period.
    static constexpr std::uint8_t Keypad[11] = {Scan::End,     Scan::Down,  Scan::PgDn, Scan::Left,
                                                Scan::Keypad5, Scan::Right, Scan::Home, Scan::Up,
                                                Scan::PgUp,    Scan::Ins,   Scan::Del};
    // A table is needed because set 1 numbers letters by keyboard row, not by alphabet. The C key
    // gives index 2, hence Scan::C.
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
        return Plain(Letters[code - SDL_SCANCODE_A]);
    // SDL puts 0 after 9, as set 1 does. The 7 key is 6 past the 1 key: 02h + 6 = 08h.
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_0)  // 1 .. 9, 0: 02h .. 0Bh
        return Plain(static_cast<std::uint8_t>(Scan::Digit1 + (code - SDL_SCANCODE_1)));
    // The run stops at F10 because the set 1 codes of F11 and F12 do not follow it; the switch
    // handles those two.
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F10)
        return Plain(static_cast<std::uint8_t>(Scan::F1 + (code - SDL_SCANCODE_F1)));
    // SDL orders these keys 1 to 9, 0, period, so keypad 0 has index 9 and gives Scan::Ins.
    if (code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_PERIOD)
        return Plain(Keypad[code - SDL_SCANCODE_KP_1]);
    switch (code) {
        case SDL_SCANCODE_RETURN:
            return Plain(Scan::Enter);
        case SDL_SCANCODE_ESCAPE:
            return Plain(Scan::Esc);
        case SDL_SCANCODE_BACKSPACE:
            return Plain(Scan::Backspace);
        case SDL_SCANCODE_TAB:
            return Plain(Scan::Tab);
        case SDL_SCANCODE_SPACE:
            return Plain(Scan::Space);
        case SDL_SCANCODE_MINUS:
            return Plain(Scan::Minus);
        case SDL_SCANCODE_EQUALS:
            return Plain(Scan::Equals);
        case SDL_SCANCODE_LEFTBRACKET:
            return Plain(Scan::LeftBracket);
        case SDL_SCANCODE_RIGHTBRACKET:
            return Plain(Scan::RightBracket);
        // Both host codes give the same PC key; the second is the one ISO keyboards have near
        // Enter.
        case SDL_SCANCODE_BACKSLASH:
        case SDL_SCANCODE_NONUSHASH:
            return Plain(Scan::Backslash);
        case SDL_SCANCODE_SEMICOLON:
            return Plain(Scan::Semicolon);
        case SDL_SCANCODE_APOSTROPHE:
            return Plain(Scan::Apostrophe);
        case SDL_SCANCODE_GRAVE:
            return Plain(Scan::Backquote);
        case SDL_SCANCODE_COMMA:
            return Plain(Scan::Comma);
        case SDL_SCANCODE_PERIOD:
            return Plain(Scan::Period);
        case SDL_SCANCODE_SLASH:
            return Plain(Scan::Slash);
        case SDL_SCANCODE_CAPSLOCK:
            return Plain(Scan::CapsLock);
        case SDL_SCANCODE_F11:
            return Plain(Scan::F11);
        case SDL_SCANCODE_F12:
            return Plain(Scan::F12);
        // Print Screen shares its code with the keypad star; only the flag separates them.
        case SDL_SCANCODE_PRINTSCREEN:
            return Grey(Scan::KeypadStar);
        case SDL_SCANCODE_SCROLLLOCK:
            return Plain(Scan::ScrollLock);
        case SDL_SCANCODE_INSERT:
            return Grey(Scan::Ins);
        case SDL_SCANCODE_HOME:
            return Grey(Scan::Home);
        case SDL_SCANCODE_PAGEUP:
            return Grey(Scan::PgUp);
        case SDL_SCANCODE_DELETE:
            return Grey(Scan::Del);
        case SDL_SCANCODE_END:
            return Grey(Scan::End);
        case SDL_SCANCODE_PAGEDOWN:
            return Grey(Scan::PgDn);
        case SDL_SCANCODE_RIGHT:
            return Grey(Scan::Right);
        case SDL_SCANCODE_LEFT:
            return Grey(Scan::Left);
        case SDL_SCANCODE_DOWN:
            return Grey(Scan::Down);
        case SDL_SCANCODE_UP:
            return Grey(Scan::Up);
        case SDL_SCANCODE_NUMLOCKCLEAR:
            return Plain(Scan::NumLock);
        case SDL_SCANCODE_KP_DIVIDE:
            return Grey(Scan::Slash);
        case SDL_SCANCODE_KP_MULTIPLY:
            return Plain(Scan::KeypadStar);
        case SDL_SCANCODE_KP_MINUS:
            return Plain(Scan::KeypadMinus);
        case SDL_SCANCODE_KP_PLUS:
            return Plain(Scan::KeypadPlus);
        case SDL_SCANCODE_KP_ENTER:
            return Grey(Scan::Enter);
        case SDL_SCANCODE_NONUSBACKSLASH:
            return Plain(0x56);  // the key beside the left Shift
        case SDL_SCANCODE_LCTRL:
            return Plain(Scan::Ctrl);
        case SDL_SCANCODE_LSHIFT:
            return Plain(Scan::LeftShift);
        case SDL_SCANCODE_LALT:
            return Plain(Scan::Alt);
        case SDL_SCANCODE_RCTRL:
            return Grey(Scan::Ctrl);
        // Unlike the right Ctrl and Alt, the right Shift has a make code of its own, so it needs
        // no flag.
        case SDL_SCANCODE_RSHIFT:
            return Plain(Scan::RightShift);
        case SDL_SCANCODE_RALT:
            return Grey(Scan::Alt);
        default:
            return std::nullopt;
    }
}

}  // namespace velmor
