#pragma once
// The tour's side of the service: a thin client that puts its strings into
// its own memory and passes the registers of the drawing functions its scenes
// use, calling them by name.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "Session.h"
#include "client/Client.h"

namespace velmor::tour {

// value in `digits` upper-case hex digits.
std::string Hex(unsigned value, int digits);

// A list box of one-line labels without icons: the labels, zero-terminated
// one after another, and an ItemTable (two bytes an item, only its end is
// read) in one segment; the window and the item cells in cells.
struct TourListBox {
    FarPtr itemTable, labels;
    int count = 0, columns = 1;
    int top = 0, left = 0, bottom = 0, right = 0;
    int itemWidth = 1, rowGap = 0, columnGap = 0;
    bool bars = false;  // a vertical and a horizontal scroll bar
};

class TourClient {
public:
    explicit TourClient(Session& session) : session_(session), machine_(session.machine()) {}

    Session& session() { return session_; }
    Machine& machine() { return machine_; }

    Registers Call(Function function, Registers regs = {}) {
        CallService(machine_, function, regs);
        return regs;
    }

    // Every string goes through one buffer of the tour's own memory.
    FarPtr Text(std::string_view text);
    // Function::DrawString at (row, column) with a FontSelector.
    void String(int row, int column, std::string_view text, std::uint8_t selector = 0);
    // Proportional text in the font of slot 0; returns the pen's x after it.
    int TextAt(int x, int y, std::string_view text);
    void Font(int number);
    // A pixel rectangle function (SI x, DI y, BX width, DX height, AL colour).
    void Pixels(Function function, int x, int y, int width, int height, std::uint8_t colour = 0);
    // A CellRect function (BH row, BL column, CX width, DX height, AL colour).
    void Cells(Function function, int row, int column, int width, int height,
               std::uint8_t colour = 0);
    void Colour(std::uint8_t colour);
    // One slot of the colour scheme changed, the others kept (2 text, 6 scroll
    // bar, 7 thumb).
    void SchemeColour(int slot, std::uint8_t colour);
    void TextColour(std::uint8_t colour) { SchemeColour(2, colour); }
    // x1, y1 to x2, y2 through Function::DrawLine (or Function::XorLine).
    void Line(int x1, int y1, int x2, int y2, Function function = Function::DrawLine);
    void Box(int x1, int y1, int x2, int y2, Function function = Function::DrawBox);
    void Ellipse(int operation, int x, int y, int a, int b);
    // The white panel most scenes draw on.
    void Panel() { Pixels(Function::ClearPixels, 16, 40, 608, 424); }

    // Defines and shows the list box, and frames its window (and its bars).
    void ShowListBox(const TourListBox& list);

    // KeyCodes played back to the controls.
    static constexpr std::uint16_t DownKey = 0x5000, RightKey = 0x4D00, EnterKey = 0x1C0D,
                                   EscKey = 0x011B;
    // The played-back key that presents a scene from inside a control: F1,
    // which no control binds.
    static constexpr std::uint16_t PresentKey = 0x3B00;

    // Queues KeyCodes in the playback queue (SetPlayback), at most 16.
    void Play(std::initializer_list<std::uint16_t> keys);
    // Runs `control` (a call that reads played-back keys) with a key hook on
    // PresentKey that calls `present`: so a scene is shown while the control
    // runs. Returns what `present` returned (false when it was not called).
    bool PresentDuring(const std::function<bool()>& present, const std::function<void()>& control);

private:
    static constexpr std::uint32_t TextBufferBytes = 256;
    // The playback queue (16 words) and the key hook's list (PresentKey, 0).
    static constexpr std::uint32_t QueueBytes = 32, HookListAt = 32, InputBytes = 36;

    Session& session_;
    Machine& machine_;
    FarPtr textBuffer_;
    FarPtr input_;
};

}  // namespace velmor::tour
