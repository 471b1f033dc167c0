#pragma once
// The fixture of the pixel drawing tests: the 480-line graphics screen, white,
// with helpers to set the drawing state and to compare whole planes.

#include <cstdint>
#include <cstdlib>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "support/ServiceTest.h"

namespace velmor::test {

using PixelSet = std::set<std::pair<int, int>>;

// The pixels of a line by the rule as written, in the order it plots them:
// d = 2 minor - major; a d of 0 steps the minor axis.
inline std::vector<std::pair<int, int>> LinePixels(int x1, int y1, int x2, int y2) {
    int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    int sx = x2 < x1 ? -1 : 1, sy = y2 < y1 ? -1 : 1;
    bool xMajor = dx >= dy;
    int major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
    int d = 2 * minor - major, x = x1, y = y1;
    std::vector<std::pair<int, int>> pixels;
    for (int i = 0; i <= major; ++i) {
        pixels.push_back({x, y});
        (xMajor ? x : y) += xMajor ? sx : sy;
        if (d < 0) {
            d += 2 * minor;
        } else {
            d += 2 * minor - 2 * major;
            (xMajor ? y : x) += xMajor ? sy : sx;
        }
    }
    return pixels;
}

class PixelTest : public ServiceTest {
protected:
    PixelTest() {
        OpenGraphics();
        Fill(0xFFFFFFFF);
    }

    // Every byte of all four planes (the whole 64 KiB) set to `word`.
    void Fill(std::uint32_t word) {
        for (std::uint32_t at = 0; at < Vga::PlaneSize; ++at)
            vga().SetPlaneWord(static_cast<std::uint16_t>(at), word);
    }
    // The visible screen in random colours.
    void FillRandom(unsigned seed) {
        std::mt19937 random(seed);
        for (std::uint32_t at = 0; at < Vga::PlaneSize; ++at)
            vga().SetPlaneWord(static_cast<std::uint16_t>(at),
                               static_cast<std::uint32_t>(random()));
    }
    std::vector<std::uint32_t> Planes() {
        std::vector<std::uint32_t> words(Vga::PlaneSize);
        for (std::uint32_t at = 0; at < Vga::PlaneSize; ++at)
            words[at] = vga().PlaneWord(static_cast<std::uint16_t>(at));
        return words;
    }

    // The drawing colour as SetDrawColour stores it.
    void UseColour(std::uint8_t clientColour) {
        State().contextBlock.run.drawColour = static_cast<std::uint8_t>(clientColour ^ 0x0F);
        Context().RestoreDrawColour();
    }
    void InversePolarity() { State().contextBlock.run.normalPolarity = 0; }

    // The pixels of the visible screen that are not `background`.
    PixelSet PixelsNot(int background, int lines = 480) const {
        PixelSet set;
        for (int y = 0; y < lines; ++y)
            for (int x = 0; x < 640; ++x)
                if (machine->vga().PixelColour(x, y) != background) set.insert({x, y});
        return set;
    }
    int Pixel(int x, int y) const { return machine->vga().PixelColour(x, y); }

    // Pixel rectangle registers: SI = x, DI = y, BX = width, DX = height.
    static Registers Rect(std::uint16_t x, std::uint16_t y, std::uint16_t width,
                          std::uint16_t height) {
        Registers regs;
        regs.si = x;
        regs.di = y;
        regs.bx = width;
        regs.dx = height;
        return regs;
    }
};

}  // namespace velmor::test
