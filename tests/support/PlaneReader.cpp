/*
 * Turns adapter memory and rendered pictures into short hex strings for test messages. The readers
 * take the adapter or picture by const reference and change nothing in it.
 */
#include "support/PlaneReader.h"

#include <cstdio>

namespace velmor::test {

namespace {

constexpr char Digits[] = "0123456789ABCDEF";

std::string Hex8(std::uint32_t value) {
    char text[12];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(value));
    return text;
}

}  // namespace

// Each colour indexes the sixteen digits directly, so it must lie in 0 to 15.
std::string PixelRow(const Vga& vga, int x, int y, int count) {
    std::string row;
    for (int i = 0; i < count; ++i) row.push_back(Digits[vga.PixelColour(x + i, y)]);
    return row;
}

std::string PlaneBytes(const Vga& vga, std::uint16_t offset) {
    std::string text;
    for (int p = 3; p >= 0; --p) {
        std::uint8_t b = vga.PlaneByte(p, offset);
        text.push_back(Digits[b >> 4]);
        text.push_back(Digits[b & 15]);
        if (p) text.push_back(' ');
    }
    return text;
}

std::string PlaneDifference(const Vga& a, const Vga& b) {
    // The counter is wider than the 16-bit offset so that the loop could end even at a size of
    // 10000h.
    for (std::uint32_t offset = 0; offset < Vga::PlaneSize; ++offset) {
        auto at = static_cast<std::uint16_t>(offset);
        if (a.PlaneWord(at) != b.PlaneWord(at)) {
            // The offset needs only its low four digits: 00000050 is cut to 0050.
            return "planes differ first at offset " + Hex8(offset).substr(4) + ": " +
                   Hex8(a.PlaneWord(at)) + " against " + Hex8(b.PlaneWord(at));
        }
    }
    if (a.Latches() != b.Latches())
        return "latches differ: " + Hex8(a.Latches()) + " against " + Hex8(b.Latches());
    return {};
}

std::string RenderedRow(const Rgba& image, int x, int y, int count) {
    const auto& palette = Vga::Palette();
    std::string row;
    for (int i = 0; i < count; ++i) {
        std::uint32_t pixel = image.pixels[static_cast<std::size_t>(y) * image.width + x + i];
        // A colour outside the sixteen keeps the '?', so the row still has one character per
        // pixel.
        char digit = '?';
        for (int c = 0; c < 16; ++c)
            if (palette[c] == pixel) digit = Digits[c];
        row.push_back(digit);
    }
    return row;
}

}  // namespace velmor::test
