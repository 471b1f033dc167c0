#include "graphics/PlaneSpans.h"

#include <algorithm>
#include <cassert>

namespace velmor {

namespace {

constexpr std::uint32_t LineStride = Vga::BytesPerLine;

// Bit p of a map mask expanded to byte p of a plane word.
constexpr std::uint32_t PlaneBytes(std::uint8_t mapMask) {
    std::uint32_t word = 0;
    for (int p = 0; p < 4; ++p)
        if (mapMask & (1 << p)) word |= 0xFFu << (8 * p);
    return word;
}

// The rectangle stays below the end of the plane, so plain indices serve.
bool WithinPlane(std::uint16_t start, std::uint32_t lines, std::uint32_t width) {
    return std::uint64_t{start} + std::uint64_t{lines - 1} * LineStride + width <= Vga::PlaneSize;
}

// A write that puts the CPU byte into every plane of the map mask: write
// mode 0, replace, all bits, no set/reset.
bool PlainWrites(const Vga& vga) {
    return vga.WriteMode() == 0 && vga.FunctionSelect() == WriteFunction::Replace &&
           vga.BitMask() == 0xFF && (vga.Gc(GcRegister::EnableSetReset) & 0x0F) == 0;
}

}  // namespace

void ReadLines(Vga& vga, std::uint16_t start, std::uint32_t lines, std::uint32_t width,
               std::span<std::uint8_t> out) {
    if (lines == 0 || width == 0) return;
    assert(out.size() >= std::size_t{lines} * width);
    auto lastOffset = static_cast<std::uint16_t>(start + (lines - 1) * LineStride + width - 1);
    if (vga.ReadMode() != 0) {
        for (std::uint32_t line = 0; line < lines; ++line)
            for (std::uint32_t i = 0; i < width; ++i)
                out[std::size_t{line} * width + i] =
                    vga.Read(static_cast<std::uint16_t>(start + line * LineStride + i));
        return;
    }
    // Read mode 0 returns the selected plane's byte, and the reads change
    // nothing but the latches, of which only the last read's remain.
    int shift = 8 * (vga.Gc(GcRegister::ReadMapSelect) & 3);
    std::uint8_t* to = out.data();
    if (WithinPlane(start, lines, width)) {
        for (std::uint32_t line = 0; line < lines; ++line, to += width) {
            std::uint32_t from = start + line * LineStride;
            for (std::uint32_t i = 0; i < width; ++i)
                to[i] = static_cast<std::uint8_t>(vga.PlaneWord(static_cast<std::uint16_t>(from + i)) >> shift);
        }
    } else {
        for (std::uint32_t line = 0; line < lines; ++line, to += width)
            for (std::uint32_t i = 0; i < width; ++i)
                to[i] = static_cast<std::uint8_t>(
                    vga.PlaneWord(static_cast<std::uint16_t>(start + line * LineStride + i)) >> shift);
    }
    vga.Read(lastOffset);
}

void WritePlaneLines(Vga& vga, std::uint16_t start, std::uint32_t lines, std::uint32_t width,
                     const std::array<std::span<const std::uint8_t>, 4>& planes,
                     const std::array<std::uint8_t, 4>& mapMasks) {
    if (lines == 0 || width == 0) return;
    assert(std::all_of(planes.begin(), planes.end(),
                       [&](const auto& plane) { return plane.size() >= std::size_t{lines} * width; }));
    if (!PlainWrites(vga)) {
        for (std::uint32_t line = 0; line < lines; ++line) {
            for (int p = 0; p < 4; ++p) {
                vga.SetSeq(SeqRegister::MapMask, mapMasks[p]);
                const std::uint8_t* from = planes[p].data() + std::size_t{line} * width;
                for (std::uint32_t i = 0; i < width; ++i)
                    vga.Write(static_cast<std::uint16_t>(start + line * LineStride + i), from[i]);
            }
        }
        return;
    }
    // Each plane word takes the four planes' bytes in turn, each in the
    // planes of its own map mask; a later plane wins where masks overlap.
    std::array<std::uint32_t, 4> enabled{};
    std::uint32_t anyPlane = 0;
    std::uint32_t overlap = 0;
    for (int p = 0; p < 4; ++p) {
        enabled[p] = PlaneBytes(mapMasks[p]);
        overlap |= anyPlane & enabled[p];
        anyPlane |= enabled[p];
    }
    bool disjoint = overlap == 0;
    bool wraps = !WithinPlane(start, lines, width);
    for (std::uint32_t line = 0; line < lines; ++line) {
        std::size_t at = std::size_t{line} * width;
        const std::uint8_t* b0 = planes[0].data() + at;
        const std::uint8_t* b1 = planes[1].data() + at;
        const std::uint8_t* b2 = planes[2].data() + at;
        const std::uint8_t* b3 = planes[3].data() + at;
        std::uint32_t from = start + line * LineStride;
        if (disjoint && !wraps) {
            for (std::uint32_t i = 0; i < width; ++i) {
                auto o = static_cast<std::uint16_t>(from + i);
                std::uint32_t data = ((0x01010101u * b0[i]) & enabled[0]) |
                                     ((0x01010101u * b1[i]) & enabled[1]) |
                                     ((0x01010101u * b2[i]) & enabled[2]) |
                                     ((0x01010101u * b3[i]) & enabled[3]);
                vga.SetPlaneWord(o, (vga.PlaneWord(o) & ~anyPlane) | data);
            }
            continue;
        }
        for (std::uint32_t i = 0; i < width; ++i) {
            auto o = static_cast<std::uint16_t>(from + i);
            std::uint32_t word = vga.PlaneWord(o);
            const std::uint8_t* bytes[4] = {b0, b1, b2, b3};
            for (int p = 0; p < 4; ++p)
                word = (word & ~enabled[p]) | ((0x01010101u * bytes[p][i]) & enabled[p]);
            vga.SetPlaneWord(o, word);
        }
    }
    vga.SetSeq(SeqRegister::MapMask, mapMasks[3]);
}

}  // namespace velmor
