#include "ProportionalRenderer.h"

#include <algorithm>
#include <array>

#include "BlockFormat.h"
#include "Error.h"

namespace velmor::fontc {
namespace {

namespace fmt = format;

// One glyph as FreeType drew it: ink pixels relative to the pen and baseline.
struct RawGlyph {
    int advancePx = 0;
    int left = 0;  // first bitmap column, relative to the pen
    int top = 0;   // first bitmap row, rows above the baseline
    int width = 0;
    int rows = 0;
    std::vector<bool> ink;  // rows x width

    bool Ink(int x, int y) const { return ink[y * width + x]; }
};

RawGlyph RenderCode(FT_Face face, int code, const std::string& where) {
    // DEL has no character of its own: it shows the font's missing-glyph box.
    const FT_UInt index = code == fmt::LastCode ? 0 : FT_Get_Char_Index(face, code);
    if (index == 0 && code != fmt::LastCode) {
        throw Error(where + ": the font has no glyph for character " + std::to_string(code));
    }
    if (FT_Load_Glyph(face, index, FT_LOAD_TARGET_MONO) != 0 ||
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) != 0) {
        throw Error(where + ": FreeType cannot render character " + std::to_string(code));
    }
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.rows > 0 && bitmap.pixel_mode != FT_PIXEL_MODE_MONO) {
        throw Error(where + ": FreeType did not give a 1-bit bitmap");
    }
    RawGlyph glyph;
    glyph.advancePx = static_cast<int>((slot->advance.x + 32) >> 6);
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.rows = static_cast<int>(bitmap.rows);
    glyph.ink.resize(static_cast<std::size_t>(glyph.width) * glyph.rows);
    for (int y = 0; y < glyph.rows; ++y) {
        for (int x = 0; x < glyph.width; ++x)
            glyph.ink[y * glyph.width + x] = MonoPixel(bitmap, x, y);
    }
    return glyph;
}

// The ink's bounding box inside the bitmap: rows [firstRow, endRow) and
// columns [firstColumn, endColumn); empty when the glyph has no ink.
struct InkBox {
    int firstRow = 0, endRow = 0, firstColumn = 0, endColumn = 0;
    bool Empty() const { return endRow == firstRow; }
};

InkBox FindInk(const RawGlyph& g) {
    InkBox box{g.rows, 0, g.width, 0};
    for (int y = 0; y < g.rows; ++y) {
        for (int x = 0; x < g.width; ++x) {
            if (!g.Ink(x, y)) continue;
            box.firstRow = std::min(box.firstRow, y);
            box.endRow = std::max(box.endRow, y + 1);
            box.firstColumn = std::min(box.firstColumn, x);
            box.endColumn = std::max(box.endColumn, x + 1);
        }
    }
    if (box.endRow == 0) return InkBox{};
    return box;
}

// Appends the glyph record of `g` for a line whose baseline is `baseline`
// rows below its top; gives whether the record is wider than the advance.
bool AppendRecord(std::vector<std::uint8_t>& out, const RawGlyph& g, int baseline,
                  const std::string& where) {
    const InkBox ink = FindInk(g);
    const bool hasInk = !ink.Empty();
    const int inkWidth = ink.endColumn - ink.firstColumn;
    // A record cannot reach left of the pen or right of its width: ink that
    // overhangs is moved inside the advance, and only ink wider than the
    // advance widens the record (so a fixed-pitch font keeps its pitch).
    int inkLeft = std::max(0, g.left + ink.firstColumn);
    if (inkLeft + inkWidth > g.advancePx) inkLeft = std::max(0, g.advancePx - inkWidth);
    const int width = std::max({1, g.advancePx, hasInk ? inkLeft + inkWidth : 0});
    // A blank glyph keeps one background row, so that opaque text paints its
    // whole cell (a record without rows leaves the lines below unpainted).
    const int rows = hasInk ? ink.endRow - ink.firstRow : 1;
    const int top = hasInk ? baseline - (g.top - ink.firstRow) : 0;
    if (width > 255 || rows > 255 || top < 0 || top > 255) {
        throw Error(where + ": a glyph does not fit a glyph record");
    }
    out.push_back(static_cast<std::uint8_t>(width));
    out.push_back(static_cast<std::uint8_t>(rows));
    out.push_back(static_cast<std::uint8_t>(top));
    const int bytesPerRow = fmt::BytesPerRow(width);
    for (int y = 0; y < rows; ++y) {
        for (int b = 0; b < bytesPerRow; ++b) {
            std::uint8_t bits = 0xFF;  // background, padding included
            for (int bit = 0; bit < 8; ++bit) {
                const int x = b * 8 + bit - inkLeft + ink.firstColumn;
                if (hasInk && x >= ink.firstColumn && x < ink.endColumn &&
                    g.Ink(x, ink.firstRow + y)) {
                    bits &= static_cast<std::uint8_t>(~(0x80 >> bit));
                }
            }
            out.push_back(bits);
        }
    }
    return width > g.advancePx;
}

}  // namespace

RenderedFont RenderProportionalFont(const FtLibrary& library, const FontSpec& entry,
                                    const std::string& fontDir) {
    const std::string path = fontDir + "/" + entry.file;
    const std::string where = path + " (font '" + entry.name + "')";
    FtFace face(library, path);
    if (!FT_IS_SCALABLE(face.Get())) throw Error(where + ": not a scalable font");
    if (FT_Set_Pixel_Sizes(face.Get(), 0, static_cast<FT_UInt>(entry.pixels)) != 0) {
        throw Error(where + ": cannot set the size " + std::to_string(entry.pixels));
    }

    std::vector<RawGlyph> glyphs;
    for (int code = fmt::FirstCode; code <= fmt::LastCode; ++code) {
        glyphs.push_back(RenderCode(face.Get(), code, where));
    }
    // The line is as tall as the ink of the whole character set needs.
    int ascent = 0, descent = 0;
    for (const RawGlyph& g : glyphs) {
        const InkBox ink = FindInk(g);
        if (ink.Empty()) continue;
        ascent = std::max(ascent, g.top - ink.firstRow);
        descent = std::max(descent, ink.endRow - g.top);
    }
    const int lineHeight = ascent + descent;
    if (lineHeight < 1 || lineHeight > 255) throw Error(where + ": unusable line height");

    RenderedFont font;
    font.lineHeightPx = lineHeight;
    font.baselinePx = ascent;
    std::vector<std::uint8_t>& out = font.bytes;
    out.assign(fmt::GlyphDataOffset, 0);
    std::fill_n(out.begin() + fmt::NameOffset, CatalogueNameSize, ' ');
    std::copy(entry.name.begin(), entry.name.end(), out.begin() + fmt::NameOffset);
    out[fmt::LineHeightOffset] = 0;  // high byte first
    out[fmt::LineHeightOffset + 1] = static_cast<std::uint8_t>(lineHeight);
    out[fmt::BaselineOffset] = static_cast<std::uint8_t>(ascent);
    out[fmt::CharSpacingOffset] = 0;  // the advances already hold the side bearings
    out[fmt::LineGapOffset] = static_cast<std::uint8_t>(entry.lineGap);

    // The space comes first, at glyph-data offset 0: its index entry shares
    // its low byte with the count byte, which must read 0 (standard index).
    for (int code = fmt::FirstCode; code <= fmt::LastCode; ++code) {
        const std::size_t offset = out.size() - fmt::GlyphDataOffset;
        if (offset > 0xFFFF) throw Error(where + ": the font is larger than 64 KiB");
        const int entry = fmt::IndexOffset + 2 * (code - fmt::FirstCode);
        out[entry] = static_cast<std::uint8_t>(offset & 0xFF);
        out[entry + 1] = static_cast<std::uint8_t>(offset >> 8);
        if (AppendRecord(out, glyphs[code - fmt::FirstCode], ascent, where)) ++font.widenedGlyphs;
    }
    if (out[fmt::IndexCountOffset] != 0) throw Error(where + ": the space is not at offset 0");
    return font;
}

}  // namespace velmor::fontc
