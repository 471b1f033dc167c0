/*
 * Checks copying screen rectangles to the save buffer and back. The buffer holds plane 0 complete,
 * then planes 1 to 3; within a plane each line takes width / 8 bytes, rounded up, with the
 * leftmost pixel in the top bit. The fixture fills video memory with noise, Buffer() sets the save
 * buffer, At() packs the rectangle into registers, and ScreenByte() or Plane() gives the byte to
 * expect. Clipping leaves gaps in the buffer but never moves the bytes that follow.
 */
#include <gtest/gtest.h>

#include <random>

#include "support/ServiceTest.h"

namespace velmor::test {
namespace {

class ImageCaptureTest : public ServiceTest {
protected:
    ImageCaptureTest() {
        OpenGraphics();
        // A fixed seed makes each run see the same picture, and noise shows a byte taken from the
        // wrong place, which a plain screen would hide.
        std::mt19937 random(11);
        for (std::uint32_t at = 0; at < Vga::PlaneSize; ++at)
            vga().SetPlaneWord(static_cast<std::uint16_t>(at),
                               static_cast<std::uint32_t>(random()));
    }
    // Also makes the new block the save buffer. The fill value marks bytes that a capture didn't
    // write.
    FarPtr Buffer(std::uint32_t bytes, std::uint8_t fill = 0xAA) {
        FarPtr buffer = arena->Alloc(bytes);
        for (std::uint32_t i = 0; i < bytes; ++i) memory().Write8(buffer.Linear() + i, fill);
        State().contextBlock.saveBuffer = buffer;
        return buffer;
    }
    static Registers At(int x, int y, int width, int height) {
        Registers regs;
        regs.bx = static_cast<std::uint16_t>(x);
        regs.di = static_cast<std::uint16_t>(y);
        regs.dx = static_cast<std::uint16_t>(width);
        regs.cx = static_cast<std::uint16_t>(height);
        return regs;
    }
    // Bit i of plane p's image byte: screen pixel x + 8k + i.
    std::uint8_t ScreenByte(int plane, int x, int y) {
        std::uint8_t byte = 0;
        for (int i = 0; i < 8; ++i) {
            // For x = 3 the first five pixels are bits 4 to 0 of screen byte 0 and the last three
            // are bits 7 to 5 of byte 1.
            int px = x + i;
            std::uint8_t b = Plane(plane, static_cast<std::uint16_t>(y * 80 + px / 8));
            byte = static_cast<std::uint8_t>(byte << 1 | ((b >> (7 - px % 8)) & 1));
        }
        return byte;
    }
};

TEST_F(ImageCaptureTest, BytesAreLeftAlignedWhateverX) {
    // Four planes of 4 lines, with 3 bytes for the 20 pixels of a line.
    FarPtr buffer = Buffer(4 * 3 * 4);
    Call(Function::GetImage, At(3, 7, 20, 4));
    for (int p = 0; p < 4; ++p)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 3; ++k)
                ASSERT_EQ(memory().Read8(buffer.Linear() +
                                         static_cast<std::uint32_t>(p * 12 + j * 3 + k)),
                          ScreenByte(p, 3 + 8 * k, 7 + j))
                    << "plane " << p << " line " << j << " byte " << k;
    // The capture has to select planes for reading; afterwards the adapter's registers must be
    // back where drawing code expects them.
    EXPECT_EQ(vga().Gc(GcRegister::ReadMapSelect), 0);
    EXPECT_EQ(vga().MapMask(), State().contextBlock.run.drawColour & 0x0F);
}

TEST_F(ImageCaptureTest, AtTheRightEdgeOnlyTheVisibleBytesAreWritten) {
    FarPtr buffer = Buffer(4 * 3 * 10);
    Call(Function::GetImage, At(630, 100, 20, 10));
    for (int p = 0; p < 4; ++p)
        for (int j = 0; j < 10; ++j) {
            // Only 10 of the 20 pixels are on the screen, yet a line still takes 3 bytes and a
            // plane 30.
            std::uint32_t line = buffer.Linear() + static_cast<std::uint32_t>(p * 30 + j * 3);
            EXPECT_EQ(memory().Read8(line), ScreenByte(p, 630, 100 + j));
            // The third byte would start at pixel 646, beyond the edge at 640.
            EXPECT_EQ(memory().Read8(line + 2), 0xAA) << "plane " << p << " line " << j;
        }
}

TEST_F(ImageCaptureTest, LinesBelowTheClipWindowKeepTheirBufferBytes) {
    State().contextBlock.run.clipBottom = 104;
    FarPtr buffer = Buffer(4 * 2 * 8);
    Call(Function::GetImage, At(16, 100, 16, 8));
    for (int p = 0; p < 4; ++p)
        for (int j = 0; j < 8; ++j) {
            std::uint32_t line = buffer.Linear() + static_cast<std::uint32_t>(p * 16 + j * 2);
            if (j < 5) {
                EXPECT_EQ(memory().Read8(line),
                          Plane(p, static_cast<std::uint16_t>((100 + j) * 80 + 2)));
            } else {
                EXPECT_EQ(memory().Read8(line), 0xAA) << "plane " << p << " line " << j;
            }
        }
}

TEST_F(ImageCaptureTest, EmptyOrOutsideRectanglesCopyNothing) {
    // No save buffer has been set yet, so this call fails with a status code.
    Call(Function::GetImage, At(0, 0, 8, 8));
    EXPECT_EQ(State().statusCode, 0x03);
    // A successful call doesn't clear the code, so it must be cleared here for the last check to
    // mean anything.
    State().statusCode = 0;
    FarPtr buffer = Buffer(256);
    // No width, no height, then the first column and the first line outside the screen.
    for (Registers regs : {At(0, 0, 0, 8), At(0, 0, 8, 0), At(640, 0, 8, 8), At(0, 480, 8, 8)}) {
        Call(Function::GetImage, regs);
        for (std::uint32_t i = 0; i < 256; ++i)
            ASSERT_EQ(memory().Read8(buffer.Linear() + i), 0xAA);
    }
    EXPECT_EQ(State().statusCode, 0);
}

TEST_F(ImageCaptureTest, CaptureAndPutBackLeaveTheScreenUnchanged) {
    std::vector<std::uint32_t> before(Vga::PlaneSize);
    for (std::uint32_t at = 0; at < Vga::PlaneSize; ++at)
        before[at] = vga().PlaneWord(static_cast<std::uint16_t>(at));
    Buffer(4 * 26 * 100);
    for (int x : {0, 5, 77, 444}) {
        // For x = 77 the image covers part of bytes 9 and 34. Only bytes 10 to 33 are spoiled,
        // because the edge bytes also hold pixels outside the image that putting it back can't
        // restore.
        Call(Function::GetImage, At(x, 30, 200, 100));
        // Spoil the bytes wholly inside the image on its first ten lines.
        for (int line = 30; line < 40; ++line)
            for (int k = x / 8 + 1; k < (x + 199) / 8; ++k)
                vga().SetPlaneWord(static_cast<std::uint16_t>(line * 80 + k), 0);
        Call(Function::PutImage, At(x, 30, 200, 100));
        // Compares the full visible screen, so pixels changed beside the image are caught as well.
        for (std::uint32_t at = 0; at < 480 * 80; ++at)
            ASSERT_EQ(vga().PlaneWord(static_cast<std::uint16_t>(at)), before[at])
                << "x " << x << " byte " << at;
    }
}

TEST_F(ImageCaptureTest, BuffersThatRunIntoTheAdapterGiveTheSameImages) {
    // Half of a 200 x 100 image is visible: its bytes end below A0000h, the
    // whole image would not, so the buffer is not one block of ordinary RAM.
    State().contextBlock.run.clipBottom = 79;
    // The last byte written belongs to plane 3: three full planes of 2,500 bytes, then 50 visible
    // lines of 25, which is 8,750. The 250 bytes after that must keep their fill.
    constexpr std::uint32_t Touched = 3 * 2500 + 50 * 25, Compared = 9000;
    // This capture into ordinary memory is the reference for the one near the adapter, so it has
    // to come first.
    const FarPtr low = Buffer(4 * 2500);
    Call(Function::GetImage, At(77, 30, 200, 100));
    const FarPtr high{0x0008, 0x9DCD};  // linear 9DCD8h: 9,000 bytes below A0000h
    ASSERT_EQ(high.Linear() + Compared, Memory::GraphicsBase);
    for (std::uint32_t i = 0; i < Compared; ++i) memory().Write8(high.Linear() + i, 0xAA);
    State().contextBlock.saveBuffer = high;
    Call(Function::GetImage, At(77, 30, 200, 100));
    // The clipped lines of planes 0 to 2 lie below Touched as well; they match because both
    // buffers started with the same fill.
    for (std::uint32_t i = 0; i < Compared; ++i)
        ASSERT_EQ(memory().Read8(high.Linear() + i),
                  i < Touched ? memory().Read8(low.Linear() + i) : 0xAA)
            << "byte " << i;

    std::vector<std::uint32_t> before(80 * 80);
    for (std::uint32_t at = 0; at < before.size(); ++at)
        before[at] = vga().PlaneWord(static_cast<std::uint16_t>(at));
    // Inverting changes each byte, so one that isn't put back can't match by chance.
    for (std::uint32_t at = 30 * 80; at < 80 * 80; ++at)
        vga().SetPlaneWord(static_cast<std::uint16_t>(at), ~before[at]);
    for (FarPtr buffer : {high, low}) {
        State().contextBlock.saveBuffer = buffer;
        Call(Function::PutImage, At(77, 30, 200, 100));
        for (std::uint32_t line = 30; line < 80; ++line)
            for (std::uint32_t k = 77 / 8 + 1; k < (77 + 199) / 8; ++k)
                ASSERT_EQ(vga().PlaneWord(static_cast<std::uint16_t>(line * 80 + k)),
                          before[line * 80 + k])
                    << "line " << line << " byte " << k << " from " << buffer.segment;
        // Wipes the restored bytes, so the second buffer has to bring the image back by itself.
        for (std::uint32_t line = 30; line < 80; ++line)
            for (std::uint32_t k = 77 / 8 + 1; k < (77 + 199) / 8; ++k)
                vga().SetPlaneWord(static_cast<std::uint16_t>(line * 80 + k), 0);
    }
}

TEST_F(ImageCaptureTest, LargeImagesRunOnIntoTheNext64KiB) {
    // 640 x 210: 16,800 bytes per plane, 67,200 in all.
    FarPtr buffer{0, 0x2000};
    State().contextBlock.saveBuffer = buffer;
    Call(Function::GetImage, At(0, 0, 640, 210));
    // Plane 3 starts at 50,400 and ends at 67,199, so it crosses the 65,536 mark. An offset that
    // wrapped at 16 bits would put its last bytes at the start of the buffer.
    const std::uint32_t planeSize = 80 * 210;
    for (int p = 0; p < 4; ++p)
        for (std::uint32_t i : {0u, 80u * 209 + 79}) {
            // The image starts at 0,0 and is as wide as the screen, so offset i is the same in the
            // image plane and in video memory.
            ASSERT_EQ(memory().Read8(buffer.Linear() + p * planeSize + i),
                      Plane(p, static_cast<std::uint16_t>(i)))
                << "plane " << p << " byte " << i;
        }
}

}  // namespace
}  // namespace velmor::test
