#pragma once
// A picture in the 16 colours of the adapter, for the font sample: tiles and
// glyph records are drawn into it as the service would draw them, and it is
// written as a PNG file, every pixel enlarged to a square of `scale` pixels.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "SystemFontBlock.h"

namespace velmor::fontc {

enum Colour : std::uint8_t {
    Black = 0,
    Blue = 1,
    Red = 4,
    LightGrey = 7,
    DarkGrey = 8,
    White = 15,
};

class Canvas {
public:
    Canvas(int widthPx, int heightPx, Colour background = White);

    int Width() const { return width_; }
    int Height() const { return height_; }

    void Fill(int x, int y, int widthPx, int heightPx, Colour colour);
    void Invert(int x, int y, int widthPx, int heightPx);  // colour c becomes 15 - c

    // An 8 x 8 tile of a cell font (1 bits ink). Opaque tiles paint their
    // background too; transparent ones (`background` < 0) only their ink.
    // A greyed tile keeps the ink of the pixels whose column plus row is even.
    enum class Tile { Opaque, Transparent, Greyed };
    void DrawTile(int x, int y, std::span<const std::uint8_t> rows, Colour ink,
                  Tile mode = Tile::Opaque);

    // A glyph record, transparently; gives the pen after it.
    int DrawGlyphRecord(int x, int y, const GlyphRecordView& glyph, Colour ink);

    // Writes the top `heightPx` rows (all when 0).
    void WritePng(const std::string& path, int scale, int heightPx = 0) const;

private:
    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace velmor::fontc
