/*
 * Keeps a picture as one colour number per byte, row after row, and writes it as a palette PNG.
 * Tiles and glyph records are set pixel by pixel through Fill, which drops whatever lies outside
 * the picture, so callers may draw across an edge. WritePng leaves the stored pixels alone and
 * does the enlarging while it writes, handing the palette to the file so that the colour numbers
 * go out unchanged.
 */
#include "Canvas.h"

#include <png.h>

#include <array>
#include <cstdio>
#include <memory>

#include "BlockFormat.h"
#include "Error.h"

namespace velmor::fontc {
namespace {

// The adapter's standard 16 colours.
constexpr std::array<std::array<std::uint8_t, 3>, 16> Palette{{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

struct FileCloser {
    // std::unique_ptr does not call its deleter for a null pointer, so a failed fopen does not
    // reach fclose.
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

Canvas::Canvas(int widthPx, int heightPx, Colour background)
    : width_(widthPx),
      height_(heightPx),
      pixels_(static_cast<std::size_t>(widthPx) * heightPx, background) {}

void Canvas::Fill(int x, int y, int widthPx, int heightPx, Colour colour) {
    for (int j = y; j < y + heightPx; ++j) {
        for (int i = x; i < x + widthPx; ++i) {
            // Both axes need the test: without the one on i, a pixel just right of the picture
            // would land at the start of the next row.
            if (i >= 0 && j >= 0 && i < width_ && j < height_) pixels_[j * width_ + i] = colour;
        }
    }
}

void Canvas::Invert(int x, int y, int widthPx, int heightPx) {
    for (int j = y; j < y + heightPx; ++j) {
        for (int i = x; i < x + widthPx; ++i) {
            if (i >= 0 && j >= 0 && i < width_ && j < height_) {
                // The result stays within 0 to 15 and so remains a palette index; inverting the
                // same area twice restores it, as in 1, 14, 1.
                pixels_[j * width_ + i] = static_cast<std::uint8_t>(15 - pixels_[j * width_ + i]);
            }
        }
    }
}

void Canvas::DrawTile(int x, int y, std::span<const std::uint8_t> rows, Colour ink, Tile mode) {
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            bool isInk = (rows[r] >> (7 - c)) & 1;
            // A dropped ink pixel takes the background branch below and is painted white. A row of
            // FFh at r = 0 keeps columns 0, 2, 4 and 6.
            if (mode == Tile::Greyed && (r + c) % 2 != 0) isInk = false;
            if (isInk) {
                Fill(x + c, y + r, 1, 1, ink);
            } else if (mode != Tile::Transparent) {
                Fill(x + c, y + r, 1, 1, White);
            }
        }
    }
}

int Canvas::DrawGlyphRecord(int x, int y, const GlyphRecordView& glyph, Colour ink) {
    const int bytesPerRow = format::BytesPerRow(glyph.widthPx);
    for (int j = 0; j < glyph.rows; ++j) {
        for (int i = 0; i < glyph.widthPx; ++i) {
            // With a width of 10 each row takes 2 bytes, so pixel i = 9 of row j = 1 is bit 6 of
            // byte 3.
            const std::uint8_t byte = glyph.bitmap[j * bytesPerRow + i / 8];
            if (((byte >> (7 - i % 8)) & 1) == 0) Fill(x + i, y + glyph.top + j, 1, 1, ink);
        }
    }
    // The character spacing is not included; a caller that wants it must add it to the pen.
    return x + glyph.widthPx;
}

void Canvas::WritePng(const std::string& path, int scale, int heightPx) const {
    const int height = heightPx > 0 && heightPx < height_ ? heightPx : height_;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) throw Error(path + ": cannot write");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        // libpng accepts a null png here, so this covers the failure of either create call.
        png_destroy_write_struct(&png, nullptr);
        throw Error("cannot start libpng");
    }
    // The buffer must exist before setjmp: a longjmp out of libpng runs no destructors, so a
    // vector made after that point would not be released properly.
    std::vector<png_byte> row(static_cast<std::size_t>(width_) * scale);
    // With no error handler given above, libpng reports a failure by jumping back here, where
    // setjmp then returns a value other than 0.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw Error(path + ": libpng failed to write");
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, width_ * scale, height * scale, 4, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::array<png_color, 16> colours;
    for (std::size_t i = 0; i < colours.size(); ++i) {
        colours[i] = {Palette[i][0], Palette[i][1], Palette[i][2]};
    }
    png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
    png_write_info(png, info);
    // The rows are built with one byte per pixel; this makes libpng pack them to the 4 bits
    // declared in the header.
    png_set_packing(png);
    for (int y = 0; y < height * scale; ++y) {
        // Integer division repeats each pixel: at scale 3, picture columns 6 to 8 all read canvas
        // column 2.
        for (int x = 0; x < width_ * scale; ++x) row[x] = pixels_[(y / scale) * width_ + x / scale];
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
}

}  // namespace velmor::fontc
