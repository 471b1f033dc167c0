// The picture in docs/screen.png: a screen drawn by a client through the
// service interrupt on the program's own machine: the desktop pattern, a
// title bar and two windows of coloured and patterned cell rectangles, text,
// an inverted selection, and the pointer after a mouse move. The test draws
// it and compares it with the file exactly; with VELMOR_WRITE_DOCS=1 it writes
// the file anew, and when they differ it writes the drawing beside the file.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>

#include "Session.h"
#include "client/Client.h"
#include "platform/Clock.h"
#include "platform/HostInput.h"
#include "platform/Png.h"
#include "support/DocPicture.h"

namespace velmor {
namespace {

class ScreenClient {
public:
    explicit ScreenClient(Session& session)
        : machine_(session.machine()), text_(session.AllocateBlock(TextBytes)) {}

    Registers Call(Function function, Registers regs = {}) {
        CallService(machine_, function, regs);
        return regs;
    }
    void CallAL(Function function, std::uint8_t al) {
        Registers r;
        r.SetAL(al);
        Call(function, r);
    }

    // A CellRect function (ColourCells, ClearCells, InvertCells): BH row,
    // BL column, CX width, DX height, AL colour.
    void Cells(Function function, int row, int column, int width, int height, std::uint8_t al = 0) {
        Registers r;
        r.SetBH(static_cast<std::uint8_t>(row));
        r.SetBL(static_cast<std::uint8_t>(column));
        r.cx = static_cast<std::uint16_t>(width);
        r.dx = static_cast<std::uint16_t>(height);
        r.SetAL(al);
        Call(function, r);
    }
    // ColourCells paints in the colour whose stored form (XOR 0Fh) it is given.
    void Colour(int row, int column, int width, int height, std::uint8_t colour) {
        Cells(Function::ColourCells, row, column, width, height,
              static_cast<std::uint8_t>(colour ^ 0x0F));
    }
    void Pattern(int row, int column, int width, int height, std::uint16_t pattern,
                 std::uint8_t colour) {
        CallAL(Function::SetDrawColour, colour);
        Registers r;
        r.bx = pattern;
        r.SetCH(static_cast<std::uint8_t>(row));
        r.SetCL(static_cast<std::uint8_t>(column));
        r.si = static_cast<std::uint16_t>(width);
        r.di = static_cast<std::uint16_t>(height);
        Call(Function::PatternCells, r);
        CallAL(Function::SetDrawColour, 0);
    }
    // DrawString, or DrawRaisedString when raised by some scan lines.
    void String(int row, int column, std::string_view text, int raiseLines = 0) {
        machine_.memory().WriteString(text_, text.substr(0, TextBytes - 1), true);
        Registers r;
        r.SetBH(static_cast<std::uint8_t>(row));
        r.SetBL(static_cast<std::uint8_t>(column));
        r.es = text_.segment;
        r.si = text_.offset;
        r.di = static_cast<std::uint16_t>(raiseLines * 80);
        Call(raiseLines == 0 ? Function::DrawString : Function::DrawRaisedString, r);
    }
    // The text colour, slot 2 of the colour scheme, the other slots kept.
    void TextColour(std::uint8_t colour) {
        Registers r = Call(Function::GetColourScheme);
        r.SetCH(colour);
        r.si = r.ax;
        Call(Function::SetColourScheme, r);
    }
    // A window: a frame of colour 0 around white cells, with a title bar.
    void Window(int row, int column, int width, int height, std::uint8_t titleColour,
                std::string_view title) {
        Colour(row - 1, column - 1, width + 2, height + 2, 0);
        Cells(Function::ClearCells, row, column, width, height);
        Colour(row, column, width, 2, titleColour);
        CallAL(Function::SetTransparentText, 1);  // transparent: white letters on the bar
        TextColour(15);
        String(row + 1, column + (width - static_cast<int>(title.size())) / 2, title, 4);
        CallAL(Function::SetTransparentText, 0);
        TextColour(0);
    }

    Rgba Draw() {
        Call(Function::ResetService);
        CallAL(Function::SetScreenLines, 5);  // 480
        CallAL(Function::SetDisplayMode, 0);  // graphics
        Registers desktop;
        desktop.SetBH(0x88);
        desktop.SetBL(0x22);
        Call(Function::SetDesktopPattern, desktop);
        CallAL(Function::PaintDesktop, 0);  // from the top

        // The first window: the sixteen colours, patterns, and a list with a selection.
        Window(4, 4, 44, 40, 1, "velmor: cells, patterns, text");
        String(8, 6, "ColourCells in the sixteen colours");
        for (int c = 0; c < 16; ++c) {
            const int row = 10 + (c / 8) * 5, column = 6 + (c % 8) * 5;
            Colour(row, column, 4, 4, static_cast<std::uint8_t>(c));
            Registers box;  // DrawBox, a pixel outside the cells
            box.si = static_cast<std::uint16_t>(column * 8 - 1);
            box.di = static_cast<std::uint16_t>(row * 8 - 1);
            box.bx = static_cast<std::uint16_t>((column + 4) * 8);
            box.cx = static_cast<std::uint16_t>((row + 4) * 8);
            Call(Function::DrawBox, box);
        }
        static constexpr std::array<std::uint16_t, 6> Patterns = {0x55AA, 0x00FF, 0x8822,
                                                                  0x3366, 0x0F0F, 0xAA00};
        String(21, 6, "PatternCells in the drawing colour");
        for (std::size_t i = 0; i < Patterns.size(); ++i)
            Pattern(23, 6 + static_cast<int>(i) * 7, 5, 6, Patterns[i],
                    static_cast<std::uint8_t>(std::array{1, 4, 2, 5, 6, 0}[i]));
        String(31, 6, "A list, its second line inverted:");
        static constexpr std::array<const char*, 5> Items = {
            "Open a window", "Draw the desktop", "Fill an area", "Scroll up", "Put an image"};
        for (std::size_t i = 0; i < Items.size(); ++i)
            String(33 + static_cast<int>(i) * 2, 8, Items[i]);
        Cells(Function::InvertCells, 35, 7, 36, 1);  // InvertCells: the selected line

        // The second window: text in colours, and a hatched panel.
        Window(10, 52, 24, 30, 4, "Notes");
        static constexpr std::array<std::uint8_t, 4> Inks = {0, 1, 4, 2};
        static constexpr std::array<const char*, 4> Lines = {"Text in cells,", "in the colour",
                                                             "of the scheme:", "0, 1, 4 and 2."};
        for (std::size_t i = 0; i < Lines.size(); ++i) {
            TextColour(Inks[i]);
            String(13 + static_cast<int>(i) * 2, 54, Lines[i]);
        }
        TextColour(0);
        Pattern(23, 54, 20, 10, 0x55AA, 3);
        Cells(Function::ClearCells, 25, 57, 14, 5);
        String(26, 58, "a pattern,");
        String(28, 58, "cleared cells");
        String(36, 57, "inverted cells");
        Cells(Function::InvertCells, 35, 54, 20, 3);

        // The pointer: the client reads the mouse (the service finds it, and
        // the driver's reset puts it in the middle), the mouse moves, then
        // the client shows the pointer.
        Call(Function::ReadMouse);
        machine_.input().PushMouseMove(300, 286);
        for (int i = 0; i < 100 && !machine_.input().Empty(); ++i) {
            machine_.clock().Advance(1'000);
            machine_.PumpInput();
        }
        Call(Function::ShowPointer);
        Rgba screen;
        machine_.vga().Render(screen);
        return screen;
    }

private:
    static constexpr std::uint32_t TextBytes = 128;
    Machine& machine_;
    FarPtr text_;
};

TEST(ScreenPicture, TheScreenAsInTheDocs) {
    Session session(SessionOptions{});
    Rgba picture = ScreenClient(session).Draw();
    EXPECT_TRUE(test::MatchesDocPicture(picture, "screen.png", "test_app"));
}

}  // namespace
}  // namespace velmor
