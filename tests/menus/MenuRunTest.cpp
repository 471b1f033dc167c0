// The menu run: choosing by keys and by the mouse, the wrap switches, items
// that cannot be chosen, cancelling, hot keys, the menu memory, and the
// screen under the pull-down put back exactly.

#include <functional>

#include "MenuTest.h"
#include "input/Events.h"
#include "platform/Machine.h"

namespace velmor::test {
namespace {

// Runs whole menu sessions. A test draws a bar, hands over the item lists and queues keys or mouse
// events before it calls RunMenu, which reads that input until something is chosen or cancelled.
// The result has the title in the high byte and the item in the low byte, both from 1, and is
// 0000h after a cancel. MenuKeysTest runs a table of key sequences, MenuPictureTest looks at the
// screen from a key hook while the menu waits, and MenuMouseTest uses the pointer. The other tests
// cover hot keys, item widths, the menu memory and a missing save buffer.
class MenuRunTest : public MenuTest {};

// One row of the key table: the switches are set first, then the keys are pressed in order. ax is
// the expected result, so 0203h means title 2, item 3.
struct KeyCase {
    // Becomes part of the googletest name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    bool wrapTitles;
    bool wrapItems;
    std::vector<const char*> keys;
    std::uint16_t ax;
};

std::ostream& operator<<(std::ostream& out, const KeyCase& c) {
    return out << c.name;
}

class MenuKeysTest : public MenuRunTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(MenuKeysTest, KeysChoose) {
    const KeyCase& c = GetParam();
    Open();
    StandardList();
    // Both switches are set in every case, on or off, so that no case depends on their defaults.
    Call(c.wrapTitles ? Function::WrapMenuTitlesOn : Function::WrapMenuTitlesOff);
    Call(c.wrapItems ? Function::WrapMenuItemsOn : Function::WrapMenuItemsOff);
    // A key that could not be queued would change the meaning of the whole sequence, so the test
    // stops here.
    for (const char* key : c.keys) ASSERT_TRUE(Input().PushKey(key)) << key;
    EXPECT_EQ(RunMenu(), c.ax);
    // The state keeps the two halves of the result separately: 0103h leaves title 1 and item 3,
    // and a cancel leaves 0 in both.
    EXPECT_EQ(Run().menuResultTitle, c.ax >> 8);
    EXPECT_EQ(Run().menuResultItem, c.ax & 0xFF);
    // Holds for the cancelled runs too, as the Esc and F10 cases also come through here.
    EXPECT_EQ(State().contextBlock.input.inputContext, InputContextKind::Menu);
}

// In the standard lists item 2 cannot be chosen, being a separator under the first title and
// disabled under the second, and item 3 is the last. Down from item 1 therefore lands on 3, and a
// second Down stays there or, with item wrap, goes to 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, MenuKeysTest,
    ::testing::Values(
        KeyCase{"EnterTakesTheFirstItem", false, false, {"Enter"}, 0x0101},
        KeyCase{"DownSkipsTheSeparator", false, false, {"Down", "Enter"}, 0x0103},
        KeyCase{"DownStopsAtTheEnd", false, false, {"Down", "Down", "Enter"}, 0x0103},
        KeyCase{"DownWrapsToTheTop", false, true, {"Down", "Down", "Enter"}, 0x0101},
        KeyCase{"UpStopsAtTheTop", false, false, {"Up", "Enter"}, 0x0101},
        KeyCase{"UpWrapsToTheBottom", false, true, {"Up", "Enter"}, 0x0103},
        KeyCase{"RightOpensTheNextTitleAtItem1", false, false, {"Down", "Right", "Enter"}, 0x0201},
        KeyCase{"DownSkipsTheDisabledItem", false, false, {"Right", "Down", "Enter"}, 0x0203},
        KeyCase{"LeftOnTheFirstTitleStays", false, false, {"Down", "Left", "Enter"}, 0x0103},
        KeyCase{"LeftWrapsToTheLastTitle", true, false, {"Left", "Enter"}, 0x0201},
        KeyCase{"RightOnTheLastTitleStays", false, false, {"Right", "Right", "Enter"}, 0x0201},
        KeyCase{"RightWrapsToTheFirstTitle", true, false, {"Right", "Right", "Enter"}, 0x0101},
        KeyCase{"OtherKeysAreIgnored", false, false, {"PgDn", "End", "A", "Down", "Enter"}, 0x0103},
        KeyCase{"EscCancels", false, false, {"Down", "Esc"}, 0x0000},
        KeyCase{"F10Cancels", false, false, {"Right", "F10"}, 0x0000}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST_F(MenuRunTest, AnAltTapCancelsAndLeavesTheCancelledPosition) {
    Open();
    StandardList();
    Keys({"Down"});
    Input().PushPauseMs(10);  // the tap after the key has been read
    Input().PushAltTap();
    EXPECT_EQ(RunMenu(), 0x0000);
    EXPECT_EQ(Run().menuTitle, 0xFF);
    EXPECT_EQ(Run().menuItem, 0);
}

TEST_F(MenuRunTest, APullDownWhoseOnlyChoiceIsItem2OpensThereAndStays) {
    Open();
    // The item of dots is a separator and the leading 08h marks a disabled item, which leaves item
    // 2 as the only choice. Up and both Downs find nowhere else to go.
    List({{"....", "Only", "\bNot"}, {"Undo"}});
    Keys({"Up", "Down", "Down", "Enter"});
    EXPECT_EQ(RunMenu(), 0x0102);
    EXPECT_EQ(Run().menuSelectable, 1);
    // The separator in front does not count for the width: the four letters of Only and the two
    // border columns make 6.
    EXPECT_EQ(Run().menuPullWidth, 6) << "W from the first item that is no separator";
}

TEST_F(MenuRunTest, APullDownWithNothingToChooseIgnoresEnter) {
    Open();
    List({{"....", "\bNon"}, {"Undo"}});
    // Enter is read and dropped, and Esc then ends the run. The empty queue afterwards shows that
    // the menu did not stop at Enter.
    Keys({"Enter", "Esc"});
    EXPECT_EQ(RunMenu(), 0x0000);
    EXPECT_TRUE(Input().Empty());
}

TEST_F(MenuRunTest, WidthIsTheFirstNormalItemPlusTwo) {
    Open();
    List({{"0123456789"}, {"x"}});
    Keys({"Enter"});
    EXPECT_EQ(RunMenu(), 0x0101);
    // Ten characters and a border column on each side.
    EXPECT_EQ(Run().menuPullWidth, 12);
}

TEST_F(MenuRunTest, AHotKeyEndsTheMenuAsEnterDoesEvenWithNothingToChoose) {
    Open();
    StandardList();
    // The six codes are all filled because an unused one would be 00h and make scan code 00h hot
    // as well.
    Registers r;
    r.bx = 0x3B3B;  // F1 in all six
    r.cx = 0x3B3B;
    r.dx = 0x3B3B;
    Call(Function::SetHotKeyScanCodes, r);
    Keys({"Down", "F1"});
    EXPECT_EQ(RunMenu(), 0x0103);
    // The result looks the same as after Enter. exitReason and exitCode are what tell a caller
    // that F1 ended the menu.
    EXPECT_EQ(State().controlRun.exitReason, 1);
    EXPECT_EQ(State().controlRun.exitCode, 0x3B00);

    // Neither item can be chosen, and Enter on such a list is ignored. A hot key ends the run all
    // the same and returns the title with item 1.
    List({{"....", "\bNon"}, {"Undo"}});
    Keys({"F1"});
    EXPECT_EQ(RunMenu(), 0x0101);
}

TEST_F(MenuRunTest, EscStillCancelsWhenItIsAHotKey) {
    Open();
    StandardList();
    Registers r;
    // 01h is the scan code of Esc. The filter flags the key, so exitReason becomes 1, but the menu
    // still treats it as a cancel and returns 0000h.
    r.bx = 0x0101;
    r.cx = 0x0101;
    r.dx = 0x0101;
    Call(Function::SetHotKeyScanCodes, r);
    Keys({"Esc"});
    EXPECT_EQ(RunMenu(), 0x0000);
    EXPECT_EQ(State().controlRun.exitReason, 1);
}

TEST_F(MenuRunTest, WithoutTitlesTheLastResultComesBackAtOnce) {
    Open();
    StandardList();
    // A real choice first, so that there is a last result to come back.
    Keys({"Right", "Enter"});
    ASSERT_EQ(RunMenu(), 0x0201);
    // Spaces alone record no title. The next run has nothing to open and returns 0201h without any
    // key being queued for it.
    DrawBar("   ");
    EXPECT_EQ(RunMenu(), 0x0201);
}

TEST_F(MenuRunTest, WithNoInputTheWaitEnds) {
    Open();
    StandardList();
    // The exception leaves the run in the middle of its wait, so the check that all is at rest is
    // turned off.
    checkRest = false;
    // An empty queue makes the wait throw rather than hang. A test that queues too few keys ends
    // in the same way.
    EXPECT_THROW(RunMenu(), InputStarved);
}

// The pull-down as the key hook sees it while the menu waits.
class MenuPictureTest : public MenuRunTest {
protected:
    const FarPtr hook{0x0300, 0x6000};
    // Set by a test before it runs the menu. The hook does nothing while it is empty.
    std::function<void(const Registers&)> look;

    // Registers a trap as the key hook for 1E61h alone; 0000h ends the key list. The list is
    // passed in ES:DI and the hook in BX:DX. An A among the queued keys then runs look while the
    // pull-down is open, and the menu goes on afterwards with the keys that follow.
    void SetUp() override {
        machine->SetTrap(hook, [this](Registers& regs) {
            if (look) look(regs);
        });
        FarPtr keys = arena->PutWords({0x1E61, 0x0000});  // 'a'
        Registers r;
        r.es = keys.segment;
        r.di = keys.offset;
        r.bx = hook.segment;
        r.dx = hook.offset;
        CallAL(Function::RegisterKeyHook, 1, r);
    }
};

TEST_F(MenuPictureTest, GraphicsPullDownIsDrawnAndTheScreenUnderItComesBack) {
    OpenGraphics();
    // Needed to put the screen back: without a buffer the pull-down stays and the status is 3. The
    // status 0 at the end shows that saving worked.
    LendSaveBuffer();
    Registers r;
    r.bx = 0x55AA;
    r.SetCH(2);
    r.SetCL(0);
    r.si = 80;
    r.di = 8;
    Call(Function::PatternCells, r);  // a pattern under where the pull-downs open
    DrawBar("File  Edit");
    StandardList();
    // Taken with the bar drawn and no menu open. The pattern below the bar makes a restore at the
    // wrong place or with the wrong bytes visible, which a plain ground could hide.
    const std::vector<std::uint8_t> before = Planes();
    int looks = 0;
    look = [&](const Registers& h) {
        ++looks;
        EXPECT_EQ(h.CH(), 1) << "the hook sees the title from 1";
        // The one Down before the A has passed the separator in item 2.
        EXPECT_EQ(h.CL(), 3);
        for (int line = 0; line < 8; ++line) {
            SCOPED_TRACE(line);
            EXPECT_EQ(CellLine(0, 0, line), GlyphLine(0, 'F', line, true)) << "title inverted";
            EXPECT_EQ(CellLine(0, 4, line), GlyphLine(0, ' ', line)) << "the space after it is not";
            // This pull-down covers columns 0 to 5 and rows 2 to 5: the items in rows 2 to 4, the
            // bottom edge in row 5. Glyphs 5Ah to 5Dh are its side, left corner, bottom and right
            // corner.
            EXPECT_EQ(CellLine(2, 0, line), GlyphLine(1, 0x5A, line));
            EXPECT_EQ(CellLine(2, 1, line), GlyphLine(0, 'O', line));
            EXPECT_EQ(CellLine(2, 5, line), GlyphLine(1, 0x5A, line));
            // 2Eh is the full stop: the separator shows the dots of its own text.
            EXPECT_EQ(CellLine(3, 2, line), GlyphLine(0, 0x2E, line));
            EXPECT_EQ(CellLine(4, 1, line), GlyphLine(0, 'S', line, true)) << "item 3 highlighted";
            EXPECT_EQ(CellLine(4, 5, line), GlyphLine(1, 0x5A, line)) << "the border is not";
            EXPECT_EQ(CellLine(5, 0, line), GlyphLine(1, 0x5B, line));
            EXPECT_EQ(CellLine(5, 3, line), GlyphLine(1, 0x5C, line));
            EXPECT_EQ(CellLine(5, 5, line), GlyphLine(1, 0x5D, line));
        }
    };
    // Only the A calls the hook, hence one look for five keys. Right closes the first pull-down
    // and opens the second, so the final comparison covers two saves and two restores.
    Keys({"Down", "A", "Right", "Down", "Enter"});
    EXPECT_EQ(RunMenu(), 0x0203);
    EXPECT_EQ(looks, 1);
    EXPECT_TRUE(Planes() == before) << "the screen under both pull-downs and the titles restored";
    EXPECT_EQ(State().statusCode, 0);
}

TEST_F(MenuPictureTest, GraphicsDisabledItemsAreGreyed) {
    Open();
    StandardList();
    look = [&](const Registers&) {
        // Greyed: the complemented rows 0, 2, 4, 6 ORed with 55h, the others
        // with AAh, so every other pixel of the glyph's ink is white.
        const FarPtr glyph = State().systemFont.Advanced('C' * 8);
        for (int line = 0; line < 8; ++line) {
            auto bits = static_cast<std::uint8_t>(~memory().Read8(glyph.Advanced(line)));
            bits |= line % 2 == 0 ? 0x55 : 0xAA;
            std::string pixels;
            for (int b = 7; b >= 0; --b) pixels += ((bits >> b) & 1) ? 'F' : '0';
            // The second pull-down has its border in column 6, and the first column of a disabled
            // item stays blank, so the C stands in column 8.
            EXPECT_EQ(CellLine(3, 8, line), pixels) << line;
        }
    };
    Keys({"Right", "A", "Esc"});
    EXPECT_EQ(RunMenu(), 0);
}

TEST_F(MenuPictureTest, TextPullDownIsDrawnAndTheScreenUnderItComesBack) {
    OpenText();
    LendSaveBuffer();
    Registers r;
    r.bx = 0x0102;  // fg 1, bg 2: attribute 21h everywhere
    Call(Function::PaintTextScreen, r);
    DrawBar("File  Edit");
    StandardList();
    const auto before = TextCells();
    const std::uint8_t a = State().contextBlock.run.textModeAttribute;
    // Exchanging foreground and background is how text mode highlights: 21h would become 12h.
    const auto swapped = static_cast<std::uint8_t>((a << 4 | a >> 4) & 0xFF);
    look = [&](const Registers&) {
        // C2h is the tee that joins a side to the bar's line in row 1. B3h is the side, and C0h
        // and D9h are the bottom corners.
        EXPECT_EQ(TextCell(1, 6).first, '\xC2');
        EXPECT_EQ(TextCell(1, 11).first, '\xC2');
        EXPECT_EQ(TextCell(2, 6), std::make_pair('\xB3', a));
        EXPECT_EQ(TextCell(2, 7), std::make_pair('U', swapped)) << "item 1 highlighted";
        EXPECT_EQ(TextCell(2, 11), std::make_pair('\xB3', a));
        EXPECT_EQ(TextCell(3, 7), std::make_pair(' ', a)) << "the disabled item's first column";
        // Bit 3 of the attribute is the foreground's intensity; flipping it sets a disabled item
        // apart.
        EXPECT_EQ(TextCell(3, 8), std::make_pair('C', static_cast<std::uint8_t>(a ^ 0x08)));
        EXPECT_EQ(TextCell(5, 6), std::make_pair('\xC0', a));
        EXPECT_EQ(TextCell(5, 8), std::make_pair('\xC4', a));
        EXPECT_EQ(TextCell(5, 11), std::make_pair('\xD9', a));
        EXPECT_EQ(TextCell(0, 6).second, 0x07) << "the title inverted";
    };
    // The A comes before the Down, so the hook sees the second pull-down with item 1 still
    // highlighted.
    Keys({"Right", "A", "Down", "Enter"});
    EXPECT_EQ(RunMenu(), 0x0203);
    EXPECT_TRUE(TextCells() == before);
}

TEST_F(MenuRunTest, WithoutASaveBufferThePullDownStaysAndStatus3IsLeft) {
    // No save buffer is lent here. The choice still works, but the bottom left corner of the
    // pull-down is found in row 5 afterwards. The title's highlight is undone even so, since that
    // does not depend on the buffer.
    OpenGraphics();
    DrawBar("File  Edit");
    StandardList();
    Keys({"Enter"});
    EXPECT_EQ(RunMenu(), 0x0101);
    EXPECT_EQ(State().statusCode, 3);
    EXPECT_EQ(CellLine(5, 0, 0), GlyphLine(1, 0x5B, 0));
    EXPECT_EQ(CellLine(0, 0, 3), GlyphLine(0, 'F', 3)) << "the title's highlight is gone";
}

TEST_F(MenuRunTest, MenuMemorySavesOnCancelAndRestoresWhenAsked) {
    Open();
    StandardList();
    // Three records of 16 bytes filled with AAh, so that a write into record 0 or into the second
    // half of record 1 is noticed.
    std::vector<std::uint8_t> fill(48, 0xAA);
    const FarPtr records = arena->Put(fill);
    Registers r;
    r.bx = records.segment;
    r.cx = records.offset;
    Call(Function::SetMenuMemory, r);
    // Index 1 selects the second record, 1 * 16 bytes from the start.
    r.bx = 1;
    Call(Function::SetMenuMemoryIndex, r);
    Call(Function::MenuMemoryOn);
    // Right opens title 2 and Down passes the disabled item 2. Esc cancels the run, yet the
    // position it had reached is saved.
    Keys({"Right", "Down", "Esc"});
    EXPECT_EQ(RunMenu(), 0);

    const FarPtr record = records.Advanced(16);
    // The record counts titles from 0 and items from 1, so title 2, item 3 is stored as 1 and 3.
    EXPECT_EQ(memory().Read8(record), 1) << "title";
    EXPECT_EQ(memory().Read8(record.Advanced(1)), 3) << "item";
    EXPECT_EQ(memory().Read16(record.Advanced(2)), 2) << "past the skip entry of item 2";
    EXPECT_EQ(memory().Read16(record.Advanced(4)), 17) << "the second PullDown";
    // The second PullDown begins at 17. Items 1 and 2 take five bytes each with their 00h, which
    // puts the string of item 3 at 29.
    EXPECT_EQ(memory().Read16(record.Advanced(6)), 17 + 2 + 5 + 5) << "item 3's string";
    for (int i = 8; i < 16; ++i) EXPECT_EQ(memory().Read8(record.Advanced(i)), 0xAA) << i;
    EXPECT_EQ(memory().Read8(records), 0xAA) << "record 0 untouched";

    Keys({"Enter"});
    EXPECT_EQ(RunMenu(), 0x0101) << "without the restore switch the menu starts at the top";

    // Saving and restoring have separate switches. The run just made saved title 0, item 1 over
    // the cancelled position, so the first restored run also opens at the top.
    CallAL(Function::SetMenuMemoryRestore, 1);
    Keys({"Enter"});
    EXPECT_EQ(RunMenu(), 0x0101) << "the Enter saved title 0, item 1";
    Keys({"Right", "Down", "Enter"});
    EXPECT_EQ(RunMenu(), 0x0203);
    // Enter alone reaches 0203h only if title and item both come from the record.
    Keys({"Enter"});
    EXPECT_EQ(RunMenu(), 0x0203) << "opens where the last run ended";
    EXPECT_EQ(Call(Function::GetMenuMemoryRestore).AL(), 1) << "the switch is put back";

    // The saved item applies to the pull-down that opens first. Moving to the other title starts
    // at item 1 again, although item 3 was restored.
    Keys({"Left", "Enter"});
    EXPECT_EQ(RunMenu(), 0x0101) << "another title opens at item 1";
}

TEST_F(MenuRunTest, MenuMemoryOffNeitherSavesNorRestores) {
    Open();
    StandardList();
    std::vector<std::uint8_t> fill(16, 0xAA);
    const FarPtr records = arena->Put(fill);
    Registers r;
    r.bx = records.segment;
    r.cx = records.offset;
    Call(Function::SetMenuMemory, r);
    // The restore switch is on while the memory itself is off. The run still starts at the top, so
    // the AAh bytes were not read as a position, and the first byte shows that nothing was saved.
    CallAL(Function::SetMenuMemoryRestore, 1);
    Keys({"Down", "Enter"});
    EXPECT_EQ(RunMenu(), 0x0103);
    EXPECT_EQ(memory().Read8(records), 0xAA);
}

// The mouse with the pointer shown.
class MenuMouseTest : public MenuRunTest {
protected:
    // Shows the pointer and queues a move to 320,300, clear of the bar and the items. The pause
    // keeps that move apart from the events a test adds after it.
    void OpenWithPointer() {
        Open();
        StandardList();
        Call(Function::ShowPointer);
        ASSERT_EQ(State().contextBlock.input.pointerCounter, 1);
        ASSERT_EQ(State().contextBlock.input.mouseActive, 1);
        Input().PushMouseMove(320, 300);
        Input().PushPauseMs(10);
    }
    // Gives the middle line of an item's row. Item 1 is in row 2, so item 3 is in row 4: 4 * 8 + 4
    // = 36.
    static int ItemY(int item) { return (item + 1) * 8 + 4; }
};

TEST_F(MenuMouseTest, AClickOnAnItemChoosesIt) {
    OpenWithPointer();
    // x 16 is column 2, within the first pull-down's columns 0 to 5.
    Input().PushClick(16, ItemY(3));
    EXPECT_EQ(RunMenu(), 0x0103);
}

TEST_F(MenuMouseTest, OneColumnRightOfTheBorderStillCountsAsTheItem) {
    OpenWithPointer();
    Input().PushClick(6 * 8 + 3, ItemY(1));  // the border is column 5
    EXPECT_EQ(RunMenu(), 0x0101);
}

TEST_F(MenuMouseTest, AReleaseOffTheItemsCancels) {
    OpenWithPointer();
    // Column 7 is one further than a release may be to the right, so the same height that chose
    // item 1 from column 6 now cancels.
    Input().PushClick(7 * 8 + 3, ItemY(1));
    EXPECT_EQ(RunMenu(), 0x0000);
}

TEST_F(MenuMouseTest, AReleaseOnASeparatorCancels) {
    OpenWithPointer();
    Input().PushClick(16, ItemY(2));
    EXPECT_EQ(RunMenu(), 0x0000);
}

// A release chooses as Enter and cancels as Esc, and goes through the hot-key
// filter as those keys do.
TEST_F(MenuMouseTest, AReleaseIsTakenAsEnterOrEscByTheHotKeys) {
    OpenWithPointer();
    Registers r;
    r.bx = 0x1C01;  // Enter and Esc among the six
    r.cx = 0x1C01;
    r.dx = 0x1C01;
    Call(Function::SetHotKeyScanCodes, r);
    Input().PushClick(16, ItemY(3));
    EXPECT_EQ(RunMenu(), 0x0103);
    EXPECT_EQ(State().controlRun.exitReason, 1);
    EXPECT_EQ(State().controlRun.exitCode, Keys::Enter);

    // The pointer is still shown after the first run, so a second click can follow without another
    // setup. This one is off the items and counts as Esc.
    Input().PushClick(7 * 8 + 3, ItemY(1));
    EXPECT_EQ(RunMenu(), 0x0000);
    EXPECT_EQ(State().controlRun.exitReason, 1);
    EXPECT_EQ(State().controlRun.exitCode, Keys::Esc);
}

TEST_F(MenuMouseTest, MovingOntoAnotherTitleOpensItWithoutAClick) {
    OpenWithPointer();
    // x 56 is column 7 of row 0, inside the second title, which begins at column 6. No button is
    // pressed until the click on item 3 of the pull-down that the move has opened.
    Input().PushMouseMove(7 * 8, 3);
    Input().PushPauseMs(10);
    Input().PushClick(8 * 8, ItemY(3));
    EXPECT_EQ(RunMenu(), 0x0203);
}

TEST_F(MenuMouseTest, AKeyMovesThePointerOntoTheItem) {
    OpenWithPointer();
    Keys({"Down"});
    Input().PushPauseMs(10);
    // Pressed and released with no move in between, so the item chosen depends on the place to
    // which the Down key took the pointer.
    Input().PushMouseButtons(1);
    Input().PushPauseMs(10);
    Input().PushMouseButtons(0);
    Input().PushPauseMs(10);
    EXPECT_EQ(RunMenu(), 0x0103) << "pressed and released where the key left the pointer";
    EXPECT_EQ(State().pointer.pointerX, 3 * 8);
    EXPECT_EQ(State().pointer.pointerY, ItemY(3));
}

TEST_F(MenuMouseTest, KeysStillWorkWhileThePointerIsLive) {
    OpenWithPointer();
    // The pointer rests off the items at 320,300 and must not override the highlight that the keys
    // move.
    Keys({"Right", "Down", "Enter"});
    EXPECT_EQ(RunMenu(), 0x0203);
}

TEST_F(MenuMouseTest, PlaybackIsReadWhileThePointerIsLive) {
    OpenWithPointer();
    // 5000h is Down and 1C0Dh is Enter. No keys are typed in this test, so reaching item 3 proves
    // that the played-back ones were read.
    FarPtr queue = arena->PutWords({0x5000, 0x1C0D});
    Registers r;
    r.es = queue.segment;
    r.si = queue.offset;
    CallAL(Function::SetPlayback, 2, r);
    EXPECT_EQ(RunMenu(), 0x0103);
}

}  // namespace
}  // namespace velmor::test
