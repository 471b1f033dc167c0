/*
 * Separates rectangles of 32-bit words into four byte streams, one for each byte of the word, and
 * merges such streams back into chosen bytes of the words. SplitPlanes and JoinPlanes pack the
 * four stream pointers into one value and pick a path: AVX2 or SSE2 rectangles from a width of 8
 * up on x86, plain word loops otherwise. A rectangle loop cuts each line into blocks and moves the
 * words on by the stride and the streams on by the width. Every path must give the same bytes, so
 * a change to one form has to be matched in the others. Nothing is kept between calls but the
 * answer of the processor query.
 */
#include "graphics/PlaneTranspose.h"

#include <cstddef>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// The vector code relies on x86 keeping byte 0 of a word first in memory. The word loops use
// shifts instead, so they give the same result in either byte order, and they are the whole
// implementation where this macro is not defined.
#define VELMOR_X86_VECTORS 1
#endif

namespace velmor {

namespace {

// Four byte streams, each advanced by the same count.
template <typename Byte>
struct Streams {
    // Only the pointers are held: the caller owns the buffers, and At yields a moved copy without
    // bounds checks.
    Byte* p[4];
    Streams At(std::size_t i) const { return {{p[0] + i, p[1] + i, p[2] + i, p[3] + i}}; }
};
using Out = Streams<std::uint8_t>;
using In = Streams<const std::uint8_t>;

// One word at a time: the reference form, and rectangles too narrow for blocks.
void SplitWords(const std::uint32_t* words, std::uint32_t n, Out out) {
    // The word 44332211h sends 11h to stream 0, 22h to stream 1, 33h to stream 2 and 44h to stream
    // 3.
    for (std::uint32_t i = 0; i < n; ++i) {
        std::uint32_t word = words[i];
        for (int p = 0; p < 4; ++p) out.p[p][i] = static_cast<std::uint8_t>(word >> (8 * p));
    }
}

// Reads each destination word before storing it, because the bytes outside lanes must survive.
// With lanes 0000FF00h, an old word 44332211h and stream bytes that join to AABBCCDDh, the stored
// word is 4433CC11h.
void JoinWords(std::uint32_t* words, std::uint32_t n, std::uint32_t lanes, In in) {
    for (std::uint32_t i = 0; i < n; ++i) {
        // Bytes promote to int, where a shift by 24 could reach the sign bit, hence the cast for
        // the top byte alone.
        std::uint32_t word = in.p[0][i] | in.p[1][i] << 8 | in.p[2][i] << 16 |
                             static_cast<std::uint32_t>(in.p[3][i]) << 24;
        words[i] = (words[i] & ~lanes) | (word & lanes);
    }
}

#if defined(VELMOR_X86_VECTORS)

// An always_inline function can be inlined only where the caller's target covers its own. The AVX2
// rectangles may therefore use the SSE2 blocks too, but an AVX2 block called from an SSE2 function
// would not compile. The target attributes also keep AVX2 instructions out of code that runs
// before HasAvx2 has answered.
#define VELMOR_SSE2_BLOCK __attribute__((target("sse2"), always_inline)) inline
#define VELMOR_AVX2_BLOCK __attribute__((target("avx2"), always_inline)) inline

// SSE2, sixteen words a block. Masks and shifts split each word into 16-bit
// halves holding bytes 0 and 2, or 1 and 3; saturating packs (the values fit
// a byte) gather them: two rounds of four packs.
VELMOR_SSE2_BLOCK void SplitBlockSse2(const std::uint32_t* words, Out out) {
    // The loads and stores are the unaligned forms, so neither the words nor the streams need
    // 16-byte alignment.
    const auto* in = reinterpret_cast<const __m128i*>(words);
    const __m128i low = _mm_set1_epi16(0x00FF);
    __m128i w0 = _mm_loadu_si128(in), w1 = _mm_loadu_si128(in + 1);
    __m128i w2 = _mm_loadu_si128(in + 2), w3 = _mm_loadu_si128(in + 3);
    // In this first round the word 44332211h, seen as halves 2211h and 4433h, gives 11h 33h to the
    // even side and 22h 44h to the odd side. The mask and the shift are needed because the pack
    // saturates: an unmasked half above FFh would come out as FFh or 0 and not as its low byte.
    __m128i even01 = _mm_packus_epi16(_mm_and_si128(w0, low), _mm_and_si128(w1, low));
    __m128i even23 = _mm_packus_epi16(_mm_and_si128(w2, low), _mm_and_si128(w3, low));
    __m128i odd01 = _mm_packus_epi16(_mm_srli_epi16(w0, 8), _mm_srli_epi16(w1, 8));
    __m128i odd23 = _mm_packus_epi16(_mm_srli_epi16(w2, 8), _mm_srli_epi16(w3, 8));
    // The second round treats each pair as one half: 3311h masks to 11h for stream 0 and shifts to
    // 33h for stream 2. Operand order decides word order, so the results for words 0-7 must stay
    // on the left of those for words 8-15.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out.p[0]),
                     _mm_packus_epi16(_mm_and_si128(even01, low), _mm_and_si128(even23, low)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out.p[2]),
                     _mm_packus_epi16(_mm_srli_epi16(even01, 8), _mm_srli_epi16(even23, 8)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out.p[1]),
                     _mm_packus_epi16(_mm_and_si128(odd01, low), _mm_and_si128(odd23, low)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out.p[3]),
                     _mm_packus_epi16(_mm_srli_epi16(odd01, 8), _mm_srli_epi16(odd23, 8)));
}

// The inverse: bytes of planes 0 and 1 interleaved, and of planes 2 and 3,
// then the 16-bit pairs.
VELMOR_SSE2_BLOCK void JoinBlockSse2(std::uint32_t* words, std::uint32_t lanes, In in) {
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in.p[0]));
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in.p[1]));
    __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in.p[2]));
    __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in.p[3]));
    // Bytes 11h and 22h interleave to the half 2211h, and 33h and 44h to 4433h; pairing the halves
    // then gives 44332211h. The lo forms yield the first eight words and the hi forms the last
    // eight, which is why joined comes out in word order.
    __m128i ab0 = _mm_unpacklo_epi8(a, b), ab1 = _mm_unpackhi_epi8(a, b);
    __m128i cd0 = _mm_unpacklo_epi8(c, d), cd1 = _mm_unpackhi_epi8(c, d);
    __m128i joined[4] = {_mm_unpacklo_epi16(ab0, cd0), _mm_unpackhi_epi16(ab0, cd0),
                         _mm_unpacklo_epi16(ab1, cd1), _mm_unpackhi_epi16(ab1, cd1)};
    const __m128i take = _mm_set1_epi32(static_cast<int>(lanes));
    for (int q = 0; q < 4; ++q) {
        auto* to = reinterpret_cast<__m128i*>(words + 4 * q);
        __m128i word = joined[q];
        // With all four bytes taken, the old words need not be loaded. Otherwise the merge is the
        // one JoinWords does, four words at a time.
        if (lanes != ~0u)
            word = _mm_or_si128(_mm_andnot_si128(take, _mm_loadu_si128(to)), _mm_and_si128(take, word));
        _mm_storeu_si128(to, word);
    }
}

// SSE2, eight words a block, for the ends of lines: the same rounds on
// half as much, each result holding two planes' eight bytes.
VELMOR_SSE2_BLOCK void SplitHalfBlockSse2(const std::uint32_t* words, Out out) {
    const auto* in = reinterpret_cast<const __m128i*>(words);
    const __m128i low = _mm_set1_epi16(0x00FF);
    __m128i w0 = _mm_loadu_si128(in), w1 = _mm_loadu_si128(in + 1);
    __m128i even = _mm_packus_epi16(_mm_and_si128(w0, low), _mm_and_si128(w1, low));
    __m128i odd = _mm_packus_epi16(_mm_srli_epi16(w0, 8), _mm_srli_epi16(w1, 8));
    // One register holds stream 0 in its low eight bytes and stream 2 in its high eight; the odd
    // side does the same for streams 1 and 3.
    __m128i planes02 = _mm_packus_epi16(_mm_and_si128(even, low), _mm_srli_epi16(even, 8));
    __m128i planes13 = _mm_packus_epi16(_mm_and_si128(odd, low), _mm_srli_epi16(odd, 8));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out.p[0]), planes02);
    // The cast to doubles converts nothing. It is there because the store of a register's high
    // eight bytes is a floating-point intrinsic, and the bits pass through unchanged.
    _mm_storeh_pd(reinterpret_cast<double*>(out.p[2]), _mm_castsi128_pd(planes02));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out.p[1]), planes13);
    _mm_storeh_pd(reinterpret_cast<double*>(out.p[3]), _mm_castsi128_pd(planes13));
}

// Each load takes just eight bytes, so the block does not read past the end of a stream. The upper
// halves are then zero, and the lo interleaves alone cover all eight words.
VELMOR_SSE2_BLOCK void JoinHalfBlockSse2(std::uint32_t* words, std::uint32_t lanes, In in) {
    __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in.p[0]));
    __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in.p[1]));
    __m128i c = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in.p[2]));
    __m128i d = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in.p[3]));
    __m128i ab = _mm_unpacklo_epi8(a, b), cd = _mm_unpacklo_epi8(c, d);
    __m128i joined[2] = {_mm_unpacklo_epi16(ab, cd), _mm_unpackhi_epi16(ab, cd)};
    const __m128i take = _mm_set1_epi32(static_cast<int>(lanes));
    for (int q = 0; q < 2; ++q) {
        auto* to = reinterpret_cast<__m128i*>(words + 4 * q);
        __m128i word = joined[q];
        if (lanes != ~0u)
            word = _mm_or_si128(_mm_andnot_si128(take, _mm_loadu_si128(to)), _mm_and_si128(take, word));
        _mm_storeu_si128(to, word);
    }
}

// AVX2, thirty-two words a block: the same rounds on 256 bits. The packs
// work within 128-bit halves, which leaves each result's 4-byte groups in
// the order 0 2 4 6 1 3 5 7; one permutation puts them right.
VELMOR_AVX2_BLOCK void SplitBlockAvx2(const std::uint32_t* words, Out out) {
    const auto* in = reinterpret_cast<const __m256i*>(words);
    const __m256i low = _mm256_set1_epi16(0x00FF);
    // Position k of the result takes group order[k] of the packed value. With the groups lying as
    // 0 2 4 6 1 3 5 7, position 1 takes slot 4, which holds group 1, and position 2 takes slot 1,
    // which holds group 2.
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    __m256i w0 = _mm256_loadu_si256(in), w1 = _mm256_loadu_si256(in + 1);
    __m256i w2 = _mm256_loadu_si256(in + 2), w3 = _mm256_loadu_si256(in + 3);
    __m256i even01 = _mm256_packus_epi16(_mm256_and_si256(w0, low), _mm256_and_si256(w1, low));
    __m256i even23 = _mm256_packus_epi16(_mm256_and_si256(w2, low), _mm256_and_si256(w3, low));
    __m256i odd01 = _mm256_packus_epi16(_mm256_srli_epi16(w0, 8), _mm256_srli_epi16(w1, 8));
    __m256i odd23 = _mm256_packus_epi16(_mm256_srli_epi16(w2, 8), _mm256_srli_epi16(w3, 8));
    __m256i b0 = _mm256_packus_epi16(_mm256_and_si256(even01, low), _mm256_and_si256(even23, low));
    __m256i b2 = _mm256_packus_epi16(_mm256_srli_epi16(even01, 8), _mm256_srli_epi16(even23, 8));
    __m256i b1 = _mm256_packus_epi16(_mm256_and_si256(odd01, low), _mm256_and_si256(odd23, low));
    __m256i b3 = _mm256_packus_epi16(_mm256_srli_epi16(odd01, 8), _mm256_srli_epi16(odd23, 8));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out.p[0]), _mm256_permutevar8x32_epi32(b0, order));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out.p[1]), _mm256_permutevar8x32_epi32(b1, order));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out.p[2]), _mm256_permutevar8x32_epi32(b2, order));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out.p[3]), _mm256_permutevar8x32_epi32(b3, order));
}

// The inverse on 256 bits: each 128-bit half does the SSE2 rounds on its own
// sixteen bytes, so result q holds words 4q..4q+3 and 16+4q..16+4q+3; two
// exchanges of halves put the words in order.
VELMOR_AVX2_BLOCK void JoinBlockAvx2(std::uint32_t* words, std::uint32_t lanes, In in) {
    __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in.p[0]));
    __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in.p[1]));
    __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in.p[2]));
    __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in.p[3]));
    __m256i ab0 = _mm256_unpacklo_epi8(a, b), ab1 = _mm256_unpackhi_epi8(a, b);
    __m256i cd0 = _mm256_unpacklo_epi8(c, d), cd1 = _mm256_unpackhi_epi8(c, d);
    __m256i j0 = _mm256_unpacklo_epi16(ab0, cd0), j1 = _mm256_unpackhi_epi16(ab0, cd0);
    __m256i j2 = _mm256_unpacklo_epi16(ab1, cd1), j3 = _mm256_unpackhi_epi16(ab1, cd1);
    // Selector 20h joins the low halves of its operands and 31h the high ones. j0 holds words 0-3
    // and 16-19 and j1 words 4-7 and 20-23, so the first entry becomes words 0-7 and the third
    // words 16-23; j2 and j3 supply 8-15 and 24-31.
    __m256i ordered[4] = {_mm256_permute2x128_si256(j0, j1, 0x20), _mm256_permute2x128_si256(j2, j3, 0x20),
                          _mm256_permute2x128_si256(j0, j1, 0x31), _mm256_permute2x128_si256(j2, j3, 0x31)};
    const __m256i take = _mm256_set1_epi32(static_cast<int>(lanes));
    for (int q = 0; q < 4; ++q) {
        auto* to = reinterpret_cast<__m256i*>(words + 8 * q);
        __m256i word = ordered[q];
        if (lanes != ~0u)
            word = _mm256_or_si256(_mm256_andnot_si256(take, _mm256_loadu_si256(to)), _mm256_and_si256(take, word));
        _mm256_storeu_si256(to, word);
    }
}

// The rectangles line by line in blocks: the widest blocks that fit, then
// narrower ones; the last half block may overlap its neighbour (those words
// are simply done twice, with the same result). They need width >= 8.
__attribute__((target("sse2"))) void SplitRectSse2(const std::uint32_t* words, std::uint32_t stride,
                                                   std::uint32_t lines, std::uint32_t width, Out out) {
    // The stream step is the width and not the stride, as the streams hold the lines without gaps.
    for (std::uint32_t line = 0; line < lines; ++line, words += stride, out = out.At(width)) {
        std::uint32_t i = 0;
        // i never passes width, so the unsigned difference cannot wrap. A width of 29 takes one
        // block for words 0-15, a half block for 16-23, and a last half block at 29 - 8 = 21 for
        // words 21-28, doing 21-23 twice.
        for (; width - i >= 16; i += 16) SplitBlockSse2(words + i, out.At(i));
        for (; width - i >= 8; i += 8) SplitHalfBlockSse2(words + i, out.At(i));
        if (i < width) SplitHalfBlockSse2(words + width - 8, out.At(width - 8));
    }
}

__attribute__((target("avx2"))) void SplitRectAvx2(const std::uint32_t* words, std::uint32_t stride,
                                                   std::uint32_t lines, std::uint32_t width, Out out) {
    for (std::uint32_t line = 0; line < lines; ++line, words += stride, out = out.At(width)) {
        std::uint32_t i = 0;
        // A width of 61 runs through all the sizes: 32, then 16, then 8 words, and a last half
        // block for words 53-60.
        for (; width - i >= 32; i += 32) SplitBlockAvx2(words + i, out.At(i));
        for (; width - i >= 16; i += 16) SplitBlockSse2(words + i, out.At(i));
        for (; width - i >= 8; i += 8) SplitHalfBlockSse2(words + i, out.At(i));
        if (i < width) SplitHalfBlockSse2(words + width - 8, out.At(width - 8));
    }
}

__attribute__((target("sse2"))) void JoinRectSse2(std::uint32_t* words, std::uint32_t stride,
                                                  std::uint32_t lines, std::uint32_t width,
                                                  std::uint32_t lanes, In in) {
    for (std::uint32_t line = 0; line < lines; ++line, words += stride, in = in.At(width)) {
        std::uint32_t i = 0;
        for (; width - i >= 16; i += 16) JoinBlockSse2(words + i, lanes, in.At(i));
        for (; width - i >= 8; i += 8) JoinHalfBlockSse2(words + i, lanes, in.At(i));
        // Repeating words is harmless here even with partial lanes: the second pass merges the
        // same stream bytes and keeps the other bytes as it finds them.
        if (i < width) JoinHalfBlockSse2(words + width - 8, lanes, in.At(width - 8));
    }
}

__attribute__((target("avx2"))) void JoinRectAvx2(std::uint32_t* words, std::uint32_t stride,
                                                  std::uint32_t lines, std::uint32_t width,
                                                  std::uint32_t lanes, In in) {
    for (std::uint32_t line = 0; line < lines; ++line, words += stride, in = in.At(width)) {
        std::uint32_t i = 0;
        for (; width - i >= 32; i += 32) JoinBlockAvx2(words + i, lanes, in.At(i));
        for (; width - i >= 16; i += 16) JoinBlockSse2(words + i, lanes, in.At(i));
        for (; width - i >= 8; i += 8) JoinHalfBlockSse2(words + i, lanes, in.At(i));
        if (i < width) JoinHalfBlockSse2(words + width - 8, lanes, in.At(width - 8));
    }
}

// Whether the processor has AVX2, asked once.
bool HasAvx2() {
    // A static local is initialised on the first call, and the language makes that initialisation
    // happen once even with several threads.
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

#endif

}  // namespace

void SplitPlanes(const std::uint32_t* words, std::uint32_t stride, std::uint32_t lines,
                 std::uint32_t width, std::uint8_t* const planes[4]) {
    const Out out{{planes[0], planes[1], planes[2], planes[3]}};
#if defined(VELMOR_X86_VECTORS)
    // Below 8 words, width - 8 in the rectangle loops would wrap to a huge offset, so narrow
    // rectangles must stay with the word loop.
    if (width >= 8) {
        if (HasAvx2())
            SplitRectAvx2(words, stride, lines, width, out);
        else
            SplitRectSse2(words, stride, lines, width, out);
        return;
    }
#endif
    // The products are formed in size_t, so where that has 64 bits a large line times stride does
    // not wrap at 32 bits.
    for (std::uint32_t line = 0; line < lines; ++line)
        SplitWords(words + std::size_t{line} * stride, width, out.At(std::size_t{line} * width));
}

void JoinPlanes(std::uint32_t* words, std::uint32_t stride, std::uint32_t lines,
                std::uint32_t width, std::uint32_t lanes, const std::uint8_t* const planes[4]) {
    const In in{{planes[0], planes[1], planes[2], planes[3]}};
#if defined(VELMOR_X86_VECTORS)
    // The limit must match the one in SplitPlanes, as the join loops also step back 8 words from
    // the end of a line.
    if (width >= 8) {
        if (HasAvx2())
            JoinRectAvx2(words, stride, lines, width, lanes, in);
        else
            JoinRectSse2(words, stride, lines, width, lanes, in);
        return;
    }
#endif
    for (std::uint32_t line = 0; line < lines; ++line)
        JoinWords(words + std::size_t{line} * stride, width, lanes, in.At(std::size_t{line} * width));
}

}  // namespace velmor
