/*
 * Moves, merges and converts runs of 32-bit plane words, in which byte p belongs to plane p, to
 * and from byte buffers and pixels. PlaneBytes, StoreSpreadBytes, SplitPlanes, JoinPlanes and
 * RenderPlanar ask HaveAvx2 on each call and pass their arguments unchanged to an AVX2 form or its
 * portable twin, so a change to one form must be matched in the other. Fill, Modify, the merges,
 * CompareColours and TextLine have a single source loop and no such test. The only changing state
 * is the width limit, which LimitKernels sets and HaveAvx2 reads. Bounds are not checked here:
 * widths, strides and line distances are taken as given.
 */
#include "platform/VgaKernels.h"

#include <array>
#include <bit>
#include <cstring>

#include "platform/VgaKernelTargets.h"
#include "platform/VgaPipeline.h"

namespace velmor::vgakernels {

using targets::HaveAvx2;

namespace {

#if VELMOR_X86_KERNELS
// The limit the tests may lower; the loader's choice otherwise.
KernelWidth widthLimit = KernelWidth::Avx2;

// The processor is asked once and the answer kept in a function-local static, whose initialisation
// the language makes thread-safe. The answer does not depend on widthLimit, so the limit can be
// lowered and raised again at will.
bool CpuHasAvx2() {
    static const bool have = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return have;
}

#endif

// Gathers that the vectoriser would make of the table look-ups are slower
// than the look-ups themselves.
#if defined(__GNUC__) && !defined(__clang__)
#define VELMOR_NO_VECTORISE __attribute__((optimize("no-tree-vectorize")))
#else
#define VELMOR_NO_VECTORISE
#endif

// A plane byte spread to the eight pixel nibbles of a word: nibble j (pixel
// j from the left, bit 7 - j of the byte) gets the bit in its lowest bit.
// Plane p's contribution is this shifted left by p.
constexpr std::array<std::uint32_t, 256> PixelNibbles = [] {
    // Byte 81h, for example, sets bit 0 (j = 0) and bit 28 (j = 7), giving 10000001h. As only the
    // lowest bit of a nibble is ever set, four entries shifted by 0 to 3 can be ORed without
    // touching each other's bits.
    std::array<std::uint32_t, 256> table{};
    for (unsigned b = 0; b < 256; ++b)
        for (int j = 0; j < 8; ++j)
            if (b & (0x80u >> j)) table[b] |= 1u << (4 * j);
    return table;
}();

// The form for a nonzero keep: each word has to be read back, since some of its bits survive.
VELMOR_WIDE_CLONES void FillRuns(std::uint32_t* p, Runs runs, std::uint32_t keep,
                                 std::uint32_t set) {
    for (std::uint32_t r = 0; r < runs.rows; ++r, p += runs.stride)
        for (std::uint32_t i = 0; i < runs.width; ++i) p[i] = (p[i] & keep) | set;
}

// The form for keep = 0, which never loads the old words. With zero rows or zero width nothing is
// written.
VELMOR_WIDE_CLONES void StoreRuns(std::uint32_t* p, Runs runs, std::uint32_t set) {
    for (std::uint32_t r = 0; r < runs.rows; ++r, p += runs.stride)
        for (std::uint32_t i = 0; i < runs.width; ++i) p[i] = set;
}

#if VELMOR_X86_KERNELS
// Eight words at a time, so that short runs (a rectangle's lines) waste little.

VELMOR_AVX2 void PlaneBytesAvx2(std::uint8_t* out, const std::uint32_t* p, Runs runs, int plane) {
    // Byte `plane` of each word to the low four bytes of its 128-bit lane,
    // then the two lanes' dwords together.
    const char b = static_cast<char>(plane);
    // The byte shuffle works inside each 128-bit lane, so the indices are given twice; -1 yields a
    // zero byte. For plane 2 the indices are 2, 6, 10 and 14, the third byte of each of the lane's
    // four words.
    const __m256i pick =
        _mm256_setr_epi8(b, b + 4, b + 8, b + 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, b,
                         b + 4, b + 8, b + 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    // Dwords 0 and 4 hold the picked bytes of words 0-3 and 4-7. The other positions are arbitrary
    // because only the low eight bytes are stored.
    const __m256i join = _mm256_setr_epi32(0, 4, 1, 1, 1, 1, 1, 1);
    const int shift = 8 * plane;
    for (std::uint32_t r = 0; r < runs.rows; ++r, p += runs.stride, out += runs.width) {
        std::uint32_t i = 0;
        // The bound keeps loads within the run: a width of 19 takes two wide steps for words 0 to
        // 15 and leaves 16 to 18 to the single-word loop.
        for (; i + 8 <= runs.width; i += 8) {
            __m256i words = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
            __m256i bytes = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(words, pick), join);
            // Stores exactly eight bytes. A full vector store would spill over the packed bytes
            // that follow.
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm256_castsi256_si128(bytes));
        }
        for (; i < runs.width; ++i) out[i] = static_cast<std::uint8_t>(p[i] >> shift);
    }
}

// The three parts are simply ORed, so keep, through and fixed should not share bits if each is to
// decide its own. The masks of VgaPipeline::PlainWriteWith meet this: through and fixed both lie
// inside the map mask, split by the bit mask, and keep is its complement.
VELMOR_AVX2 void StoreSpreadBytesAvx2(std::uint32_t* p, const std::uint8_t* in, Runs runs,
                                      std::uint32_t keep, std::uint32_t through,
                                      std::uint32_t fixed) {
    const __m256i k = _mm256_set1_epi32(static_cast<int>(keep));
    const __m256i t = _mm256_set1_epi32(static_cast<int>(through));
    const __m256i f = _mm256_set1_epi32(static_cast<int>(fixed));
    for (std::uint32_t r = 0; r < runs.rows; ++r, p += runs.stride, in += runs.width) {
        std::uint32_t i = 0;
        for (; i + 8 <= runs.width; i += 8) {
            __m256i v =
                _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + i)));
            // Two doublings copy the byte into every plane: 000000ABh becomes 0000ABABh, then
            // ABABABABh, the same value as SpreadByte.
            v = _mm256_or_si256(v, _mm256_slli_epi32(v, 8));
            v = _mm256_or_si256(v, _mm256_slli_epi32(v, 16));
            auto* at = reinterpret_cast<__m256i*>(p + i);
            __m256i old = _mm256_loadu_si256(at);
            __m256i word = _mm256_or_si256(
                _mm256_or_si256(_mm256_and_si256(old, k), _mm256_and_si256(v, t)), f);
            _mm256_storeu_si256(at, word);
        }
        for (; i < runs.width; ++i) p[i] = (p[i] & keep) | (SpreadByte(in[i]) & through) | fixed;
    }
}

// Reads all 16 palette entries up front, whatever the count, and writes 8 * count pixels. Neither
// pointer needs alignment.
VELMOR_AVX2 void RenderPlanarAvx2(const std::uint32_t* words, std::uint32_t count,
                                  const std::uint32_t* palette, std::uint32_t* pixels) {
    // Lane j takes pixel j: the word shifted right by 7 - j leaves the pixel's
    // bit of each plane at bits 0, 8, 16 and 24; folded to bits 0-3 they are
    // the colour, which picks from the palette's two halves.
    const __m256i shifts = _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0);
    const __m256i planeBits = _mm256_set1_epi32(0x01010101);
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(palette));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(palette + 8));
    for (std::uint32_t i = 0; i < count; ++i) {
        __m256i w = _mm256_set1_epi32(static_cast<int>(words[i]));
        __m256i bits = _mm256_and_si256(_mm256_srlv_epi32(w, shifts), planeBits);
        // Shifts by 7, 14 and 21 bring bits 8, 16 and 24 down to bits 1, 2 and 3. With planes 0, 1
        // and 3 set, 01000101h folds to Bh in the low nibble. Stray copies remain from bit 8
        // upwards, but the steps below ignore them.
        __m256i colour = _mm256_or_si256(
            _mm256_or_si256(bits, _mm256_srli_epi32(bits, 7)),
            _mm256_or_si256(_mm256_srli_epi32(bits, 14), _mm256_srli_epi32(bits, 21)));
        // vpermd looks at bits 2-0 only; bit 3 chooses the half.
        __m256 fromLow = _mm256_castsi256_ps(_mm256_permutevar8x32_epi32(low, colour));
        __m256 fromHigh = _mm256_castsi256_ps(_mm256_permutevar8x32_epi32(high, colour));
        // The blend looks only at each lane's sign bit, so colour bit 3 is moved to bit 31.
        // Colours 8 to 15 thus take the entry from the upper half.
        __m256 half = _mm256_castsi256_ps(_mm256_slli_epi32(colour, 28));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixels + 8 * i),
                            _mm256_castps_si256(_mm256_blendv_ps(fromLow, fromHigh, half)));
    }
}

VELMOR_AVX2 void SplitPlanesAvx2(std::uint8_t* const out[4], const std::uint32_t* p, Runs runs,
                                 std::size_t outLine) {
    // Within each 128-bit lane the bytes go plane by plane (four words per
    // lane), then the lanes' dwords pair up: qword p holds plane p's 8 bytes.
    const __m256i byPlane = _mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15,
                                             0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
    // After the shuffle, dword p of each lane holds plane p for four words. Pairing 0 with 4, 1
    // with 5 and so on puts words 0-3 before words 4-7 in every plane.
    const __m256i pair = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    for (std::uint32_t r = 0; r < runs.rows; ++r, p += runs.stride) {
        // Each line start is computed afresh from r, as the output lines may lie further apart
        // than the run is wide.
        std::uint8_t* o0 = out[0] + r * outLine;
        std::uint8_t* o1 = out[1] + r * outLine;
        std::uint8_t* o2 = out[2] + r * outLine;
        std::uint8_t* o3 = out[3] + r * outLine;
        std::uint32_t i = 0;
        for (; i + 8 <= runs.width; i += 8) {
            __m256i words = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
            __m256i planes = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(words, byPlane), pair);
            __m128i low = _mm256_castsi256_si128(planes);
            __m128i high = _mm256_extracti128_si256(planes, 1);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(o0 + i), low);
            // There is only a store for the low qword, so the upper one is first moved down.
            _mm_storel_epi64(reinterpret_cast<__m128i*>(o1 + i), _mm_unpackhi_epi64(low, low));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(o2 + i), high);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(o3 + i), _mm_unpackhi_epi64(high, high));
        }
        for (; i < runs.width; ++i) {
            o0[i] = static_cast<std::uint8_t>(p[i]);
            o1[i] = static_cast<std::uint8_t>(p[i] >> 8);
            o2[i] = static_cast<std::uint8_t>(p[i] >> 16);
            o3[i] = static_cast<std::uint8_t>(p[i] >> 24);
        }
    }
}

// Works with 128-bit vectors, because interleaving there keeps the words in memory order; 256-bit
// unpacks would interleave each lane separately and need a further permute.
VELMOR_AVX2 void JoinPlanesAvx2(std::uint32_t* p, const std::uint8_t* const in[4], Runs runs,
                                std::size_t inLine, std::uint32_t keep, std::uint32_t through,
                                std::uint32_t fixed) {
    const __m128i k = _mm_set1_epi32(static_cast<int>(keep));
    const __m128i t = _mm_set1_epi32(static_cast<int>(through));
    const __m128i f = _mm_set1_epi32(static_cast<int>(fixed));
    for (std::uint32_t r = 0; r < runs.rows; ++r, p += runs.stride) {
        const std::uint8_t* i0 = in[0] + r * inLine;
        const std::uint8_t* i1 = in[1] + r * inLine;
        const std::uint8_t* i2 = in[2] + r * inLine;
        const std::uint8_t* i3 = in[3] + r * inLine;
        std::uint32_t i = 0;
        // Merges four finished words into p[at] to p[at + 3] under the three masks.
        auto merge = [&](std::uint32_t at, __m128i words) {
            auto* to = reinterpret_cast<__m128i*>(p + at);
            __m128i old = _mm_loadu_si128(to);
            _mm_storeu_si128(
                to, _mm_or_si128(_mm_or_si128(_mm_and_si128(old, k), _mm_and_si128(words, t)), f));
        };
        // Sixteen words from sixteen bytes of each plane: bytes interleave
        // to pairs (planes 0 1 and 2 3), pairs to words; then eight at a time.
        for (; i + 16 <= runs.width; i += 16) {
            auto load = [&](const std::uint8_t* b) {
                return _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
            };
            __m128i b0 = load(i0), b1 = load(i1), b2 = load(i2), b3 = load(i3);
            __m128i low01 = _mm_unpacklo_epi8(b0, b1), high01 = _mm_unpackhi_epi8(b0, b1);
            __m128i low23 = _mm_unpacklo_epi8(b2, b3), high23 = _mm_unpackhi_epi8(b2, b3);
            // The low bytes of planes 0 and 1 alternate in low01, those of 2 and 3 in low23.
            // Interleaving their 16-bit pairs gives plane bytes 0, 1, 2, 3 for each word, lowest
            // byte first.
            merge(i, _mm_unpacklo_epi16(low01, low23));
            merge(i + 4, _mm_unpackhi_epi16(low01, low23));
            merge(i + 8, _mm_unpacklo_epi16(high01, high23));
            merge(i + 12, _mm_unpackhi_epi16(high01, high23));
        }
        for (; i + 8 <= runs.width; i += 8) {
            auto load = [&](const std::uint8_t* b) {
                return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b + i));
            };
            __m128i pairs01 = _mm_unpacklo_epi8(load(i0), load(i1));
            __m128i pairs23 = _mm_unpacklo_epi8(load(i2), load(i3));
            merge(i, _mm_unpacklo_epi16(pairs01, pairs23));
            merge(i + 4, _mm_unpackhi_epi16(pairs01, pairs23));
        }
        for (; i < runs.width; ++i) {
            // The plane 3 byte is widened to unsigned before the shift; as a promoted int, a value
            // of 80h or more would reach the sign bit.
            std::uint32_t word = i0[i] | i1[i] << 8 | i2[i] << 16 | std::uint32_t{i3[i]} << 24;
            p[i] = (p[i] & keep) | (word & through) | fixed;
        }
    }
}
#endif

}  // namespace

namespace portable {

void SplitPlanes(std::uint8_t* const out[4], const std::uint32_t* p, Runs runs,
                 std::size_t outLine) {
    for (std::uint32_t r = 0; r < runs.rows; ++r, p += runs.stride)
        for (int plane = 0; plane < 4; ++plane) {
            // One plane is finished for the whole run before the next starts, so each output line
            // is written in sequence.
            std::uint8_t* o = out[plane] + r * outLine;
            for (std::uint32_t i = 0; i < runs.width; ++i)
                o[i] = static_cast<std::uint8_t>(p[i] >> (8 * plane));
        }
}

void JoinPlanes(std::uint32_t* p, const std::uint8_t* const in[4], Runs runs, std::size_t inLine,
                std::uint32_t keep, std::uint32_t through, std::uint32_t fixed) {
    for (std::uint32_t r = 0; r < runs.rows; ++r, p += runs.stride) {
        const std::size_t line = r * inLine;
        for (std::uint32_t i = 0; i < runs.width; ++i) {
            std::uint32_t word = in[0][line + i] | in[1][line + i] << 8 | in[2][line + i] << 16 |
                                 std::uint32_t{in[3][line + i]} << 24;
            p[i] = (p[i] & keep) | (word & through) | fixed;
        }
    }
}

// The plane must be 0 to 3, which keeps the shift at 24 or less.
void PlaneBytes(std::uint8_t* out, const std::uint32_t* p, Runs runs, int plane) {
    const int shift = 8 * plane;
    for (std::uint32_t r = 0; r < runs.rows; ++r, p += runs.stride, out += runs.width)
        for (std::uint32_t i = 0; i < runs.width; ++i)
            out[i] = static_cast<std::uint8_t>(p[i] >> shift);
}

void StoreSpreadBytes(std::uint32_t* p, const std::uint8_t* in, Runs runs, std::uint32_t keep,
                      std::uint32_t through, std::uint32_t fixed) {
    for (std::uint32_t r = 0; r < runs.rows; ++r, p += runs.stride, in += runs.width)
        for (std::uint32_t i = 0; i < runs.width; ++i)
            p[i] = (p[i] & keep) | (SpreadByte(in[i]) & through) | fixed;
}

VELMOR_NO_VECTORISE void RenderPlanar(const std::uint32_t* words, std::uint32_t count,
                                      const std::uint32_t* palette, std::uint32_t* pixels) {
    // Two neighbouring pixel nibbles (left one low) as two pixels in memory order.
    std::array<std::uint64_t, 256> pairs;
    // The table depends on the palette, so it is rebuilt on every call, even for a count of zero.
    // A single call for many words spreads that cost better than many short calls.
    for (unsigned n = 0; n < 256; ++n) {
        std::uint64_t left = palette[n & 0x0F];
        std::uint64_t right = palette[n >> 4];
        // The left pixel must land at the lower address, so it takes the low half on a
        // little-endian machine and the high half otherwise.
        pairs[n] =
            std::endian::native == std::endian::little ? left | right << 32 : right | left << 32;
    }
    for (std::uint32_t i = 0; i < count; ++i, pixels += 8) {
        std::uint32_t w = words[i];
        // For w = 00000180h, plane 0 lights the leftmost pixel and plane 1 the rightmost, so
        // nibbles is 20000001h. The first pair index, 01h, gives colours 1 and 0; the last, 20h,
        // gives 0 and 2.
        std::uint32_t nibbles = PixelNibbles[w & 0xFF] | PixelNibbles[(w >> 8) & 0xFF] << 1 |
                                PixelNibbles[(w >> 16) & 0xFF] << 2 | PixelNibbles[w >> 24] << 3;
        for (int k = 0; k < 4; ++k) {
            std::uint64_t pair = pairs[(nibbles >> (8 * k)) & 0xFF];
            // memcpy is used because pixels is only known to be aligned for 32-bit words.
            std::memcpy(pixels + 2 * k, &pair, sizeof pair);
        }
    }
}

}  // namespace portable

void Fill(std::uint32_t* p, Runs runs, std::uint32_t keep, std::uint32_t set) {
    if (keep != 0) return FillRuns(p, runs, keep, set);
    // memset can repeat only a single byte, so this path needs all four plane bytes equal, as in
    // 00000000h or FFFFFFFFh. A value such as 00FF00FFh goes to StoreRuns.
    if (set == SpreadByte(static_cast<std::uint8_t>(set))) {
        for (std::uint32_t r = 0; r < runs.rows; ++r, p += runs.stride)
            std::memset(p, static_cast<std::uint8_t>(set), runs.width * sizeof(std::uint32_t));
        return;
    }
    StoreRuns(p, runs, set);
}

// The order AND, OR, XOR matters: x flips bits that o has just set. The masks fit those of
// VgaPipeline::ReadModify::With; an XOR write, for instance, arrives with a all ones and o zero.
VELMOR_WIDE_CLONES void Modify(std::uint32_t* p, Runs runs, std::uint32_t a, std::uint32_t o,
                               std::uint32_t x) {
    for (std::uint32_t r = 0; r < runs.rows; ++r, p += runs.stride)
        for (std::uint32_t i = 0; i < runs.width; ++i) p[i] = ((p[i] & a) | o) ^ x;
}

// With every plane taken and no overlap that the loop's order would show
// (a forward copy to a higher start repeats the source), a merge is a move.
VELMOR_WIDE_CLONES void MergeForward(std::uint32_t* dst, const std::uint32_t* src, std::uint32_t n,
                                     std::uint32_t keep) {
    // With dst = src + 1 and n = 4, the loop turns source words A B C D into A A A A, since each
    // step reads what the previous one wrote. memmove would deliver A B C D, so this overlap has
    // to stay with the loop.
    if (keep == 0 && (dst <= src || dst >= src + n)) {
        std::memmove(dst, src, std::size_t{n} * sizeof *dst);
        return;
    }
    for (std::uint32_t i = 0; i < n; ++i) dst[i] = (dst[i] & keep) | (src[i] & ~keep);
}

VELMOR_WIDE_CLONES void MergeBackward(std::uint32_t* dst, const std::uint32_t* src, std::uint32_t n,
                                      std::uint32_t keep) {
    // The mirror case: with dst = src - 1 the downward loop repeats the last source word, so only
    // a destination at or above the source, or one wholly below it, may use memmove.
    if (keep == 0 && (dst >= src || dst + n <= src)) {
        std::memmove(dst, src, std::size_t{n} * sizeof *dst);
        return;
    }
    // Testing before the decrement runs i from n - 1 down to 0 without unsigned wrap, and not at
    // all for n = 0.
    for (std::uint32_t i = n; i-- > 0;) dst[i] = (dst[i] & keep) | (src[i] & ~keep);
}

VELMOR_WIDE_CLONES void CompareColours(std::uint8_t* out, const std::uint32_t* p, Runs runs,
                                       std::uint32_t compare, std::uint32_t care) {
    // The XOR leaves a 1 where a plane differs and care drops the ignored planes. Word 000000F0h
    // against compare 000000FFh, all planes cared for, differs in 0Fh and yields F0h. With care =
    // 0 every result is FFh.
    for (std::uint32_t r = 0; r < runs.rows; ++r, p += runs.stride, out += runs.width)
        for (std::uint32_t i = 0; i < runs.width; ++i)
            out[i] = static_cast<std::uint8_t>(~AnyPlane((p[i] ^ compare) & care));
}

VELMOR_WIDE_CLONES void TextLine(const std::uint8_t* bits, const std::uint32_t* fg,
                                 const std::uint32_t* bg, std::uint32_t cells,
                                 std::uint32_t* pixels) {
    for (std::uint32_t c = 0; c < cells; ++c, pixels += 8) {
        const std::uint32_t differ = fg[c] ^ bg[c];
        for (int j = 0; j < 8; ++j) {
            // Negating the bit gives all ones or zero, so the next line picks without a branch: bg
            // XOR (fg XOR bg) is fg, and bg XOR 0 is bg.
            const std::uint32_t on = 0u - ((bits[c] >> (7 - j)) & 1u);
            pixels[j] = bg[c] ^ (differ & on);
        }
    }
}

void PlaneBytes(std::uint8_t* out, const std::uint32_t* p, Runs runs, int plane) {
#if VELMOR_X86_KERNELS
    if (HaveAvx2()) return PlaneBytesAvx2(out, p, runs, plane);
#endif
    // The portable qualifier is essential here and in the other forwarding functions: the bare
    // name would call this function again without end.
    portable::PlaneBytes(out, p, runs, plane);
}

void StoreSpreadBytes(std::uint32_t* p, const std::uint8_t* in, Runs runs, std::uint32_t keep,
                      std::uint32_t through, std::uint32_t fixed) {
#if VELMOR_X86_KERNELS
    if (HaveAvx2()) return StoreSpreadBytesAvx2(p, in, runs, keep, through, fixed);
#endif
    portable::StoreSpreadBytes(p, in, runs, keep, through, fixed);
}

void SplitPlanes(std::uint8_t* const out[4], const std::uint32_t* p, Runs runs,
                 std::size_t outLine) {
#if VELMOR_X86_KERNELS
    if (HaveAvx2()) return SplitPlanesAvx2(out, p, runs, outLine);
#endif
    portable::SplitPlanes(out, p, runs, outLine);
}

void JoinPlanes(std::uint32_t* p, const std::uint8_t* const in[4], Runs runs, std::size_t inLine,
                std::uint32_t keep, std::uint32_t through, std::uint32_t fixed) {
#if VELMOR_X86_KERNELS
    if (HaveAvx2()) return JoinPlanesAvx2(p, in, runs, inLine, keep, through, fixed);
#endif
    portable::JoinPlanes(p, in, runs, inLine, keep, through, fixed);
}

namespace targets {

bool HaveAvx2() {
#if VELMOR_X86_KERNELS
    // The limit can only withhold the wide forms, never enable them on a processor without AVX2.
    // The comparison relies on Plain being declared before Avx2.
    return widthLimit >= KernelWidth::Avx2 && CpuHasAvx2();
#else
    return false;
#endif
}

}  // namespace targets

// Reports what the processor offers regardless of the current limit, so passing the result to
// LimitKernels restores the full width.
KernelWidth WidestKernels() {
#if VELMOR_X86_KERNELS
    if (CpuHasAvx2()) return KernelWidth::Avx2;
#endif
    return KernelWidth::Plain;
}

void LimitKernels(KernelWidth widest) {
#if VELMOR_X86_KERNELS
    // Takes effect at the next HaveAvx2 call. It steers only the hand-written forms, as the loader
    // has already settled the cloned loops. The variable is a plain global, so set it while no
    // other thread is running a kernel.
    widthLimit = widest;
#else
    (void)widest;
#endif
}

// Both forms read the whole 16-entry palette, so it must be complete even if the words use few
// colours.
void RenderPlanar(const std::uint32_t* words, std::uint32_t count, const std::uint32_t* palette,
                  std::uint32_t* pixels) {
#if VELMOR_X86_KERNELS
    if (HaveAvx2()) return RenderPlanarAvx2(words, count, palette, pixels);
#endif
    portable::RenderPlanar(words, count, palette, pixels);
}

}  // namespace velmor::vgakernels
