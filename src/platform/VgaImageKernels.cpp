// The kernels of image lines at any pixel position (VgaKernels.h): the
// planes' words shifted and split into plane bytes (an image captured) and
// plane bytes shifted and joined onto the words (an image put), in AVX-512,
// AVX2 and plain forms that give the same words and bytes.

#include <algorithm>
#include <array>

#include "platform/VgaKernelTargets.h"
#include "platform/VgaKernels.h"
#include "platform/VgaPipeline.h"

namespace velmor::vgakernels {

using targets::HaveAvx2;
using targets::HaveAvx512;

namespace {

// The bits of each plane byte of a word that a shift left by `shift` keeps
// inside the byte, and those that a shift right by 8 - shift brings in.
constexpr std::uint32_t KeptLeft(int shift) {
    return SpreadByte(static_cast<std::uint8_t>(0xFFu << shift));
}
constexpr std::uint32_t BroughtRight(int shift) {
    return SpreadByte(static_cast<std::uint8_t>(0xFFu >> (8 - shift)));
}

std::uint32_t JoinedWord(const std::uint8_t* const in[4], std::ptrdiff_t at) {
    return in[0][at] | in[1][at] << 8 | in[2][at] << 16 | std::uint32_t{in[3][at]} << 24;
}

// V(i) of a shifted image line, the bytes outside `have` counting 0.
[[gnu::always_inline]] inline std::uint32_t ShiftedWord(const std::uint8_t* const line[4],
                                                        std::ptrdiff_t i, int shift,
                                                        LineBytes have) {
    auto joined = [&](std::ptrdiff_t at) {
        return at >= have.first && at < have.end ? JoinedWord(line, at) : 0u;
    };
    return ((joined(i - 1) << (8 - shift)) & KeptLeft(8 - shift)) |
           ((joined(i) >> shift) & BroughtRight(8 - shift));
}

std::uint32_t ThroughAt(EdgeBits through, std::uint32_t i, std::uint32_t width) {
    return i == 0 ? through.first : i + 1 == width ? through.last : through.middle;
}

[[gnu::always_inline]] inline void PutShiftedWord(std::uint32_t* p,
                                                  const std::uint8_t* const line[4],
                                                  std::uint32_t i, std::uint32_t width, int shift,
                                                  LineBytes have, EdgeBits through) {
    const std::uint32_t t = ThroughAt(through, i, width);
    p[i] = (p[i] & ~t) | (ShiftedWord(line, i, shift, have) & t);
}

// A join's arguments as local copies: a store could write what the
// references point at, so they would be read again after every store.
struct JoinArguments {
    std::array<const std::uint8_t*, 4> in;
    std::size_t inLine;
    int shift;
    LineBytes have;
    Runs runs;
    EdgeBits through;
};
JoinArguments JoinCopies(const ShiftedLines& lines, const Runs& runs, const EdgeBits& through) {
    const std::uint8_t* const* in = lines.planes;
    return {{in[0], in[1], in[2], in[3]}, lines.lineBytes, lines.shift, lines.have, runs, through};
}

#if VELMOR_X86_KERNELS
// The bits of a where mask has a 1, those of b elsewhere.
VELMOR_AVX2 inline __m256i BitSelect(__m256i mask, __m256i a, __m256i b) {
    return _mm256_or_si256(_mm256_and_si256(mask, a), _mm256_andnot_si256(mask, b));
}

// What SplitShiftedPlanesAvx2 takes eight words at a time.
struct SplitEight {
    __m256i byPlane, pair, left;
    __m128i leftCount, rightCount;
};

// Words i .. i + 7 moved left within their plane bytes, their bytes grouped
// by plane: quadword p holds plane p's eight bytes.
VELMOR_AVX2 inline __m256i ShiftedPlaneBytes(const SplitEight& k, const std::uint32_t* p,
                                             std::ptrdiff_t i) {
    const __m256i here = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
    const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 1));
    // The kept and the brought bits are complements of each other.
    const __m256i words = BitSelect(k.left, _mm256_sll_epi32(here, k.leftCount),
                                    _mm256_srl_epi32(next, k.rightCount));
    return _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(words, k.byPlane), k.pair);
}

// Sixteen words to each plane's sixteen bytes, from two groups of eight.
VELMOR_AVX2 inline void SplitSixteen(const SplitEight& k, std::uint8_t* const line[4],
                                     const std::uint32_t* p, std::ptrdiff_t i) {
    const __m256i a = ShiftedPlaneBytes(k, p, i), b = ShiftedPlaneBytes(k, p, i + 8);
    const __m256i even = _mm256_unpacklo_epi64(a, b), odd = _mm256_unpackhi_epi64(a, b);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(line[0] + i), _mm256_castsi256_si128(even));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(line[1] + i), _mm256_castsi256_si128(odd));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(line[2] + i), _mm256_extracti128_si256(even, 1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(line[3] + i), _mm256_extracti128_si256(odd, 1));
}

VELMOR_AVX2 void SplitShiftedPlanesAvx2(std::uint8_t* const out[4], const std::uint32_t* p,
                                        const Runs& shape, std::size_t outLine, int shift) {
    const Runs runs = shape;  // a local copy: a store could write what shape points at
    const SplitEight k{_mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 0, 4,
                                        8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15),
                       _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7),
                       _mm256_set1_epi32(static_cast<int>(KeptLeft(shift))),
                       _mm_cvtsi32_si128(shift), _mm_cvtsi32_si128(8 - shift)};
    const std::uint32_t keptLeft = KeptLeft(shift), broughtRight = BroughtRight(shift);
    const std::ptrdiff_t width = runs.width;
    // A pointer per plane, local: a store could write the caller's array.
    std::array<std::uint8_t*, 4> planes{out[0], out[1], out[2], out[3]};
    for (std::uint32_t r = 0; r < runs.rows; ++r, p += runs.stride) {
        std::uint8_t* const line[4] = {planes[0], planes[1], planes[2], planes[3]};
        for (auto& plane : planes) plane += outLine;
        std::ptrdiff_t i = 0;
        for (; i + 16 <= width; i += 16) SplitSixteen(k, line, p, i);
        if (i == width) continue;
        // The rest of a long line as its last sixteen words again: the stores
        // repeat what they stored.
        if (width >= 16) {
            SplitSixteen(k, line, p, width - 16);
            continue;
        }
        for (; i < width; ++i) {
            const std::uint32_t word =
                ((p[i] << shift) & keptLeft) | ((p[i + 1] >> (8 - shift)) & broughtRight);
            for (int plane = 0; plane < 4; ++plane)
                line[plane][i] = static_cast<std::uint8_t>(word >> (8 * plane));
        }
    }
}

// J(i) .. J(i + 7) of a line, all of whose bytes lie in it.
VELMOR_AVX2 inline __m256i JoinedEight(const std::uint8_t* const line[4], std::ptrdiff_t i) {
    auto load = [&](int plane) {
        return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(line[plane] + i));
    };
    const __m128i pairs01 = _mm_unpacklo_epi8(load(0), load(1));
    const __m128i pairs23 = _mm_unpacklo_epi8(load(2), load(3));
    return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_unpacklo_epi16(pairs01, pairs23)),
                                   _mm_unpackhi_epi16(pairs01, pairs23), 1);
}

// A step of eight words of the AVX2 join, the same on every row: its first
// word, the eight bytes it reads (all in the line), whether their J words go
// to other lanes (`lanes`, then kept where `valid`: a step at an edge of the
// line), and the bits its words take.
struct JoinStep {
    std::ptrdiff_t at, from;
    bool moved;
    __m256i lanes, valid, through;
};
// Runs of up to 128 words (a screen line has 80) go in steps.
constexpr std::size_t MaxJoinSteps = 128 / 8 + 1;

// What every step puts on its words: the image's J(i - 1) and J(i) moved
// onto the screen's bits (the kept and the brought bits are complements).
struct ShiftEight {
    __m256i left, rotate;
    __m128i leftCount, rightCount;
};

VELMOR_AVX2 inline __m256i StepWords(const JoinStep& step, const std::uint8_t* const line[4]) {
    const __m256i joined = JoinedEight(line, step.from);
    if (!step.moved) return joined;
    return _mm256_and_si256(_mm256_permutevar8x32_epi32(joined, step.lanes), step.valid);
}

// The step's words from their J words and, in lane 0 of `before`, the J word
// before them; gives the J words moved up a lane, for the next step.
VELMOR_AVX2 inline __m256i OldWords(const std::uint32_t* row, const JoinStep& step) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + step.at));
}
VELMOR_AVX2 inline __m256i PutStep(const ShiftEight& k, std::uint32_t* row, const JoinStep& step,
                                   __m256i joined, __m256i before, __m256i old) {
    const __m256i rotated = _mm256_permutevar8x32_epi32(joined, k.rotate);
    const __m256i prior = _mm256_blend_epi32(rotated, before, 0x01);
    const __m256i words = BitSelect(k.left, _mm256_sll_epi32(prior, k.leftCount),
                                    _mm256_srl_epi32(joined, k.rightCount));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + step.at),
                        BitSelect(step.through, words, old));
    return rotated;
}

VELMOR_AVX2 JoinStep StepAt(std::ptrdiff_t at, LineBytes have, EdgeBits through,
                            std::uint32_t width) {
    JoinStep step;
    step.at = at;
    step.from = std::clamp(at, have.first, have.end - 8);
    step.moved = step.from != at;
    alignas(32) std::int32_t lanes[8], valid[8];
    alignas(32) std::uint32_t bits[8];
    for (std::ptrdiff_t j = 0; j < 8; ++j) {
        const std::ptrdiff_t i = at + j;
        const bool inLine = i >= have.first && i < have.end;
        lanes[j] = static_cast<std::int32_t>(std::clamp<std::ptrdiff_t>(i - step.from, 0, 7));
        valid[j] = inLine ? -1 : 0;
        step.moved = step.moved || !inLine;
        bits[j] = ThroughAt(through, static_cast<std::uint32_t>(i), width);
    }
    step.lanes = _mm256_load_si256(reinterpret_cast<const __m256i*>(lanes));
    step.valid = _mm256_load_si256(reinterpret_cast<const __m256i*>(valid));
    step.through = _mm256_load_si256(reinterpret_cast<const __m256i*>(bits));
    return step;
}

VELMOR_AVX2 void JoinShiftedPlanesAvx2(std::uint32_t* p, const ShiftedLines& lines,
                                       const Runs& shape, const EdgeBits& bits) {
    const auto [in, inLine, shift, have, runs, through] = JoinCopies(lines, shape, bits);
    const std::ptrdiff_t width = runs.width;
    // Eight words a step, the steps reading eight bytes of the line each.
    if (width < 8 || width > 128 || have.end - have.first < 8)
        return portable::JoinShiftedPlanes(p, lines, runs, through);
    std::array<JoinStep, MaxJoinSteps> steps;
    std::size_t count = 0;
    // A run that does not end on a step ends with eight words that overlap
    // the step before: it goes first, its first word's J(i - 1) wrong, and the
    // step before writes that word again. That step's old words are read
    // before: read after, they would wait for the first put's write.
    const bool overlap = width % 8 != 0;
    if (overlap) steps[count++] = StepAt(width - 8, have, through, runs.width);
    for (std::ptrdiff_t at = 0; at + 8 <= width; at += 8)
        steps[count++] = StepAt(at, have, through, runs.width);
    const ShiftEight k{_mm256_set1_epi32(static_cast<int>(KeptLeft(8 - shift))),
                       // Lane j takes lane j - 1, lane 0 the last lane.
                       _mm256_setr_epi32(7, 0, 1, 2, 3, 4, 5, 6), _mm_cvtsi32_si128(8 - shift),
                       _mm_cvtsi32_si128(shift)};
    const bool beforeFirst = have.first <= -1 && -1 < have.end;
    std::array<const std::uint8_t*, 4> planes{in[0], in[1], in[2], in[3]};
    for (std::uint32_t r = 0; r < runs.rows; ++r, p += runs.stride) {
        const std::uint8_t* const line[4] = {planes[0], planes[1], planes[2], planes[3]};
        const std::size_t last = count - 1;
        std::size_t s = 0;
        __m256i lastOld = _mm256_setzero_si256();
        if (overlap) {
            const __m256i old = OldWords(p, steps[0]);
            lastOld = OldWords(p, steps[last]);
            PutStep(k, p, steps[0], StepWords(steps[0], line), _mm256_setzero_si256(), old);
            s = 1;
        }
        // Lane 0 holds J(-1) for the first step.
        __m256i before =
            _mm256_set1_epi32(beforeFirst ? static_cast<int>(JoinedWord(line, -1)) : 0);
        for (; s < last; ++s)
            before =
                PutStep(k, p, steps[s], StepWords(steps[s], line), before, OldWords(p, steps[s]));
        PutStep(k, p, steps[last], StepWords(steps[last], line), before,
                overlap ? lastOld : OldWords(p, steps[last]));
        for (auto& plane : planes) plane += inLine;
    }
}
// The byte table of the sixteen-word permute: words to plane lanes (lane p
// holds byte p of the sixteen words).
constexpr std::array<std::uint8_t, 64> WordsToPlanes = [] {
    std::array<std::uint8_t, 64> table{};
    for (int p = 0; p < 4; ++p)
        for (int j = 0; j < 16; ++j) table[16 * p + j] = static_cast<std::uint8_t>(4 * j + p);
    return table;
}();
// Words from the four planes' bytes: word j of the joined sixteen (the first
// or second half of 32) takes byte j of each plane's 32 bytes, planes 0 and 1
// in the first register, 2 and 3 in the second.
template <int Half>
constexpr std::array<std::uint8_t, 64> PlanePairsToWords = [] {
    std::array<std::uint8_t, 64> table{};
    for (int j = 0; j < 16; ++j)
        for (int p = 0; p < 4; ++p)
            table[4 * j + p] =
                static_cast<std::uint8_t>(64 * (p / 2) + 32 * (p % 2) + 16 * Half + j);
    return table;
}();

constexpr std::array<std::uint8_t, 64> Iota64 = [] {
    std::array<std::uint8_t, 64> table{};
    for (int b = 0; b < 64; ++b) table[b] = static_cast<std::uint8_t>(b);
    return table;
}();

// Bitwise a ? b : c for vpternlog, and b ? a : c: with a result in the
// first operand no constant has to be copied to be overwritten.
constexpr int Select = 0xCA;
constexpr int SelectByB = 0xE2;

__mmask16 FirstOf16(std::ptrdiff_t n) {
    return static_cast<__mmask16>(n >= 16 ? 0xFFFFu : n <= 0 ? 0u : (1u << n) - 1);
}
__mmask32 FirstOf32(std::ptrdiff_t n) {
    return static_cast<__mmask32>(n >= 32 ? 0xFFFFFFFFu : n <= 0 ? 0u : (1u << n) - 1);
}

// Sixteen words of a run from word i on (those of `take`), with their next
// ones, shifted left within their plane bytes.
VELMOR_AVX512 inline __m512i ShiftedWordsAt(const std::uint32_t* p, std::uint32_t i, __mmask16 take,
                                            __m512i left, __m128i leftCount, __m128i rightCount) {
    const __m512i here = _mm512_maskz_loadu_epi32(take, p + i);
    const __m512i next = _mm512_maskz_loadu_epi32(take, p + i + 1);
    // The kept and the brought bits are complements of each other.
    return _mm512_ternarylogic_epi32(_mm512_sll_epi32(here, leftCount), left,
                                     _mm512_srl_epi32(next, rightCount), SelectByB);
}

// The same split: lane p holds plane p's sixteen bytes.
VELMOR_AVX512 inline __m512i SplitWordsAt(const std::uint32_t* p, std::uint32_t i, __mmask16 take,
                                          __m512i toPlanes, __m512i left, __m128i leftCount,
                                          __m128i rightCount) {
    return _mm512_permutexvar_epi8(toPlanes,
                                   ShiftedWordsAt(p, i, take, left, leftCount, rightCount));
}

// Thirty-two words of a run (those of its `width`, 17 to 32) as two planes'
// 32 bytes each: plane FirstPlane's in the low half, the next plane's in the
// high half.
template <int FirstPlane>
constexpr std::array<std::uint8_t, 64> WordsToPlanePair = [] {
    std::array<std::uint8_t, 64> table{};
    for (int b = 0; b < 64; ++b)
        table[b] = static_cast<std::uint8_t>(4 * (b % 32) + FirstPlane + b / 32);
    return table;
}();

// The byte permute that takes 32 bytes of each half's plane from two runs'
// plane pairs laid one after the other (`width` bytes each), from byte
// `start` of the pair of lines on.
VELMOR_AVX512 inline __m512i PairOfLinesAt(std::uint32_t width, std::uint32_t start) {
    const __m512i byte = _mm512_loadu_si512(Iota64.data());
    const __m512i half = _mm512_and_si512(byte, _mm512_set1_epi8(32));
    const __m512i at = _mm512_add_epi8(_mm512_and_si512(byte, _mm512_set1_epi8(31)),
                                       _mm512_set1_epi8(static_cast<char>(start)));
    const __mmask64 inFirst =
        _mm512_cmplt_epu8_mask(at, _mm512_set1_epi8(static_cast<char>(width)));
    const __m512i first = _mm512_add_epi8(half, at);
    const __m512i second =
        _mm512_add_epi8(first, _mm512_set1_epi8(static_cast<char>(64 - static_cast<int>(width))));
    return _mm512_mask_blend_epi8(inFirst, second, first);
}

// The four lanes to out[p] + i, the bytes of `take` (all of them when Whole).
template <bool Whole>
VELMOR_AVX512 inline void StorePlaneLanes(std::uint8_t* const out[4], std::size_t i, __mmask16 take,
                                          __m512i planes) {
    const __m128i lanes[4] = {_mm512_castsi512_si128(planes), _mm512_extracti32x4_epi32(planes, 1),
                              _mm512_extracti32x4_epi32(planes, 2),
                              _mm512_extracti32x4_epi32(planes, 3)};
    for (int plane = 0; plane < 4; ++plane) {
        if (Whole) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out[plane] + i), lanes[plane]);
        } else {
            _mm_mask_storeu_epi8(out[plane] + i, take, lanes[plane]);
        }
    }
}

// What the rows of a split into packed lines of 17 to 32 bytes share.
struct SplitPacked {
    std::array<std::uint8_t*, 4> out;
    std::uint32_t width, stride;
    __m512i left;
    __m128i leftCount, rightCount;
};

// Pairs of rows into lines that follow each other in every plane: each
// plane's two lines are stored as their first 32 bytes and their last 32,
// overlapping. A row is read as its first sixteen words and its last sixteen,
// so no read needs a mask. The loop keeps its own copy of what it shares, in
// registers (a store could write anything not local to it), and walks each
// plane's lines with a pointer of its own.
VELMOR_AVX512 void SplitPackedRows(const std::uint32_t* p, const SplitPacked& shared,
                                   std::uint32_t pairs) {
    const SplitPacked k = shared;
    std::array<std::uint8_t*, 4> out = k.out;
    const std::uint32_t tail = k.width - 16;
    // Word j of the first permute's 32 is word j of the first sixteen, or
    // word j - tail of the last sixteen (past the run: anything).
    const __m512i fromTail = _mm512_set1_epi8(static_cast<char>(4 * (32 - k.width)));
    constexpr __mmask64 SecondSixteen = 0xFFFF0000FFFF0000;
    const __m512i pair01 = _mm512_loadu_si512(WordsToPlanePair<0>.data());
    const __m512i pair23 = _mm512_loadu_si512(WordsToPlanePair<2>.data());
    const __m512i toPlanes01 = _mm512_mask_add_epi8(pair01, SecondSixteen, pair01, fromTail);
    const __m512i toPlanes23 = _mm512_mask_add_epi8(pair23, SecondSixteen, pair23, fromTail);
    const __m512i head = PairOfLinesAt(k.width, 0);
    const std::size_t later = 2 * k.width - 32;
    const __m512i last = PairOfLinesAt(k.width, static_cast<std::uint32_t>(later));
    for (std::uint32_t n = 0; n < pairs; ++n) {
        const std::uint32_t* const next = p + k.stride;
        const __m512i a0 = ShiftedWordsAt(p, 0, 0xFFFF, k.left, k.leftCount, k.rightCount);
        const __m512i a1 = ShiftedWordsAt(p, tail, 0xFFFF, k.left, k.leftCount, k.rightCount);
        const __m512i b0 = ShiftedWordsAt(next, 0, 0xFFFF, k.left, k.leftCount, k.rightCount);
        const __m512i b1 = ShiftedWordsAt(next, tail, 0xFFFF, k.left, k.leftCount, k.rightCount);
        for (int q = 0; q < 4; q += 2) {
            const __m512i toPair = q == 0 ? toPlanes01 : toPlanes23;
            const __m512i upper = _mm512_permutex2var_epi8(a0, toPair, a1);
            const __m512i lower = _mm512_permutex2var_epi8(b0, toPair, b1);
            const __m512i first = _mm512_permutex2var_epi8(upper, head, lower);
            const __m512i rest = _mm512_permutex2var_epi8(upper, last, lower);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out[q]), _mm512_castsi512_si256(first));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out[q + 1]),
                                _mm512_extracti64x4_epi64(first, 1));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out[q] + later),
                                _mm512_castsi512_si256(rest));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out[q + 1] + later),
                                _mm512_extracti64x4_epi64(rest, 1));
        }
        for (auto& plane : out) plane += 2 * k.width;
        p += 2 * k.stride;
    }
}

VELMOR_AVX512 void SplitShiftedPlanesAvx512(std::uint8_t* const out[4], const std::uint32_t* p,
                                            const Runs& shape, std::size_t outLine, int shift) {
    const Runs runs = shape;  // a local copy: a store could write what shape points at
    const __m512i toPlanes = _mm512_loadu_si512(WordsToPlanes.data());
    const __m512i left = _mm512_set1_epi32(static_cast<int>(KeptLeft(shift)));
    const __m128i leftCount = _mm_cvtsi32_si128(shift);
    const __m128i rightCount = _mm_cvtsi32_si128(8 - shift);
    const std::uint32_t width = runs.width;
    // The planes' pointers, local: a store could write the caller's array.
    const std::array<std::uint8_t*, 4> planes{out[0], out[1], out[2], out[3]};
    auto lineOf = [&](std::uint32_t r, std::uint8_t* line[4]) {
        for (int q = 0; q < 4; ++q) line[q] = planes[q] + r * outLine;
    };
    std::uint32_t r = 0;
    if (outLine == width && width > 16 && width <= 32) {
        const std::uint32_t pairs = runs.rows / 2;
        SplitPackedRows(p, {planes, width, runs.stride, left, leftCount, rightCount}, pairs);
        r = 2 * pairs;
        p += r * runs.stride;
    }
    if (width >= 16 && width <= 32) {
        // Two rows at a time of sixteen words and the last sixteen, all read
        // before any is stored, so that the second row's reads need not wait
        // for the first row's stores.
        constexpr std::uint32_t Rows = 2;
        const std::uint32_t tail = width - 16;
        for (; r + Rows <= runs.rows; r += Rows, p += Rows * runs.stride) {
            __m512i head[Rows], rest[Rows];
            for (std::uint32_t k = 0; k < Rows; ++k) {
                const std::uint32_t* const run = p + k * runs.stride;
                head[k] = SplitWordsAt(run, 0, 0xFFFF, toPlanes, left, leftCount, rightCount);
                rest[k] = SplitWordsAt(run, tail, 0xFFFF, toPlanes, left, leftCount, rightCount);
            }
            for (std::uint32_t k = 0; k < Rows; ++k) {
                std::uint8_t* line[4];
                lineOf(r + k, line);
                StorePlaneLanes<true>(line, 0, 0xFFFF, head[k]);
                StorePlaneLanes<true>(line, tail, 0xFFFF, rest[k]);
            }
        }
    }
    for (; r < runs.rows; ++r, p += runs.stride) {
        std::uint8_t* line[4];
        lineOf(r, line);
        std::uint32_t i = 0;
        for (; i + 16 <= width; i += 16)
            StorePlaneLanes<true>(
                line, i, 0xFFFF, SplitWordsAt(p, i, 0xFFFF, toPlanes, left, leftCount, rightCount));
        if (i == width) continue;
        // The rest of a long line as the last sixteen words again: the
        // stores repeat what they stored, and whole stores are quicker.
        if (width >= 16) {
            StorePlaneLanes<true>(
                line, width - 16, 0xFFFF,
                SplitWordsAt(p, width - 16, 0xFFFF, toPlanes, left, leftCount, rightCount));
        } else {
            const __mmask16 take = FirstOf16(width - i);
            StorePlaneLanes<false>(line, i, take,
                                   SplitWordsAt(p, i, take, toPlanes, left, leftCount, rightCount));
        }
    }
}

// The masks of a run's 32 words from word 32 * b on, the same on every row:
// the bytes of J(i) that lie in the line, the words of each half of sixteen
// that the run has, and the bits each word takes.
struct JoinBlock {
    __mmask32 bytes;
    __mmask16 take[2];
    __m512i through[2];
};
// Runs of up to 128 words (a screen line has 80) go through the blocks.
constexpr std::ptrdiff_t MaxJoinBlocks = 4;

// What JoinShiftedPlanesAvx512 puts on the words of a row: the image's
// J(i - 1) and J(i) of sixteen words moved onto the screen's bits (the kept
// and the brought bits are complements), the bits of `through` replaced in
// the old words.
struct ShiftOnto {
    __m512i left;
    __m128i leftCount, rightCount;
};
VELMOR_AVX512 inline void PutSixteen(const ShiftOnto& k, std::uint32_t* row, __mmask16 take,
                                     __m512i through, __m512i before, __m512i at, __m512i old) {
    const __m512i words = _mm512_ternarylogic_epi32(_mm512_sll_epi32(before, k.leftCount), k.left,
                                                    _mm512_srl_epi32(at, k.rightCount), SelectByB);
    const __m512i merged = _mm512_ternarylogic_epi32(words, through, old, SelectByB);
    // Sixteen whole words are stored without a mask: masked stores are slower.
    if (take == 0xFFFF) {
        _mm512_storeu_si512(row, merged);
    } else {
        _mm512_mask_storeu_epi32(row, take, merged);
    }
}

// The bytes i .. i + 31 of a line's planes, those of `bytes` (others 0), as
// two pairs of planes: 0 and 1, 2 and 3, one plane in each half.
struct PlanePairs {
    __m512i planes01, planes23;
};
// Planes p and p + 1 of the bytes, one in each half.
VELMOR_AVX512 inline __m512i PlanePair(const std::uint8_t* const line[4], int p, std::ptrdiff_t i,
                                       __mmask32 bytes) {
    return _mm512_inserti64x4(_mm512_castsi256_si512(_mm256_maskz_loadu_epi8(bytes, line[p] + i)),
                              _mm256_maskz_loadu_epi8(bytes, line[p + 1] + i), 1);
}
VELMOR_AVX512 inline PlanePairs PlanePairsAt(const std::uint8_t* const line[4], std::ptrdiff_t i,
                                             __mmask32 bytes) {
    return {PlanePair(line, 0, i, bytes), PlanePair(line, 2, i, bytes)};
}
VELMOR_AVX512 inline __m512i WordsOf(const PlanePairs& pairs, __m512i toWords) {
    return _mm512_permutex2var_epi8(pairs.planes01, toWords, pairs.planes23);
}

// J(i) .. J(i + 31) of a line, the bytes of `bytes` (others 0): words
// i .. i + 15 in low, the rest in high.
struct JoinedThirtyTwo {
    __m512i low, high;
};
VELMOR_AVX512 inline JoinedThirtyTwo JoinedWords(const std::uint8_t* const line[4],
                                                 std::ptrdiff_t i, __mmask32 bytes,
                                                 __m512i toWords0, __m512i toWords1) {
    const PlanePairs pairs = PlanePairsAt(line, i, bytes);
    return {WordsOf(pairs, toWords0), WordsOf(pairs, toWords1)};
}

// Of a run of 17 to 32 words: J of words 0 to 15 and of the last sixteen
// words (`toTail` the permute of those).
struct JoinedEnds {
    __m512i low, tail;
};
VELMOR_AVX512 inline JoinedEnds JoinedEndWords(const std::uint8_t* const line[4], __mmask32 bytes,
                                               __m512i toWords0, __m512i toTail) {
    const PlanePairs pairs = PlanePairsAt(line, 0, bytes);
    return {WordsOf(pairs, toWords0), WordsOf(pairs, toTail)};
}

// The bits each of the sixteen words from word `at` on takes: the middle
// words' bits, the first and last word's own, none past the run's end.
struct EdgeVectors {
    __m512i first, middle, last;
};
VELMOR_AVX512 inline __m512i ThroughSixteen(const EdgeVectors& edges, std::ptrdiff_t at,
                                            std::ptrdiff_t width) {
    __m512i bits = _mm512_maskz_mov_epi32(FirstOf16(width - at), edges.middle);
    if (at == 0) bits = _mm512_mask_mov_epi32(bits, 1, edges.first);
    if (width > 1 && width - 1 - at >= 0 && width - 1 - at < 16)
        bits =
            _mm512_mask_mov_epi32(bits, static_cast<__mmask16>(1u << (width - 1 - at)), edges.last);
    return bits;
}

// What the rows of a run of more than sixteen words share: J's bytes of the
// first 32 words and of the last sixteen, and the bits the first and the
// last sixteen words take.
struct JoinRowsShared {
    std::array<const std::uint8_t*, 4> line;
    std::size_t inLine;
    std::uint32_t stride, rows;
    std::ptrdiff_t width;
    __mmask32 headBytes, tailBytes;
    __m512i toWords0, toWords1, throughHead, throughTail;
    ShiftOnto onto;
};

// J(-1) in every lane where the line has it, else 0.
VELMOR_AVX512 inline __m512i JoinedBefore(const std::uint8_t* const line[4], bool inLine) {
    return inLine ? _mm512_set1_epi32(static_cast<int>(JoinedWord(line, -1)))
                  : _mm512_setzero_si512();
}

// Pairs of rows of 17 to 32 words, each as its first sixteen words and its
// last sixteen: the words in both are written twice with the same value, and
// no store needs a mask. Everything the pair needs is read before any of it
// is written: the reads need not wait for the writes, which the compiler
// cannot tell apart from them. The loop keeps its own copy of what it shares,
// in registers (a store could write anything not local to it), and walks
// each plane's lines with a pointer of its own; J(-1), read only where it
// lies in the line, comes in as a template argument.
template <bool BeforeFirst>
VELMOR_AVX512 void JoinEndRows(std::uint32_t* p, const JoinRowsShared& shared) {
    const JoinRowsShared k = shared;
    const std::ptrdiff_t tail = k.width - 16;
    const __m512i toTail = _mm512_add_epi8(k.toWords0, _mm512_set1_epi8(static_cast<char>(tail)));
    const std::uint32_t pairs = k.rows / 2;
    std::array<const std::uint8_t*, 4> line = k.line;
    constexpr std::uint32_t Rows = 2;
    for (std::uint32_t n = 0; n < pairs; ++n) {
        JoinedEnds words[Rows];
        __m512i before[Rows], old[Rows][2];
        for (std::uint32_t j = 0; j < Rows; ++j) {
            const std::uint8_t* const rowLine[4] = {line[0] + j * k.inLine, line[1] + j * k.inLine,
                                                    line[2] + j * k.inLine, line[3] + j * k.inLine};
            before[j] = JoinedBefore(rowLine, BeforeFirst);
            words[j] = JoinedEndWords(rowLine, k.headBytes, k.toWords0, toTail);
            const std::uint32_t* const row = p + j * k.stride;
            old[j][0] = _mm512_loadu_si512(row);
            old[j][1] = _mm512_loadu_si512(row + tail);
        }
        for (std::uint32_t j = 0; j < Rows; ++j) {
            std::uint32_t* const row = p + j * k.stride;
            // J(i - 1) of the last sixteen from the lane before, that of
            // their first word from the first sixteen's last lane: right only
            // when the two do not overlap (32 words), but the first sixteen,
            // stored after, write that word again.
            PutSixteen(k.onto, row + tail, 0xFFFF, k.throughTail,
                       _mm512_alignr_epi32(words[j].tail, words[j].low, 15), words[j].tail,
                       old[j][1]);
            PutSixteen(k.onto, row, 0xFFFF, k.throughHead,
                       _mm512_alignr_epi32(words[j].low, before[j], 15), words[j].low, old[j][0]);
        }
        for (auto& plane : line) plane += Rows * k.inLine;
        p += Rows * k.stride;
    }
}

// The bytes j of 0 .. 31 whose i + j lies in the line and in the run.
__mmask32 LineBytesFrom(std::ptrdiff_t i, LineBytes have, std::ptrdiff_t width) {
    const std::ptrdiff_t from = std::clamp<std::ptrdiff_t>(have.first - i, 0, 32);
    const std::ptrdiff_t to =
        std::clamp<std::ptrdiff_t>(std::min<std::ptrdiff_t>(have.end, width) - i, 0, 32);
    return FirstOf32(to) & ~FirstOf32(from);
}

// Rows of more than 32 words as groups of sixteen, no store masked: a run
// that does not end on a group ends with its last sixteen words, put first,
// their first word's J(i - 1) wrong; the group before, which they overlap,
// writes that word again, its old words read before the first put's write.
// The loop keeps its own copies of what it shares, in registers (a store
// could write anything not local to it).
template <bool BeforeFirst>
VELMOR_AVX512 void JoinWideRows(std::uint32_t* p, const JoinRowsShared& shared,
                                const std::array<JoinBlock, MaxJoinBlocks>& sharedBlocks) {
    const JoinRowsShared k = shared;
    const std::array<JoinBlock, MaxJoinBlocks> blocks = sharedBlocks;
    const std::ptrdiff_t tail = k.width - 16, groups = k.width / 16;
    const bool overlap = k.width % 16 != 0;
    std::array<const std::uint8_t*, 4> planes = k.line;
    for (std::uint32_t r = 0; r < k.rows; ++r, p += k.stride) {
        const std::uint8_t* const line[4] = {planes[0], planes[1], planes[2], planes[3]};
        for (auto& plane : planes) plane += k.inLine;
        __m512i lastOld = _mm512_setzero_si512();
        if (overlap) {
            const PlanePairs pairs{PlanePair(line, 0, tail, k.tailBytes),
                                   PlanePair(line, 2, tail, k.tailBytes)};
            const __m512i joined = WordsOf(pairs, k.toWords0);
            const __m512i old = _mm512_loadu_si512(p + tail);
            lastOld = _mm512_loadu_si512(p + 16 * (groups - 1));
            PutSixteen(k.onto, p + tail, 0xFFFF, k.throughTail,
                       _mm512_alignr_epi32(joined, joined, 15), joined, old);
        }
        __m512i previous = JoinedBefore(line, BeforeFirst);
        for (std::ptrdiff_t g = 0; g < groups; g += 2) {
            const JoinBlock& block = blocks[g / 2];
            const JoinedThirtyTwo words =
                JoinedWords(line, 16 * g, block.bytes, k.toWords0, k.toWords1);
            for (std::ptrdiff_t h = 0; h < 2 && g + h < groups; ++h) {
                const __m512i joined = h == 0 ? words.low : words.high;
                std::uint32_t* const at = p + 16 * (g + h);
                const __m512i old =
                    overlap && g + h == groups - 1 ? lastOld : _mm512_loadu_si512(at);
                PutSixteen(k.onto, at, 0xFFFF, block.through[h],
                           _mm512_alignr_epi32(joined, previous, 15), joined, old);
                previous = joined;
            }
        }
    }
}

VELMOR_AVX512 void JoinShiftedPlanesAvx512(std::uint32_t* p, const ShiftedLines& lines,
                                           const Runs& shape, const EdgeBits& bits) {
    const auto [in, inLine, shift, have, runs, through] = JoinCopies(lines, shape, bits);
    const std::ptrdiff_t width = runs.width;
    if (width > 32 * MaxJoinBlocks) return portable::JoinShiftedPlanes(p, lines, runs, through);
    const EdgeVectors edges{_mm512_set1_epi32(static_cast<int>(through.first)),
                            _mm512_set1_epi32(static_cast<int>(through.middle)),
                            _mm512_set1_epi32(static_cast<int>(through.last))};
    std::array<JoinBlock, MaxJoinBlocks> blocks;
    const std::ptrdiff_t blockCount = (width + 31) / 32;
    for (std::ptrdiff_t b = 0; b < blockCount; ++b) {
        const std::ptrdiff_t i = 32 * b;
        blocks[b].bytes = LineBytesFrom(i, have, width);
        for (std::ptrdiff_t h = 0; h < 2; ++h) {
            const std::ptrdiff_t at = i + 16 * h;  // the half's first word
            blocks[b].take[h] = FirstOf16(width - at);
            blocks[b].through[h] = ThroughSixteen(edges, at, width);
        }
    }
    const __m512i toWords0 = _mm512_loadu_si512(PlanePairsToWords<0>.data());
    const __m512i toWords1 = _mm512_loadu_si512(PlanePairsToWords<1>.data());
    const ShiftOnto onto{_mm512_set1_epi32(static_cast<int>(KeptLeft(8 - shift))),
                         _mm_cvtsi32_si128(8 - shift), _mm_cvtsi32_si128(shift)};
    const bool beforeFirst = have.first <= -1 && -1 < have.end;
    auto lineOf = [&in = in, &inLine = inLine](std::uint32_t r, const std::uint8_t* line[4]) {
        for (int q = 0; q < 4; ++q) line[q] = in[q] + r * inLine;
    };
    // Runs of 17 to 32 words go two rows at a time and wider ones in groups
    // of sixteen; runs of up to sixteen, and the odd last row, row by row
    // below, each block read before it is written.
    std::uint32_t r = 0;
    if (width > 16) {
        const JoinRowsShared shared{{in[0], in[1], in[2], in[3]},
                                    inLine,
                                    runs.stride,
                                    runs.rows,
                                    width,
                                    blocks[0].bytes,
                                    LineBytesFrom(width - 16, have, width),
                                    toWords0,
                                    toWords1,
                                    blocks[0].through[0],
                                    ThroughSixteen(edges, width - 16, width),
                                    onto};
        if (width > 32) {
            if (beforeFirst) return JoinWideRows<true>(p, shared, blocks);
            return JoinWideRows<false>(p, shared, blocks);
        }
        if (beforeFirst) {
            JoinEndRows<true>(p, shared);
        } else {
            JoinEndRows<false>(p, shared);
        }
        r = runs.rows / 2 * 2;
        p += r * runs.stride;
    }
    for (; r < runs.rows; ++r, p += runs.stride) {
        const std::uint8_t* line[4];
        lineOf(r, line);
        __m512i previous = JoinedBefore(line, beforeFirst);
        for (std::ptrdiff_t b = 0; b < blockCount; ++b) {
            const JoinBlock& block = blocks[b];
            std::uint32_t* const row = p + 32 * b;
            const JoinedThirtyTwo words =
                JoinedWords(line, 32 * b, block.bytes, toWords0, toWords1);
            const __m512i old0 = _mm512_maskz_loadu_epi32(block.take[0], row);
            const __m512i old1 = _mm512_maskz_loadu_epi32(block.take[1], row + 16);
            PutSixteen(onto, row, block.take[0], block.through[0],
                       _mm512_alignr_epi32(words.low, previous, 15), words.low, old0);
            PutSixteen(onto, row + 16, block.take[1], block.through[1],
                       _mm512_alignr_epi32(words.high, words.low, 15), words.high, old1);
            previous = words.high;
        }
    }
}
#endif

}  // namespace

namespace portable {

void SplitShiftedPlanes(std::uint8_t* const out[4], const std::uint32_t* p, const Runs& shape,
                        std::size_t outLine, int shift) {
    const Runs runs = shape;  // a local copy: a store could write what shape points at
    const std::uint32_t keptLeft = KeptLeft(shift), broughtRight = BroughtRight(shift);
    for (std::uint32_t r = 0; r < runs.rows; ++r, p += runs.stride)
        for (std::uint32_t i = 0; i < runs.width; ++i) {
            const std::uint32_t word =
                ((p[i] << shift) & keptLeft) | ((p[i + 1] >> (8 - shift)) & broughtRight);
            for (int plane = 0; plane < 4; ++plane)
                out[plane][r * outLine + i] = static_cast<std::uint8_t>(word >> (8 * plane));
        }
}

void JoinShiftedPlanes(std::uint32_t* p, const ShiftedLines& lines, const Runs& shape,
                       const EdgeBits& bits) {
    const auto [in, inLine, shift, have, runs, through] = JoinCopies(lines, shape, bits);
    for (std::uint32_t r = 0; r < runs.rows; ++r, p += runs.stride) {
        const std::uint8_t* const line[4] = {in[0] + r * inLine, in[1] + r * inLine,
                                             in[2] + r * inLine, in[3] + r * inLine};
        for (std::uint32_t i = 0; i < runs.width; ++i)
            PutShiftedWord(p, line, i, runs.width, shift, have, through);
    }
}

}  // namespace portable

void SplitShiftedPlanes(std::uint8_t* const out[4], const std::uint32_t* p, const Runs& runs,
                        std::size_t outLine, int shift) {
#if VELMOR_X86_KERNELS
    if (HaveAvx512()) return SplitShiftedPlanesAvx512(out, p, runs, outLine, shift);
    if (HaveAvx2()) return SplitShiftedPlanesAvx2(out, p, runs, outLine, shift);
#endif
    portable::SplitShiftedPlanes(out, p, runs, outLine, shift);
}

void JoinShiftedPlanes(std::uint32_t* p, const ShiftedLines& in, const Runs& runs,
                       const EdgeBits& through) {
#if VELMOR_X86_KERNELS
    if (HaveAvx512()) return JoinShiftedPlanesAvx512(p, in, runs, through);
    if (HaveAvx2()) return JoinShiftedPlanesAvx2(p, in, runs, through);
#endif
    portable::JoinShiftedPlanes(p, in, runs, through);
}

}  // namespace velmor::vgakernels
