/*
 * Checks what the reset calls write into the service state and what they leave alone, then the
 * status code, two unit conversions and the scroll bar query. The fixture starts from a state that
 * has been reset, so a test that needs to see a change first plants other values, makes the call
 * and reads the same record again. State() gives a reference to the record the service works on,
 * so what a test writes through it is what the next Call sees.
 */
#include <gtest/gtest.h>

#include "support/ServiceTest.h"

namespace velmor::test {
namespace {

class ResetTest : public ServiceTest {};

TEST_F(ResetTest, LoadValuesDifferFromResetValuesWhereDocumented) {
    // Built on its own, without the fixture's reset, so it shows the load values: clipBottom is
    // 478 here and 479 after a reset.
    ServiceState fresh;
    EXPECT_EQ(fresh.contextBlock.run.normalPolarity, 0);
    EXPECT_EQ(fresh.contextBlock.run.drawColour, 0);
    EXPECT_EQ(fresh.contextBlock.run.textModeAttribute, 0);
    EXPECT_EQ(fresh.contextBlock.run.clipBottom, 478);
    EXPECT_EQ(fresh.textMode, 2);
    EXPECT_TRUE(fresh.contextBlock.run.fontSlots[0].IsNull());

    const ServiceState& s = State();  // the fixture has reset
    EXPECT_EQ(s.contextBlock.run.normalPolarity, 1);
    EXPECT_EQ(s.contextBlock.run.drawColour, 0x0F);
    EXPECT_EQ(s.contextBlock.run.textModeAttribute, 0x70);
    EXPECT_EQ(s.contextBlock.run.clipBottom, 479);
    // 480 screen lines in rows of 8 make 60 rows, so the last one is 59.
    EXPECT_EQ(s.contextBlock.run.bottomRow, 59);
    EXPECT_EQ(s.contextBlock.run.fontSlots[0], s.systemFont);
    // Without this check the comparison above would also hold if both pointers were null.
    EXPECT_FALSE(s.systemFont.IsNull());
}

TEST_F(ResetTest, ResetLeavesModeSchemePatternStatusAndOtherSlotsAlone) {
    ServiceState& s = State();
    // The planted values differ from those a reset would write, so a field that was reset by
    // mistake shows up below.
    s.textMode = 1;
    s.colourScheme[3] = 0x04;
    s.contextBlock.desktopPattern = {0x12, 0x34};
    s.statusCode = 0x03;
    s.contextBlock.run.fontSlots[2] = FarPtr{0x10, 0x2000};
    s.screenLines = 350;
    s.contextBlock.run.drawColour = 0x05;
    s.contextBlock.saveBuffer = FarPtr{0x1, 0x3000};
    // The same address as saveBuffer in another form: 2FFF0h + 11h and 30000h + 1h are both
    // 30001h. The reset clears the working pointer and keeps the one that was given.
    s.contextBlock.saveBufferGiven = FarPtr{0x11, 0x2FFF};

    Registers in;
    in.bx = 0x1111;
    in.si = 0x2222;
    in.di = 0x3333;
    Registers out = Call(Function::ResetService, in);
    EXPECT_EQ(out.bx, 0x1111);
    EXPECT_EQ(out.si, 0x2222);
    EXPECT_EQ(out.di, 0x3333);

    EXPECT_EQ(s.textMode, 1);
    EXPECT_EQ(s.colourScheme[3], 0x04);
    EXPECT_EQ(s.contextBlock.desktopPattern[0], 0x12);
    EXPECT_EQ(s.statusCode, 0x03);
    EXPECT_EQ(s.contextBlock.run.fontSlots[2], (FarPtr{0x10, 0x2000}));
    EXPECT_EQ(s.screenLines, 480);
    EXPECT_EQ(s.contextBlock.run.clipBottom, 479);  // from the screen lines its own step 3 set
    EXPECT_EQ(s.contextBlock.run.drawColour, 0x0F);
    EXPECT_TRUE(s.contextBlock.saveBuffer.IsNull());
    EXPECT_EQ(s.contextBlock.saveBufferGiven, (FarPtr{0x11, 0x2FFF}));
}

TEST_F(ResetTest, ResetKeepingScreenKeepsColourPolarityAndHeight) {
    ServiceState& s = State();
    s.screenLines = 350;  // as SetScreenLines 2 leaves them
    s.textRows = 43;
    s.contextBlock.run.drawColour = 0x0B;
    s.contextBlock.run.normalPolarity = 0;
    s.contextBlock.run.textModeAttribute = 0x1E;
    Registers in;
    in.SetDH(1);
    Call(Function::ResetKeepingScreen, in);
    EXPECT_EQ(s.contextBlock.keepScreen, 1);
    EXPECT_EQ(s.contextBlock.run.clipBottom, 349);
    // The bottom row follows the 43 text rows planted above, as clipBottom follows the 350 lines:
    // each is the count less one.
    EXPECT_EQ(s.contextBlock.run.bottomRow, 42);
    EXPECT_EQ(s.contextBlock.run.drawColour, 0x0B);
    EXPECT_EQ(s.contextBlock.run.normalPolarity, 0);
    EXPECT_EQ(s.contextBlock.run.textModeAttribute, 0x1E);
    EXPECT_EQ(s.screenLines, 350);
}

TEST_F(ResetTest, ResetWithReentryStoresTheReentryRecord) {
    // Five different values, so a register stored in the wrong field can't go unnoticed.
    Registers in;
    in.cx = 0x0123;  // offset
    in.bx = 0x4567;  // code segment
    in.dx = 0x89AB;  // data segment
    in.di = 0xCDEF;  // stack segment
    in.si = 0x0FFE;  // stack pointer
    State().programs.reentry.reentryDepth = 3;
    State().contextBlock.run.drawColour = 0x02;
    Call(Function::ResetWithReentry, in);
    const ReentryRecord& r = State().programs.reentry;
    // FarPtr takes the offset first, then the segment.
    EXPECT_EQ(r.reentryPoint, (FarPtr{0x0123, 0x4567}));
    EXPECT_EQ(r.reentryDS, 0x89AB);
    EXPECT_EQ(r.reentrySS, 0xCDEF);
    EXPECT_EQ(r.reentrySP, 0x0FFE);
    EXPECT_EQ(r.reentryDepth, 0);
    // Unlike the reset that keeps the screen, this one puts the drawing colour back.
    EXPECT_EQ(State().contextBlock.run.drawColour, 0x0F);
}

TEST_F(ResetTest, StatusIsReturnedOnceAndSurvivesSuccessfulCalls) {
    EXPECT_EQ(Call(Function::GetStatus).AL(), 0);
    State().statusCode = 0x22;
    Call(Function::CellsToPixels);  // a successful call in between
    EXPECT_EQ(Call(Function::GetStatus).AL(), 0x22);
    // Reading the status clears it, so a caller gets a code once and must keep it.
    EXPECT_EQ(Call(Function::GetStatus).AL(), 0);
}

TEST_F(ResetTest, SmallSettingsAndConversions) {
    CallAL(Function::SetSpareByte, 0x5A);
    EXPECT_EQ(State().contextBlock.run.spareSetting, 0x5A);
    Registers in;
    in.si = 0x2000;
    Registers out = Call(Function::CellsToPixels, in);
    // 2000h cells of 8 pixels are 10000h pixels; the 16-bit register keeps only the low word, 0.
    EXPECT_EQ(out.si, 0);
    EXPECT_EQ(out.CL(), 3);
    in.si = 7;
    out = Call(Function::PixelsToCells, in);
    // The division drops the remainder: 7 pixels are less than one cell.
    EXPECT_EQ(out.si, 0);
    in.si = 0x0100;
    EXPECT_EQ(Call(Function::PixelsToCells, in).si, 0x20);
}

TEST_F(ResetTest, ScrollBarStateOnlyForSubFunctionZero) {
    ScrollBarState& bars = State().contextBlock.scrollBars;
    bars.vBarThumb = 7;
    bars.hBarThumb = 9;
    bars.vBarUnitsPerStep = 300;
    bars.hBarUnitsPerStep = 40;
    Registers out = CallAL(Function::GetScrollBarState, 0);
    EXPECT_EQ(out.AH(), 7);
    EXPECT_EQ(out.AL(), 9);
    // 300 doesn't fit in a byte; the steps come back in whole registers, while the two thumbs
    // share AX.
    EXPECT_EQ(out.bx, 300);
    EXPECT_EQ(out.dx, 40);
    Registers in;
    // AX is given whole because the comparison below covers the complete register set, AH
    // included.
    in.ax = 0xD401;
    in.bx = 0x1234;
    out = Call(Function::GetScrollBarState, in);
    EXPECT_EQ(out, in);
}

}  // namespace
}  // namespace velmor::test
