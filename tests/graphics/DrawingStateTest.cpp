/*
 * Checks the settings that later drawing depends on: drawing colour, plane mask, polarity, desktop
 * pattern and the two clip windows. Each test sets a value through a service call, then looks at
 * the stored state, at the adapter's map mask where that matters, and at the registers or the
 * matching query. The stored form often differs from the client's, through a complement or a
 * limit, and the tests pin down both.
 */
#include <gtest/gtest.h>

#include "graphics/DrawingState.h"
#include "support/ServiceTest.h"

namespace velmor::test {
namespace {

class DrawingStateTest : public ServiceTest {
protected:
    CommandListRun& Run() { return State().contextBlock.run; }
    std::uint8_t MapMaskRegister() { return vga().Seq(SeqRegister::MapMask); }
};

TEST_F(DrawingStateTest, DrawColourIsStoredComplementedAndBecomesTheMapMask) {
    OpenGraphics();
    struct Case {
        std::uint8_t client, stored;
    };
    // Only the low four bits are complemented: 12h ^ 0Fh = 1Dh, which puts 0Dh into the register.
    // Reading the colour back undoes this and gives 12h again; the EEh passed in AL plays no part.
    for (Case c : {Case{4, 0x0B}, Case{0, 0x0F}, Case{15, 0x00}, Case{0x12, 0x1D}}) {
        CallAL(Function::SetDrawColour, c.client);
        EXPECT_EQ(Run().drawColour, c.stored) << int(c.client);
        EXPECT_EQ(MapMaskRegister(), c.stored & 0x0F) << int(c.client);  // the register has 4 bits
        EXPECT_EQ(State().mapMaskShadow, c.stored) << int(c.client);
        EXPECT_EQ(CallAL(Function::GetDrawColour, 0xEE).AL(), c.client);
    }
}

TEST_F(DrawingStateTest, PlaneEnableMaskIsAndedIntoTheMapMaskButNotIntoTheShadow) {
    OpenGraphics();
    EXPECT_EQ(CallAL(Function::AccessPlaneMask, 0x0E).AL(), 0x0E);
    EXPECT_EQ(MapMaskRegister(), 0x0F);  // the current mask is not rewritten
    // Colour 0 is stored as 0Fh, and 0Fh & 0Eh leaves 0Eh for the register. The plane mask thus
    // takes effect at the next colour change.
    CallAL(Function::SetDrawColour, 0);
    EXPECT_EQ(MapMaskRegister(), 0x0E);
    EXPECT_EQ(State().mapMaskShadow, 0x0F);
}

TEST_F(DrawingStateTest, AccessPlaneMaskSetsBelow80hAndOnlyAsksFrom80hOn) {
    // The first query also shows the starting value, FFh. A client can read that value but not
    // store it, as codes from 80h on are queries.
    EXPECT_EQ(CallAL(Function::AccessPlaneMask, 0x80).AL(), 0xFF);
    EXPECT_EQ(CallAL(Function::AccessPlaneMask, 0x7F).AL(), 0x7F);
    EXPECT_EQ(CallAL(Function::AccessPlaneMask, 0xFF).AL(), 0x7F);  // FFh cannot be set again
    EXPECT_EQ(CallAL(Function::AccessPlaneMask, 0x00).AL(), 0x00);
    EXPECT_EQ(Run().planeEnableMask, 0x00);
}

TEST_F(DrawingStateTest, OnTheTextScreenTheDrawColourLeavesTheMapMaskAlone) {
    OpenText();
    // 05h differs from the 0Bh that colour 4 would write, so a write to the register would be
    // seen.
    vga().SetSeq(SeqRegister::MapMask, 0x05);
    CallAL(Function::SetDrawColour, 4);
    EXPECT_EQ(Run().drawColour, 0x0B);
    EXPECT_EQ(MapMaskRegister(), 0x05);
}

TEST_F(DrawingStateTest, PolarityFunctionsStoreTheFlagAndChangeNoRegister) {
    Registers in;
    in.ax = 0x1234;
    in.bx = 0x5678;
    in.cx = 0x9ABC;
    in.dx = 0xDEF0;
    in.si = 0x1111;
    in.di = 0x2222;
    Registers out = Call(Function::SetInversePolarity, in);
    EXPECT_EQ(Run().normalPolarity, 0);
    EXPECT_FALSE(IsNormalPolarity(State()));
    Registers expected = in;
    expected.SetAH(Number(Function::SetInversePolarity));
    EXPECT_EQ(out, expected);
    Call(Function::SetNormalPolarity, in);
    EXPECT_EQ(Run().normalPolarity, 1);
}

TEST_F(DrawingStateTest, DesktopPatternIsStoredComplemented) {
    Registers in;
    // BH goes to the first byte and BL to the second, each complemented in full: 0Fh gives F0h and
    // F1h gives 0Eh.
    in.bx = 0x0FF1;
    Call(Function::SetDesktopPattern, in);
    EXPECT_EQ(State().contextBlock.desktopPattern[0], 0xF0);
    EXPECT_EQ(State().contextBlock.desktopPattern[1], 0x0E);
}

TEST_F(DrawingStateTest, SettingTheCellClipWindowHoldsRightAndBottomToTheScreen) {
    struct Case {
        std::uint8_t bottomIn;
        std::uint16_t rightIn;
        std::uint8_t bottom, right;
    };
    // The limits are inclusive, the last of 60 rows and 80 columns: 60 and 80 are cut to 59 and
    // 79, while 59 and 79 pass. The bottom is taken from BL alone, so the ABh in BH has no effect.
    for (Case c : {Case{70, 100, 59, 79}, Case{59, 79, 59, 79}, Case{60, 80, 59, 79},
                   Case{10, 20, 10, 20}, Case{0, 0, 0, 0}}) {
        Registers in;
        in.bx = 0xAB00 | c.bottomIn;
        in.cx = c.rightIn;
        in.si = 0x1203;  // low bytes only
        in.di = 0x3404;
        Registers out = CallAL(Function::AccessClipWindow, 1, in);
        EXPECT_EQ(Run().bottomRow, c.bottom) << int(c.bottomIn);
        EXPECT_EQ(Run().rightColumn, c.right) << c.rightIn;
        EXPECT_EQ(Run().leftColumn, 3);
        EXPECT_EQ(Run().topRow, 4);
        // The client gets back the values it asked for, not the limited ones that were stored.
        EXPECT_EQ(out.bx, in.bx);
        EXPECT_EQ(out.cx, in.cx);
    }
    // The left and top edges are stored as given, even beyond right and bottom.
    Registers in;
    in.bx = 5;
    in.cx = 6;
    in.si = 70;
    in.di = 50;
    CallAL(Function::AccessClipWindow, 1, in);
    // Codes 0, 4, 80h and FFh all read the cell window; code 2 reads the pixel window.
    for (std::uint8_t query : {0, 4, 0x80, 0xFF}) {
        Registers out = CallAL(Function::AccessClipWindow, query);
        EXPECT_EQ(out.bx, 5) << int(query);
        EXPECT_EQ(out.cx, 6);
        EXPECT_EQ(out.si, 70);
        EXPECT_EQ(out.di, 50);
    }
}

TEST_F(DrawingStateTest, SettingThePixelClipWindowHoldsRightAndBottomToTheScreen) {
    OpenGraphics(350);
    Registers in;
    in.bx = 640;
    in.cx = 480;
    in.si = 700;
    in.di = 400;
    Registers out = CallAL(Function::AccessClipWindow, 3, in);
    // AH still holds the function number C5h and AL the code 3.
    EXPECT_EQ(out.ax, 0xC503);
    EXPECT_EQ(out.bx, 640);
    EXPECT_EQ(out.cx, 480);
    EXPECT_EQ(Run().clipRight, 639);
    EXPECT_EQ(Run().clipBottom, 349);
    EXPECT_EQ(Run().clipLeft, 700);
    EXPECT_EQ(Run().clipTop, 400);
    // SI and DI keep 700 and 400, which shows that left and top are not limited to the 640 by 350
    // screen. A bottom of 349 is the last line allowed, and 350 is cut to it.
    in.bx = 300;
    in.cx = 349;
    CallAL(Function::AccessClipWindow, 3, in);
    EXPECT_EQ(Run().clipBottom, 349);
    in.cx = 350;
    CallAL(Function::AccessClipWindow, 3, in);
    EXPECT_EQ(Run().clipBottom, 349);
    out = CallAL(Function::AccessClipWindow, 2);
    EXPECT_EQ(out.bx, 300);
    EXPECT_EQ(out.cx, 349);
    EXPECT_EQ(out.si, 700);
    EXPECT_EQ(out.di, 400);
}

}  // namespace
}  // namespace velmor::test
