// The glyph tiles of the cell blitters (Vga.h): the byte sequence of each row
// collapsed into masks on the plane words. The registers do not change
// between rows (the masked sequence's bit mask aside, which is the row
// itself), so the masks are worked out once per call.

#include "platform/Vga.h"

namespace velmor {

namespace {

// Calls row(at, b) for every row byte of the tiles, in order.
template <class Row>
void ForEachRow(std::uint16_t offset, std::uint16_t advance, std::span<const std::uint64_t> tiles,
                Row&& row) {
    for (std::uint64_t rows : tiles) {
        std::uint16_t at = offset;
        for (int r = 0; r < 8; ++r, at = static_cast<std::uint16_t>(at + Vga::BytesPerLine))
            row(at, static_cast<std::uint8_t>(rows >> (8 * r)));
        offset = static_cast<std::uint16_t>(offset + advance);
    }
}

}  // namespace

void Vga::WriteTiles(std::uint16_t offset, std::uint16_t advance,
                     std::span<const std::uint64_t> tiles, TileWrite how, std::uint8_t value) {
    if (tiles.empty()) return;
    std::uint32_t* const planes = planes_.data();
    const VgaPipeline pipe = pipe_;
    switch (how) {
        case TileWrite::Write: {
            // Writes do not load the latches.
            const std::uint32_t latches = latches_;
            if (const VgaPipeline::PlainWrite w = pipe.PlainWriteWith(latches); w.plain) {
                const std::uint32_t keep = w.keep, through = w.through, fixed = w.fixed;
                if (keep == 0 && through == ~0u) {
                    ForEachRow(offset, advance, tiles,
                               [&](std::uint16_t at, std::uint8_t b) { planes[at] = SpreadByte(b); });
                } else {
                    ForEachRow(offset, advance, tiles, [&](std::uint16_t at, std::uint8_t b) {
                        planes[at] = (planes[at] & keep) | (SpreadByte(b) & through) | fixed;
                    });
                }
                return;
            }
            ForEachRow(offset, advance, tiles, [&](std::uint16_t at, std::uint8_t b) {
                planes[at] = pipe.Written(planes[at], latches, b);
            });
            return;
        }
        case TileWrite::ReadWrite: {
            std::uint32_t latches = latches_;
            ForEachRow(offset, advance, tiles, [&](std::uint16_t at, std::uint8_t b) {
                latches = planes[at];
                planes[at] = pipe.Written(latches, latches, b);
            });
            latches_ = latches;
            return;
        }
        case TileWrite::Masked: {
            MaskedWriter writer = MaskedWrites(value);
            ForEachRow(offset, advance, tiles,
                       [&](std::uint16_t at, std::uint8_t b) { writer.Put(at, b); });
            writer.Finish();
            return;
        }
    }
}

void Vga::WriteTileRow(std::uint16_t at, std::uint8_t b, TileWrite how, std::uint8_t value) {
    switch (how) {
        case TileWrite::Write:
            Write(at, b);
            return;
        case TileWrite::ReadWrite:
            Read(at);
            Write(at, b);
            return;
        case TileWrite::Masked:
            SetGc(GcRegister::BitMask, b);
            Read(at);
            Write(at, value);
            return;
    }
}

}  // namespace velmor
