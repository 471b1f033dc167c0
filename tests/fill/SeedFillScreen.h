#pragma once
// The seed-fill tests' fixture: a 640 x 480 graphics screen built as a grid of
// colours on the host, shown in the planes, filled through the service and
// read back as a grid again, so that a whole screen is compared with the
// picture it should show.

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "core/ServiceContext.h"
#include "platform/Dos.h"
#include "platform/Pit.h"
#include "support/ServiceTest.h"

namespace velmor::test {

constexpr int ScreenWidth = 640;
constexpr int ScreenHeight = 480;

// One colour per pixel, row after row.
struct Picture {
    std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(ScreenWidth * ScreenHeight, 15);

    explicit Picture(std::uint8_t colour = 15) { pixels.assign(pixels.size(), colour); }
    std::uint8_t& At(int x, int y) { return pixels[static_cast<std::size_t>(y * ScreenWidth + x)]; }
    std::uint8_t At(int x, int y) const {
        return pixels[static_cast<std::size_t>(y * ScreenWidth + x)];
    }
    void Rect(int x1, int y1, int x2, int y2, std::uint8_t colour) {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) At(x, y) = colour;
    }
    void Outline(int x1, int y1, int x2, int y2, std::uint8_t colour) {
        Rect(x1, y1, x2, y1, colour);
        Rect(x1, y2, x2, y2, colour);
        Rect(x1, y1, x1, y2, colour);
        Rect(x2, y1, x2, y2, colour);
    }
};

class SeedFillScreen : public ServiceTest {
protected:
    SeedFillScreen() {
        OpenGraphics();
        Show(Picture{});
        SetColour(4);
        machine->pit().ClearTones();
    }

    void SetColour(std::uint8_t colour) {
        State().contextBlock.run.drawColour = colour ^ 0x0F;
        Context().RestoreDrawColour();
    }
    void SetClip(std::uint16_t left, std::uint16_t top, std::uint16_t right, std::uint16_t bottom) {
        CommandListRun& run = State().contextBlock.run;
        run.clipLeft = left;
        run.clipTop = top;
        run.clipRight = right;
        run.clipBottom = bottom;
    }

    void Show(const Picture& picture) {
        for (int y = 0; y < ScreenHeight; ++y) {
            for (int b = 0; b < ScreenWidth / 8; ++b) {
                std::uint32_t word = 0;
                for (int i = 0; i < 8; ++i) {
                    unsigned colour = picture.At(b * 8 + i, y);
                    for (int p = 0; p < 4; ++p) word |= ((colour >> p) & 1u) << (8 * p + 7 - i);
                }
                vga().SetPlaneWord(static_cast<std::uint16_t>(y * 80 + b), word);
            }
        }
    }
    Picture Shown() {
        Picture picture;
        for (int y = 0; y < ScreenHeight; ++y)
            for (int x = 0; x < ScreenWidth; ++x)
                picture.At(x, y) = static_cast<std::uint8_t>(vga().PixelColour(x, y));
        return picture;
    }
    // Empty when the screen shows the picture; otherwise how many pixels
    // differ and the first few of them.
    std::string Differences(const Picture& expected) {
        Picture shown = Shown();
        std::ostringstream out;
        int count = 0;
        for (int y = 0; y < ScreenHeight; ++y) {
            for (int x = 0; x < ScreenWidth; ++x) {
                if (shown.At(x, y) == expected.At(x, y)) continue;
                if (++count <= 5) {
                    out << " (" << x << "," << y << ") shows " << int{shown.At(x, y)} << " for "
                        << int{expected.At(x, y)} << ";";
                }
            }
        }
        if (count == 0) return {};
        return std::to_string(count) + " pixels differ:" + out.str();
    }

    // A fill call; every register must come back as it went in.
    Registers Fill(Function function, int x, int y, FarPtr pattern = {}) {
        Registers in;
        in.di = static_cast<std::uint16_t>(x);
        in.si = static_cast<std::uint16_t>(y);
        in.es = pattern.segment;
        in.dx = pattern.offset;
        in.ax = 0x00A5;
        in.bx = 0x1234;
        in.cx = 0x5678;
        in.bp = 0x9ABC;
        Registers out = Call(function, in);
        in.SetAH(Number(function));
        EXPECT_EQ(out, in) << "registers changed by " << function;
        return out;
    }
    std::size_t Beeps() { return machine->pit().Tones().size(); }
};

}  // namespace velmor::test
