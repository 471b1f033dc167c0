// The BIOS keyboard: the keyboard interrupt handler (INT 09h), which turns
// scan codes into shift flags and KeyCodes in the key buffer, and the keyboard
// service (INT 16h), which hands the KeyCodes to programs.
//
// The buffer holds the enhanced keyboard's codes; the original functions 00h
// and 01h translate them as the BIOS of the enhanced keyboard does: a grey
// key's E0h character becomes 00h (the grey Left, 4BE0h, reads as 4B00h like
// the keypad's), the keypad's Enter and slash read as the main keys', and the
// combinations the old keyboard could not make (F11, F12, Alt-Enter, Ctrl-Up,
// ...) are dropped. Functions 10h and 11h return them all.

#include <optional>

#include "platform/Bios.h"
#include "platform/Clock.h"
#include "platform/Hardware.h"
#include "platform/HostInput.h"
#include "platform/Machine.h"

namespace velmor {
namespace {

// Shift-flag bits of BiosData::ShiftFlags.
constexpr std::uint8_t RightShiftDown = 0x01, LeftShiftDown = 0x02, CtrlDown = 0x04;
constexpr std::uint8_t AltDown = 0x08, ScrollLockOn = 0x10, NumLockOn = 0x20, CapsLockOn = 0x40;
constexpr std::uint8_t InsertOn = 0x80;
// BiosData::ShiftFlags2.
constexpr std::uint8_t LeftCtrlDown = 0x01, LeftAltDown = 0x02, SysReqDown = 0x04;
constexpr std::uint8_t ScrollLockHeld = 0x10, NumLockHeld = 0x20, CapsLockHeld = 0x40;
constexpr std::uint8_t InsertHeld = 0x80;
// BiosData::KeyboardStatus3.
constexpr std::uint8_t LastWasE1 = 0x01, LastWasE0 = 0x02, RightCtrlDown = 0x04;
constexpr std::uint8_t RightAltDown = 0x08;

// The codes a key produces alone, with Shift, with Ctrl and with Alt; 0 where
// the combination produces nothing. A character F0h marks a combination that
// only the enhanced functions report.
struct KeyRow {
    KeyCode plain, shift, ctrl, alt;
};

constexpr KeyRow Rows[] = {
    /* 00 */ {0, 0, 0, 0},
    /* 01 Esc */ {0x011B, 0x011B, 0x011B, 0x01F0},
    /* 02 1 */ {0x0231, 0x0221, 0, 0x7800},
    /* 03 2 */ {0x0332, 0x0340, 0x0300, 0x7900},
    /* 04 3 */ {0x0433, 0x0423, 0, 0x7A00},
    /* 05 4 */ {0x0534, 0x0524, 0, 0x7B00},
    /* 06 5 */ {0x0635, 0x0625, 0, 0x7C00},
    /* 07 6 */ {0x0736, 0x075E, 0x071E, 0x7D00},
    /* 08 7 */ {0x0837, 0x0826, 0, 0x7E00},
    /* 09 8 */ {0x0938, 0x092A, 0, 0x7F00},
    /* 0A 9 */ {0x0A39, 0x0A28, 0, 0x8000},
    /* 0B 0 */ {0x0B30, 0x0B29, 0, 0x8100},
    /* 0C - */ {0x0C2D, 0x0C5F, 0x0C1F, 0x8200},
    /* 0D = */ {0x0D3D, 0x0D2B, 0, 0x8300},
    /* 0E Backspace */ {0x0E08, 0x0E08, 0x0E7F, 0x0EF0},
    /* 0F Tab */ {0x0F09, 0x0F00, 0x9400, 0xA500},
    /* 10 Q */ {0x1071, 0x1051, 0x1011, 0x1000},
    /* 11 W */ {0x1177, 0x1157, 0x1117, 0x1100},
    /* 12 E */ {0x1265, 0x1245, 0x1205, 0x1200},
    /* 13 R */ {0x1372, 0x1352, 0x1312, 0x1300},
    /* 14 T */ {0x1474, 0x1454, 0x1414, 0x1400},
    /* 15 Y */ {0x1579, 0x1559, 0x1519, 0x1500},
    /* 16 U */ {0x1675, 0x1655, 0x1615, 0x1600},
    /* 17 I */ {0x1769, 0x1749, 0x1709, 0x1700},
    /* 18 O */ {0x186F, 0x184F, 0x180F, 0x1800},
    /* 19 P */ {0x1970, 0x1950, 0x1910, 0x1900},
    /* 1A [ */ {0x1A5B, 0x1A7B, 0x1A1B, 0x1AF0},
    /* 1B ] */ {0x1B5D, 0x1B7D, 0x1B1D, 0x1BF0},
    /* 1C Enter */ {0x1C0D, 0x1C0D, 0x1C0A, 0x1CF0},
    /* 1D Ctrl */ {0, 0, 0, 0},
    /* 1E A */ {0x1E61, 0x1E41, 0x1E01, 0x1E00},
    /* 1F S */ {0x1F73, 0x1F53, 0x1F13, 0x1F00},
    /* 20 D */ {0x2064, 0x2044, 0x2004, 0x2000},
    /* 21 F */ {0x2166, 0x2146, 0x2106, 0x2100},
    /* 22 G */ {0x2267, 0x2247, 0x2207, 0x2200},
    /* 23 H */ {0x2368, 0x2348, 0x2308, 0x2300},
    /* 24 J */ {0x246A, 0x244A, 0x240A, 0x2400},
    /* 25 K */ {0x256B, 0x254B, 0x250B, 0x2500},
    /* 26 L */ {0x266C, 0x264C, 0x260C, 0x2600},
    /* 27 ; */ {0x273B, 0x273A, 0, 0x27F0},
    /* 28 ' */ {0x2827, 0x2822, 0, 0x28F0},
    /* 29 ` */ {0x2960, 0x297E, 0, 0x29F0},
    /* 2A left Shift */ {0, 0, 0, 0},
    /* 2B \ */ {0x2B5C, 0x2B7C, 0x2B1C, 0x2BF0},
    /* 2C Z */ {0x2C7A, 0x2C5A, 0x2C1A, 0x2C00},
    /* 2D X */ {0x2D78, 0x2D58, 0x2D18, 0x2D00},
    /* 2E C */ {0x2E63, 0x2E43, 0x2E03, 0x2E00},
    /* 2F V */ {0x2F76, 0x2F56, 0x2F16, 0x2F00},
    /* 30 B */ {0x3062, 0x3042, 0x3002, 0x3000},
    /* 31 N */ {0x316E, 0x314E, 0x310E, 0x3100},
    /* 32 M */ {0x326D, 0x324D, 0x320D, 0x3200},
    /* 33 , */ {0x332C, 0x333C, 0, 0x33F0},
    /* 34 . */ {0x342E, 0x343E, 0, 0x34F0},
    /* 35 / */ {0x352F, 0x353F, 0, 0x35F0},
    /* 36 right Shift */ {0, 0, 0, 0},
    /* 37 keypad * */ {0x372A, 0x372A, 0x9600, 0x37F0},
    /* 38 Alt */ {0, 0, 0, 0},
    /* 39 Space */ {0x3920, 0x3920, 0x3920, 0x3920},
    /* 3A Caps Lock */ {0, 0, 0, 0},
    /* 3B F1 */ {0x3B00, 0x5400, 0x5E00, 0x6800},
    /* 3C F2 */ {0x3C00, 0x5500, 0x5F00, 0x6900},
    /* 3D F3 */ {0x3D00, 0x5600, 0x6000, 0x6A00},
    /* 3E F4 */ {0x3E00, 0x5700, 0x6100, 0x6B00},
    /* 3F F5 */ {0x3F00, 0x5800, 0x6200, 0x6C00},
    /* 40 F6 */ {0x4000, 0x5900, 0x6300, 0x6D00},
    /* 41 F7 */ {0x4100, 0x5A00, 0x6400, 0x6E00},
    /* 42 F8 */ {0x4200, 0x5B00, 0x6500, 0x6F00},
    /* 43 F9 */ {0x4300, 0x5C00, 0x6600, 0x7000},
    /* 44 F10 */ {0x4400, 0x5D00, 0x6700, 0x7100},
    /* 45 Num Lock */ {0, 0, 0, 0},
    /* 46 Scroll Lock */ {0, 0, 0, 0},
    // The keypad: plain is the cursor key, shift the digit (Num Lock swaps them).
    /* 47 7 Home */ {0x4700, 0x4737, 0x7700, 0},
    /* 48 8 Up */ {0x4800, 0x4838, 0x8D00, 0},
    /* 49 9 PgUp */ {0x4900, 0x4939, 0x8400, 0},
    /* 4A - */ {0x4A2D, 0x4A2D, 0x8E00, 0x4AF0},
    /* 4B 4 Left */ {0x4B00, 0x4B34, 0x7300, 0},
    /* 4C 5 */ {0x4CF0, 0x4C35, 0x8F00, 0},
    /* 4D 6 Right */ {0x4D00, 0x4D36, 0x7400, 0},
    /* 4E + */ {0x4E2B, 0x4E2B, 0x9000, 0x4EF0},
    /* 4F 1 End */ {0x4F00, 0x4F31, 0x7500, 0},
    /* 50 2 Down */ {0x5000, 0x5032, 0x9100, 0},
    /* 51 3 PgDn */ {0x5100, 0x5133, 0x7600, 0},
    /* 52 0 Ins */ {0x5200, 0x5230, 0x9200, 0},
    /* 53 . Del */ {0x5300, 0x532E, 0x9300, 0},
    /* 54 SysReq */ {0, 0, 0, 0},
    /* 55 */ {0, 0, 0, 0},
    /* 56 */ {0, 0, 0, 0},
    /* 57 F11 */ {0x8500, 0x8700, 0x8900, 0x8B00},
    /* 58 F12 */ {0x8600, 0x8800, 0x8A00, 0x8C00},
};
constexpr std::uint8_t LastScan = sizeof(Rows) / sizeof(Rows[0]) - 1;
static_assert(LastScan == Scan::F12);

bool IsLetter(std::uint8_t scan) {
    return (scan >= Scan::Q && scan <= Scan::P) || (scan >= Scan::A && scan <= Scan::L) ||
           (scan >= Scan::Z && scan <= Scan::M);
}

// The keypad keys that are digits or cursor keys (not the minus and plus).
bool IsKeypadPair(std::uint8_t scan) {
    return scan >= Scan::Home && scan <= Scan::Del && scan != Scan::KeypadMinus &&
           scan != Scan::KeypadPlus;
}

int KeypadDigit(std::uint8_t scan) {
    switch (scan) {
        case Scan::Home:
            return 7;
        case Scan::Up:
            return 8;
        case Scan::PgUp:
            return 9;
        case Scan::Left:
            return 4;
        case Scan::Keypad5:
            return 5;
        case Scan::Right:
            return 6;
        case Scan::End:
            return 1;
        case Scan::Down:
            return 2;
        case Scan::PgDn:
            return 3;
        case Scan::Ins:
            return 0;
        default:
            return -1;  // Del: no digit
    }
}

// The KeyCode of a make with the given shift flags, for keys that are not
// shift or lock keys; nothing for combinations without a code.
std::optional<KeyCode> Translate(std::uint8_t scan, bool extended, std::uint8_t flags) {
    const bool alt = (flags & AltDown) != 0;
    const bool ctrl = (flags & CtrlDown) != 0;
    const bool shift = (flags & (LeftShiftDown | RightShiftDown)) != 0;
    auto some = [](KeyCode code) { return code ? std::optional<KeyCode>(code) : std::nullopt; };
    if (extended) {
        if (scan == Scan::Enter) return alt ? 0xA600 : ctrl ? 0xE00A : 0xE00D;
        if (scan == Scan::Slash) return alt ? 0xA400 : ctrl ? 0x9500 : 0xE02F;
        if (!IsKeypadPair(scan) || scan == Scan::Keypad5) return std::nullopt;
        // The grey cursor keys: the keypad's codes with E0h for a character.
        if (alt) return static_cast<KeyCode>((scan + 0x50) << 8);
        if (ctrl) return static_cast<KeyCode>((Rows[scan].ctrl & 0xFF00) | 0xE0);
        return static_cast<KeyCode>(scan << 8 | 0xE0);
    }
    if (scan > LastScan) return std::nullopt;
    const KeyRow& row = Rows[scan];
    if (IsKeypadPair(scan)) {
        if (alt) return std::nullopt;  // digits with Alt type a character code (see HandleMake)
        if (ctrl) return some(row.ctrl);
        bool digits = ((flags & NumLockOn) != 0) != shift;
        return some(digits ? row.shift : row.plain);
    }
    if (alt) return some(row.alt);
    if (ctrl) return some(row.ctrl);
    bool upper = shift;
    if (IsLetter(scan) && (flags & CapsLockOn)) upper = !upper;
    return some(upper ? row.shift : row.plain);
}

// What the functions for the original keyboard (enhanced = false) or for the
// enhanced one make of a buffered code; nothing when they skip it.
std::optional<KeyCode> AsReported(KeyCode code, bool enhanced) {
    std::uint8_t scan = code >> 8, character = code & 0xFF;
    if (enhanced) {
        if (character == 0xF0 && scan != 0) return static_cast<KeyCode>(code & 0xFF00);
        return code;
    }
    if (scan == 0xE0) {  // the keypad's Enter and slash
        return static_cast<KeyCode>(((character == 0x0D || character == 0x0A) ? 0x1C00 : 0x3500) |
                                    character);
    }
    if (scan > 0x84 || (character == 0xF0 && scan != 0)) return std::nullopt;
    if (character == 0xE0 && scan != 0) return static_cast<KeyCode>(code & 0xFF00);
    return code;
}

std::uint16_t NextSlot(std::uint16_t slot) {
    slot = static_cast<std::uint16_t>(slot + 2);
    return slot >= BiosData::KeyBufferEnd ? BiosData::KeyBufferStart : slot;
}

bool ValidSlot(std::uint16_t slot) {
    return slot >= BiosData::KeyBufferStart && slot < BiosData::KeyBufferEnd &&
           (slot - BiosData::KeyBufferStart) % 2 == 0;
}

}  // namespace

// --- The key buffer ---------------------------------------------------------

std::uint16_t Bios::BufferHead() {
    std::uint16_t head = Word(BiosData::KeyBufferHead), tail = Word(BiosData::KeyBufferTail);
    // A client that scribbled over the pointers gets an empty buffer, not a walk
    // through the data area.
    if (!ValidSlot(head) || !ValidSlot(tail)) {
        SetWord(BiosData::KeyBufferHead, BiosData::KeyBufferStart);
        SetWord(BiosData::KeyBufferTail, BiosData::KeyBufferStart);
        return BiosData::KeyBufferStart;
    }
    return head;
}

int Bios::KeysWaiting() {
    std::uint16_t head = BufferHead();
    std::uint16_t tail = Word(BiosData::KeyBufferTail);
    constexpr int Bytes = BiosData::KeyBufferEnd - BiosData::KeyBufferStart;
    return ((tail - head + Bytes) % Bytes) / 2;
}

bool Bios::KeyBufferFull() {
    return KeysWaiting() == KeyBufferCapacity;
}

bool Bios::StoreKey(KeyCode code) {
    std::uint16_t head = BufferHead();
    std::uint16_t tail = Word(BiosData::KeyBufferTail);
    std::uint16_t next = NextSlot(tail);
    if (next == head) return false;  // full: the key is lost
    machine_.memory().Write16(FarPtr{tail, BiosData::Segment}, code);
    SetWord(BiosData::KeyBufferTail, next);
    return true;
}

KeyCode Bios::PeekKey() {
    return machine_.memory().Read16(FarPtr{BufferHead(), BiosData::Segment});
}

void Bios::DropKey() {
    if (KeysWaiting() > 0) SetWord(BiosData::KeyBufferHead, NextSlot(BufferHead()));
}

std::uint8_t Bios::ShiftFlags() {
    return Byte(BiosData::ShiftFlags);
}

void Bios::SetFlag(std::uint16_t at, std::uint8_t bit, bool on) {
    std::uint8_t value = Byte(at);
    SetByte(at, static_cast<std::uint8_t>(on ? (value | bit) : (value & ~bit)));
}

// --- INT 09h --------------------------------------------------------------

void Bios::KeyboardInterrupt(Registers&) {
    std::uint8_t code = machine_.In(Port::KeyboardData);
    std::uint8_t status = Byte(BiosData::KeyboardStatus3);
    if (code == Scan::Extended) {
        SetByte(BiosData::KeyboardStatus3, static_cast<std::uint8_t>(status | LastWasE0));
        return;
    }
    if (code == Scan::PausePrefix) {
        SetByte(BiosData::KeyboardStatus3, static_cast<std::uint8_t>(status | LastWasE1));
        return;
    }
    SetByte(BiosData::KeyboardStatus3, static_cast<std::uint8_t>(status & ~LastWasE0));
    if (status & LastWasE1) {
        // The Pause key sends E1h 1Dh 45h E1h 9Dh C5h; it is swallowed whole
        // (the machine is not suspended).
        if ((code & ~Scan::BreakBit) != Scan::Ctrl)
            SetFlag(BiosData::KeyboardStatus3, LastWasE1, false);
        return;
    }
    bool extended = (status & LastWasE0) != 0;
    if (code & Scan::BreakBit) {
        HandleBreak(static_cast<std::uint8_t>(code & ~Scan::BreakBit), extended);
    } else {
        HandleMake(code, extended);
    }
}

void Bios::HandleMake(std::uint8_t scan, bool extended) {
    const std::uint8_t flags = Byte(BiosData::ShiftFlags);
    const std::uint8_t flags2 = Byte(BiosData::ShiftFlags2);
    const bool ctrl = (flags & CtrlDown) != 0;
    auto toggleLock = [&](std::uint8_t on, std::uint8_t held) {
        if (flags2 & held) return;  // a typematic repeat does not toggle again
        SetByte(BiosData::ShiftFlags, static_cast<std::uint8_t>(flags ^ on));
        SetFlag(BiosData::ShiftFlags2, held, true);
    };
    switch (scan) {
        case Scan::LeftShift:
        case Scan::RightShift:
            // With E0h these are the fake shifts the keyboard sends around grey keys.
            if (!extended)
                SetFlag(BiosData::ShiftFlags,
                        scan == Scan::LeftShift ? LeftShiftDown : RightShiftDown, true);
            return;
        case Scan::Ctrl:
            if (extended) {
                SetFlag(BiosData::KeyboardStatus3, RightCtrlDown, true);
            } else {
                SetFlag(BiosData::ShiftFlags2, LeftCtrlDown, true);
            }
            SetFlag(BiosData::ShiftFlags, CtrlDown, true);
            return;
        case Scan::Alt:
            if (!(flags & AltDown)) SetByte(BiosData::AltKeypad, 0);
            if (extended) {
                SetFlag(BiosData::KeyboardStatus3, RightAltDown, true);
            } else {
                SetFlag(BiosData::ShiftFlags2, LeftAltDown, true);
            }
            SetFlag(BiosData::ShiftFlags, AltDown, true);
            return;
        case Scan::CapsLock:
            toggleLock(CapsLockOn, CapsLockHeld);
            return;
        case Scan::NumLock:
            if (!ctrl) toggleLock(NumLockOn, NumLockHeld);  // Ctrl-Num Lock is Pause
            return;
        case Scan::ScrollLock:
            if (ctrl) {
                CtrlBreak();
            } else if (!extended) {
                toggleLock(ScrollLockOn, ScrollLockHeld);
            }
            return;
        case Scan::KeypadStar:
            if (!extended) break;
            // Print Screen: Ctrl gives its KeyCode, otherwise the print-screen interrupt.
            if (ctrl) {
                StoreKey(0x7200);
            } else {
                Registers regs;
                machine_.Interrupt(0x05, regs);
            }
            return;
        case 0x54:  // SysReq (Alt-Print Screen)
            SetFlag(BiosData::ShiftFlags2, SysReqDown, true);
            return;
        default:
            break;
    }
    if (!extended && (flags & AltDown) && KeypadDigit(scan) >= 0) {
        // Alt with the keypad's digits types a character by its decimal code,
        // stored when Alt is released.
        std::uint8_t typed = Byte(BiosData::AltKeypad);
        SetByte(BiosData::AltKeypad, static_cast<std::uint8_t>(typed * 10 + KeypadDigit(scan)));
        return;
    }
    std::optional<KeyCode> code = Translate(scan, extended, flags);
    if (!code) return;
    if (*code == 0x5200 || *code == 0x52E0) {
        if (flags2 & InsertHeld) return;
        toggleLock(InsertOn, InsertHeld);
    }
    StoreKey(*code);
}

void Bios::HandleBreak(std::uint8_t scan, bool extended) {
    switch (scan) {
        case Scan::LeftShift:
        case Scan::RightShift:
            if (!extended)
                SetFlag(BiosData::ShiftFlags,
                        scan == Scan::LeftShift ? LeftShiftDown : RightShiftDown, false);
            break;
        case Scan::Ctrl: {
            if (extended) {
                SetFlag(BiosData::KeyboardStatus3, RightCtrlDown, false);
            } else {
                SetFlag(BiosData::ShiftFlags2, LeftCtrlDown, false);
            }
            bool down = (Byte(BiosData::ShiftFlags2) & LeftCtrlDown) ||
                        (Byte(BiosData::KeyboardStatus3) & RightCtrlDown);
            SetFlag(BiosData::ShiftFlags, CtrlDown, down);
            break;
        }
        case Scan::Alt: {
            if (extended) {
                SetFlag(BiosData::KeyboardStatus3, RightAltDown, false);
            } else {
                SetFlag(BiosData::ShiftFlags2, LeftAltDown, false);
            }
            bool down = (Byte(BiosData::ShiftFlags2) & LeftAltDown) ||
                        (Byte(BiosData::KeyboardStatus3) & RightAltDown);
            SetFlag(BiosData::ShiftFlags, AltDown, down);
            if (!down) {
                std::uint8_t typed = Byte(BiosData::AltKeypad);
                SetByte(BiosData::AltKeypad, 0);
                if (typed != 0) StoreKey(typed);
            }
            break;
        }
        case Scan::CapsLock:
            SetFlag(BiosData::ShiftFlags2, CapsLockHeld, false);
            break;
        case Scan::NumLock:
            SetFlag(BiosData::ShiftFlags2, NumLockHeld, false);
            break;
        case Scan::ScrollLock:
            if (!extended) SetFlag(BiosData::ShiftFlags2, ScrollLockHeld, false);
            break;
        case Scan::Ins:
            SetFlag(BiosData::ShiftFlags2, InsertHeld, false);
            break;
        case 0x54:
            SetFlag(BiosData::ShiftFlags2, SysReqDown, false);
            break;
        default:
            break;
    }
}

void Bios::CtrlBreak() {
    SetWord(BiosData::KeyBufferHead, BiosData::KeyBufferStart);
    SetWord(BiosData::KeyBufferTail, BiosData::KeyBufferStart);
    SetByte(BiosData::BreakFlag, 0x80);
    Registers regs;
    machine_.Interrupt(0x1B, regs);
    StoreKey(Keys::CtrlBreak);
}

// --- INT 16h --------------------------------------------------------------

void Bios::KeyboardService(Registers& regs) {
    switch (regs.AH()) {
        case 0x00:
        case 0x10:
            regs.ax = ReadKey(regs.AH() == 0x10);
            break;
        case 0x01:
        case 0x11: {
            KeyCode code = 0;
            bool waiting = PollKey(regs.AH() == 0x11, code);
            if (waiting) regs.ax = code;
            regs.SetZero(!waiting);
            break;
        }
        case 0x02:
            machine_.clock().Spend(KeyPollCostUs, machine_);
            regs.SetAL(Byte(BiosData::ShiftFlags));
            break;
        case 0x05:
            machine_.clock().Spend(KeyPollCostUs, machine_);
            regs.SetAL(StoreKey(regs.cx) ? 0 : 1);
            break;
        case 0x12: {
            machine_.clock().Spend(KeyPollCostUs, machine_);
            std::uint8_t flags2 = Byte(BiosData::ShiftFlags2);
            std::uint8_t status = Byte(BiosData::KeyboardStatus3);
            regs.SetAL(Byte(BiosData::ShiftFlags));
            regs.SetAH(static_cast<std::uint8_t>((flags2 & 0x73) | (status & 0x0C) |
                                                 ((flags2 & SysReqDown) << 5)));
            break;
        }
        default:
            break;
    }
}

bool Bios::PollKey(bool enhanced, KeyCode& code) {
    machine_.clock().Spend(KeyPollCostUs, machine_);
    machine_.PumpInput();
    RefreshTickCount();
    // Each pass drops one key these functions skip; the buffer bounds the walk.
    for (int pass = 0; pass <= KeyBufferCapacity; ++pass) {
        if (KeysWaiting() == 0) break;
        if (std::optional<KeyCode> reported = AsReported(PeekKey(), enhanced)) {
            machine_.input().FoundInput();
            code = *reported;
            return true;
        }
        DropKey();
    }
    machine_.input().PolledNothing(machine_);
    return false;
}

KeyCode Bios::ReadKey(bool enhanced) {
    machine_.clock().Spend(KeyPollCostUs, machine_);
    for (;;) {
        WaitForKey();
        KeyCode code = PeekKey();
        DropKey();
        if (std::optional<KeyCode> reported = AsReported(code, enhanced)) {
            machine_.input().FoundInput();
            return *reported;
        }
    }
}

void Bios::WaitForKey() {
    Clock& clock = machine_.clock();
    HostInput& input = machine_.input();
    for (;;) {
        machine_.PumpInput();
        RefreshTickCount();
        if (KeysWaiting() > 0) return;
        input.PolledNothing(machine_);  // ends a deterministic run that would wait for ever
        if (clock.RealTime()) {
            clock.Spend(KeyPollCostUs, machine_);
        } else {
            clock.WaitUntil(input.WakeUs(machine_), machine_);
        }
    }
}

}  // namespace velmor
