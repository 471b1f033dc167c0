// The span helpers of the adapter. Each one is a byte loop of Read and Write
// collapsed into a loop over plane words: the registers cannot change during
// the loop, so the write path reduces to a few masks computed once. The last
// byte of a span that reads goes through Read and Write themselves, which
// leaves the latches exactly as the byte loop does.

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>
#include <type_traits>

#include "platform/Vga.h"
#include "platform/VgaKernels.h"

namespace velmor {

namespace {

namespace k = vgakernels;

constexpr std::uint32_t OffsetMask = Vga::PlaneSize - 1;
constexpr std::uint32_t Line = Vga::BytesPerLine;

template <WriteFunction F>
using FunctionTag = std::integral_constant<WriteFunction, F>;

// Calls body(FunctionTag<f>{}) so that the function is a constant in the loop.
template <class Body>
void WithFunction(WriteFunction f, Body&& body) {
    switch (f) {
        case WriteFunction::Replace:
            body(FunctionTag<WriteFunction::Replace>{});
            break;
        case WriteFunction::And:
            body(FunctionTag<WriteFunction::And>{});
            break;
        case WriteFunction::Or:
            body(FunctionTag<WriteFunction::Or>{});
            break;
        case WriteFunction::Xor:
            body(FunctionTag<WriteFunction::Xor>{});
            break;
    }
}

template <WriteFunction F>
std::uint32_t ResultWith(VgaPipeline::Operand op, std::uint32_t latches) {
    return (VgaPipeline::Combine(F, op.data, latches) & op.mask) | (latches & ~op.mask);
}

// Calls run(at, length) for the runs of `count` consecutive offsets from
// `offset` that do not cross the end of the plane, in order.
template <class Run>
void ForEachRun(std::uint32_t offset, std::uint64_t count, Run&& run) {
    std::uint32_t at = offset & OffsetMask;
    while (count > 0) {
        auto length =
            static_cast<std::uint32_t>(std::min<std::uint64_t>(count, Vga::PlaneSize - at));
        run(at, length);
        at = (at + length) & OffsetMask;
        count -= length;
    }
}

// The same for two spans that advance together (source and destination).
template <class Run>
void ForEachRunPair(std::uint32_t from, std::uint32_t to, std::uint64_t count, Run&& run) {
    std::uint32_t a = from & OffsetMask;
    std::uint32_t b = to & OffsetMask;
    while (count > 0) {
        std::uint64_t room = Vga::PlaneSize - std::max(a, b);
        auto length = static_cast<std::uint32_t>(std::min(count, room));
        run(a, b, length);
        a = (a + length) & OffsetMask;
        b = (b + length) & OffsetMask;
        count -= length;
    }
}

// Runs of indices count - 1 down to 0 of two spans, highest first; run(a, b,
// length) gets the lowest offsets of the run and must walk it downwards.
template <class Run>
void ForEachRunPairBackward(std::uint32_t from, std::uint32_t to, std::uint64_t count, Run&& run) {
    while (count > 0) {
        std::uint32_t a = static_cast<std::uint32_t>(from + count - 1) & OffsetMask;
        std::uint32_t b = static_cast<std::uint32_t>(to + count - 1) & OffsetMask;
        std::uint64_t room = std::min(a, b) + std::uint64_t{1};
        auto length = static_cast<std::uint32_t>(std::min(count, room));
        run(a + 1 - length, b + 1 - length, length);
        count -= length;
    }
}

k::Runs Span(std::uint32_t length) {
    return {length, 1, 0};
}

// A rectangle whose lines neither wrap nor overlap can go to a kernel whole.
bool PlainRect(std::uint16_t offset, std::uint32_t widthBytes, std::uint32_t rows) {
    return rows > 0 && widthBytes > 0 && widthBytes <= Line &&
           offset + std::uint64_t{Line} * (rows - 1) + widthBytes <= Vga::PlaneSize;
}

// With the latches equal to the old word, every function becomes
// new = ((old AND a) OR o) XOR x.
VgaPipeline::ReadModify::Masks MasksFor(const VgaPipeline& pipe, std::uint8_t value) {
    return pipe.ReadModifyFor(value).With(pipe.bitMask);
}

// Reads of a kernel-sized piece; the latches are the caller's to set.
void ReadRuns(const VgaPipeline& pipe, std::uint8_t* out, const std::uint32_t* p,
              vgakernels::Runs runs) {
    if (pipe.readMode == 0) return k::PlaneBytes(out, p, runs, pipe.readPlaneShift / 8);
    k::CompareColours(out, p, runs, pipe.colourCompare, pipe.colourCare);
}

// Whether a write of any byte is the byte itself replacing (restoring a saved
// plane), which a kernel does; the masks it needs.
VgaPipeline::PlainWrite PlainWriteOf(const VgaPipeline& pipe, std::uint32_t latches) {
    return pipe.PlainWriteWith(latches);
}

// The last byte a buffer of this layout needs, plus one, for the planes named.
[[maybe_unused]] std::size_t ImageBytes(std::uint32_t widthBytes, std::uint32_t rows,
                                        Vga::ImageLayout layout, int lastPlane) {
    if (widthBytes == 0 || rows == 0) return 0;
    return lastPlane * layout.planeBytes + (rows - 1) * layout.lineBytes + widthBytes;
}

}  // namespace

void Vga::FillSpan(std::uint16_t offset, std::uint32_t count, std::uint8_t value) {
    const std::uint32_t set = pipe_.Result(pipe_.OperandFor(value), latches_) & pipe_.mapMask;
    const std::uint32_t keep = ~pipe_.mapMask;
    std::uint32_t* planes = planes_.data();
    // Every write of the loop stores the same word, so a span longer than the
    // plane leaves what its first 64 KiB leave.
    ForEachRun(offset, std::min(count, PlaneSize), [&](std::uint32_t at, std::uint32_t length) {
        k::Fill(planes + at, Span(length), keep, set);
    });
}

void Vga::ReadWriteSpan(std::uint16_t offset, std::uint32_t count, std::uint8_t value) {
    if (count == 0) return;
    const auto m = MasksFor(pipe_, value);
    std::uint32_t* planes = planes_.data();
    ForEachRun(offset, count - 1, [&](std::uint32_t at, std::uint32_t length) {
        k::Modify(planes + at, Span(length), m.a, m.o, m.x);
    });
    auto last = static_cast<std::uint16_t>(offset + count - 1);
    Read(last);
    Write(last, value);
}

namespace {

// One run of a copy through the latches: word i of dst from word i of src,
// i upwards or downwards as the byte loop it stands for goes.
template <bool Backward>
void CopyLatchedRun(const VgaPipeline& pipe, std::uint32_t* dst, const std::uint32_t* src,
                    std::uint32_t n) {
    const VgaPipeline::Operand op = pipe.OperandFor(0);
    const std::uint32_t take = pipe.mapMask;
    const std::uint32_t keep = ~take;
    if (pipe.writeMode == 1)
        return Backward ? k::MergeBackward(dst, src, n, keep) : k::MergeForward(dst, src, n, keep);
    WithFunction(pipe.function, [&](auto f) {
        if constexpr (Backward) {
            for (std::uint32_t i = n; i-- > 0;)
                dst[i] = (dst[i] & keep) | (ResultWith<f()>(op, src[i]) & take);
        } else {
            for (std::uint32_t i = 0; i < n; ++i)
                dst[i] = (dst[i] & keep) | (ResultWith<f()>(op, src[i]) & take);
        }
    });
}

}  // namespace

void Vga::CopySpanLatched(std::uint16_t from, std::uint16_t to, std::uint32_t count) {
    if (count == 0) return;
    const VgaPipeline pipe = pipe_;
    std::uint32_t* planes = planes_.data();
    // The loops run forwards like the byte loop, so an overlapping copy to a
    // higher offset repeats the source as the byte loop does.
    ForEachRunPair(from, to, count - 1, [&](std::uint32_t a, std::uint32_t b, std::uint32_t n) {
        CopyLatchedRun<false>(pipe, planes + b, planes + a, n);
    });
    Read(static_cast<std::uint16_t>(from + count - 1));
    Write(static_cast<std::uint16_t>(to + count - 1), 0);
}

void Vga::CopySpanLatchedBackward(std::uint16_t from, std::uint16_t to, std::uint32_t count) {
    if (count == 0) return;
    const VgaPipeline pipe = pipe_;
    std::uint32_t* planes = planes_.data();
    // Indices count - 1 down to 1 here; index 0 last, through Read and Write.
    ForEachRunPairBackward(from + 1u, to + 1u, count - 1,
                           [&](std::uint32_t a, std::uint32_t b, std::uint32_t n) {
                               CopyLatchedRun<true>(pipe, planes + b, planes + a, n);
                           });
    Read(from);
    Write(to, 0);
}

Vga::ReadHit Vga::FirstReadHit(std::uint16_t offset, std::uint32_t count, std::uint8_t flip) {
    if (count == 0) return {0, 0};
    // The registers cannot change during the loop: the read path in locals.
    const VgaPipeline pipe = pipe_;
    const std::uint32_t* planes = planes_.data();
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t word = planes[(offset + i) & OffsetMask];
        const auto value = static_cast<std::uint8_t>(pipe.ReadValue(word) ^ flip);
        if (value != 0) {
            latches_ = word;
            return {i, value};
        }
    }
    latches_ = planes[(offset + count - 1) & OffsetMask];
    return {count, 0};
}

void Vga::ReadBytes(std::uint16_t offset, std::span<std::uint8_t> out) {
    if (out.empty()) return;
    std::uint8_t* dst = out.data();
    ForEachRun(offset, out.size(), [&](std::uint32_t at, std::uint32_t length) {
        ReadRuns(pipe_, dst, planes_.data() + at, Span(length));
        dst += length;
    });
    latches_ = planes_[(offset + out.size() - 1) & OffsetMask];
}

void Vga::WriteBytes(std::uint16_t offset, std::span<const std::uint8_t> values) {
    const VgaPipeline pipe = pipe_;
    const std::uint32_t latches = latches_;
    const VgaPipeline::PlainWrite plain = PlainWriteOf(pipe, latches);
    std::uint32_t* planes = planes_.data();
    const std::uint8_t* src = values.data();
    ForEachRun(offset, values.size(), [&](std::uint32_t at, std::uint32_t length) {
        std::uint32_t* p = planes + at;
        if (plain.plain) {
            k::StoreSpreadBytes(p, src, Span(length), plain.keep, plain.through, plain.fixed);
        } else {
            WithFunction(pipe.function, [&](auto f) {
                for (std::uint32_t i = 0; i < length; ++i)
                    p[i] = (p[i] & ~pipe.mapMask) |
                           (ResultWith<f()>(pipe.OperandFor(src[i]), latches) & pipe.mapMask);
            });
        }
        src += length;
    });
}

void Vga::ReadWriteBytes(std::uint16_t offset, std::span<const std::uint8_t> values) {
    if (values.empty()) return;
    const VgaPipeline pipe = pipe_;
    const std::uint32_t take = pipe.mapMask;
    const std::uint32_t keep = ~take;
    std::uint32_t* planes = planes_.data();
    const std::uint8_t* src = values.data();
    ForEachRun(offset, values.size() - 1, [&](std::uint32_t at, std::uint32_t length) {
        std::uint32_t* p = planes + at;
        WithFunction(pipe.function, [&](auto f) {
            for (std::uint32_t i = 0; i < length; ++i)
                p[i] = (p[i] & keep) | (ResultWith<f()>(pipe.OperandFor(src[i]), p[i]) & take);
        });
        src += length;
    });
    auto last = static_cast<std::uint16_t>(offset + values.size() - 1);
    Read(last);
    Write(last, values.back());
}

// A rectangle as wide as the line is one span: the byte loops visit the same
// offsets in the same order. Other rectangles that stay inside the plane go to
// the kernels whole; the rest (lines that wrap or overlap) line by line.

void Vga::FillRect(std::uint16_t offset, std::uint32_t widthBytes, std::uint32_t rows,
                   std::uint8_t value) {
    if (widthBytes == Line && rows <= PlaneSize) return FillSpan(offset, widthBytes * rows, value);
    if (PlainRect(offset, widthBytes, rows)) {
        const std::uint32_t set = pipe_.Result(pipe_.OperandFor(value), latches_) & pipe_.mapMask;
        return k::Fill(planes_.data() + offset, {widthBytes, rows, Line}, ~pipe_.mapMask, set);
    }
    for (std::uint32_t r = 0; r < rows; ++r)
        FillSpan(static_cast<std::uint16_t>(offset + r * Line), widthBytes, value);
}

void Vga::FillRectAlternating(std::uint16_t offset, std::uint32_t widthBytes, std::uint32_t rows,
                              std::uint8_t even, std::uint8_t odd) {
    if (even == odd) return FillRect(offset, widthBytes, rows, even);
    if (PlainRect(offset, widthBytes, rows)) {
        // Writes never load the latches: the first two lines take their
        // words, and with every plane enabled the others are copies of them.
        std::uint32_t* p = planes_.data() + offset;
        const std::uint32_t first = std::min<std::uint32_t>(rows, 2);
        for (std::uint32_t r = 0; r < first; ++r) {
            const std::uint32_t set =
                pipe_.Result(pipe_.OperandFor(r ? odd : even), latches_) & pipe_.mapMask;
            k::Fill(p + r * Line, Span(widthBytes), ~pipe_.mapMask, set);
        }
        if (pipe_.mapMask == ~0u && widthBytes == Line) {
            // Whole lines are one run with a period of two lines: double the
            // filled part until it covers the rectangle.
            const std::size_t total = std::size_t{rows} * Line;
            for (std::size_t done = 2 * Line; done < total; done *= 2)
                std::memcpy(p + done, p, std::min(done, total - done) * sizeof(std::uint32_t));
            return;
        }
        for (std::uint32_t r = first; r < rows; ++r) {
            const std::uint32_t set =
                pipe_.Result(pipe_.OperandFor((r & 1) ? odd : even), latches_) & pipe_.mapMask;
            k::Fill(p + r * Line, Span(widthBytes), ~pipe_.mapMask, set);
        }
        return;
    }
    for (std::uint32_t r = 0; r < rows; ++r)
        FillSpan(static_cast<std::uint16_t>(offset + r * Line), widthBytes, (r & 1) ? odd : even);
}

void Vga::ReadWriteRect(std::uint16_t offset, std::uint32_t widthBytes, std::uint32_t rows,
                        std::uint8_t value) {
    if (widthBytes == Line && rows <= PlaneSize)
        return ReadWriteSpan(offset, widthBytes * rows, value);
    if (PlainRect(offset, widthBytes, rows)) {
        const auto m = MasksFor(pipe_, value);
        std::uint32_t* p = planes_.data() + offset;
        k::Modify(p, {widthBytes, rows - 1, Line}, m.a, m.o, m.x);
        k::Modify(p + Line * (rows - 1), Span(widthBytes - 1), m.a, m.o, m.x);
        auto last = static_cast<std::uint16_t>(offset + Line * (rows - 1) + widthBytes - 1);
        Read(last);
        Write(last, value);
        return;
    }
    for (std::uint32_t r = 0; r < rows; ++r)
        ReadWriteSpan(static_cast<std::uint16_t>(offset + r * Line), widthBytes, value);
}

void Vga::ReadRect(std::uint16_t offset, std::uint32_t widthBytes, std::uint32_t rows,
                   std::span<std::uint8_t> out) {
    const std::size_t bytes = std::size_t{widthBytes} * rows;
    assert(out.size() >= bytes);
    if (widthBytes == Line) return ReadBytes(offset, out.first(bytes));
    if (PlainRect(offset, widthBytes, rows)) {
        ReadRuns(pipe_, out.data(), planes_.data() + offset, {widthBytes, rows, Line});
        latches_ = planes_[offset + Line * (rows - 1) + widthBytes - 1];
        return;
    }
    for (std::uint32_t r = 0; r < rows; ++r)
        ReadBytes(static_cast<std::uint16_t>(offset + r * Line),
                  out.subspan(std::size_t{r} * widthBytes, widthBytes));
}

void Vga::WriteRect(std::uint16_t offset, std::uint32_t widthBytes, std::uint32_t rows,
                    std::span<const std::uint8_t> in) {
    const std::size_t bytes = std::size_t{widthBytes} * rows;
    assert(in.size() >= bytes);
    if (widthBytes == Line) return WriteBytes(offset, in.first(bytes));
    const VgaPipeline::PlainWrite plain = PlainWriteOf(pipe_, latches_);
    if (plain.plain && PlainRect(offset, widthBytes, rows)) {
        return k::StoreSpreadBytes(planes_.data() + offset, in.data(), {widthBytes, rows, Line},
                                   plain.keep, plain.through, plain.fixed);
    }
    for (std::uint32_t r = 0; r < rows; ++r)
        WriteBytes(static_cast<std::uint16_t>(offset + r * Line),
                   in.subspan(std::size_t{r} * widthBytes, widthBytes));
}

void Vga::ReadRectPlanes(std::uint16_t offset, std::uint32_t widthBytes, std::uint32_t rows,
                         std::span<std::uint8_t> image, ImageLayout layout) {
    assert(image.size() >= ImageBytes(widthBytes, rows, layout, 3));
    if (widthBytes == 0 || rows == 0) return;
    std::uint8_t* const out[4] = {image.data(), image.data() + layout.planeBytes,
                                  image.data() + 2 * layout.planeBytes,
                                  image.data() + 3 * layout.planeBytes};
    if (pipe_.readMode == 0 && PlainRect(offset, widthBytes, rows)) {
        k::SplitPlanes(out, planes_.data() + offset, {widthBytes, rows, Line}, layout.lineBytes);
    } else {
        for (std::uint32_t r = 0; r < rows; ++r)
            for (std::uint32_t i = 0; i < widthBytes; ++i) {
                std::uint32_t word = planes_[(offset + r * Line + i) & OffsetMask];
                for (int p = 0; p < 4; ++p) {
                    // In read mode 1 the plane does not matter: every pass reads the compare.
                    auto byte = static_cast<std::uint8_t>(word >> (8 * p));
                    out[p][r * layout.lineBytes + i] =
                        pipe_.readMode == 0 ? byte : pipe_.ReadValue(word);
                }
            }
    }
    latches_ = planes_[(offset + Line * (rows - 1) + widthBytes - 1) & OffsetMask];
}

void Vga::WriteRectPlanes(std::uint16_t offset, std::uint32_t widthBytes, std::uint32_t rows,
                          std::span<const std::uint8_t> image, ImageLayout layout,
                          std::uint8_t planeMask) {
    planeMask &= 0x0F;
    if (planeMask == 0 || widthBytes == 0 || rows == 0) return;
    const int firstPlane = std::countr_zero(planeMask);
    assert(image.size() >= ImageBytes(widthBytes, rows, layout, 7 - std::countl_zero(planeMask)));
    // A plane left out reads the first plane's bytes, which its mask then drops.
    const std::uint8_t* in[4];
    for (int p = 0; p < 4; ++p)
        in[p] = image.data() + ((planeMask >> p) & 1 ? p : firstPlane) * layout.planeBytes;
    // The passes write different plane bytes and read nothing, so they can be one.
    const std::uint32_t planes = NibbleToPlanes(planeMask);
    const VgaPipeline::PlainWrite plain = PlainWriteOf(pipe_, latches_);
    if (plain.plain && PlainRect(offset, widthBytes, rows)) {
        const std::uint32_t bitMask = pipe_.bitMask;
        k::JoinPlanes(planes_.data() + offset, in, {widthBytes, rows, Line}, layout.lineBytes,
                      ~planes, bitMask & planes, latches_ & ~bitMask & planes);
        return;
    }
    for (std::uint32_t r = 0; r < rows; ++r)
        for (std::uint32_t i = 0; i < widthBytes; ++i) {
            std::uint32_t& word = planes_[(offset + r * Line + i) & OffsetMask];
            std::uint32_t result = word & ~planes;
            for (int p = 0; p < 4; ++p) {
                if (!((planeMask >> p) & 1)) continue;
                const std::uint8_t v = in[p][r * layout.lineBytes + i];
                result |= pipe_.Result(pipe_.OperandFor(v), latches_) & (0xFFu << (8 * p));
            }
            word = result;
        }
}

void Vga::ReadRectPlanesShifted(std::uint16_t offset, std::uint32_t widthBytes, std::uint32_t rows,
                                int shift, std::span<std::uint8_t> image, ImageLayout layout) {
    assert(shift >= 0 && shift < 8);
    assert(image.size() >= ImageBytes(widthBytes, rows, layout, 3));
    if (rows == 0) return;
    std::uint8_t* const out[4] = {image.data(), image.data() + layout.planeBytes,
                                  image.data() + 2 * layout.planeBytes,
                                  image.data() + 3 * layout.planeBytes};
    // Reads alone: rows that overlap (wider than a line) do not matter.
    const bool plain = offset + std::uint64_t{Line} * (rows - 1) + widthBytes + 1 <= Vga::PlaneSize;
    if (pipe_.readMode == 0 && plain) {
        k::SplitShiftedPlanes(out, planes_.data() + offset, {widthBytes, rows, Line},
                              layout.lineBytes, shift);
    } else {
        for (std::uint32_t r = 0; r < rows; ++r)
            for (std::uint32_t i = 0; i < widthBytes; ++i) {
                const std::uint32_t at = offset + r * Line + i;
                const std::uint32_t here = planes_[at & OffsetMask];
                const std::uint32_t next = planes_[(at + 1) & OffsetMask];
                for (int p = 0; p < 4; ++p) {
                    // In read mode 1 the plane does not matter: every pass reads the compare.
                    auto read = [&](std::uint32_t word) -> unsigned {
                        return pipe_.readMode == 0 ? static_cast<std::uint8_t>(word >> (8 * p))
                                                   : pipe_.ReadValue(word);
                    };
                    out[p][r * layout.lineBytes + i] =
                        static_cast<std::uint8_t>(read(here) << shift | read(next) >> (8 - shift));
                }
            }
    }
    latches_ = planes_[(offset + Line * (rows - 1) + widthBytes) & OffsetMask];
}

bool Vga::WriteRectPlanesShifted(std::uint16_t offset, std::uint32_t widthBytes, std::uint32_t rows,
                                 const ShiftedImage& image, std::uint8_t firstMask,
                                 std::uint8_t lastMask, std::uint8_t planeMask) {
    assert(image.shift >= 0 && image.shift < 8);
    const VgaPipeline::PlainWrite plain = PlainWriteOf(pipe_, latches_);
    if (!plain.plain || pipe_.bitMask != ~0u || pipe_.readMode != 0 ||
        !PlainRect(offset, widthBytes, rows))
        return false;
    std::uint32_t* const rect = planes_.data() + offset;
    latches_ = rect[Line * (rows - 1) + widthBytes - 1];
    planeMask &= 0x0F;
    if (planeMask == 0) return true;
    // A plane left out reads the first plane's lines, which its mask then drops.
    const int firstPlane = std::countr_zero(planeMask);
    std::array<const std::uint8_t*, 4> lines;
    for (int p = 0; p < 4; ++p) {
        const std::size_t start = image.planeStart[(planeMask >> p) & 1 ? p : firstPlane];
        assert(start + std::size_t{rows} * image.lineBytes <= image.bytes.size());
        lines[p] = image.bytes.data() + start;
    }
    const std::uint32_t planes = NibbleToPlanes(planeMask);
    const std::uint8_t* const in[4] = {lines[0] + image.firstByte, lines[1] + image.firstByte,
                                       lines[2] + image.firstByte, lines[3] + image.firstByte};
    const auto firstByte = static_cast<std::ptrdiff_t>(image.firstByte);
    const k::LineBytes have{-firstByte, static_cast<std::ptrdiff_t>(image.lineBytes) - firstByte};
    k::JoinShiftedPlanes(rect, {in, image.lineBytes, image.shift, have}, {widthBytes, rows, Line},
                         {SpreadByte(firstMask) & planes, planes, SpreadByte(lastMask) & planes});
    return true;
}

}  // namespace velmor
