#pragma once
// The graphics controller's data paths, decoded from its registers so that a
// CPU access to the graphics segment is a handful of 32-bit mask operations on
// a plane word (byte p of the word is plane p's byte at that offset).
//
// Write path, for CPU byte v, latch word L and the plane word O at the offset:
//
//   write mode 0:  data D = v rotated right by the rotate count, in every plane;
//                  planes whose enable set/reset bit is 1 take FFh or 00h from
//                  their set/reset bit instead.  Mask B = bit mask.
//   write mode 1:  the latches are stored as they are: no function, no bit mask
//                  (modelled as B = 0, which leaves R = L below).
//   write mode 2:  D = FFh in plane p when bit p of v is 1, else 00h.  B = bit mask.
//   write mode 3:  D = set/reset expanded to every plane; B = bit mask AND the
//                  rotated CPU byte.
//
//   function:      X = D (replace), D AND L, D OR L, D XOR L
//   bit mask:      R = (X AND B) OR (L AND NOT B)
//   map mask:      new word = (O AND NOT M) OR (R AND M), M = planes enabled
//
// Read path, after the latches have been loaded with the word at the offset:
//
//   read mode 0:   the latched byte of the plane named by read map select
//   read mode 1:   bit i is 1 when every plane marked in colour don't-care has
//                  bit i equal to its bit of colour compare

#include <array>
#include <cstdint>

namespace velmor {

// Function select (graphics controller register 3, bits 4-3): how the data of
// a write combines with the latches.
enum class WriteFunction : std::uint8_t { Replace = 0, And = 1, Or = 2, Xor = 3 };

// Byte b in all four plane bytes of a word.
constexpr std::uint32_t SpreadByte(std::uint8_t b) {
    return 0x01010101u * b;
}

// A nibble of plane bits (bit p for plane p) as a word: byte p is FFh or 00h.
constexpr std::uint32_t NibbleToPlanes(unsigned nibble) {
    std::uint32_t bits =
        (nibble & 1u) | (nibble & 2u) << 7 | (nibble & 4u) << 14 | (nibble & 8u) << 21;
    return bits * 0xFFu;  // each byte is 0 or 1, so the product cannot carry between bytes
}

// The OR of the four plane bytes of a word.
constexpr std::uint8_t AnyPlane(std::uint32_t word) {
    word |= word >> 16;
    word |= word >> 8;
    return static_cast<std::uint8_t>(word);
}

constexpr std::uint8_t RotateRight(std::uint8_t v, int count) {
    count &= 7;
    return static_cast<std::uint8_t>((v >> count) | (v << ((8 - count) & 7)));
}

struct VgaPipeline {
    // Data D and mask B that one CPU byte contributes to a write.
    struct Operand {
        std::uint32_t data;
        std::uint32_t mask;
    };

    std::uint32_t mapMask = 0xFFFFFFFF;     // sequencer map mask: planes a write changes
    std::uint32_t setReset = 0;             // set/reset, expanded to plane bytes
    std::uint32_t enableSetReset = 0;       // enable set/reset, expanded
    std::uint32_t bitMask = 0xFFFFFFFF;     // bit mask, in every plane byte
    std::uint32_t colourCompare = 0;        // colour compare, expanded
    std::uint32_t colourCare = 0xFFFFFFFF;  // colour don't-care (1: plane is compared), expanded
    int writeMode = 0;
    int readMode = 0;
    int rotate = 0;          // data rotate count, write modes 0 and 3
    int readPlaneShift = 0;  // 8 x read map select
    WriteFunction function = WriteFunction::Replace;

    Operand OperandFor(std::uint8_t v) const { return OperandWith(v, bitMask); }
    // The same with `bits` in place of the bit mask.
    Operand OperandWith(std::uint8_t v, std::uint32_t bits) const {
        switch (writeMode) {
            case 1:
                return {0, 0};
            case 2:
                return {NibbleToPlanes(v & 0x0F), bits};
            case 3:
                return {setReset, bits & SpreadByte(RotateRight(v, rotate))};
            default:
                return {(SpreadByte(RotateRight(v, rotate)) & ~enableSetReset) |
                            (setReset & enableSetReset),
                        bits};
        }
    }

    static std::uint32_t Combine(WriteFunction f, std::uint32_t data, std::uint32_t latches) {
        switch (f) {
            case WriteFunction::And:
                return data & latches;
            case WriteFunction::Or:
                return data | latches;
            case WriteFunction::Xor:
                return data ^ latches;
            case WriteFunction::Replace:
                break;
        }
        return data;
    }

    // R: the word the write offers the planes, before the map mask.
    std::uint32_t Result(Operand op, std::uint32_t latches) const {
        return (Combine(function, op.data, latches) & op.mask) | (latches & ~op.mask);
    }

    // The plane word after writing v over `old` with the given latches.
    std::uint32_t Written(std::uint32_t old, std::uint32_t latches, std::uint8_t v) const {
        return (old & ~mapMask) | (Result(OperandFor(v), latches) & mapMask);
    }

    // A write of v just after a read of its offset, the latches being the old
    // word: each function reduces to masks on the bits m that the write may
    // change, m = the bit mask in every plane AND `through`:
    //   new = ((old AND (NOT m OR keep)) OR (set AND m)) XOR (flip AND m)
    struct ReadModify {
        std::uint32_t through, keep, set, flip;
        // new = ((old AND a) OR o) XOR x for the bit mask `bits`.
        struct Masks {
            std::uint32_t a, o, x;
        };
        Masks With(std::uint32_t bits) const {
            const std::uint32_t m = bits & through;
            return {~m | keep, set & m, flip & m};
        }
    };
    ReadModify ReadModifyFor(std::uint8_t v) const {
        const Operand op = OperandWith(v, ~0u);
        ReadModify r{op.mask & mapMask, 0, 0, 0};
        switch (function) {
            case WriteFunction::Replace:
                r.set = op.data;
                break;
            case WriteFunction::And:
                r.keep = op.data;
                break;
            case WriteFunction::Or:
                r.keep = ~0u;
                r.set = op.data;
                break;
            case WriteFunction::Xor:
                r.keep = ~0u;
                r.flip = op.data;
                break;
        }
        return r;
    }

    // A plain write takes the CPU byte as it is (write mode 0, replace, no
    // rotate, no set/reset): then new = (old AND keep) OR (the byte in every
    // plane AND through) OR fixed, whatever the byte.
    struct PlainWrite {
        bool plain;
        std::uint32_t keep, through, fixed;
    };
    PlainWrite PlainWriteWith(std::uint32_t latches) const {
        return {writeMode == 0 && enableSetReset == 0 && rotate == 0 &&
                    function == WriteFunction::Replace,
                ~mapMask, bitMask & mapMask, latches & ~bitMask & mapMask};
    }

    std::uint8_t ReadValue(std::uint32_t latches) const {
        if (readMode == 0) return static_cast<std::uint8_t>(latches >> readPlaneShift);
        return static_cast<std::uint8_t>(~AnyPlane((latches ^ colourCompare) & colourCare));
    }
};

}  // namespace velmor
