// The span helpers of the adapter. Each one is a byte loop of Read and Write
// collapsed into a loop over plane words: the registers cannot change during
// the loop, so the write path reduces to a few masks computed once. The last
// byte of a span that reads goes through Read and Write themselves, which
// leaves the latches exactly as the byte loop does.

#include <algorithm>
#include <type_traits>

#include "platform/Vga.h"

namespace velmor {

namespace {

constexpr std::uint32_t OffsetMask = Vga::PlaneSize - 1;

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

}  // namespace

void Vga::FillSpan(std::uint16_t offset, std::uint32_t count, std::uint8_t value) {
    const VgaPipeline pipe = pipe_;
    const std::uint32_t set = pipe.Result(pipe.OperandFor(value), latches_) & pipe.mapMask;
    const std::uint32_t keep = ~pipe.mapMask;
    std::uint32_t* planes = planes_.data();
    // Every write of the loop stores the same word, so a span longer than the
    // plane leaves what its first 64 KiB leave.
    ForEachRun(offset, std::min(count, PlaneSize), [&](std::uint32_t at, std::uint32_t length) {
        std::uint32_t* p = planes + at;
        if (keep == 0) {
            std::fill_n(p, length, set);
        } else {
            for (std::uint32_t i = 0; i < length; ++i) p[i] = (p[i] & keep) | set;
        }
    });
}

void Vga::ReadWriteSpan(std::uint16_t offset, std::uint32_t count, std::uint8_t value) {
    if (count == 0) return;
    const VgaPipeline pipe = pipe_;
    // With the latches equal to the old word, every function becomes
    // new = ((old AND a) OR o) XOR x on the bits that the masks let through.
    const VgaPipeline::Operand op = pipe.OperandFor(value);
    const std::uint32_t through = op.mask & pipe.mapMask;
    std::uint32_t a = ~0u, o = 0, x = 0;
    switch (pipe.function) {
        case WriteFunction::Replace:
            a = ~through;
            o = op.data & through;
            break;
        case WriteFunction::And:
            a = ~through | op.data;
            break;
        case WriteFunction::Or:
            o = op.data & through;
            break;
        case WriteFunction::Xor:
            x = op.data & through;
            break;
    }
    std::uint32_t* planes = planes_.data();
    ForEachRun(offset, count - 1, [&](std::uint32_t at, std::uint32_t length) {
        std::uint32_t* p = planes + at;
        for (std::uint32_t i = 0; i < length; ++i) p[i] = ((p[i] & a) | o) ^ x;
    });
    auto last = static_cast<std::uint16_t>(offset + count - 1);
    Read(last);
    Write(last, value);
}

void Vga::CopySpanLatched(std::uint16_t from, std::uint16_t to, std::uint32_t count) {
    if (count == 0) return;
    const VgaPipeline pipe = pipe_;
    const VgaPipeline::Operand op = pipe.OperandFor(0);
    const std::uint32_t take = pipe.mapMask;
    const std::uint32_t keep = ~take;
    std::uint32_t* planes = planes_.data();
    // The loops run forwards like the byte loop, so an overlapping copy to a
    // higher offset repeats the source as the byte loop does.
    ForEachRunPair(from, to, count - 1, [&](std::uint32_t a, std::uint32_t b, std::uint32_t n) {
        const std::uint32_t* src = planes + a;
        std::uint32_t* dst = planes + b;
        if (pipe.writeMode == 1 && keep == 0) {
            for (std::uint32_t i = 0; i < n; ++i) dst[i] = src[i];
        } else if (pipe.writeMode == 1) {
            for (std::uint32_t i = 0; i < n; ++i) dst[i] = (dst[i] & keep) | (src[i] & take);
        } else {
            WithFunction(pipe.function, [&](auto f) {
                for (std::uint32_t i = 0; i < n; ++i)
                    dst[i] = (dst[i] & keep) | (ResultWith<f()>(op, src[i]) & take);
            });
        }
    });
    Read(static_cast<std::uint16_t>(from + count - 1));
    Write(static_cast<std::uint16_t>(to + count - 1), 0);
}

void Vga::CopySpanLatchedBackward(std::uint16_t from, std::uint16_t to, std::uint32_t count) {
    if (count == 0) return;
    const VgaPipeline pipe = pipe_;
    const VgaPipeline::Operand op = pipe.OperandFor(0);
    const std::uint32_t take = pipe.mapMask;
    const std::uint32_t keep = ~take;
    std::uint32_t* planes = planes_.data();
    // Indices count - 1 down to 1 here; index 0 last, through Read and Write.
    ForEachRunPairBackward(static_cast<std::uint32_t>(from) + 1, static_cast<std::uint32_t>(to) + 1,
                           count - 1, [&](std::uint32_t a, std::uint32_t b, std::uint32_t n) {
                               const std::uint32_t* src = planes + a;
                               std::uint32_t* dst = planes + b;
                               if (pipe.writeMode == 1) {
                                   for (std::uint32_t i = n; i-- > 0;)
                                       dst[i] = (dst[i] & keep) | (src[i] & take);
                               } else {
                                   WithFunction(pipe.function, [&](auto f) {
                                       for (std::uint32_t i = n; i-- > 0;)
                                           dst[i] = (dst[i] & keep) |
                                                    (ResultWith<f()>(op, src[i]) & take);
                                   });
                               }
                           });
    Read(from);
    Write(to, 0);
}

void Vga::ReadBytes(std::uint16_t offset, std::span<std::uint8_t> out) {
    if (out.empty()) return;
    const VgaPipeline pipe = pipe_;
    const std::uint32_t* planes = planes_.data();
    std::uint8_t* dst = out.data();
    ForEachRun(offset, out.size(), [&](std::uint32_t at, std::uint32_t length) {
        const std::uint32_t* p = planes + at;
        if (pipe.readMode == 0) {
            const int shift = pipe.readPlaneShift;
            for (std::uint32_t i = 0; i < length; ++i)
                dst[i] = static_cast<std::uint8_t>(p[i] >> shift);
        } else {
            for (std::uint32_t i = 0; i < length; ++i) dst[i] = pipe.ReadValue(p[i]);
        }
        dst += length;
    });
    latches_ = planes_[(offset + out.size() - 1) & OffsetMask];
}

void Vga::WriteBytes(std::uint16_t offset, std::span<const std::uint8_t> values) {
    const VgaPipeline pipe = pipe_;
    const std::uint32_t latches = latches_;
    const std::uint32_t take = pipe.mapMask;
    const std::uint32_t keep = ~take;
    const bool plainBytes = pipe.writeMode == 0 && pipe.enableSetReset == 0 && pipe.rotate == 0;
    std::uint32_t* planes = planes_.data();
    const std::uint8_t* src = values.data();
    ForEachRun(offset, values.size(), [&](std::uint32_t at, std::uint32_t length) {
        std::uint32_t* p = planes + at;
        WithFunction(pipe.function, [&](auto f) {
            if (plainBytes) {
                // The common case (restoring a saved plane): the CPU byte is the data.
                for (std::uint32_t i = 0; i < length; ++i) {
                    VgaPipeline::Operand op{SpreadByte(src[i]), pipe.bitMask};
                    p[i] = (p[i] & keep) | (ResultWith<f()>(op, latches) & take);
                }
            } else {
                for (std::uint32_t i = 0; i < length; ++i)
                    p[i] =
                        (p[i] & keep) | (ResultWith<f()>(pipe.OperandFor(src[i]), latches) & take);
            }
        });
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

void Vga::FillRect(std::uint16_t offset, std::uint32_t widthBytes, std::uint32_t rows,
                   std::uint8_t value) {
    for (std::uint32_t r = 0; r < rows; ++r)
        FillSpan(static_cast<std::uint16_t>(offset + r * BytesPerLine), widthBytes, value);
}

void Vga::ReadWriteRect(std::uint16_t offset, std::uint32_t widthBytes, std::uint32_t rows,
                        std::uint8_t value) {
    for (std::uint32_t r = 0; r < rows; ++r)
        ReadWriteSpan(static_cast<std::uint16_t>(offset + r * BytesPerLine), widthBytes, value);
}

}  // namespace velmor
