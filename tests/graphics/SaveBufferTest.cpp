/*
 * Checks that rectangles of cells are saved to a client buffer and put back, on the graphics and
 * the text screen. Most tests fill the screen with Scramble, register a buffer with Lend, call the
 * service and compare buffer bytes with plane bytes or text cells. A graphics image holds four
 * planes one after the other, each width * height * 8 bytes, while a text image holds two bytes
 * per cell. A buffer must be registered before a save or restore, and ResetService takes it away
 * again.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>

#include "graphics/Addresses.h"
#include "graphics/SaveBuffer.h"
#include "support/ServiceTest.h"

namespace velmor::test {
namespace {

// Lend fills the buffer with this value, so a byte that still holds it was not written by the
// save.
constexpr std::uint8_t Sentinel = 0xEE;

class SaveBufferTest : public ServiceTest {
protected:
    // Row and column go in BH and BL, width and height in CX and DX, all in character cells; on
    // the graphics screen a cell is one byte wide and 8 lines high.
    static Registers Rect(std::uint8_t row, std::uint8_t column, std::uint16_t width,
                          std::uint16_t height) {
        Registers r;
        r.SetBH(row);
        r.SetBL(column);
        r.cx = width;
        r.dx = height;
        return r;
    }
    // A buffer of `bytes` sentinel bytes, registered with SetSaveBuffer.
    FarPtr Lend(std::uint32_t bytes, FarPtr at = {}) {
        // Without an address the buffer comes from the arena; a test that needs a particular
        // segment and offset passes its own.
        if (at.IsNull()) at = arena->Alloc(bytes);
        for (std::uint32_t i = 0; i < bytes; ++i) memory().Write8(at.Linear() + i, Sentinel);
        Registers r;
        r.es = at.segment;
        r.si = at.offset;
        Call(Function::SetSaveBuffer, r);
        return at;
    }
    // The index is added to the linear address, so it may go past 64 KB, as the 76800-byte image
    // needs.
    std::uint8_t At(FarPtr buffer, std::uint32_t index) {
        return memory().Read8(buffer.Linear() + index);
    }
    // Every plane byte a different value, from a fixed seed.
    void Scramble() {
        // The fixed seed gives the same screen on each run. One 32-bit number fills the four
        // planes at an offset, and the 4000 text bytes are 80 x 25 cells of two bytes.
        std::mt19937 random(7);
        for (std::uint32_t o = 0; o < Vga::PlaneSize; ++o)
            vga().SetPlaneWord(static_cast<std::uint16_t>(o), random());
        for (std::uint32_t o = 0; o < 4000; ++o)
            vga().SetTextByte(o, static_cast<std::uint8_t>(random()));
    }
    std::uint8_t Status() { return Call(Function::GetStatus).AL(); }
};

TEST_F(SaveBufferTest, SetSaveBufferKeepsBothFormsAndChangesNoRegister) {
    Registers in;
    in.ax = 0x1111;
    in.cx = 0x2222;
    in.es = 0x1234;
    in.si = 0x0567;
    in.di = 0x3333;
    Registers out = Call(Function::SetSaveBuffer, in);
    EXPECT_EQ(out.AL(), 0x11);
    EXPECT_EQ(out.cx, 0x2222);
    EXPECT_EQ(out.si, 0x0567);
    // FarPtr lists the offset first. 1234:0567 is linear 0x128A7, which normalises to segment
    // 0x128A and offset 7; the given form is kept beside it because GetSaveBuffer returns the
    // client's own numbers.
    EXPECT_EQ(State().contextBlock.saveBuffer, (FarPtr{0x0007, 0x128A}));
    EXPECT_EQ(State().contextBlock.saveBufferGiven, (FarPtr{0x0567, 0x1234}));
    out = Call(Function::GetSaveBuffer);
    EXPECT_EQ(out.di, 0x1234);
    EXPECT_EQ(out.si, 0x0567);
    Call(Function::ResetService);  // the reset forgets the buffer but not its given form
    EXPECT_TRUE(State().contextBlock.saveBuffer.IsNull());
    EXPECT_EQ(Call(Function::GetSaveBuffer).si, 0x0567);
}

TEST_F(SaveBufferTest, WithoutABufferSaveAndRestoreFailOnBothScreens) {
    for (bool text : {false, true}) {
        text ? OpenText() : OpenGraphics();
        for (Function function :
             {Function::SaveCells, Function::RestoreCells, Function::RestoreCellsMono}) {
            Call(function, Rect(0, 0, 1, 1));
            EXPECT_EQ(Status(), StatusCode::NoSaveBuffer) << function << text;
        }
        // There is still no buffer here, yet the zero width is the error reported.
        Call(Function::SaveCells, Rect(0, 0, 0, 1));
        EXPECT_EQ(Status(), StatusCode::ZeroWidth) << "validation comes first";
        Lend(64);
        Call(Function::SaveCells, Rect(0, 0, 1, 1));
        EXPECT_EQ(Status(), 0);
        // The reset drops the buffer, so the pass for the text screen starts without one as well.
        Call(Function::ResetService);
    }
}

TEST_F(SaveBufferTest, SaveCellsWritesAPlaneImage) {
    OpenGraphics();
    Scramble();
    // The image takes 192 bytes; the 8 spare ones keep their sentinel and would show a write past
    // the end.
    FarPtr buffer = Lend(2 * 3 * 8 * 4 + 8);
    Call(Function::SaveCells, Rect(5, 7, 2, 3));
    constexpr std::uint32_t P = 2 * 3 * 8;
    for (int plane = 0; plane < 4; ++plane)
        for (std::uint32_t line = 0; line < 24; ++line)
            for (std::uint32_t column = 0; column < 2; ++column)
                ASSERT_EQ(At(buffer, plane * P + line * 2 + column),
                          Plane(plane,
                                static_cast<std::uint16_t>(CellAddress(5, 7) + line * 80 + column)))
                    << "plane " << plane << " line " << line << " column " << column;
    EXPECT_EQ(At(buffer, 4 * P), Sentinel);
    EXPECT_EQ(State().rectClipping, 0);
    EXPECT_EQ(vga().Latches(), vga().PlaneWord(CellAddress(5, 7) + 23 * 80 + 1))
        << "the last read loaded the latches";
}

TEST_F(SaveBufferTest, SaveCellsClipsRowsAtTheBottomButKeepsThePlaneSize) {
    OpenGraphics();
    Scramble();
    FarPtr buffer = Lend(3 * 4 * 8 * 4);
    // Row 59 is the last one in the window, so one of the four rows is copied: 8 lines of 3 bytes,
    // 24 per plane. The next plane still starts at P = 96, as for the full height, and bytes 24 to
    // 95 stay untouched.
    Call(Function::SaveCells, Rect(59, 10, 3, 4));
    EXPECT_EQ(Status(), 0);
    constexpr std::uint32_t P = 3 * 4 * 8;
    for (int plane = 0; plane < 4; ++plane) {
        EXPECT_EQ(At(buffer, plane * P), Plane(plane, CellAddress(59, 10))) << plane;
        EXPECT_EQ(At(buffer, plane * P + 8 * 3 - 1), Plane(plane, CellAddress(59, 12) + 7 * 80))
            << plane;
        EXPECT_EQ(At(buffer, plane * P + 8 * 3), Sentinel)
            << "rows below the clip window are not copied";
        EXPECT_EQ(At(buffer, plane * P + P - 1), Sentinel);
    }
    Call(Function::SaveCells, Rect(60, 10, 3, 4));
    EXPECT_EQ(Status(), StatusCode::RectOutsideClip);
    // The height is clipped to 0 and the width stays 3, which shows that the rows put the
    // rectangle outside.
    EXPECT_EQ(State().rectHeight, 0);
    EXPECT_EQ(State().rectWidth, 3);
    EXPECT_EQ(State().rectClipping, 0);
}

TEST_F(SaveBufferTest, SaveAndRestoreClipColumnsAtTheRightEdgeOfTheClipWindow) {
    OpenGraphics();
    Registers window;
    // BX and CX give the last row and the last column inside the window, so column 39 is still
    // copied and column 40 is not.
    window.bx = 59;
    window.cx = 39;
    CallAL(Function::AccessClipWindow, 1, window);
    Scramble();
    FarPtr buffer = Lend(4 * 1 * 8 * 4);
    Call(Function::SaveCells, Rect(0, 38, 4, 1));
    for (int plane = 0; plane < 4; ++plane) {
        for (std::uint32_t line = 0; line < 8; ++line) {
            // Lines stay 4 bytes apart in the buffer although only 2 are copied. Each plane takes
            // 4 * 8 = 32 bytes.
            std::uint32_t at = plane * 32 + line * 4;
            EXPECT_EQ(At(buffer, at + 0), Plane(plane, CellAddress(0, 38) + line * 80));
            EXPECT_EQ(At(buffer, at + 1), Plane(plane, CellAddress(0, 39) + line * 80));
            EXPECT_EQ(At(buffer, at + 2), Sentinel) << "plane " << plane << " line " << line;
            EXPECT_EQ(At(buffer, at + 3), Sentinel);
        }
    }
    Call(Function::SaveCells, Rect(0, 40, 1, 1));
    EXPECT_EQ(Status(), StatusCode::RectOutsideClip);
    EXPECT_EQ(State().rectWidth, 0);

    // The restore skips the cut-off bytes in the buffer the same way.
    for (std::uint32_t i = 0; i < 128; ++i)
        memory().Write8(buffer.Linear() + i, static_cast<std::uint8_t>(i));
    std::uint32_t beyond = vga().PlaneWord(CellAddress(0, 40));
    Call(Function::RestoreCells, Rect(0, 38, 4, 1));
    EXPECT_EQ(Plane(2, CellAddress(0, 39) + 80), 2 * 32 + 4 + 1);
    EXPECT_EQ(vga().PlaneWord(CellAddress(0, 40)), beyond);
}

TEST_F(SaveBufferTest, SaveThenRestoreGivesTheScreenBack) {
    OpenGraphics();
    Scramble();
    std::vector<std::uint32_t> before(Vga::PlaneSize);
    for (std::uint32_t o = 0; o < Vga::PlaneSize; ++o)
        before[o] = vga().PlaneWord(static_cast<std::uint16_t>(o));
    // 40 x 30 cells at 32 bytes each, 8 lines in 4 planes.
    Lend(40 * 30 * 32);
    Call(Function::SaveCells, Rect(10, 20, 40, 30));
    Call(Function::DarkenCells, Rect(10, 20, 40, 30));
    CallAL(Function::SetDrawColour, 5);
    Call(Function::RestoreCells, Rect(10, 20, 40, 30));
    for (std::uint32_t o = 0; o < Vga::PlaneSize; ++o)
        ASSERT_EQ(vga().PlaneWord(static_cast<std::uint16_t>(o)), before[o]) << "offset " << o;
    // Draw colour 5 gives the map mask 5 ^ 0x0F = 0x0A. The restore has to leave that mask and its
    // shadow in place, or later drawing would reach the wrong planes.
    EXPECT_EQ(vga().Seq(SeqRegister::MapMask), 0x0A);
    EXPECT_EQ(State().mapMaskShadow, 0x0A);
}

TEST_F(SaveBufferTest, RestoreLeavesPlanesOutsideThePlaneEnableMask) {
    OpenGraphics();
    FarPtr buffer = Lend(32);
    for (std::uint32_t i = 0; i < 32; ++i)
        memory().Write8(buffer.Linear() + i, static_cast<std::uint8_t>(0x10 * (i / 8) + 1));
    vga().SetPlaneWord(CellAddress(2, 2), 0xDDCCBBAA);
    CallAL(Function::AccessPlaneMask, 0x0A);
    Call(Function::RestoreCells, Rect(2, 2, 1, 1));
    // Mask 0x0A enables planes 1 and 3, which take 0x11 and 0x31 from the buffer; planes 0 and 2
    // keep 0xAA and 0xCC. Plane 0 is the lowest byte of the word.
    EXPECT_EQ(vga().PlaneWord(CellAddress(2, 2)), 0x31CC11AAu);
    EXPECT_EQ(vga().Seq(SeqRegister::MapMask), 0x0A);
}

TEST_F(SaveBufferTest, RestoreCellsMonoPutsPlaneZeroIntoAllPlanes) {
    OpenGraphics();
    FarPtr buffer = Lend(2 * 8 * 4);
    // A black-on-white area saved and put back mono is the same area.
    Call(Function::ClearCells, Rect(0, 0, 2, 1));
    Registers pattern;
    pattern.SetCH(0);
    pattern.SetCL(0);
    pattern.si = 2;
    pattern.di = 1;
    pattern.bx = 0x3CA5;
    Call(Function::PatternCells, pattern);  // colour 0 pattern on white
    Call(Function::SaveCells, Rect(0, 0, 2, 1));
    std::array<std::uint32_t, 16> saved{};
    for (int line = 0; line < 8; ++line)
        for (int c = 0; c < 2; ++c)
            saved[line * 2 + c] = vga().PlaneWord(static_cast<std::uint16_t>(line * 80 + c));
    Call(Function::ClearCells, Rect(0, 0, 2, 1));
    Call(Function::RestoreCellsMono, Rect(0, 0, 2, 1));
    for (int line = 0; line < 8; ++line)
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ(vga().PlaneWord(static_cast<std::uint16_t>(line * 80 + c)),
                      saved[line * 2 + c]);
    // Colours: only plane 0's bits count.
    for (std::uint32_t i = 0; i < 64; ++i)
        memory().Write8(buffer.Linear() + i, i < 16 ? 0xF0 : 0x0F);
    Call(Function::RestoreCellsMono, Rect(0, 0, 2, 1));
    EXPECT_EQ(PixelRow(0, 3, 16), "FFFF0000FFFF0000");
    EXPECT_EQ(State().mapMaskShadow, State().contextBlock.run.drawColour);
}

TEST_F(SaveBufferTest, APlaneImageMayExceedASegmentAndPlanesFollowContiguously) {
    OpenGraphics();
    Scramble();
    // 80 x 30 cells: P = 19200, 76800 bytes in all, from an unnormalised pointer.
    FarPtr at{0x0013, 0x3000};
    FarPtr buffer = Lend(4 * 19200, at);
    // 3000:0013 is linear 0x30013, normalised to segment 0x3001 and offset 3.
    EXPECT_EQ(State().contextBlock.saveBuffer, (FarPtr{0x0003, 0x3001}));
    Call(Function::SaveCells, Rect(30, 0, 80, 30));
    EXPECT_EQ(At(buffer, 3 * 19200 + 19199), Plane(3, CellAddress(59, 79) + 7 * 80));
    EXPECT_EQ(At(buffer, 2 * 19200), Plane(2, CellAddress(30, 0)));
    // Plane 3 starts at 3 * 19200 = 57600, with no gap or rounding between planes.
    EXPECT_EQ(PlaneImagePart(buffer.Normalised(), 19200, 3).Linear(), buffer.Linear() + 57600);
    Call(Function::ClearCells, Rect(30, 0, 80, 30));
    Call(Function::RestoreCells, Rect(30, 0, 80, 30));
    EXPECT_EQ(Plane(3, CellAddress(59, 79) + 7 * 80), At(buffer, 3 * 19200 + 19199));
    // Row 45 is row 15 of the image, so the byte lies at (15 * 8 + 3) * 80 + 33 = 9873 within
    // plane 1.
    EXPECT_EQ(Plane(1, CellAddress(45, 33) + 3 * 80), At(buffer, 19200 + (15 * 8 + 3) * 80 + 33));
}

TEST_F(SaveBufferTest, ABufferOutsideOrdinaryMemoryTakesTheSameImage) {
    // A buffer in the text window (an odd place, but the client's choice):
    // the image goes byte by byte through the machine's memory.
    OpenGraphics();
    Scramble();
    Registers lend;
    lend.es = 0xB800;
    lend.si = 0x0100;
    Call(Function::SetSaveBuffer, lend);
    Call(Function::SaveCells, Rect(3, 5, 3, 2));
    constexpr std::uint32_t P = 3 * 2 * 8;
    for (int plane = 0; plane < 4; ++plane)
        for (std::uint32_t line = 0; line < 16; ++line)
            for (std::uint32_t column = 0; column < 3; ++column)
                ASSERT_EQ(vga().TextByte(0x100 + plane * P + line * 3 + column),
                          Plane(plane, static_cast<std::uint16_t>(CellAddress(3, 5) + line * 80 +
                                                                  column)));
    // The planes are read in ascending order, so the read map select is left at 3.
    EXPECT_EQ(vga().Gc(GcRegister::ReadMapSelect), 3);
    std::uint32_t last = vga().PlaneWord(CellAddress(3, 7) + 15 * 80);
    EXPECT_EQ(vga().Latches(), last);
    Call(Function::ClearCells, Rect(3, 5, 3, 2));
    CallAL(Function::AccessPlaneMask, 0x0B);
    Call(Function::RestoreCells, Rect(3, 5, 3, 2));
    for (int plane = 0; plane < 4; ++plane)
        EXPECT_EQ(Plane(plane, CellAddress(3, 7) + 15 * 80),
                  plane == 2 ? 0xFF : vga().TextByte(0x100 + plane * P + 47))
            << "plane " << plane << ": plane 2 is not enabled";
}

TEST_F(SaveBufferTest, TextSaveFormatIsCharacterAndAttributePairs) {
    OpenText();
    Scramble();
    FarPtr buffer = Lend(3 * 2 * 2 + 2);
    // The rectangle ends in the bottom right cell, (24, 79). Each row takes 6 bytes, so its
    // attribute is byte 11 and byte 12 is past the image.
    Call(Function::SaveCells, Rect(23, 77, 3, 2));
    for (std::uint32_t row = 0; row < 2; ++row)
        for (std::uint32_t cell = 0; cell < 3; ++cell) {
            auto [ch, attr] = TextCell(23 + row, 77 + cell);
            EXPECT_EQ(At(buffer, row * 6 + cell * 2), static_cast<std::uint8_t>(ch));
            EXPECT_EQ(At(buffer, row * 6 + cell * 2 + 1), attr);
        }
    EXPECT_EQ(At(buffer, 12), Sentinel);
    Call(Function::ClearScreen);
    Call(Function::RestoreCells, Rect(23, 77, 3, 2));
    EXPECT_EQ(TextCell(24, 79).second, At(buffer, 11));
    EXPECT_EQ(static_cast<std::uint8_t>(TextCell(23, 77).first), At(buffer, 0));
}

TEST_F(SaveBufferTest, TextRestoreClipsColumnsButTextSaveDoesNot) {
    OpenText();
    Registers window;
    window.bx = 59;
    // Column 1 is the last one inside the window, so a restore of four columns writes only two.
    window.cx = 1;
    CallAL(Function::AccessClipWindow, 1, window);
    Scramble();
    FarPtr buffer = Lend(4 * 2 * 2);
    Call(Function::SaveCells, Rect(0, 0, 4, 2));
    EXPECT_EQ(At(buffer, 7), TextCell(0, 3).second) << "the save copies the whole rectangle";
    for (std::uint32_t i = 0; i < 16; ++i)
        memory().Write8(buffer.Linear() + i, static_cast<std::uint8_t>(0x80 + i));
    auto third = TextCell(1, 2);
    Call(Function::RestoreCells, Rect(0, 0, 4, 2));
    // Row 1 starts at byte 8 of the buffer, 4 cells of 2 bytes, even though the restore skips the
    // last two cells of each row.
    EXPECT_EQ(TextCell(1, 0), (std::pair<char, std::uint8_t>{static_cast<char>(0x88), 0x89}));
    EXPECT_EQ(TextCell(1, 1), (std::pair<char, std::uint8_t>{static_cast<char>(0x8A), 0x8B}));
    EXPECT_EQ(TextCell(1, 2), third);
}

TEST_F(SaveBufferTest, InternalOperationsUseTheRegisteredBuffer) {
    OpenGraphics();
    Scramble();
    FarPtr buffer = Lend(32);
    ServiceContext& ctx = Context();
    // The internal functions take row, column, width and height directly and return whether the
    // rectangle could be processed; on failure the status code says why.
    EXPECT_TRUE(SaveCells(ctx, CellRect{1, 1, 1, 1}));
    EXPECT_EQ(At(buffer, 31), Plane(3, CellAddress(1, 1) + 7 * 80));
    EXPECT_FALSE(RestoreCells(ctx, CellRect{1, 80, 1, 1}));
    EXPECT_EQ(State().statusCode, StatusCode::RectOutsideClip);
    EXPECT_EQ(State().rectClipping, 0);
    // The image saved from cell (1, 1) goes to cell (2, 2), since the buffer does not record where
    // it came from.
    EXPECT_TRUE(RestoreCells(ctx, CellRect{2, 2, 1, 1}));
    EXPECT_EQ(Plane(3, CellAddress(2, 2) + 7 * 80), At(buffer, 31));
    EXPECT_TRUE(vga().AtRest());
}

}  // namespace
}  // namespace velmor::test
