// What the adapter shows: the planar screens through the standard 16 colours,
// the text screen through the 8 x 16 character generator.

#include <algorithm>

#include "DefaultFont.h"
#include "platform/Vga.h"
#include "platform/VgaKernels.h"

namespace velmor {

namespace {

constexpr std::array<std::uint32_t, 16> StandardColours = {
    0xFF000000, 0xFFAA0000, 0xFF00AA00, 0xFFAAAA00, 0xFF0000AA, 0xFFAA00AA, 0xFF0055AA, 0xFFAAAAAA,
    0xFF555555, 0xFFFF5555, 0xFF55FF55, 0xFFFFFF55, 0xFF5555FF, 0xFFFF55FF, 0xFF55FFFF, 0xFFFFFFFF,
};

constexpr int TextRowBytes = Vga::TextColumns * 2;
constexpr std::uint8_t CursorHidden = 0x20;  // cursor start bit 5
constexpr std::uint8_t CursorLineBits = 0x1F;
constexpr int BiosCursorLines = 8;  // the BIOS's cursor shapes count lines of an 8-line cell

// First and last scan line of the cell that the cursor covers (none when first > last).
struct CursorLines {
    int first;
    int last;
};

CursorLines CursorLinesOf(std::uint8_t start, std::uint8_t end) {
    if (start & CursorHidden) return {1, 0};
    int first = start & CursorLineBits;
    int last = end & CursorLineBits;
    if (first < BiosCursorLines && last < BiosCursorLines) {
        constexpr int scale = Vga::TextCellHeightPx / BiosCursorLines;
        first *= scale;
        last = last * scale + scale - 1;
    }
    if (last >= Vga::TextCellHeightPx) last = Vga::TextCellHeightPx - 1;
    return {first, last};
}

}  // namespace

const std::array<std::uint32_t, 16>& Vga::Palette() {
    return StandardColours;
}

void Vga::Render(Rgba& out, bool blinkPhase) const {
    out.width = ScreenWidthPx;
    out.height = ScreenLines();
    out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
    if (IsTextMode()) {
        RenderText(out, blinkPhase);
    } else if (IsPlanarMode()) {
        RenderPlanar(out);
    } else {
        std::fill(out.pixels.begin(), out.pixels.end(), StandardColours[0]);
    }
}

void Vga::RenderPlanar(Rgba& out) const {
    // The visible lines end below 64 KiB (480 x 80 bytes), so no offset wraps.
    vgakernels::RenderPlanar(planes_.data(), static_cast<std::uint32_t>(out.height * BytesPerLine),
                             StandardColours.data(), out.pixels.data());
}

void Vga::RenderText(Rgba& out, bool blinkPhase) const {
    const std::span<const std::uint8_t> font = TextModeFont8x16();
    const bool haveFont = font.size() >= 256u * TextCellHeightPx;
    const CursorLines cursor = CursorLinesOf(cursorStart_, cursorEnd_);
    const bool cursorShown = blinkPhase && cursorRow_ < TextRows && cursorColumn_ < TextColumns;
    static constexpr std::uint8_t NoGlyph[TextCellHeightPx] = {};
    std::uint32_t* pixel = out.pixels.data();
    for (int row = 0; row < TextRows; ++row) {
        // Each cell of the row once: its colours and its glyph's lines.
        std::uint32_t fg[TextColumns], bg[TextColumns];
        const std::uint8_t* glyph[TextColumns];
        for (int column = 0; column < TextColumns; ++column) {
            const int at = row * TextRowBytes + column * 2;
            const std::uint8_t character = text_[at];
            const std::uint8_t attribute = text_[at + 1];
            fg[column] = StandardColours[attribute & 0x0F];
            bg[column] = StandardColours[(attribute >> 4) & 0x07];
            const bool hidden = (attribute & 0x80) && !blinkPhase;
            glyph[column] = haveFont && !hidden ? &font[character * TextCellHeightPx] : NoGlyph;
        }
        for (int line = 0; line < TextCellHeightPx; ++line, pixel += ScreenWidthPx) {
            std::uint8_t bits[TextColumns];
            for (int column = 0; column < TextColumns; ++column) bits[column] = glyph[column][line];
            // The cursor is drawn in the cell's foreground colour over the whole cell width.
            if (cursorShown && row == cursorRow_ && line >= cursor.first && line <= cursor.last)
                bits[cursorColumn_] = 0xFF;
            vgakernels::TextLine(bits, fg, bg, TextColumns, pixel);
        }
    }
}

}  // namespace velmor
