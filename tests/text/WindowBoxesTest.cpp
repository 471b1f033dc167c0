// Glyph boxes, icon boxes, their removal and button labels on the graphics
// screen; slot 0 lent to the SystemFont and given back.

#include <cstdint>

#include "WindowFixture.h"

namespace velmor::test {
namespace {

// Calls the service with register sets for boxes, icons and button labels, then checks the planes
// and the service state. Every test starts on a white screen with a client font in slot 0 and
// green as the drawing colour. A box travels as row, column, width and height, and removal gets
// the same rectangle as drawing. Boxes save what they cover, so a buffer is lent first except
// where its absence is the subject. Frames come from the SystemFont, yet slot 0 must name the
// client font afterwards and the map mask must match the stored drawing colour.
class WindowBoxesTest : public WindowTest {
protected:
    void SetUp() override {
        OpenGraphicsScreen();
        WhiteScreen();
        clientFont = PutCellFont();
        // Slot 0 must differ from the SystemFont here, or the later comparisons with clientFont
        // could not tell a restored slot from one left lent.
        UseFont(0, clientFont);
        CallAL(Function::SetDrawColour, 2);  // drawing colour green
    }
    FarPtr clientFont;
};

TEST_F(WindowBoxesTest, BoxIsDrawnFromTheSystemFontInTheDrawingColour) {
    LendSaveBuffer();
    SetElementColour(0, 9);  // no element colour applies to boxes
    for (Function function : {Function::DrawGlyphBox, Function::DrawPlainGlyphBox}) {
        SCOPED_TRACE(testing::Message() << "function " << std::hex << int{Number(function)});
        WhiteScreen();
        Call(function, Box(20, 5, 10, 6));
        // Width and height count the frame itself: 10 columns from 5 end at 5 + 10 - 1 = 14, and 6
        // rows from 20 end at 25.
        struct {
            int row, column, code;
        } const cells[] = {{20, 5, 0xD8}, {20, 6, 0xD9}, {20, 13, 0xD9}, {20, 14, 0xDA},
                           {21, 5, 0xDB}, {24, 5, 0xDB}, {21, 14, 0xDC}, {24, 14, 0xDC},
                           {25, 5, 0xDD}, {25, 9, 0xDE}, {25, 14, 0xDF}};
        for (const auto& c : cells) EXPECT_TRUE(ShowsSystemGlyph(c.row, c.column, 0, c.code, 2));
        EXPECT_TRUE(CellShows(CellAddress(22, 9), 0, 0)) << "the inside is cleared";
        EXPECT_EQ(State().contextBlock.run.fontSlots[0], clientFont);
        EXPECT_EQ(MapMaskAtRest(), State().contextBlock.run.drawColour);
    }
}

TEST_F(WindowBoxesTest, RemovingTheBoxPutsTheScreenBack) {
    LendSaveBuffer();
    // On a white screen a restore that merely cleared the box would pass; noise also exposes bytes
    // put back at the wrong address.
    NoisyScreen();
    const auto before = Planes();
    Call(Function::DrawBoxWithIcon1, Box(20, 5, 10, 6));
    EXPECT_NE(Planes(), before);
    Call(Function::RemoveGlyphBox, Box(20, 5, 10, 6));
    EXPECT_EQ(Planes(), before);
    EXPECT_EQ(MapMaskAtRest(), State().contextBlock.run.drawColour);
    EXPECT_EQ(Status(), 0);
}

TEST_F(WindowBoxesTest, IconsComeFromBankOneOfTheClientsSlotZero) {
    LendSaveBuffer();
    struct Case {
        Function function;
        int firstCode;
        int clientColour;
    };
    // An icon has 7 * 4 = 28 glyphs, so the second one starts at 28 = 1Ch, right behind the first.
    // Colour 2 is the drawing colour from SetUp, while the first icon has its own colour 4.
    for (const Case& c :
         {Case{Function::DrawBoxWithIcon1, 0x00, 4}, Case{Function::DrawBoxWithIcon2, 0x1C, 2}}) {
        SCOPED_TRACE(testing::Message() << "function " << std::hex << int{Number(c.function)});
        WhiteScreen();
        Call(c.function, Box(20, 5, 10, 6));
        // 7 x 4 cells from (21, 7): the first glyph there, the last at (24, 13).
        EXPECT_TRUE(CellShows(CellAddress(21, 7), Rows(1, c.firstCode), c.clientColour));
        // Codes run along a row before going down: one row lower adds 7, and the last cell adds 3
        // * 7 + 6 = 27.
        EXPECT_TRUE(CellShows(CellAddress(21, 8), Rows(1, c.firstCode + 1), c.clientColour));
        EXPECT_TRUE(CellShows(CellAddress(22, 7), Rows(1, c.firstCode + 7), c.clientColour));
        EXPECT_TRUE(CellShows(CellAddress(24, 13), Rows(1, c.firstCode + 27), c.clientColour));
        EXPECT_TRUE(ShowsSystemGlyph(21, 14, 0, 0xDC, 2)) << "the frame stays";
        EXPECT_EQ(State().textAttribute, 1);
        EXPECT_EQ(State().contextBlock.run.fontSlots[0], clientFont);
        EXPECT_EQ(MapMaskAtRest(), State().contextBlock.run.drawColour);
    }
}

TEST_F(WindowBoxesTest, TheDefaultIconsAreTheSystemFontsOwn) {
    Call(Function::ResetService);  // the reset names the SystemFont in slot 0
    LendSaveBuffer();
    Call(Function::DrawBoxWithIcon2, Box(20, 5, 10, 6));
    EXPECT_TRUE(ShowsSystemGlyph(21, 7, 1, 0x1C, 0));
    EXPECT_TRUE(ShowsSystemGlyph(24, 13, 1, 0x37, 0));
}

// Status 03h with the switch at 0 proves that a box tries to save regardless. A missing buffer
// stops neither the drawing nor the error report of the later removal.
TEST_F(WindowBoxesTest, TheBoxSavesWhateverTheSaveUnderSwitchSays) {
    CallAL(Function::SetSaveUnder, 0);
    Call(Function::DrawGlyphBox, Box(20, 5, 10, 6));
    EXPECT_EQ(Status(), 0x03) << "no save buffer";
    EXPECT_TRUE(ShowsSystemGlyph(20, 5, 0, 0xD8, 2)) << "drawn all the same";
    Call(Function::RemoveGlyphBox, Box(20, 5, 10, 6));
    EXPECT_EQ(Status(), 0x03);
}

// Zero width and zero height have separate status codes, 01h and 02h. Slot 0 is checked too,
// because an early exit must not leave the SystemFont lent.
TEST_F(WindowBoxesTest, EmptyBoxesLeaveTheirStatusAndDrawNothing) {
    LendSaveBuffer();
    const auto before = Planes();
    Call(Function::DrawGlyphBox, Box(20, 5, 0, 6));
    EXPECT_EQ(Status(), 0x01);
    Call(Function::DrawGlyphBox, Box(20, 5, 10, 0));
    EXPECT_EQ(Status(), 0x02);
    EXPECT_EQ(Planes(), before);
    EXPECT_EQ(State().contextBlock.run.fontSlots[0], clientFont);
}

TEST_F(WindowBoxesTest, BoxesGoThroughTheSelectedBlitter) {
    LendSaveBuffer();
    CallAL(Function::SetGreyedGlyphs, 1);  // greyed glyphs
    Call(Function::DrawGlyphBox, Box(20, 5, 10, 6));
    // Green has a 0 bit in plane 0, so that plane holds the complemented rows. The mask then turns
    // every second pixel white: a solid row FFh becomes 00h, and with 55h it reads 55h.
    std::uint64_t grey = ~SystemRows(0, 0xD8) | 0xAA55AA55AA55AA55ull;
    EXPECT_EQ(CellBytes(0, CellAddress(20, 5)), grey);
}

TEST_F(WindowBoxesTest, ButtonLabelIsFramedInTheIconColourAndLabelled) {
    SetElementColour(0, 1);  // iconColour: blue
    UseFont(2, clientFont);
    FarPtr label = arena->PutString("OK");
    FarPtr empty = arena->PutString("");
    for (int inner : {0, 3}) {
        SCOPED_TRACE(testing::Message() << "inner width " << inner);
        WhiteScreen();
        Registers r;
        r.SetBH(30);
        r.SetBL(40);
        r.SetAL(static_cast<std::uint8_t>(inner));
        // The slot number sits from bit 5 upwards, so slot 2 gives 2 * 20h = 40h.
        r.SetDL(0x40 | 0x01);  // slot 2, bank 1
        // Without a label, nothing lies beyond the right end.
        FarPtr text = inner == 0 ? empty : label;
        r.es = text.segment;
        r.si = text.offset;
        Call(Function::DrawButtonLabel, r);
        EXPECT_TRUE(ShowsSystemGlyph(30, 40, 0, 0xBE, 1));
        EXPECT_TRUE(ShowsSystemGlyph(31, 40, 0, 0xC1, 1));
        // The inner width leaves out both end pieces: width 0 puts the right end at column 41,
        // width 3 at column 44.
        const int end = 40 + inner + 1;
        EXPECT_TRUE(ShowsSystemGlyph(30, end, 0, 0xC0, 1));
        EXPECT_TRUE(ShowsSystemGlyph(31, end, 0, 0xC3, 1));
        EXPECT_TRUE(CellShows(CellAddress(30, static_cast<std::uint8_t>(end + 1)), 0, 0))
            << "nothing beyond the right end";
        if (inner == 3) {
            // The label across the middle: 4 scan lines above row 31, from column 41.
            for (int i = 0; i < 2; ++i) {
                auto cell = static_cast<std::uint16_t>(
                    CellAddress(31, static_cast<std::uint8_t>(41 + i)) - 4 * 80);
                EXPECT_TRUE(CellShows(cell, Rows(1, "OK"[i]), 1)) << "character " << i;
            }
        }
        EXPECT_EQ(State().contextBlock.run.fontSlots[0], clientFont);
        EXPECT_EQ(MapMaskAtRest(), State().contextBlock.run.drawColour);
    }
}

// The empty label leaves the middle glyphs uncovered, so they can be compared whole. Width 3
// repeats them in columns 41 to 43 on both rows.
TEST_F(WindowBoxesTest, ButtonMiddlesFillTheInnerWidth) {
    SetElementColour(0, 1);
    FarPtr label = arena->PutString("");
    Registers r;
    r.SetBH(30);
    r.SetBL(40);
    r.SetAL(3);
    r.es = label.segment;
    r.si = label.offset;
    Call(Function::DrawButtonLabel, r);
    for (int column = 41; column <= 43; ++column) {
        EXPECT_TRUE(ShowsSystemGlyph(30, column, 0, 0xBF, 1));
        EXPECT_TRUE(ShowsSystemGlyph(31, column, 0, 0xC2, 1));
    }
    EXPECT_TRUE(ShowsSystemGlyph(30, 44, 0, 0xC0, 1));
}

}  // namespace
}  // namespace velmor::test
