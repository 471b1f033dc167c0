#include "Tour.h"

#include <array>
#include <string>

#include "client/Client.h"
#include "platform/Clock.h"

namespace velmor {

namespace {

// Function numbers the tour calls (the catalogue's names in comments).
namespace Fn {
inline constexpr std::uint8_t ClearScreen = 0x00;
inline constexpr std::uint8_t SetDisplayMode = 0x03;
inline constexpr std::uint8_t ResetService = 0x07;
inline constexpr std::uint8_t DrawString = 0x0A;
inline constexpr std::uint8_t PatternCells = 0x13;
inline constexpr std::uint8_t SetScreenLines = 0x24;
inline constexpr std::uint8_t SetDesktopPattern = 0x2D;
inline constexpr std::uint8_t SetDrawColour = 0x32;
inline constexpr std::uint8_t SetGlyphSize = 0x36;
inline constexpr std::uint8_t PaintDesktop = 0x42;
inline constexpr std::uint8_t ShowPointer = 0x77;
inline constexpr std::uint8_t HidePointer = 0x78;
inline constexpr std::uint8_t SetPointerPosition = 0x7A;
inline constexpr std::uint8_t ClearPixels = 0x9B;
inline constexpr std::uint8_t FillPixels = 0xC6;
inline constexpr std::uint8_t SetGreyedGlyphs = 0xD3;
inline constexpr std::uint8_t EndDisplay = 0x09;
}  // namespace Fn

constexpr std::array<TourScene, 5> Scenes = {{
    {"desktop", "The desktop: a two-byte pattern, painted from row 3 down"},
    {"colours", "The sixteen colours"},
    {"patterns", "Cell rectangles with two-byte patterns in the drawing colour"},
    {"text", "Text in cells: plain, scaled 2 x 2, and greyed"},
    {"pointer", "The pointer follows the mouse"},
}};

// Longest wait of a scene: a person who does nothing still sees the whole tour.
constexpr std::uint64_t SceneTimeUs = 6'000'000;
// Bound on polls of one wait, for a machine whose keyboard service answers nothing.
constexpr int MaxPollsPerWait = 100'000;
constexpr std::uint16_t EscKey = 0x011B;

class Tour {
public:
    explicit Tour(Session& session) : session_(session), machine_(session.machine()) {}

    Registers Call(std::uint8_t function, Registers regs = {}) {
        return CallService(machine_, function, regs);
    }

    // Every string goes through one buffer of the tour's own memory.
    FarPtr Text(std::string_view text) {
        if (textBuffer_.IsNull()) textBuffer_ = session_.AllocateBlock(TextBufferBytes);
        machine_.memory().WriteString(textBuffer_, text.substr(0, TextBufferBytes - 1), true);
        return textBuffer_;
    }

    void String(int row, int column, std::string_view text, std::uint8_t selector = 0) {
        FarPtr at = Text(text);
        Registers r;
        r.SetBH(static_cast<std::uint8_t>(row));
        r.SetBL(static_cast<std::uint8_t>(column));
        r.SetDH(selector);
        r.es = at.segment;
        r.si = at.offset;
        Call(Fn::DrawString, r);
    }

    void Pixels(std::uint8_t function, int x, int y, int width, int height,
                std::uint8_t colour = 0) {
        Registers r;
        r.si = static_cast<std::uint16_t>(x);
        r.di = static_cast<std::uint16_t>(y);
        r.bx = static_cast<std::uint16_t>(width);
        r.dx = static_cast<std::uint16_t>(height);
        r.SetAL(colour);
        Call(function, r);
    }

    void Colour(std::uint8_t colour) {
        Registers r;
        r.SetAL(colour);
        Call(Fn::SetDrawColour, r);
    }

    // The screen every scene starts from: the desktop with a caption bar.
    void Frame(const TourScene& scene, int number) {
        Call(Fn::ClearScreen);
        Registers pattern;
        pattern.SetBH(0xAA);
        pattern.SetBL(0x55);
        Call(Fn::SetDesktopPattern, pattern);
        Registers desktop;
        desktop.SetAL(3);
        Call(Fn::PaintDesktop, desktop);
        Colour(0);
        String(0, 1,
               "velmor tour " + std::to_string(number) + "/" + std::to_string(Scenes.size()) +
                   ": " + scene.caption);
        String(1, 1, "Any key: next scene    Esc: end of the tour");
    }

    void Desktop() {}

    void Colours() {
        for (int c = 0; c < 16; ++c) {
            int x = 40 + (c % 8) * 72, y = 80 + (c / 8) * 150;
            Pixels(Fn::ClearPixels, x - 4, y - 4, 72, 140);
            Pixels(Fn::FillPixels, x, y, 64, 100, static_cast<std::uint8_t>(c));
            Colour(0);
            String((y + 108) / 8, x / 8 + 2, std::to_string(c));
        }
    }

    void Patterns() {
        static constexpr std::array<std::uint16_t, 8> Bx = {0x0000, 0xFFFF, 0x55AA, 0xAA55,
                                                            0x00FF, 0x3366, 0x8811, 0x0F0F};
        for (std::size_t i = 0; i < Bx.size(); ++i) {
            Colour(static_cast<std::uint8_t>(i + 1));
            Registers r;
            r.bx = Bx[i];
            r.SetCH(static_cast<std::uint8_t>(6 + (i / 4) * 24));
            r.SetCL(static_cast<std::uint8_t>(4 + (i % 4) * 19));
            r.si = 16;
            r.di = 18;
            Call(Fn::PatternCells, r);
        }
        Colour(0);
    }

    void TextScene() {
        Pixels(Fn::ClearPixels, 16, 40, 608, 420);
        String(6, 4, "Plain: the system font, one cell per character.");
        Registers size;
        size.SetBL(2);
        size.SetBH(2);
        Call(Fn::SetGlyphSize, size);
        String(10, 4, "Scaled 2 x 2");
        Registers greyed;
        greyed.SetAL(1);
        Call(Fn::SetGreyedGlyphs, greyed);
        String(20, 4, "Greyed glyphs");
        Registers plain;
        plain.bx = 0x0101;
        Call(Fn::SetGlyphSize, plain);
        String(30, 4, "And back to plain: 0123456789 !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~");
        for (int c = 0; c < 4; ++c) {
            Colour(static_cast<std::uint8_t>(c == 0 ? 0 : c * 4 - 3));
            String(34 + c * 2, 4, "The quick brown fox jumps over the lazy dog.");
        }
        Colour(0);
    }

    void PointerScene() {
        String(6, 4, "Move the mouse: the service draws its own pointer.");
        Call(Fn::ShowPointer);
        Registers at;
        at.cx = 320;
        at.dx = 240;
        Call(Fn::SetPointerPosition, at);
    }

    // True when the person asked to end the tour.
    bool Wait() {
        const std::uint64_t deadline = machine_.clock().NowUs() + SceneTimeUs;
        for (int polls = 0; polls < MaxPollsPerWait; ++polls) {
            Registers r;
            r.SetAH(0x01);
            r.flags |= Registers::ZeroFlag;
            machine_.Interrupt(0x16, r);
            if (!r.Zero()) {
                Registers read;
                machine_.Interrupt(0x16, read);
                return read.ax == EscKey;
            }
            if (machine_.clock().NowUs() >= deadline) break;
        }
        return false;
    }

    int Run(const SceneShown& shown) {
        Call(Fn::ResetService);
        Registers lines;
        lines.SetAL(5);
        Call(Fn::SetScreenLines, lines);
        Registers mode;
        mode.SetAL(0);
        Call(Fn::SetDisplayMode, mode);
        int count = 0;
        for (const TourScene& scene : Scenes) {
            ++count;
            Frame(scene, count);
            switch (count) {
                case 1:
                    Desktop();
                    break;
                case 2:
                    Colours();
                    break;
                case 3:
                    Patterns();
                    break;
                case 4:
                    TextScene();
                    break;
                case 5:
                    PointerScene();
                    break;
            }
            if (shown) shown(count, scene);
            bool end = Wait();
            if (count == 5) Call(Fn::HidePointer);
            if (end) break;
        }
        Call(Fn::EndDisplay);
        return count;
    }

private:
    static constexpr std::uint32_t TextBufferBytes = 256;

    Session& session_;
    Machine& machine_;
    FarPtr textBuffer_;
};

}  // namespace

int RunTour(Session& session, const SceneShown& shown) {
    return Tour(session).Run(shown);
}

std::string_view TourInputScript() {
    return R"(# The headless tour: a key for every scene, the mouse moving in the last.
pause 200
key Space
pause 200
key Space
pause 200
key Space
pause 200
key Space
mouse 400 300
pause 200
key Esc
)";
}

}  // namespace velmor
