#include "graphics/PlaneSpans.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "graphics/PlaneTranspose.h"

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

// A write that puts the CPU byte into every plane of the map mask: write
// mode 0, replace, all bits, no set/reset.
bool PlainWrites(const Vga& vga) {
    return vga.WriteMode() == 0 && vga.FunctionSelect() == WriteFunction::Replace &&
           vga.BitMask() == 0xFF && (vga.Gc(GcRegister::EnableSetReset) & 0x0F) == 0;
}

// Calls run(from, end, line) for the pieces of the rectangle's lines that do
// not cross the end of the plane, in order: offsets from <= o < end <= 64 KiB.
template <typename Run>
void ForEachPiece(std::uint16_t start, std::uint32_t lines, std::uint32_t width, Run run) {
    for (std::uint32_t line = 0; line < lines; ++line) {
        std::uint32_t done = 0;
        while (done < width) {
            std::uint32_t from = static_cast<std::uint16_t>(start + line * LineStride + done);
            std::uint32_t end = std::min(from + (width - done), Vga::PlaneSize);
            run(from, end, line);
            done += end - from;
        }
    }
}

// The same for one run of count offsets from `offset`, in order, going round
// the plane as often as count asks.
template <typename Run>
void ForEachRunPiece(std::uint16_t offset, std::uint32_t count, Run run) {
    std::uint32_t done = 0;
    while (done < count) {
        std::uint32_t from = static_cast<std::uint16_t>(offset + done);
        std::uint32_t end = std::min(from + (count - done), Vga::PlaneSize);
        run(from, end);
        done += end - from;
    }
}

// words[from, end) = word; long runs by bytes where the four planes take the
// same byte (the library's fill is the fastest there is).
void FillWords(std::uint32_t* words, std::uint32_t from, std::uint32_t end, std::uint32_t word) {
    constexpr std::uint32_t LongRun = 1024;
    if (end - from >= LongRun && word == 0x01010101u * (word & 0xFF))
        std::memset(words + from, static_cast<int>(word & 0xFF), std::size_t{end - from} * 4);
    else
        std::fill(words + from, words + end, word);
}

// The rectangle stays below the end of the plane.
bool WithinPlane(std::uint16_t start, std::uint32_t lines, std::uint32_t width) {
    return start + std::uint64_t{lines - 1} * LineStride + width <= Vga::PlaneSize;
}

std::uint16_t LastOffset(std::uint16_t start, std::uint32_t lines, std::uint32_t width) {
    return static_cast<std::uint16_t>(start + (lines - 1) * LineStride + width - 1);
}

// What a write of `value` makes of a plane word, as a function of the word
// the latches hold. The adapter works bit by bit, so the words it makes from
// latches 0 and from latches FFFFFFFFh tell every case (bits outside the map
// mask come out as the latched bits, which is the word itself). The probe
// runs at `at` and leaves that word and the latches as they were.
struct WriteEffect {
    std::uint32_t fromZero, fromOnes;
    std::uint32_t Apply(std::uint32_t latched) const {
        return (fromZero & ~latched) | (fromOnes & latched);
    }
};

WriteEffect Probe(Vga& vga, std::uint16_t at, std::uint8_t value) {
    std::uint32_t saved = vga.PlaneWord(at);
    std::uint32_t latches = vga.Latches();
    WriteEffect effect{};
    for (std::uint32_t word : {0u, ~0u}) {
        vga.SetPlaneWord(at, word);
        vga.Read(at);
        vga.Write(at, value);
        (word == 0 ? effect.fromZero : effect.fromOnes) = vga.PlaneWord(at);
    }
    vga.SetPlaneWord(at, latches);
    vga.Read(at);
    vga.SetPlaneWord(at, saved);
    return effect;
}

}  // namespace

void ReadLines(Vga& vga, std::uint16_t start, std::uint32_t lines, std::uint32_t width,
               std::span<std::uint8_t> out) {
    if (lines == 0 || width == 0) return;
    assert(out.size() >= std::size_t{lines} * width);
    if (vga.ReadMode() != 0) {
        for (std::uint32_t line = 0; line < lines; ++line)
            for (std::uint32_t i = 0; i < width; ++i)
                out[std::size_t{line} * width + i] =
                    vga.Read(static_cast<std::uint16_t>(start + line * LineStride + i));
        return;
    }
    // Read mode 0 returns the selected plane's byte, and the reads change
    // nothing but the latches, of which only the last read's remain.
    const int shift = 8 * (vga.Gc(GcRegister::ReadMapSelect) & 3);
    const std::uint32_t* words = vga.PlaneWords().data();
    std::uint8_t* to = out.data();
    ForEachPiece(start, lines, width, [&](std::uint32_t from, std::uint32_t end, std::uint32_t) {
        for (std::uint32_t o = from; o < end; ++o) *to++ = static_cast<std::uint8_t>(words[o] >> shift);
    });
    vga.Read(LastOffset(start, lines, width));
}

void ReadPlaneLines(Vga& vga, std::uint16_t start, std::uint32_t lines, std::uint32_t width,
                    const std::array<std::span<std::uint8_t>, 4>& out) {
    if (lines == 0 || width == 0) return;
    if (vga.ReadMode() != 0) {
        for (int p = 0; p < 4; ++p) {
            vga.SetGc(GcRegister::ReadMapSelect, static_cast<std::uint8_t>(p));
            ReadLines(vga, start, lines, width, out[p]);
        }
        return;
    }
    assert(std::all_of(out.begin(), out.end(),
                       [&](const auto& plane) { return plane.size() >= std::size_t{lines} * width; }));
    const std::uint32_t* words = vga.PlaneWords().data();
    if (WithinPlane(start, lines, width)) {
        std::uint8_t* const to[4] = {out[0].data(), out[1].data(), out[2].data(), out[3].data()};
        SplitPlanes(words + start, LineStride, lines, width, to);
    } else {
        std::size_t at = 0;
        ForEachPiece(start, lines, width, [&](std::uint32_t from, std::uint32_t end, std::uint32_t) {
            std::uint8_t* const to[4] = {out[0].data() + at, out[1].data() + at, out[2].data() + at,
                                         out[3].data() + at};
            SplitPlanes(words + from, 0, 1, end - from, to);
            at += end - from;
        });
    }
    vga.SetGc(GcRegister::ReadMapSelect, 3);
    vga.Read(LastOffset(start, lines, width));
}

void WritePlaneLines(Vga& vga, std::uint16_t start, std::uint32_t lines, std::uint32_t width,
                     const std::array<std::span<const std::uint8_t>, 4>& planes,
                     const std::array<std::uint8_t, 4>& mapMasks) {
    if (lines == 0 || width == 0) return;
    assert(std::all_of(planes.begin(), planes.end(), [&](const auto& plane) {
        return plane.size() >= std::size_t{lines} * width;
    }));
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
    // Each plane word takes the four streams' bytes in turn, each in the
    // planes of its own map mask; where masks overlap the later stream wins,
    // so its planes are taken out of the earlier masks.
    std::array<std::uint32_t, 4> enabled{};
    std::uint32_t later = 0;
    bool ownLanes = true;  // every stream only into its own plane
    for (int p = 3; p >= 0; --p) {
        enabled[p] = PlaneBytes(mapMasks[p]) & ~later;
        later |= PlaneBytes(mapMasks[p]);
        ownLanes = ownLanes && (enabled[p] & ~(0xFFu << (8 * p))) == 0;
    }
    std::uint32_t* words = vga.PlaneWords().data();
    if (ownLanes && WithinPlane(start, lines, width)) {
        const std::uint8_t* const from[4] = {planes[0].data(), planes[1].data(), planes[2].data(),
                                             planes[3].data()};
        JoinPlanes(words + start, LineStride, lines, width, later, from);
        vga.SetSeq(SeqRegister::MapMask, mapMasks[3]);
        return;
    }
    std::size_t at = 0;
    ForEachPiece(start, lines, width, [&](std::uint32_t from, std::uint32_t end, std::uint32_t) {
        const std::uint8_t* b0 = planes[0].data() + at;
        const std::uint8_t* b1 = planes[1].data() + at;
        const std::uint8_t* b2 = planes[2].data() + at;
        const std::uint8_t* b3 = planes[3].data() + at;
        at += end - from;
        if (ownLanes) {
            const std::uint8_t* const streams[4] = {b0, b1, b2, b3};
            JoinPlanes(words + from, 0, 1, end - from, later, streams);
            return;
        }
        for (std::uint32_t i = 0; i < end - from; ++i) {
            std::uint32_t data = ((0x01010101u * b0[i]) & enabled[0]) |
                                 ((0x01010101u * b1[i]) & enabled[1]) |
                                 ((0x01010101u * b2[i]) & enabled[2]) |
                                 ((0x01010101u * b3[i]) & enabled[3]);
            words[from + i] = (words[from + i] & ~later) | data;
        }
    });
    vga.SetSeq(SeqRegister::MapMask, mapMasks[3]);
}

void FillPlanes(Vga& vga, std::uint16_t offset, std::uint32_t count, std::uint8_t value) {
    if (count == 0) return;
    // No write reads, so the latches and with them the written word stay the
    // same throughout: the first write, made for real, shows it. Beyond one
    // plane's length the writes only repeat themselves.
    vga.Write(offset, value);
    const std::uint32_t changed = PlaneBytes(vga.MapMask());
    const std::uint32_t written = vga.PlaneWord(offset) & changed;
    std::uint32_t* words = vga.PlaneWords().data();
    ForEachRunPiece(static_cast<std::uint16_t>(offset + 1), std::min(count, Vga::PlaneSize) - 1,
                    [&](std::uint32_t from, std::uint32_t end) {
                        if (changed == ~0u) {
                            FillWords(words, from, end, written);
                            return;
                        }
                        for (std::uint32_t o = from; o < end; ++o)
                            words[o] = (words[o] & ~changed) | written;
                    });
}

void FillPlaneLines(Vga& vga, std::uint16_t start, std::uint32_t lines, std::uint32_t width,
                    const std::array<std::uint8_t, 2>& values) {
    if (lines == 0 || width == 0) return;
    // As FillPlanes: the words the two values make, shown by a first real
    // write of each on its own first line; a later line wins where the
    // lines meet again round the plane.
    std::array<std::uint32_t, 2> written{};
    const std::uint32_t changed = PlaneBytes(vga.MapMask());
    for (std::uint32_t line = 0; line < std::min(lines, 2u); ++line) {
        auto at = static_cast<std::uint16_t>(start + line * LineStride);
        std::uint32_t saved = vga.PlaneWord(at);
        vga.Write(at, values[line]);
        written[line] = vga.PlaneWord(at) & changed;
        vga.SetPlaneWord(at, saved);
    }
    std::uint32_t* words = vga.PlaneWords().data();
    std::uint32_t total = lines * width;
    if (width == LineStride && changed == ~0u && lines >= 2 && start + total <= Vga::PlaneSize) {
        // Whole lines one after the other: two lines of the pattern, then
        // copies of what is done, doubling each time.
        std::uint32_t* area = words + start;
        std::fill(area, area + width, written[0]);
        std::fill(area + width, area + 2 * width, written[1]);
        for (std::uint32_t done = 2 * width; done < total;) {
            std::uint32_t copy = std::min(done, total - done);
            std::memcpy(area + done, area, std::size_t{copy} * 4);
            done += copy;
        }
        return;
    }
    ForEachPiece(start, lines, width, [&](std::uint32_t from, std::uint32_t end, std::uint32_t line) {
        std::uint32_t word = written[line & 1];
        if (changed == ~0u) {
            FillWords(words, from, end, word);
            return;
        }
        for (std::uint32_t o = from; o < end; ++o) words[o] = (words[o] & ~changed) | word;
    });
}

void ReadWritePlanes(Vga& vga, std::uint16_t offset, std::uint32_t count, std::uint8_t value) {
    if (count == 0) return;
    auto last = static_cast<std::uint16_t>(offset + count - 1);
    if (count > 1) {
        const WriteEffect effect = Probe(vga, offset, value);
        std::uint32_t* words = vga.PlaneWords().data();
        ForEachRunPiece(offset, count - 1, [&](std::uint32_t from, std::uint32_t end) {
            for (std::uint32_t o = from; o < end; ++o) words[o] = effect.Apply(words[o]);
        });
    }
    // The last byte for real, so the latches are those it loaded.
    vga.Read(last);
    vga.Write(last, value);
}

}  // namespace velmor
