#pragma once
// The tour's side of the service: the function numbers it calls and a thin
// client that puts its strings into its own memory and passes the registers
// of the drawing functions its scenes use.

#include <cstdint>
#include <string_view>

#include "Session.h"
#include "client/Client.h"

namespace velmor::tour {

// Function numbers the tour calls (the catalogue's names).
namespace Fn {
inline constexpr std::uint8_t ClearScreen = 0x00;
inline constexpr std::uint8_t SetDisplayMode = 0x03;
inline constexpr std::uint8_t DrawMenuBar = 0x04;
inline constexpr std::uint8_t RunMenu = 0x05;
inline constexpr std::uint8_t ResetService = 0x07;
inline constexpr std::uint8_t EndDisplay = 0x09;
inline constexpr std::uint8_t DrawString = 0x0A;
inline constexpr std::uint8_t InvertCells = 0x0E;
inline constexpr std::uint8_t ClearCells = 0x11;
inline constexpr std::uint8_t PatternCells = 0x13;
inline constexpr std::uint8_t SetScreenLines = 0x24;
inline constexpr std::uint8_t SetListBoxText = 0x29;
inline constexpr std::uint8_t SetDesktopPattern = 0x2D;
inline constexpr std::uint8_t SetSaveBuffer = 0x2E;
inline constexpr std::uint8_t SetDrawColour = 0x32;
inline constexpr std::uint8_t SetGlyphSize = 0x36;
inline constexpr std::uint8_t SetBrush = 0x3E;
inline constexpr std::uint8_t ColourCells = 0x3F;
inline constexpr std::uint8_t PaintDesktop = 0x42;
inline constexpr std::uint8_t DrawLine = 0x48;
inline constexpr std::uint8_t DrawBox = 0x49;
inline constexpr std::uint8_t GetMainFont = 0x51;
inline constexpr std::uint8_t FillArea = 0x54;
inline constexpr std::uint8_t SetPlayback = 0x5D;
inline constexpr std::uint8_t DrawEllipse = 0x5E;
inline constexpr std::uint8_t GetImage = 0x60;
inline constexpr std::uint8_t PutImage = 0x61;
inline constexpr std::uint8_t InitHorizontalScrollBar = 0x64;
inline constexpr std::uint8_t SetHorizontalThumb = 0x67;
inline constexpr std::uint8_t XorPatternCells = 0x6D;
inline constexpr std::uint8_t ShowPointer = 0x77;
inline constexpr std::uint8_t HidePointer = 0x78;
inline constexpr std::uint8_t SetPointerPosition = 0x7A;
inline constexpr std::uint8_t ListSystemFonts = 0x7F;
inline constexpr std::uint8_t SelectSystemFont = 0x80;
inline constexpr std::uint8_t DrawTextAt = 0x89;
inline constexpr std::uint8_t ScrollUp = 0x95;
inline constexpr std::uint8_t XorBox = 0x97;
inline constexpr std::uint8_t GetFontMetrics = 0x9A;
inline constexpr std::uint8_t ClearPixels = 0x9B;
inline constexpr std::uint8_t XorLine = 0xA2;
inline constexpr std::uint8_t SetColourScheme = 0xA3;
inline constexpr std::uint8_t GetColourScheme = 0xA4;
inline constexpr std::uint8_t SetListBoxIcons = 0xAC;
inline constexpr std::uint8_t SetListBoxItems = 0xAE;
inline constexpr std::uint8_t ShowListBox = 0xAF;
inline constexpr std::uint8_t RunListBox = 0xB0;
inline constexpr std::uint8_t InitVerticalScrollBar = 0xB3;
inline constexpr std::uint8_t MoveVerticalThumbDown = 0xB5;
inline constexpr std::uint8_t EditLine = 0xBD;
inline constexpr std::uint8_t FillPixels = 0xC6;
inline constexpr std::uint8_t RegisterKeyHook = 0xCD;
inline constexpr std::uint8_t AccessFontSlot = 0xD2;
inline constexpr std::uint8_t SetGreyedGlyphs = 0xD3;
}  // namespace Fn

class TourClient {
public:
    explicit TourClient(Session& session) : session_(session), machine_(session.machine()) {}

    Session& session() { return session_; }
    Machine& machine() { return machine_; }

    Registers Call(std::uint8_t function, Registers regs = {}) {
        return CallService(machine_, function, regs);
    }

    // Every string goes through one buffer of the tour's own memory.
    FarPtr Text(std::string_view text);
    // DrawString at (row, column) with a FontSelector.
    void String(int row, int column, std::string_view text, std::uint8_t selector = 0);
    // Proportional text in the font of slot 0; returns the pen's x after it.
    int TextAt(int x, int y, std::string_view text);
    void Font(int number);
    // A pixel rectangle function (SI x, DI y, BX width, DX height, AL colour).
    void Pixels(std::uint8_t function, int x, int y, int width, int height,
                std::uint8_t colour = 0);
    // A CellRect function (BH row, BL column, CX width, DX height, AL colour).
    void Cells(std::uint8_t function, int row, int column, int width, int height,
               std::uint8_t colour = 0);
    void Colour(std::uint8_t colour);
    // One slot of the colour scheme changed, the others kept (2 text, 6 scroll
    // bar, 7 thumb).
    void SchemeColour(int slot, std::uint8_t colour);
    void TextColour(std::uint8_t colour) { SchemeColour(2, colour); }
    // x1, y1 to x2, y2 through DrawLine (or XorLine).
    void Line(int x1, int y1, int x2, int y2, std::uint8_t function = Fn::DrawLine);
    void Box(int x1, int y1, int x2, int y2, std::uint8_t function = Fn::DrawBox);
    void Ellipse(int operation, int x, int y, int a, int b);
    // The white panel most scenes draw on.
    void Panel() { Pixels(Fn::ClearPixels, 16, 40, 608, 424); }

private:
    static constexpr std::uint32_t TextBufferBytes = 256;

    Session& session_;
    Machine& machine_;
    FarPtr textBuffer_;
};

}  // namespace velmor::tour
