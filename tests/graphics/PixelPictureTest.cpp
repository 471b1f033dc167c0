// The picture in docs/pixels.png: the pixel primitives drawn through the
// service functions on the 480-line screen: lines and boxes (with an XOR
// rubber band), the seven shape operations, a window scrolled up and one
// scrolled left, an image captured and put back at an unaligned position, and
// a line of proportional text in each font of the default catalogue. The test
// draws it and compares it with the file exactly; with VELMOR_WRITE_DOCS=1 it
// writes the file anew.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "PixelFixture.h"
#include "platform/Png.h"
#include "support/DocPicture.h"

namespace velmor::test {
namespace {

class PixelPictureTest : public PixelTest {
protected:
    void Text(const std::string& text, int x, int y, int colour) {
        State().colourScheme[2] = static_cast<std::uint8_t>(colour ^ 0x0F);
        FarPtr at = arena->PutString(text);
        Registers regs;
        regs.es = at.segment;
        regs.si = at.offset;
        regs.dx = static_cast<std::uint16_t>(x);
        regs.cx = static_cast<std::uint16_t>(y);
        Call(Function::DrawTextAt, regs);
    }
    void Font(int number) { CallAL(Function::SelectSystemFont, static_cast<std::uint8_t>(number)); }
    void Line(int x1, int y1, int x2, int y2, Function function = Function::DrawLine) {
        Registers regs;
        regs.bx = static_cast<std::uint16_t>(x1);
        regs.cx = static_cast<std::uint16_t>(y1);
        regs.si = static_cast<std::uint16_t>(x2);
        regs.di = static_cast<std::uint16_t>(y2);
        Call(function, regs);
    }
    void Box(int x1, int y1, int x2, int y2, Function function = Function::DrawBox) {
        Registers regs;
        regs.si = static_cast<std::uint16_t>(x1);
        regs.di = static_cast<std::uint16_t>(y1);
        regs.bx = static_cast<std::uint16_t>(x2);
        regs.cx = static_cast<std::uint16_t>(y2);
        Call(function, regs);
    }
    void Paint(int x, int y, int width, int height, int colour) {
        Registers regs =
            Rect(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y),
                 static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height));
        regs.SetAL(static_cast<std::uint8_t>(colour));
        Call(Function::FillPixels, regs);
    }
    void Ellipse(int operation, int x, int y, int a, int b) {
        Registers regs;
        regs.SetAL(static_cast<std::uint8_t>(operation));
        regs.bx = static_cast<std::uint16_t>(x);
        regs.cx = static_cast<std::uint16_t>(y);
        regs.si = static_cast<std::uint16_t>(a);
        regs.di = static_cast<std::uint16_t>(b);
        Call(Function::DrawEllipse, regs);
    }
    static Registers Window(std::uint8_t amount, std::uint8_t fill, std::uint8_t top,
                            std::uint8_t left, std::uint8_t bottom, std::uint8_t right) {
        Registers regs;
        regs.SetAL(amount);
        regs.SetBH(fill);
        regs.SetCH(top);
        regs.SetCL(left);
        regs.SetDH(bottom);
        regs.SetDL(right);
        return regs;
    }

    Rgba DrawPicture() {
        PixelTest::Fill(0xFFFFFFFF);
        Font(2);
        Text("Lines, boxes, shapes, scrolls, images and text at pixel positions", 8, 4, 1);

        // Lines: a fan in the sixteen colours, boxes, an XOR rubber band.
        for (int i = 0; i < 16; ++i) {
            UseColour(static_cast<std::uint8_t>(i == 15 ? 8 : i));
            Line(12, 118, 12 + i * 13, 32);
            Line(12, 118, 210, 118 - i * 6);
        }
        for (int i = 0; i < 5; ++i) {
            UseColour(static_cast<std::uint8_t>(9 + i));
            Box(236 + i * 8, 32 + i * 8, 396 - i * 8, 118 - i * 8);
        }
        Paint(420, 36, 60, 78, 2);
        Paint(433, 49, 60, 78 - 26, 14);
        UseColour(0);
        Box(425, 44, 470, 100, Function::XorBox);  // XOR: shows in both colours
        Line(500, 40, 630, 116, Function::XorLine);
        for (int i = 0; i < 8; ++i) Paint(500 + i * 16, 60, 8, 40, i + 8);
        Line(500, 116, 630, 40, Function::XorLine);

        // The seven shape operations, each over a coloured band where it helps.
        Font(1);
        const char* names[] = {"0 outline",    "1 XOR outline", "2 black", "3 white",
                               "4 XOR filled", "5 filled",      "6 thick"};
        Registers brush;
        brush.SetBL(3);
        brush.SetBH(5);
        Call(Function::SetBrush, brush);
        for (int op = 0; op < 7; ++op) {
            int cx = 46 + op * 91;
            if (op == 1 || op == 3 || op == 4) {
                for (int k = 0; k < 6; ++k) Paint(cx - 44, 140 + k * 12, 88, 6, 3 + (k % 3) * 4);
            }
            UseColour(op == 6 ? 5 : 1);
            Ellipse(op, cx, 175, 38, 30);
            Text(names[op], cx - 40, 210, 0);
        }

        // Scrolls: a window of text and lines scrolled up one row (the vacated
        // row filled with the byte 55h), one scrolled left by two columns
        // (vacated in colour 14).
        for (int panel = 0; panel < 2; ++panel) {
            int left = 8 + panel * 152;
            Paint(left, 232, 144, 64, 7);
            UseColour(4);
            for (int k = 0; k < 8; ++k) Line(left, 232 + k * 8, left + 143, 295 - k * 8);
            Font(3);
            Text(panel == 0 ? "scrolled up" : "scrolled left", left + 18, 252, 0);
        }
        Call(Function::ScrollUp, Window(1, 0x55, 29, 1, 36, 18));
        Call(Function::ScrollLeft, Window(2, 14, 29, 20, 36, 37));

        // An image of the shapes captured and put at an unaligned place.
        FarPtr buffer = arena->Alloc(4 * 16 * 64);
        State().contextBlock.saveBuffer = buffer;
        Registers image;
        image.bx = 2 * 91;
        image.di = 144;
        image.dx = 128;
        image.cx = 64;
        Call(Function::GetImage, image);
        image.bx = 315;
        image.di = 232;
        Call(Function::PutImage, image);
        UseColour(0);
        Box(314, 231, 443, 296);
        Font(1);
        Text("GetImage at 182, PutImage at 315", 450, 240, 0);
        Text("(both 128 x 64)", 450, 256, 0);

        // A line in each catalogue font.
        FarPtr names16 = arena->Alloc(16 * 16);
        Registers list;
        list.es = names16.segment;
        list.si = names16.offset;
        int fonts = Call(Function::ListSystemFonts, list).AL();
        int y = 308;
        for (int n = 1; n <= fonts; ++n) {
            Font(n);
            std::string name = memory().ReadString(names16.Advanced(16 * (n - 1)), 16);
            name.erase(name.find_last_not_of(' ') + 1);
            Text(name + ": The quick brown fox jumps over the lazy dog. 0123456789", 8, y,
                 n % 2 ? 0 : 1);
            y += memory().Read8(State().contextBlock.run.fontSlots[0].Advanced(0x11)) + 6;
        }
        Rgba screen;
        vga().Render(screen);
        return screen;
    }
};

TEST_F(PixelPictureTest, ThePrimitivesAsInTheDocs) {
    Rgba picture = DrawPicture();
    EXPECT_TRUE(MatchesDocPicture(picture, "pixels.png", "test_graphics"));
}

}  // namespace
}  // namespace velmor::test
