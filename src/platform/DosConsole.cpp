// The console: INT 21h functions 01h-0Ch and the CON device behind the
// standard handles. Keys come through INT 16h and characters go out through
// INT 10h, both through the vector table, so a program's own hooks see them.

#include <string>

#include "platform/Bios.h"
#include "platform/Dos.h"
#include "platform/Machine.h"

namespace velmor {

namespace {

// Turns keyboard and screen interrupts into the DOS console calls and the line-wise reads of CON.
// Single keys pass through ConsoleIn, which splits an extended key into two reads by way of
// pendingScan_; whole lines are built on it by ReadLineText, for function 0Ah as well as for CON.
// Output of every kind ends in ConsoleOut, one character at a time. pendingScan_ and conInput_
// outlive a call, so a later call may be answered from them without touching the keyboard.
constexpr std::uint8_t CtrlCCharacter = 0x03;
constexpr std::uint8_t Bell = 0x07;
constexpr std::uint8_t Backspace = 0x08;
constexpr std::uint8_t Tab = 0x09;
constexpr std::uint8_t LineFeed = 0x0A;
constexpr std::uint8_t CarriageReturn = 0x0D;
constexpr std::uint8_t Escape = 0x1B;
constexpr std::size_t ConsoleLineRoom = 128;  // a line read from CON, its carriage return included
constexpr int TabWidth = 8;

}  // namespace

// --- Characters -------------------------------------------------------------

void Dos::ConsoleOut(std::uint8_t c) {
    // The sink gets the byte as written, so a tab reaches it as one 09h and not as the spaces
    // drawn below.
    if (outputSink_) {
        const char ch = static_cast<char>(c);
        outputSink_(std::string_view(&ch, 1));
    }
    Memory& memory = machine_.memory();
    const std::uint8_t page = memory.Read8(FarPtr{BiosData::ActivePage, BiosData::Segment});
    auto teletype = [&](std::uint8_t ch) {
        Registers regs;
        regs.ax = static_cast<std::uint16_t>(0x0E00 | ch);
        regs.bx = static_cast<std::uint16_t>(page << 8 | 0x07);
        machine_.Interrupt(0x10, regs);
    };
    if (c != Tab) return teletype(c);
    // The low byte of a page's cursor word is its column. At least one space goes out before the
    // test: from column 5 three spaces lead to 8, and from column 8 eight lead to 16.
    const FarPtr cursor{static_cast<std::uint16_t>(BiosData::CursorPositions + 2 * (page & 7)),
                        BiosData::Segment};
    do {
        teletype(' ');
    } while (memory.Read8(cursor) % TabWidth != 0);
}

void Dos::ConsoleText(std::string_view text) {
    for (char c : text) ConsoleOut(static_cast<std::uint8_t>(c));
}

bool Dos::ConsoleKeyWaiting() {
    if (pendingScan_ != 0) return true;
    Registers regs;
    regs.ax = 0x0100;
    machine_.Interrupt(0x16, regs);
    return !regs.Zero();
}

std::uint8_t Dos::ConsoleIn(bool echo, bool checkBreak) {
    for (;;) {
        // A kept scan code is returned before the echo and the Ctrl-C check, so a scan code of 03h
        // can't be taken for Ctrl-C.
        if (pendingScan_ != 0) {
            std::uint8_t scan = pendingScan_;
            pendingScan_ = 0;
            return scan;
        }
        Registers regs;
        regs.ax = 0x0000;
        machine_.Interrupt(0x16, regs);
        std::uint8_t c = regs.AL();
        // E0h with a scan code is reported as 0, like any extended key; E0h with AH = 0 falls
        // through as an ordinary character.
        if (c == 0 || c == 0xE0) {
            // An extended key: 0 now, its scan code at the next read.
            pendingScan_ = regs.AH() != 0 ? regs.AH() : 0;
            if (pendingScan_ != 0) return 0;
        }
        if (checkBreak && c == CtrlCCharacter) {
            CtrlC();  // returns when the program's own handler lets it go on
            continue;
        }
        if (echo) ConsoleOut(c);
        return c;
    }
}

void Dos::CtrlC() {
    ConsoleText("^C\r\n");
    Registers regs;
    machine_.Interrupt(0x23, regs);
}

// --- Lines ------------------------------------------------------------------

std::string Dos::ReadLineText(std::size_t room) {
    std::string line;
    for (;;) {
        std::uint8_t c = ConsoleIn(false, true);
        if (c == 0) {
            ConsoleIn(false, false);  // an extended key edits nothing here
            continue;
        }
        if (c == CarriageReturn) {
            ConsoleOut(CarriageReturn);
            return line;
        }
        if (c == Backspace) {
            if (!line.empty()) {
                line.pop_back();
                ConsoleText("\b \b");
            }
        } else if (c == Escape) {
            ConsoleText("\\\r\n");  // the line starts again, on a new screen line
            line.clear();
        } else if (line.size() + 1 < room) {
            line.push_back(static_cast<char>(c));
            ConsoleOut(c);
        } else {
            ConsoleOut(Bell);
        }
    }
}

void Dos::ReadLine(FarPtr buffer) {
    Memory& memory = machine_.memory();
    std::uint8_t room = memory.Read8(buffer);
    // With no room even for the carriage return, no key is read and the buffer stays as it is.
    if (room == 0) return;
    std::string line = ReadLineText(room);
    // For room 5 and "DIR", byte 1 becomes 3, the text fills bytes 2 to 4 and 0Dh goes to byte 5.
    memory.Write8(buffer.Advanced(1), static_cast<std::uint8_t>(line.size()));
    memory.WriteString(buffer.Advanced(2), line, false);
    memory.Write8(buffer.Advanced(2 + static_cast<int>(line.size())), CarriageReturn);
}

std::uint16_t Dos::ReadConsoleHandle(FarPtr buffer, std::uint16_t count) {
    if (count == 0) return 0;
    // The keyboard is asked only when the last line is used up. "AB" read 3 bytes at a time gives
    // "AB" and CR, then LF alone.
    if (conInput_.empty()) {
        conInput_ = ReadLineText(ConsoleLineRoom) + "\r\n";
        // ReadLineText echoed only the carriage return; this moves the screen to the next line.
        ConsoleOut(LineFeed);
    }
    std::size_t n = std::min<std::size_t>(count, conInput_.size());
    machine_.memory().WriteString(buffer, std::string_view(conInput_).substr(0, n), false);
    conInput_.erase(0, n);
    return static_cast<std::uint16_t>(n);
}

// --- The functions ----------------------------------------------------------

void Dos::ConsoleInput(Registers& regs) {
    const std::uint8_t function = regs.AH();
    regs.SetAL(ConsoleIn(function == 0x01, function != 0x07));
}

void Dos::ConsoleOutput(Registers& regs) {
    ConsoleOut(regs.DL());
    regs.SetAL(regs.DL());
}

void Dos::DirectConsole(Registers& regs) {
    if (regs.DL() != 0xFF) return ConsoleOutput(regs);
    bool waiting = ConsoleKeyWaiting();
    // Asking first keeps ConsoleIn from waiting for a key. An extended key also gives AL = 0, so
    // only the zero flag tells it from no key.
    regs.SetAL(waiting ? ConsoleIn(false, false) : 0);
    regs.SetZero(!waiting);
}

void Dos::WriteDollarText(Registers& regs) {
    Memory& memory = machine_.memory();
    const FarPtr text{regs.dx, regs.ds};
    // The bound ends the output after 64 KiB when no "$" is found.
    for (std::uint32_t i = 0; i < 0x10000; ++i) {
        std::uint8_t c = memory.Read8(text.Advanced(static_cast<int>(i)));
        if (c == '$') break;
        ConsoleOut(c);
    }
    regs.SetAL('$');
}

void Dos::BufferedInput(Registers& regs) {
    ReadLine(FarPtr{regs.dx, regs.ds});
}

void Dos::InputStatus(Registers& regs) {
    regs.SetAL(ConsoleKeyWaiting() ? 0xFF : 0x00);
}

void Dos::FlushAndInput(Registers& regs) {
    // This must precede the loop: a kept scan code would count as a waiting key, and INT 16h would
    // then wait for one that isn't there.
    pendingScan_ = 0;
    conInput_.clear();
    // Each read takes one key; the buffer holds no more than its capacity.
    for (int i = 0; i <= Bios::KeyBufferCapacity && ConsoleKeyWaiting(); ++i) {
        Registers read;
        machine_.Interrupt(0x16, read);
    }
    switch (regs.AL()) {
        case 0x01:
        case 0x07:
        case 0x08:
            // ConsoleInput chooses echo and Ctrl-C checking by AH, which still holds 0Ch here.
            regs.SetAH(regs.AL());
            return ConsoleInput(regs);
        case 0x06:
            return DirectConsole(regs);
        case 0x0A:
            return BufferedInput(regs);
        default:
            regs.SetAL(0);
            return;
    }
}

}  // namespace velmor
