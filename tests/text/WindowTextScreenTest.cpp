// Windows, boxes and titles on the text screen, as grids of characters and
// attributes; the settings functions of the save-under and the attribute.

#include <cstdint>
#include <string>
#include <vector>

#include "WindowFixture.h"

namespace velmor::test {
namespace {

// Checks the text-screen forms of windows, boxes, titles and buttons by reading character and
// attribute cells back as small grids. The same calls as on the graphics screen produce
// box-drawing characters here, and icons and button ends do not appear. Frames take their
// attribute from the element colours while these are on, otherwise from the text-mode attribute,
// which boxes and window insides use as well. Titles and labels bring their own attribute in the
// register that selects slot and bank in graphics. Cells left alone keep the attribute 07h of the
// freshly opened screen.
class WindowTextScreenTest : public WindowTest {
protected:
    void SetUp() override { OpenTextScreen(); }

    // The characters of rows top..bottom, columns left..right, one string a
    // row, the box-drawing characters shown as themselves.
    std::vector<std::string> Grid(int top, int left, int bottom, int right) const {
        std::vector<std::string> rows;
        for (int row = top; row <= bottom; ++row) {
            std::string line;
            for (int column = left; column <= right; ++column)
                line += Shown(static_cast<std::uint8_t>(TextCell(row, column).first));
            rows.push_back(line);
        }
        return rows;
    }
    // The box characters are returned as multi-byte strings, so a grid line can have more bytes
    // than columns; compare whole lines and do not index into them. Codes that are neither listed
    // nor printable ASCII become a question mark, which makes a stray character show up in the
    // comparison.
    static std::string Shown(std::uint8_t c) {
        switch (c) {
            case 0xB3:
                return "│";
            case 0xB5:
                return "╡";
            case 0xB8:
                return "╕";
            case 0xBF:
                return "┐";
            case 0xC0:
                return "└";
            case 0xC4:
                return "─";
            case 0xC6:
                return "╞";
            case 0xCD:
                return "═";
            case 0xD5:
                return "╒";
            case 0xD9:
                return "┘";
            case 0xDA:
                return "┌";
            default:
                return c >= 0x20 && c < 0x7F ? std::string(1, static_cast<char>(c)) : "?";
        }
    }
    // Every cell of the rectangle has the attribute.
    ::testing::AssertionResult AllAttributes(int top, int left, int bottom, int right,
                                             std::uint8_t attribute) const {
        // The search stops at the first cell that differs and names it in the failure message.
        for (int row = top; row <= bottom; ++row)
            for (int column = left; column <= right; ++column)
                if (TextCell(row, column).second != attribute)
                    return ::testing::AssertionFailure()
                           << "cell " << row << ", " << column << " has attribute " << std::hex
                           << int{TextCell(row, column).second};
        return ::testing::AssertionSuccess();
    }
    // A row takes 80 * 2 = 160 bytes with the character at the even offset, so (4, 6) is byte 4 *
    // 160 + 12 = 652. The attribute byte behind it is not changed.
    void Stamp(int row, int column, char c) {
        vga().SetTextByte(static_cast<std::uint32_t>(row * 160 + column * 2),
                          static_cast<std::uint8_t>(c));
    }
};

using Lines = std::vector<std::string>;

TEST_F(WindowTextScreenTest, FrameTakesTheFrameColourOnGreyWhileElementColoursAreOn) {
    SetElementColour(3, 1);
    // The stamp lies inside the frame, where drawing a frame alone must leave both character and
    // attribute.
    Stamp(4, 6, 'x');
    Call(Function::DrawWindowFrame, Corners(2, 3, 6, 9));
    EXPECT_EQ(Grid(2, 3, 6, 9), (Lines{"╒═════╕", "╞═════╡", "│  x  │", "│     │", "└─────┘"}));
    // The high digit 7 is the grey background and the low digit 1 the frame colour set above.
    EXPECT_TRUE(AllAttributes(2, 3, 3, 9, 0x71));
    EXPECT_TRUE(AllAttributes(6, 3, 6, 9, 0x71));
    EXPECT_EQ(TextCell(4, 6).second, 0x07) << "the inside is not touched";

    // Setting this attribute is not enough while element colours are on; the frame changes to 1Eh
    // once they are switched off.
    CallAL(Function::SetTextModeAttribute, 0x1E);
    Call(Function::ElementColoursOff);  // element colours off: the text-mode attribute
    Call(Function::DrawWindowFrame, Corners(2, 3, 6, 9));
    EXPECT_TRUE(AllAttributes(2, 3, 3, 9, 0x1E));
    EXPECT_EQ(TextCell(4, 9).second, 0x1E);
}

TEST_F(WindowTextScreenTest, OpenWindowBlanksTheInsideAndCloseRestoresWithSaveUnder) {
    LendSaveBuffer();
    CallAL(Function::SetSaveUnder, 1);
    // The two periods, 26 and 251, have no common factor, so a pair of character and attribute
    // would first repeat after 26 * 251 = 6526 cells. All 2000 cells therefore differ, and a
    // restore that is shifted by any amount is caught.
    for (int i = 0; i < 2000; ++i) {
        vga().SetTextByte(static_cast<std::uint32_t>(2 * i),
                          static_cast<std::uint8_t>('a' + i % 26));
        vga().SetTextByte(static_cast<std::uint32_t>(2 * i + 1),
                          static_cast<std::uint8_t>(i % 251));
    }
    const auto before = TextScreen();
    CallAL(Function::SetTextModeAttribute, 0x5E);
    Call(Function::OpenWindow, Corners(2, 3, 6, 9));
    EXPECT_EQ(Grid(2, 3, 6, 9), (Lines{"╒═════╕", "╞═════╡", "│     │", "│     │", "└─────┘"}));
    // The inside and the frame take their attributes from different settings: 5Eh is the text-mode
    // attribute, while the frame is black on grey, 70h.
    EXPECT_TRUE(AllAttributes(4, 4, 5, 8, 0x5E));
    EXPECT_TRUE(AllAttributes(2, 3, 2, 9, 0x70)) << "frameColour is black at load";
    Call(Function::CloseWindow, Corners(2, 3, 6, 9));
    EXPECT_EQ(TextScreen(), before);
    EXPECT_EQ(Status(), 0);
}

// Nothing was saved, so closing writes blanks in 70h over all five rows and seven columns. Column
// 10, just right of the window, must still have 07h.
TEST_F(WindowTextScreenTest, CloseWithoutSaveUnderFillsWithTheTextDesktop) {
    Call(Function::OpenWindow, Corners(2, 3, 6, 9));
    Call(Function::CloseWindow, Corners(2, 3, 6, 9));
    EXPECT_EQ(Grid(2, 3, 6, 9), (Lines(5, "       ")));
    EXPECT_TRUE(AllAttributes(2, 3, 6, 9, 0x70));
    EXPECT_EQ(TextCell(2, 10).second, 0x07);
}

TEST_F(WindowTextScreenTest, BoxesAreBoxDrawingCharactersInTheTextModeAttribute) {
    LendSaveBuffer();
    // The stamp is in the first inner cell of the box, so drawing must blank it and each removal
    // must bring it back before the next function runs.
    Stamp(11, 21, 'x');
    const auto before = TextScreen();
    CallAL(Function::SetTextModeAttribute, 0x4F);
    for (Function function : {Function::DrawGlyphBox, Function::DrawBoxWithIcon1,
                              Function::DrawBoxWithIcon2, Function::DrawPlainGlyphBox}) {
        SCOPED_TRACE(testing::Message() << "function " << std::hex << int{Number(function)});
        Call(function, Box(10, 20, 6, 4));
        EXPECT_EQ(Grid(10, 20, 13, 25), (Lines{"┌────┐", "│    │", "│    │", "└────┘"}));
        EXPECT_TRUE(AllAttributes(10, 20, 13, 25, 0x4F));
        Call(Function::RemoveGlyphBox, Box(10, 20, 6, 4));
        EXPECT_EQ(TextScreen(), before);
    }
}

// The column is found as on the graphics screen, (50 - 10) / 2 - (5 - 1) / 2 = 18 from the left
// edge, which gives 28. The row is the top row itself, since a text cell cannot be shifted by half
// its height.
TEST_F(WindowTextScreenTest, TitleIsWrittenOnTheTopRowInItsAttribute) {
    FarPtr title = arena->PutString("Hello");
    Registers r = Corners(5, 10, 15, 50);
    r.SetAL(0x1F);
    r.es = title.segment;
    r.si = title.offset;
    Call(Function::DrawWindowTitle, r);
    EXPECT_EQ(Grid(5, 27, 5, 33), (Lines{" Hello "}));
    EXPECT_TRUE(AllAttributes(5, 28, 5, 32, 0x1F));
    // The attribute is written under the letters alone; the blank before them keeps its old one.
    EXPECT_EQ(TextCell(5, 27).second, 0x07);
}

TEST_F(WindowTextScreenTest, TitleBarsTakeTheTextForm) {
    Registers r = Corners(2, 3, 6, 9);
    r.SetAL(1);
    // As in graphics, the selector comes back one higher.
    EXPECT_EQ(Call(Function::DrawTitleBar, r).AL(), 2);
    EXPECT_EQ(Grid(2, 3, 6, 9), (Lines{"╒═════╕", "╞═════╡", "       ", "       ", "       "}));
    // FFh adds the sides and the bottom, which selector 1 left blank in rows 4 to 6.
    r.SetAL(0xFF);
    Call(Function::DrawTitleBar, r);
    EXPECT_EQ(Grid(5, 3, 6, 9), (Lines{"│     │", "└─────┘"}));
}

TEST_F(WindowTextScreenTest, ButtonLabelWritesItsLabelAlone) {
    FarPtr label = arena->PutString("OK");
    Registers r;
    r.SetBH(8);
    r.SetBL(30);
    r.SetAL(4);
    r.SetDL(0x2E);
    r.es = label.segment;
    r.si = label.offset;
    Call(Function::DrawButtonLabel, r);
    // The label starts one column right of the given one, where the left end would stand in
    // graphics. The second row stays empty, and the inner width of 4 leaves no visible trace.
    EXPECT_EQ(Grid(8, 30, 9, 36), (Lines{" OK    ", "       "}));
    EXPECT_TRUE(AllAttributes(8, 31, 8, 32, 0x2E));
}

TEST_F(WindowTextScreenTest, SettingsAreStoredAndReturned) {
    CallAL(Function::SetTextModeAttribute, 0x3B);
    EXPECT_EQ(State().contextBlock.run.textModeAttribute, 0x3B);
    // The call goes in with AL = 0, so 3Bh can only come from the stored setting.
    EXPECT_EQ(CallAL(Function::GetTextModeAttribute, 0).AL(), 0x3B);
    CallAL(Function::SetSaveUnder, 1);
    EXPECT_EQ(State().contextBlock.saveUnderOn, 1);
    // The value is stored as given and not reduced to 0 or 1, although 2, for example, does not
    // turn saving on.
    CallAL(Function::SetSaveUnder, 7);
    EXPECT_EQ(State().contextBlock.saveUnderOn, 7);
    Call(Function::ResetService);
    EXPECT_EQ(State().contextBlock.saveUnderOn, 0);
    EXPECT_EQ(CallAL(Function::GetTextModeAttribute, 0).AL(), 0x70);
}

// Status 0 after opening tells this case from switch value 1, which would report 03h without a
// buffer. Closing then takes the desktop path, as with the switch off.
TEST_F(WindowTextScreenTest, SaveUnderOtherThanOneDoesNotSave) {
    CallAL(Function::SetSaveUnder, 2);
    Call(Function::OpenWindow, Corners(2, 3, 6, 9));
    EXPECT_EQ(Status(), 0) << "no save, so no buffer is wanted";
    Call(Function::CloseWindow, Corners(2, 3, 6, 9));
    EXPECT_TRUE(AllAttributes(2, 3, 6, 9, 0x70)) << "the desktop";
}

}  // namespace
}  // namespace velmor::test
