// The line editor (EditLine, ReadKeyAtCursor) driven by typed keys.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "controls/LineEditor.h"
#include "input/Events.h"
#include "platform/HostInput.h"
#include "support/ServiceTest.h"

namespace velmor::test {
namespace {

// A key code as the service returns it: scan code 1Ch in the high byte, character 0Dh in the low
// byte.
constexpr std::uint16_t EnterKey = 0x1C0D;

// Keys in order: a name in braces is a key ("{Left}", "{^Right}" with Ctrl),
// anything else is typed text.
using Keys = std::vector<std::string>;

// Each test queues its keys first and then makes one blocking call; the results are read from the
// registers, the client's buffer, the screen cells and the saved edit state.
class LineEditorTest : public ServiceTest {
protected:
    void SetUp() override { OpenText(); }

    HostInput& Input() { return machine->input(); }
    LineEditState& Edit() { return State().lineEdit; }

    // A failed ASSERT leaves only this function, not the calling test, which then goes on with a
    // shorter key queue.
    void Push(const Keys& keys) {
        for (const std::string& item : keys) {
            // The size check keeps "{}" as typed text, so name is not empty when its front is read
            // below.
            if (item.size() > 2 && item.front() == '{' && item.back() == '}') {
                std::string_view name(item.data() + 1, item.size() - 2);
                KeyModifiers held = KeyModifiers::None;
                if (name.front() == '^') {
                    held = KeyModifiers::Ctrl;
                    name.remove_prefix(1);
                }
                ASSERT_TRUE(Input().PushKey(name, held)) << item;
            } else {
                ASSERT_TRUE(Input().PushText(item)) << item;
            }
        }
    }

    // A buffer holding text (bytes, so fixed pairs can be given).
    FarPtr Buffer(std::string_view text, std::uint32_t bytes = 64) {
        // The block must be at least one byte larger than the text, for the zero written after it.
        // A text passed as a C string ends at its own first zero.
        FarPtr at = arena->Alloc(bytes);
        for (std::size_t i = 0; i < text.size(); ++i)
            memory().Write8(at.Advanced(static_cast<std::uint16_t>(i)),
                            static_cast<std::uint8_t>(text[i]));
        memory().Write8(at.Advanced(static_cast<std::uint16_t>(text.size())), 0);
        return at;
    }
    std::string Text(FarPtr at) {
        std::string text;
        // The bound ends the loop even when an edit has lost the terminating zero.
        for (std::uint16_t i = 0; i < 1024; ++i) {
            std::uint8_t byte = memory().Read8(at.Advanced(i));
            if (byte == 0) break;
            text.push_back(static_cast<char>(byte));
        }
        return text;
    }

    // EditLine on row 3 from column 10 to the column `end`, with the keys.
    Registers EditWith(FarPtr buffer, std::uint8_t modeBits, const Keys& keys,
                       std::uint8_t end = 30, std::uint8_t attribute = 0x1E) {
        // Queued before the call because EditLine returns only when a key ends the edit: the queue
        // has to contain Enter or a hot key.
        Push(keys);
        Registers r;
        r.es = buffer.segment;
        r.bx = buffer.offset;
        r.SetCL(3);
        r.SetCH(10);
        // The end column is exclusive: 20 with a start at column 10 gives a field of ten
        // characters.
        r.SetAL(end);
        r.SetDH(attribute);
        // The low two bits choose the start: 0 drops the old text, 1 begins at its first
        // character, 2 resumes at the saved cursor and 3 begins behind its last character. The
        // tests use the bits from 10h up for fixed length and for character filters.
        r.SetDL(modeBits);
        // A recognisable value, which the first test looks for in clientDS.
        r.ds = 0x2345;
        Registers out = Call(Function::EditLine, r);
        EXPECT_EQ(out.bx, buffer.offset) << "BX unchanged";
        return out;
    }

    // Collects characters only; the attribute is the second member of a cell and is checked
    // separately.
    std::string Row(int row, int column, int count) {
        std::string cells;
        for (int c = column; c < column + count; ++c) cells.push_back(TextCell(row, c).first);
        return cells;
    }
};

TEST_F(LineEditorTest, NewTextTakesAsManyCharactersAsTheFieldIsWide) {
    FarPtr buffer = Buffer("old text");
    Registers out = EditWith(buffer, 0, {"abcdefghijk", "{Enter}"}, 20);
    EXPECT_EQ(Text(buffer), "abcdefghij") << "the eleventh is refused";
    EXPECT_EQ(out.ax, EnterKey);
    // DX returns the length of the text and BP the cursor's index in it, counted in bytes.
    EXPECT_EQ(out.dx, 10);
    EXPECT_EQ(out.bp, 10);
    // The eleventh cell, column 20, is outside the field and stays blank, so the refused 'k' was
    // not drawn either.
    EXPECT_EQ(Row(3, 10, 11), "abcdefghij ");
    EXPECT_EQ(TextCell(3, 10).second, 0x1E);
    EXPECT_EQ(State().contextBlock.input.inputContext, InputContextKind::LineEditor);
    EXPECT_EQ(State().contextBlock.input.clientDS, 0x2345);
    EXPECT_EQ(Edit().editCursorSave, 10);
}

TEST_F(LineEditorTest, InsertPushesTheRestAlongOverwriteReplaces) {
    FarPtr buffer = Buffer("abcd");
    Registers out =
        EditWith(buffer, 1, {"{Right}", "{Right}", "{Insert}", "X", "{Insert}", "Y", "{Enter}"});
    // Two steps right put the cursor at index 2. Inserting X gives "abXcd" with the cursor at 3,
    // and Y then replaces the 'c', which leaves length 5 and cursor 4.
    EXPECT_EQ(Text(buffer), "abXYd");
    EXPECT_EQ(out.dx, 5);
    EXPECT_EQ(out.bp, 4);
    EXPECT_EQ(Row(3, 10, 6), "abXYd ");
}

TEST_F(LineEditorTest, InsertStopsAtTheFieldWidthOverwriteMayStillReplace) {
    FarPtr buffer = Buffer("abc");
    // The field is four wide. The inserted 'd' fills it and 'e' is refused, but after Home and the
    // switch back to overwriting, 'Z' may replace 'a' because the length stays 4.
    EditWith(buffer, 3, {"{Insert}", "de", "{Home}", "{Insert}", "Z", "{Enter}"}, 14);
    EXPECT_EQ(Text(buffer), "Zbcd");
}

TEST_F(LineEditorTest, OverwritingAtTheEndGrowsTheTextUntilTheLimit) {
    FarPtr buffer = Buffer("ab");
    // The cursor starts at index 2, so 'c' and 'd' are appended and 'e' and 'f' are refused at the
    // limit of four.
    Registers out = EditWith(buffer, 3, {"cdef", "{Enter}"}, 14);
    EXPECT_EQ(Text(buffer), "abcd");
    EXPECT_EQ(out.bp, 4);
}

TEST_F(LineEditorTest, ATextLongerThanTheFieldNeverGrows) {
    // 256 bytes in a field of 10: inserting, or typing at its end, would
    // write past the buffer the client sized for the text.
    const std::string longText(256, 'x');
    FarPtr buffer = Buffer(longText, 300);
    // The cursor starts at index 256, where both the inserted 'y' and the overwriting 'z' would
    // lengthen the text, so both are refused.
    Registers out = EditWith(buffer, 3, {"{Insert}", "y", "{Insert}", "z", "{Enter}"}, 20);
    EXPECT_EQ(Text(buffer), longText);
    EXPECT_EQ(out.dx, 256);
    EXPECT_EQ(out.bp, 256);
    // Inside the text, past the limit, overwriting replaces in place.
    out = EditWith(buffer, 3, {"{Left}", "q", "{Enter}"}, 20);
    // Left moves from index 256 to 255, where 'q' replaces the last 'x' and the length stays 256.
    EXPECT_EQ(Text(buffer), std::string(255, 'x') + "q");
}

TEST_F(LineEditorTest, FixedCharactersShowInOneColumnAndAreSteppedOver) {
    // A character followed by a line feed is fixed. The pair takes two bytes but one column, so
    // this text has six bytes and five columns, and index and column drift apart by one behind the
    // pair.
    const std::string slashed{'1', '2', '/', '\n', '3', '4'};
    FarPtr buffer = Buffer(slashed);
    Registers out = EditWith(buffer, 1, {"{Right}", "{Right}", "{Enter}"}, 15);
    EXPECT_EQ(out.bp, 4) << "Right from '2' lands on '3'";
    // The first Right goes to index 1 in column 11; the second skips the bytes at 2 and 3 and
    // lands on index 4, only two columns further on.
    EXPECT_EQ(Edit().editColumn, 13);
    EXPECT_EQ(Edit().editMaxLength, 6) << "the field width and one for the line feed";
    EXPECT_EQ(Row(3, 10, 6), "12/34 ");

    out = EditWith(buffer, 1, {"{Right}", "{Right}", "{Left}", "{Enter}"}, 15);
    EXPECT_EQ(out.bp, 1) << "Left from '3' goes back to '2'";
    EXPECT_EQ(Edit().editColumn, 11);

    // End and Home bring the cursor back to index 0, Right goes to '2', and '9' replaces it.
    out = EditWith(buffer, 1, {"{End}", "{Home}", "{Right}", "9", "{Enter}"}, 15);
    EXPECT_EQ(Text(buffer), std::string({'1', '9', '/', '\n', '3', '4'}));
    EXPECT_EQ(out.bp, 4) << "typing steps over the fixed character too";
}

TEST_F(LineEditorTest, AFixedCharacterAtTheStartIsNeverTheCursorsPlace) {
    const std::string text{'/', '\n', '5', '6'};
    FarPtr buffer = Buffer(text);
    // Index 0 holds a fixed character, so the edit begins at index 2, on the '5'.
    Registers out = EditWith(buffer, 1, {"{Left}", "{Enter}"});
    EXPECT_EQ(out.bp, 2) << "stepped over at the start; Left cannot move";
    out = EditWith(buffer, 1, {"{Backspace}", "{Enter}"});
    EXPECT_EQ(Text(buffer), text) << "Backspace that cannot move deletes nothing";
    // Right moves from index 2 to 3, and Backspace then removes the '5' at index 2. The fixed pair
    // before it is untouched.
    out = EditWith(buffer, 1, {"{Right}", "{Backspace}", "{Enter}"});
    EXPECT_EQ(Text(buffer), std::string({'/', '\n', '6'}));
    EXPECT_EQ(out.bp, 2);
}

TEST_F(LineEditorTest, NumericFieldTakesASignDigitsAndOnePoint) {
    FarPtr buffer = Buffer("");
    // The minus is accepted because it comes first; the plus is refused because by then the cursor
    // is at index 5.
    Registers out = EditWith(buffer, 0xE0, {"-12.5", ".", "a", " ", "+", "{Enter}"});
    EXPECT_EQ(Text(buffer), "-12.5") << "the second point, letters, spaces, a late sign refused";
    EXPECT_EQ(out.dx, 5);

    buffer = Buffer("12");
    EditWith(buffer, 0xE1, {"{Insert}", "-", "{Enter}"});
    EXPECT_EQ(Text(buffer), "-12") << "a sign inserted before a digit";
    // The cursor starts at index 0 in front of the minus just inserted, so neither sign is taken
    // there.
    EditWith(buffer, 0xE1, {"{Insert}", "-", "+", "{Enter}"});
    EXPECT_EQ(Text(buffer), "-12") << "no second sign before the first";
    // The mode went in as E1h. During the edit bit 0 no longer names the start but says whether
    // the text holds a point, so it is cleared for "-12".
    EXPECT_EQ(Edit().editMode, 0xE0) << "no point in the text";
}

TEST_F(LineEditorTest, ThePointFollowsTheText) {
    FarPtr buffer = Buffer("1.5");
    // On top of the point a point is allowed in overwrite mode; once it is
    // replaced, a new one may go elsewhere.
    EditWith(buffer, 0x41, {"{Right}", ".", "{Left}", "7", "{End}", ".", "{Enter}"});
    // The point typed over the point moves the cursor to index 2. Left returns to 1, where '7'
    // replaces the point and gives "175", so the point typed at the end is the only one.
    EXPECT_EQ(Text(buffer), "175.");
    // The cursor starts at the end. Backspace removes the point there, and after Home the new
    // point replaces the '1'.
    EditWith(buffer, 0x43, {"{Backspace}", "{Home}", ".", "{Enter}"});
    EXPECT_EQ(Text(buffer), ".75") << "deleting the point frees it";
}

TEST_F(LineEditorTest, APointRefusedByTheLimitDoesNotCountAsTyped) {
    FarPtr buffer = Buffer("");
    // The field is two wide, so the first point meets a full text. Were it recorded as present all
    // the same, the second point would be refused after Backspace had made room.
    EditWith(buffer, 0x40, {"ab", ".", "{Backspace}", ".", "{Enter}"}, 12);
    EXPECT_EQ(Text(buffer), "a.");
}

TEST_F(LineEditorTest, SignBitWithoutNumericRefusesSpaces) {
    FarPtr buffer = Buffer("");
    // Only the space is dropped: without bit 80h letters pass, and the minus is accepted away from
    // the start.
    EditWith(buffer, 0x20, {"a b1-", "{Enter}"});
    EXPECT_EQ(Text(buffer), "ab1-");
}

TEST_F(LineEditorTest, FixedLengthKeepsTheLength) {
    FarPtr buffer = Buffer("abc");
    // Bit 10h fixes the length. Backspace only steps from index 3 to 2, Insert does not switch the
    // mode, and 'X' therefore replaces the 'c'.
    Registers out = EditWith(buffer, 0x13, {"{Backspace}", "{Delete}", "{Insert}", "X", "{Enter}"});
    EXPECT_EQ(Text(buffer), "abX") << "Backspace moved, Delete and Insert did nothing";
    EXPECT_EQ(out.bp, 3);
    EXPECT_EQ(Edit().insertMode, 0);
}

TEST_F(LineEditorTest, DeleteClosesTheGapAndClearsTheFreedCell) {
    FarPtr buffer = Buffer("abcd");
    // Delete at index 1 gives "acd"; End moves to index 3 and Backspace removes the 'd'. The text
    // shrinks from four cells to two.
    Registers out = EditWith(buffer, 1, {"{Right}", "{Delete}", "{End}", "{Backspace}", "{Enter}"});
    EXPECT_EQ(Text(buffer), "ac");
    EXPECT_EQ(out.dx, 2);
    EXPECT_EQ(Row(3, 10, 4), "ac  ");
    // The freed cell gets attribute 70h and not the field's 1Eh.
    EXPECT_EQ(TextCell(3, 12).second, 0x70);
    EXPECT_EQ(State().fillBytes, (std::array<std::uint8_t, 2>{0x20, 0x70})) << "the cell clear's";
}

// The keys leave out the final Enter, which the loop adds. Index is the expected BP and column the
// expected screen column; the two differ by more than the start column 10 only behind a fixed
// pair.
struct WordCase {
    const char* text;
    std::vector<std::string> keys;
    std::uint16_t index;
    std::uint8_t column;
};

TEST_F(LineEditorTest, WordJumps) {
    // Seven bytes in six columns: 'c' is at index 3, the fixed '-' at 4 with its line feed at 5,
    // and 'd' at 6.
    const std::string fixedInWord{'a', 'b', ' ', 'c', '-', '\n', 'd'};
    // A jump lands on the first character of a word, or behind the text when no word follows: in
    // "ab cd" it goes right from index 4 to 5. From a word's own first character a jump left
    // reaches the word before, as from 5 to 0 in "ab   cd". The fixed '-' does not split its word,
    // so the jump left from 7 goes to 3.
    const std::vector<WordCase> cases{
        {"ab cd", {"{End}", "{Left}", "{^Right}"}, 5, 15},
        {"ab cd", {"{^Right}"}, 3, 13},
        {"ab   cd ef", {"{Right}", "{^Right}"}, 5, 15},
        {"ab cd", {"{End}", "{^Left}"}, 3, 13},
        {"ab cd", {"{End}", "{^Left}", "{^Left}"}, 0, 10},
        {"ab   cd", {"{End}", "{Left}", "{Left}", "{^Left}"}, 0, 10},
        {fixedInWord.c_str(), {"{End}", "{^Left}"}, 3, 13},
        {fixedInWord.c_str(), {"{End}", "{^Left}", "{^Right}", "{^Right}"}, 7, 16},
    };
    for (const WordCase& c : cases) {
        FarPtr buffer = Buffer(c.text);
        Keys keys = c.keys;
        keys.push_back("{Enter}");
        Registers out = EditWith(buffer, 1, keys);
        std::string shown;
        for (const std::string& k : c.keys) shown += k;
        EXPECT_EQ(out.bp, c.index) << c.text << " " << shown;
        EXPECT_EQ(Edit().editColumn, c.column) << c.text << " " << shown;
    }
}

TEST_F(LineEditorTest, ResumeStartsWhereTheLastEditStopped) {
    FarPtr buffer = Buffer("abcdef");
    // Leaves two things for the resumed edit: cursor index 3 and insert mode switched on.
    EditWith(buffer, 1, {"{Right}", "{Right}", "{Right}", "{Insert}", "{Enter}"});
    EXPECT_EQ(Edit().editCursorSave, 3);
    Registers out = EditWith(buffer, 2, {"X", "{Enter}"});
    EXPECT_EQ(Text(buffer), "abcXdef") << "in insert mode at index 3";
    EXPECT_EQ(out.bp, 4);
    EXPECT_EQ(vga().CursorStart(), 6) << "the BIOS cursor is given back";

    // A text that has become shorter in between: the cursor goes to its end.
    buffer = Buffer("ab");
    // Index 40 lies outside "ab". The cursor is set to index 2, so the 'c' is appended.
    State().lineEdit.editCursorSave = 40;
    out = EditWith(buffer, 2, {"c", "{Enter}"});
    EXPECT_EQ(Text(buffer), "abc");
    EXPECT_EQ(out.bp, 3);
}

TEST_F(LineEditorTest, AHotKeyEndsTheEditAndComesBack) {
    // All six register bytes get the scan code of F1, so no other hot key is set by this call.
    Registers r;
    r.bx = 0x3B3B;
    r.cx = 0x3B3B;
    r.dx = 0x3B3B;
    Call(Function::SetHotKeyScanCodes, r);  // F1 is the hot key
    FarPtr buffer = Buffer("");
    // No Enter is needed, since F1 ends the edit. The "cd" queued behind it does not reach the
    // buffer.
    Registers out = EditWith(buffer, 0, {"ab", "{F1}", "cd"});
    EXPECT_EQ(out.ax, 0x3B00);
    EXPECT_EQ(out.bp, 2);
    EXPECT_EQ(Text(buffer), "ab");
    EXPECT_EQ(State().controlRun.exitReason, 1);
    EXPECT_EQ(State().controlRun.exitCode, 0x3B00);
    EXPECT_EQ(Edit().editCursorSave, 2);
}

TEST_F(LineEditorTest, TheTextCursorShowsTheModeAndIsGivenBack) {
    Registers shape;
    shape.SetAH(0x01);
    shape.cx = 0x0D0E;
    machine->Interrupt(0x10, shape);
    Registers where;
    where.SetAH(0x02);
    where.dx = 0x1405;
    machine->Interrupt(0x10, where);

    FarPtr hook{0x0300, 0x6000};
    std::vector<std::pair<int, int>> seen;  // cursor start line, column
    // The shape has to be recorded from inside the hook, while the editor waits; after the call
    // the client's cursor is back.
    machine->SetTrap(hook, [&](Registers& regs) {
        seen.emplace_back(vga().CursorStart(), vga().CursorColumn());
        regs = Registers{};
    });
    // The entry is a key code, scan code 2Ch above character 7Ah. The list is passed in ES:DI and
    // the hook's address in BX:DX.
    FarPtr list = arena->PutWords({0x2C7A, 0x0000});  // 'z' is hooked
    Registers r;
    r.es = list.segment;
    r.di = list.offset;
    r.bx = hook.segment;
    r.dx = hook.offset;
    CallAL(Function::RegisterKeyHook, 1, r);

    FarPtr buffer = Buffer("ab");
    EditWith(buffer, 1, {"z", "{Right}", "{Insert}", "z", "{Enter}"});
    // An ASSERT, because the lines below index the vector and must not run when it is shorter.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::make_pair(6, 10)) << "overwrite shape at the first column";
    EXPECT_EQ(seen[1], std::make_pair(3, 11)) << "insert shape one column on";
    EXPECT_EQ(Text(buffer), "ab") << "hooked keys are consumed";
    EXPECT_EQ(vga().CursorStart(), 0x0D);
    EXPECT_EQ(vga().CursorEnd(), 0x0E);
    EXPECT_EQ(vga().CursorRow(), 0x14);
    EXPECT_EQ(vga().CursorColumn(), 0x05);
}

TEST_F(LineEditorTest, ReadKeyAtCursorReturnsTheKeyUnfiltered) {
    Registers hot;
    hot.bx = 0x1E1E;
    hot.cx = 0x1E1E;
    hot.dx = 0x1E1E;
    Call(Function::SetHotKeyScanCodes, hot);  // 'a' would be a hot key
    Push({"a"});
    Registers r;
    // BH is the row and BL the column where the cursor is placed for the wait.
    r.SetBH(7);
    r.SetBL(30);
    r.cx = 0x1234;
    Registers out = Call(Function::ReadKeyAtCursor, r);
    EXPECT_EQ(out.ax, 0x1E61);
    EXPECT_EQ(out.cx, 0x1234);
    EXPECT_EQ(State().contextBlock.input.inputContext, InputContextKind::EditorKeyRead);
    // Although 'a' matches a hot key scan code, the read is not reported as a hot key exit, which
    // would give reason 1.
    EXPECT_EQ(State().controlRun.exitReason, 0);
    EXPECT_EQ(vga().CursorRow(), 7);
    EXPECT_EQ(vga().CursorColumn(), 30);
    EXPECT_EQ(Edit().lastKeyChar, 0x61);
    EXPECT_EQ(Edit().lastKeyScan, 0x1E);
}

// The graphics screen (black after the mode set, so the exclusive-or of all
// four planes shows white): the cursor is the cell pattern, seen
// from a key hook while the editor waits.
class GraphicsLineEditorTest : public LineEditorTest {
protected:
    // Replaces the text screen of the base fixture and registers the hook before a test starts, so
    // a 'z' typed in these tests takes a picture of the cursor instead of entering the text.
    void SetUp() override {
        OpenGraphics();
        CallAL(Function::SetDrawColour, 0);  // black: the map mask takes all four planes
        FarPtr list = arena->PutWords({0x2C7A, 0x0000});  // 'z' is hooked
        machine->SetTrap(hook, [this](Registers& regs) {
            std::vector<std::string> lines;
            for (int line = 0; line < 8; ++line)
                lines.push_back(PixelRow(8 * Edit().editColumn, 8 * 3 + line, 8));
            seen.push_back(lines);
            regs = Registers{};
        });
        Registers r;
        r.es = list.segment;
        r.di = list.offset;
        r.bx = hook.segment;
        r.dx = hook.offset;
        CallAL(Function::RegisterKeyHook, 1, r);
    }
    // Reads a cell after the edit, to compare with what the hook saw during it.
    std::vector<std::string> Cell(int column) {
        std::vector<std::string> lines;
        for (int line = 0; line < 8; ++line) lines.push_back(PixelRow(8 * column, 24 + line, 8));
        return lines;
    }

    const FarPtr hook{0x0300, 0x6000};
    std::vector<std::vector<std::string>> seen;
};

TEST_F(GraphicsLineEditorTest, TheCursorShowsTheModeAndLeavesTheCellAsItWas) {
    // A pixel row holds one colour digit for each pixel, '0' for black and 'F' for white.
    const std::string screen(8, '0'), cursor(8, 'F');  // a black screen
    const std::vector<std::string> overwrite{screen, screen, screen, screen,
                                             screen, screen, cursor, cursor};
    const std::vector<std::string> insert{screen, cursor, cursor, cursor,
                                          cursor, cursor, screen, screen};
    FarPtr buffer = Buffer("");
    Registers out = EditWith(buffer, 0, {"z", "{Insert}", "z", "{Enter}"});
    EXPECT_EQ(out.ax, EnterKey);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], overwrite);
    EXPECT_EQ(seen[1], insert);
    EXPECT_EQ(Cell(10), std::vector<std::string>(8, screen));
    // The pattern of the shape drawn last stays in the state, here the insert shape.
    EXPECT_EQ(State().contextBlock.run.xorPattern,
              (std::array<std::uint8_t, 8>{0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0}));
}

TEST_F(GraphicsLineEditorTest, ResumingInInsertModeShowsTheInsertShape) {
    FarPtr buffer = Buffer("abcdef");
    EditWith(buffer, 1, {"{Right}", "{Right}", "{Right}", "{Insert}", "{Enter}"});
    seen.clear();
    EditWith(buffer, 2, {"z", "{Enter}"});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(Edit().editColumn, 13) << "the hooked key typed nothing";
    // The cell of 'd' as it is without the cursor: the insert shape flips
    // scan lines 1 to 5 of it.
    const std::vector<std::string> plain = Cell(13);
    // Lines are compared with the plain cell and not with white, because an exclusive-or also
    // turns the set pixels of the 'd' dark.
    for (int line = 0; line < 8; ++line)
        EXPECT_EQ(seen[0][line] != plain[line], line >= 1 && line <= 5) << line;
}

TEST_F(GraphicsLineEditorTest, TheCursorBlinksWhileNothingComes) {
    // The pattern goes off after about 4 ticks: a hooked key after 300 ms
    // finds the cell clear, one after 500 ms the cursor drawn again.
    FarPtr buffer = Buffer("");
    // At about 55 ms a tick the pattern goes off near 220 ms and comes back near 440 ms. The
    // pauses add up, so the two hooks run at about 300 and 500 ms, one in each phase.
    Input().PushPauseMs(300);
    Push({"z"});
    Input().PushPauseMs(200);
    Push({"z", "{Enter}"});
    EditWith(buffer, 0, {});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0][7], std::string(8, '0'));
    EXPECT_EQ(seen[1][7], std::string(8, 'F'));

    // Whatever the phase when the key arrives, the cell is left clean.
    for (std::uint64_t pauseMs : {100u, 300u, 520u, 760u}) {
        // By the same timing 100 and 520 ms find the pattern drawn, and 300 and 760 ms find it
        // off. An exclusive-or done once too often would leave a cursor behind in one of the two
        // phases.
        buffer = Buffer("");
        Input().PushPauseMs(pauseMs);
        Registers out = EditWith(buffer, 0, {"a", "{Enter}"});
        EXPECT_EQ(out.dx, 1) << pauseMs;
        // Column 11 is where the cursor stood when Enter came, after the 'a' had been typed in
        // column 10.
        EXPECT_EQ(Cell(11), std::vector<std::string>(8, std::string(8, '0'))) << pauseMs;
        EXPECT_EQ(Edit().cursorBlinkPhase, 0xFF) << pauseMs;
    }
}

// Checks the filter function by itself, without a service or a screen. Bit 0 of the mode here
// means that the text already has a point, and a character of 0 under the cursor stands for no
// character there.
TEST(LineEditorFilter, CharactersByMode) {
    struct Case {
        std::uint8_t ch, mode, atCursor;
        std::uint16_t index;
        bool insert, accepted;
    };
    const std::vector<Case> cases{
        {' ', 0x00, 0, 0, false, true},   // no filter bits
        {'.', 0x01, 0, 3, true, true},    // the point flag alone filters nothing
        {' ', 0x20, 0, 1, false, false},  // no spaces
        {'x', 0x20, 0, 1, false, true},
        {'.', 0x10, 0, 1, true, true},     // a point without bit 6 is just a character
        {'.', 0x40, 0, 1, true, true},     // the first point
        {'.', 0x41, 0, 1, true, false},    // a second point
        {'.', 0x41, '.', 1, false, true},  // over the point itself
        {'.', 0x41, '.', 1, true, false},  // but not inserted before it
        {'7', 0x80, 0, 4, true, true},
        {'a', 0x80, 0, 0, false, false},
        {'-', 0x80, 0, 0, false, false},   // signs need bit 5
        {'.', 0x80, 0, 0, false, false},   // points need bit 6
        {'-', 0xA0, 0, 0, false, true},    // overwrite at the start
        {'-', 0xA0, 0, 1, false, false},   // only at the start
        {'+', 0xA0, '1', 0, true, true},   // inserted before a digit
        {'+', 0xA0, '-', 0, true, false},  // not before a sign
        {'-', 0xA0, 0, 0, true, false},    // nor into an empty text
        {'/', 0xE0, 0, 0, false, false},   // other characters below '0'
        {'.', 0xC0, 0, 2, true, true},
    };
    // The message names the case, as a plain comparison of two booleans would not tell which row
    // failed.
    for (const Case& c : cases)
        EXPECT_EQ(AcceptsCharacter(c.ch, c.mode, c.atCursor, c.index, c.insert), c.accepted)
            << "'" << c.ch << "' mode " << std::hex << int{c.mode} << " at " << c.index
            << (c.insert ? " insert" : " overwrite");
}

}  // namespace
}  // namespace velmor::test
