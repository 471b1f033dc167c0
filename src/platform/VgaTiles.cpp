// The glyph tiles of the cell blitters (Vga.h): the byte sequence of each row
// collapsed into masks on the plane words. The registers do not change
// between rows (the masked sequence's bit mask aside, which is the row
// itself), so the masks are worked out once per call.

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "platform/Vga.h"
#include "platform/VgaKernels.h"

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

// Swaps the bytes of a that lie `bytes` above the low bytes of `low` with
// those bytes of b.
template <int Bytes, std::uint64_t Low>
inline void SwapBlocks(std::uint64_t& a, std::uint64_t& b) {
    const std::uint64_t t = ((a >> (8 * Bytes)) ^ b) & Low;
    a ^= t << (8 * Bytes);
    b ^= t;
}

// Row r of tile t to lines[r * count + t]. Eight tiles at a time are an
// 8 x 8 byte transpose, in three rounds of swaps of blocks of four, two and
// one bytes; each row's eight bytes are then one store.
void TileLines(std::span<const std::uint64_t> tiles, std::uint8_t* lines) {
    constexpr std::uint64_t Fours = 0x00000000FFFFFFFF, Twos = 0x0000FFFF0000FFFF,
                            Ones = 0x00FF00FF00FF00FF;
    const std::size_t count = tiles.size();
    std::size_t t = 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (; t + 8 <= count; t += 8) {
            std::array<std::uint64_t, 8> x;
            std::copy_n(tiles.data() + t, 8, x.begin());
            for (int i : {0, 1, 2, 3}) SwapBlocks<4, Fours>(x[i], x[i + 4]);
            for (int i : {0, 1, 4, 5}) SwapBlocks<2, Twos>(x[i], x[i + 2]);
            for (int i : {0, 2, 4, 6}) SwapBlocks<1, Ones>(x[i], x[i + 1]);
            for (std::size_t r = 0; r < 8; ++r) std::memcpy(lines + r * count + t, &x[r], 8);
        }
    }
    for (; t < count; ++t)
        for (std::size_t r = 0; r < 8; ++r)
            lines[r * count + t] = static_cast<std::uint8_t>(tiles[t] >> (8 * r));
}

// Tiles side by side, eight (a transpose) to a line of them, none wrapping:
// no two of their rows share an offset, so the order of the rows does not
// show, and row r of the run is one span of words.
bool SideBySide(std::uint16_t offset, std::uint16_t advance, std::size_t count) {
    return advance == 1 && count >= 8 && count <= Vga::BytesPerLine &&
           offset + 7u * Vga::BytesPerLine + count <= Vga::PlaneSize;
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
                if (SideBySide(offset, advance, tiles.size())) {
                    // The rows of the run as lines of bytes, each stored as a span.
                    const auto count = static_cast<std::uint32_t>(tiles.size());
                    std::array<std::uint8_t, 8 * BytesPerLine> lines;
                    TileLines(tiles, lines.data());
                    vgakernels::StoreSpreadBytes(planes + offset, lines.data(),
                                                 {count, 8, BytesPerLine}, keep, through, fixed);
                    return;
                }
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
            MaskedWalk(value, [&](auto& put) {
                ForEachRow(offset, advance, tiles, [&](std::uint16_t at, std::uint8_t b) { put(at, b); });
            });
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
