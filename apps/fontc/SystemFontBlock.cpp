/*
 * Lays out one byte block, two cell banks followed by a list of length-prefixed fonts, and reads
 * it back. BuildSystemFontBlock writes the header last, over the first bytes of bank 0, once the
 * total length is known. FontsOfBlock follows the header to the list and makes a FontView for each
 * entry. The views copy nothing, so the block's bytes must outlive them and the glyph records they
 * return.
 */
#include "SystemFontBlock.h"

#include <algorithm>

#include "BlockFormat.h"
#include "Error.h"

namespace velmor::fontc {
namespace {

namespace fmt = format;

// Stores the low byte first and drops bits above the sixteenth. Both bytes must already exist in
// the vector.
void PutWord(std::vector<std::uint8_t>& out, std::size_t at, std::size_t value) {
    out[at] = static_cast<std::uint8_t>(value & 0xFF);
    out[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

int Word(std::span<const std::uint8_t> bytes, std::size_t at) {
    return bytes[at] | bytes[at + 1] << 8;
}

}  // namespace

std::vector<std::uint8_t> BuildSystemFontBlock(const CellBank& bank0, const CellBank& bank1,
                                               const std::vector<RenderedFont>& fonts,
                                               int defaultFont) {
    std::vector<std::uint8_t> block;
    block.insert(block.end(), bank0.bytes.begin(), bank0.bytes.end());
    block.insert(block.end(), bank1.bytes.begin(), bank1.bytes.end());
    const std::size_t listStart = block.size();
    for (const RenderedFont& font : fonts) {
        // The stored length counts its own two bytes, so adding it to an entry's position gives
        // the next entry: a font of 1000 bytes is stored with 1002.
        const std::size_t entryLength = 2 + font.bytes.size();
        if (entryLength > 0xFFFF) throw Error("a proportional font is larger than 64 KiB");
        const std::size_t at = block.size();
        block.resize(at + 2);
        PutWord(block, at, entryLength);
        block.insert(block.end(), font.bytes.begin(), font.bytes.end());
    }
    if (block.size() > fmt::MaxBlockSize) {
        throw Error("the system font block has " + std::to_string(block.size()) +
                    " bytes, more than one segment");
    }
    // The count is kept in one byte. Font numbers start at 1, so with three fonts the default may
    // be 0 to 3.
    if (fonts.size() > 255 || defaultFont < 0 || defaultFont > static_cast<int>(fonts.size())) {
        throw Error("bad font count or default font");
    }
    // Clearing first leaves zero, not bank 0's glyph data, in header bytes that no line below
    // sets.
    std::fill(block.begin(), block.begin() + fmt::HeaderEnd, 0);
    block[fmt::FontCountOffset] = static_cast<std::uint8_t>(fonts.size());
    PutWord(block, fmt::ListOffsetOffset, listStart - fmt::ListBias);
    PutWord(block, fmt::VersionOffset, fmt::FormatVersion);
    block[fmt::CellSizeOffset] = fmt::CellWidthPx;
    block[fmt::CellSizeOffset + 1] = fmt::CellHeightPx;
    PutWord(block, fmt::BankCountOffset, fmt::BankCount);
    PutWord(block, fmt::BlockLengthOffset, block.size());
    block[fmt::DefaultFontOffset] = static_cast<std::uint8_t>(defaultFont);
    return block;
}

std::string FontView::Name() const {
    std::string name(font_.begin() + fmt::NameOffset,
                     font_.begin() + fmt::NameOffset + CatalogueNameSize);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name;
}

int FontView::LineHeightPx() const {
    // The renderer stores the height high byte first and keeps it at 255 or less, so the second
    // byte is the whole value.
    return font_[fmt::LineHeightOffset + 1];
}
int FontView::BaselinePx() const {
    return font_[fmt::BaselineOffset];
}
int FontView::CharSpacingPx() const {
    return font_[fmt::CharSpacingOffset];
}
int FontView::LineGapPx() const {
    return font_[fmt::LineGapOffset];
}

std::optional<GlyphRecordView> FontView::Glyph(int code) const {
    if (code < fmt::FirstCode || code > fmt::LastCode) return std::nullopt;
    // Index offsets count from the start of the glyph data. Code 41h is entry 33, so its word is
    // at IndexOffset + 66.
    const std::size_t at =
        fmt::GlyphDataOffset + Word(font_, fmt::IndexOffset + 2 * (code - fmt::FirstCode));
    // The three size bytes must lie inside the font before they are read; only then can the
    // bitmap's length be worked out and checked.
    if (at + 3 > font_.size()) throw Error("a glyph record lies outside its font");
    GlyphRecordView glyph;
    glyph.widthPx = font_[at];
    glyph.rows = font_[at + 1];
    glyph.top = font_[at + 2];
    const std::size_t size = static_cast<std::size_t>(glyph.rows) * fmt::BytesPerRow(glyph.widthPx);
    if (glyph.widthPx < 1 || at + 3 + size > font_.size()) {
        throw Error("a glyph record lies outside its font");
    }
    glyph.bitmap = font_.subspan(at + 3, size);
    return glyph;
}

std::vector<FontView> FontsOfBlock(std::span<const std::uint8_t> block) {
    if (block.size() < fmt::HeaderEnd) throw Error("the block is shorter than its header");
    std::vector<FontView> fonts;
    std::size_t at = Word(block, fmt::ListOffsetOffset) + fmt::ListBias;
    for (int n = 0; n < block[fmt::FontCountOffset]; ++n) {
        if (at + 2 > block.size()) throw Error("the font list runs past the block");
        const std::size_t length = Word(block, at);
        // The minimum covers the fixed fields and the index, which FontView reads without a check
        // of its own.
        if (length < 2 + fmt::GlyphDataOffset || at + length > block.size()) {
            throw Error("a font list entry runs past the block");
        }
        fonts.emplace_back(block.subspan(at + 2, length - 2));
        at += length;
    }
    return fonts;
}

}  // namespace velmor::fontc
