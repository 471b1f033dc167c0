#include <gtest/gtest.h>

#include <string>

#include "DefaultFont.h"
#include "platform/Bios.h"
#include "platform/DosCalls.h"
#include "platform/KeyCodes.h"
#include "platform/Vga.h"

namespace velmor {
namespace {

using test::Dos21;

class DosConsoleTest : public ::testing::Test {
protected:
    DosConsoleTest() {
        scratch = test::Scratch(machine, 0x40);
        machine.dos().SetOutputSink([this](std::string_view text) { output += text; });
    }
    // The characters of a screen row, trailing blanks dropped.
    std::string Row(int row) {
        std::string text;
        for (int column = 0; column < 80; ++column)
            text += static_cast<char>(machine.vga().TextByte((row * 80 + column) * 2));
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
    std::uint16_t Cursor() {
        return machine.memory().Read16(FarPtr{BiosData::CursorPositions, BiosData::Segment});
    }
    void Type(std::initializer_list<KeyCode> keys) {
        for (KeyCode key : keys) ASSERT_TRUE(machine.bios().StoreKey(key));
    }
    void Type(std::string_view text) {
        for (char c : text) ASSERT_TRUE(machine.bios().StoreKey(static_cast<std::uint8_t>(c)));
    }
    // 3Fh or 40h: count bytes of handle at scratch:offset.
    Registers Transfer(std::uint16_t ax, std::uint16_t handle, std::uint16_t count,
                       std::uint16_t offset) {
        Registers regs;
        regs.bx = handle;
        regs.cx = count;
        regs.ds = scratch;
        regs.dx = offset;
        return Dos21(machine, ax, regs);
    }
    Registers Print(std::string_view text) {
        machine.memory().WriteString(FarPtr{0, scratch}, text, false);
        Registers regs;
        regs.ds = scratch;
        regs.dx = 0;
        return Dos21(machine, 0x0900, regs);
    }

    Machine machine;
    std::uint16_t scratch = 0;
    std::string output;
};

TEST_F(DosConsoleTest, OutputGoesToTheScreenAndTheSink) {
    EXPECT_EQ(Print("Hi\tthere\r\n$ not this").AL(), '$');
    Registers put;
    put.dx = 'x';
    Dos21(machine, 0x0200, put);
    put.dx = '!';
    Dos21(machine, 0x0600, put);
    EXPECT_EQ(Row(0), "Hi      there");
    EXPECT_EQ(Row(1), "x!");
    EXPECT_EQ(Cursor(), 0x0102);
    EXPECT_EQ(output, "Hi\tthere\r\nx!");

    // Standard output and error are the console too.
    machine.memory().WriteString(FarPtr{0x100, scratch}, "ab\bc", false);
    EXPECT_EQ(Transfer(0x4000, 2, 4, 0x100).ax, 4);
    EXPECT_EQ(Row(1), "x!ac");
}

TEST_F(DosConsoleTest, TheLastLineScrollsAndLongLinesWrap) {
    for (int line = 0; line < 25; ++line) Print("line " + std::to_string(line) + "\r\n$");
    EXPECT_EQ(Row(0), "line 1");
    EXPECT_EQ(Row(23), "line 24");
    EXPECT_EQ(Row(24), "");
    EXPECT_EQ(Cursor(), 0x1800);
    Print(std::string(85, 'w') + "$");
    EXPECT_EQ(Row(23), std::string(80, 'w'));
    EXPECT_EQ(Row(24), "wwwww");
    EXPECT_EQ(Cursor(), 0x1805);
}

TEST_F(DosConsoleTest, GraphicsModeTwelveDrawsTheAdaptersGlyphs) {
    Registers mode;
    mode.ax = 0x0012;
    machine.Interrupt(0x10, mode);
    Print("\r\nA$");
    const std::span<const std::uint8_t> font = TextModeFont8x16();
    ASSERT_GE(font.size(), 256u * 16);
    for (int line = 0; line < 16; ++line) {
        const std::uint32_t bits = font['A' * 16 + line];
        // Colour 7: planes 0, 1 and 2.
        EXPECT_EQ(machine.vga().PlaneWord(static_cast<std::uint16_t>((16 + line) * 80)),
                  bits | bits << 8 | bits << 16)
            << "line " << line;
    }
    EXPECT_EQ(Cursor(), 0x0101);
}

TEST_F(DosConsoleTest, KeysAreReadWithAndWithoutEcho) {
    Type({0x1E61, 0x3000 | 'b', Keys::F1, 0x2E63});
    EXPECT_EQ(Dos21(machine, 0x0B00).AL(), 0xFF);
    EXPECT_EQ(Dos21(machine, 0x0100).AL(), 'a');
    EXPECT_EQ(Dos21(machine, 0x0800).AL(), 'b');
    EXPECT_EQ(Dos21(machine, 0x0700).AL(), 0);  // F1: an extended key
    Registers direct;
    direct.dx = 0xFF;
    Registers f1 = Dos21(machine, 0x0600, direct);
    EXPECT_FALSE(f1.Zero());
    EXPECT_EQ(f1.AL(), 0x3B);
    EXPECT_EQ(Dos21(machine, 0x0600, direct).AL(), 'c');
    Registers none = Dos21(machine, 0x0600, direct);
    EXPECT_TRUE(none.Zero());
    EXPECT_EQ(none.AL(), 0);
    EXPECT_EQ(Dos21(machine, 0x0B00).AL(), 0);
    EXPECT_EQ(output, "a");  // only 01h echoes

    // 0Ch empties the buffer, then runs the function in AL (none here).
    Type("old");
    EXPECT_EQ(Dos21(machine, 0x0C00).AL(), 0);
    EXPECT_EQ(Dos21(machine, 0x0B00).AL(), 0);
}

TEST_F(DosConsoleTest, LinesAreEditedAndBounded) {
    Type("abx");
    Type({0x0E08});  // Backspace
    Type("cdefg");
    Type({0x1C0D});
    const FarPtr buffer{0x200, scratch};
    machine.memory().Write8(buffer, 6);  // five characters and the carriage return
    Registers regs;
    regs.ds = scratch;
    regs.dx = 0x200;
    Dos21(machine, 0x0A00, regs);
    EXPECT_EQ(machine.memory().Read8(buffer.Advanced(1)), 5);
    EXPECT_EQ(machine.memory().ReadString(buffer.Advanced(2), 6), "abcde\r");
    EXPECT_EQ(output, "abx\b \bcde\a\a\r");

    // Reading standard input: a line, then its CR LF, across reads.
    output.clear();
    Type("hi");
    Type({0x011B});  // Esc starts the line again
    Type("ok");
    Type({0x1C0D});
    EXPECT_EQ(Transfer(0x3F00, 0, 3, 0x300).ax, 3);
    EXPECT_EQ(machine.memory().ReadString(FarPtr{0x300, scratch}, 3), "ok\r");
    EXPECT_EQ(Transfer(0x3F00, 0, 3, 0x300).ax, 1);
    EXPECT_EQ(machine.memory().ReadString(FarPtr{0x300, scratch}, 1), "\n");
    EXPECT_EQ(output, "hi\\\r\nok\r\n");
}

TEST_F(DosConsoleTest, CtrlCEndsTheProgramUnlessItsHandlerReturns) {
    Dos& dos = machine.dos();
    bool after = false;
    dos.RegisterProgram("A:\\READER.COM", [&](ProgramContext& context) {
        Registers regs;
        regs.ax = 0x0100;
        context.machine.Interrupt(0x21, regs);
        after = true;
        return regs.AL();
    });
    Type({0x2E03});
    EXPECT_EQ(dos.StartProgram("A:\\READER.COM"), 0);
    EXPECT_FALSE(after);
    EXPECT_EQ(dos.ReturnCode(), 0x0100);  // ended by Ctrl-C
    EXPECT_EQ(output, "^C\r\n");

    // A program's own handler that returns lets the read go on.
    int breaks = 0;
    machine.SetVector(0x23, machine.AddRomTrap([&](Registers&) { ++breaks; }));
    Type({0x2E03, 0x1E61});
    EXPECT_EQ(dos.StartProgram("A:\\READER.COM"), 0);
    EXPECT_TRUE(after);
    EXPECT_EQ(breaks, 1);
    EXPECT_EQ(dos.ReturnCode(), 'a');
}

TEST_F(DosConsoleTest, KeysComeThroughTheKeyboardService) {
    machine.SetVector(0x16, machine.AddRomTrap([](Registers& regs) {
        if (regs.AH() == 0x00) regs.ax = 0x2C5A;  // always Z
        regs.SetZero(false);
    }));
    EXPECT_EQ(Dos21(machine, 0x0800).AL(), 'Z');
    EXPECT_EQ(Dos21(machine, 0x0B00).AL(), 0xFF);
}

}  // namespace
}  // namespace velmor
