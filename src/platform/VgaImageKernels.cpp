// The kernels of image lines at any pixel position (VgaKernels.h): the
// planes' words shifted and split into plane bytes (an image captured) and
// plane bytes shifted and joined onto the words (an image put), each in a
// plain form and an AVX2 form that give the same words and bytes.

#include <algorithm>
#include <array>

#include "platform/VgaKernelTargets.h"
#include "platform/VgaKernels.h"
#include "platform/VgaPipeline.h"

namespace velmor::vgakernels {

using targets::HaveAvx2;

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

// J(at) of a line, 0 outside `have`.
std::uint32_t JoinedOrNone(const std::uint8_t* const line[4], std::ptrdiff_t at, LineBytes have) {
    return at >= have.first && at < have.end ? JoinedWord(line, at) : 0u;
}

std::uint32_t ThroughAt(EdgeBits through, std::uint32_t i, std::uint32_t width) {
    return i == 0 ? through.first : i + 1 == width ? through.last : through.middle;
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

// The capture sixteen words at a time, runs of 16 words or more: each group
// of eight is shifted as whole words (the bits that cross a plane byte are
// masked off), its bytes grouped by plane with one byte shuffle and one lane
// permute, and two groups' planes paired into 16-byte stores.
VELMOR_AVX2 void SplitShiftedPlanesAvx2(std::uint8_t* const out[4], const std::uint32_t* p,
                                        const Runs& shape, std::size_t outLine, int shift) {
    const Runs runs = shape;  // a local copy: a store could write what shape points at
    const SplitEight k{_mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 0, 4,
                                        8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15),
                       _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7),
                       _mm256_set1_epi32(static_cast<int>(KeptLeft(shift))),
                       _mm_cvtsi32_si128(shift), _mm_cvtsi32_si128(8 - shift)};
    const std::ptrdiff_t width = runs.width;
    // A pointer per plane, local: a store could write the caller's array.
    std::array<std::uint8_t*, 4> planes{out[0], out[1], out[2], out[3]};
    for (std::uint32_t r = 0; r < runs.rows; ++r, p += runs.stride) {
        std::uint8_t* const line[4] = {planes[0], planes[1], planes[2], planes[3]};
        for (auto& plane : planes) plane += outLine;
        std::ptrdiff_t i = 0;
        for (; i + 16 <= width; i += 16) SplitSixteen(k, line, p, i);
        // The rest of the line as its last sixteen words again: the stores
        // repeat what they stored.
        if (i != width) SplitSixteen(k, line, p, width - 16);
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

// The put eight words a step, each step reading eight bytes of every plane's
// line: runs of 8 to 128 words, lines of 8 bytes or more. Per row, the steps'
// lane moves and edge masks are made once per call (they are the same on
// every row), and J(i - 1) comes from the step before by a lane rotate
// instead of a second, unaligned read of the line.
VELMOR_AVX2 void JoinShiftedPlanesAvx2(std::uint32_t* p, const ShiftedLines& lines,
                                       const Runs& shape, const EdgeBits& bits) {
    const auto [in, inLine, shift, have, runs, through] = JoinCopies(lines, shape, bits);
    const std::ptrdiff_t width = runs.width;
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
#endif

}  // namespace

namespace portable {

// Each word is read once (it is the next word of the one before), and the
// plane lines go through pointers of the loop's own.
void SplitShiftedPlanes(std::uint8_t* const out[4], const std::uint32_t* p, const Runs& shape,
                        std::size_t outLine, int shift) {
    const Runs runs = shape;  // a local copy: a store could write what shape points at
    std::array<std::uint8_t*, 4> line{out[0], out[1], out[2], out[3]};
    const std::uint32_t keptLeft = KeptLeft(shift), broughtRight = BroughtRight(shift);
    for (std::uint32_t r = 0; r < runs.rows; ++r, p += runs.stride) {
        std::uint32_t next = p[0];
        for (std::uint32_t i = 0; i < runs.width; ++i) {
            const std::uint32_t here = next;
            next = p[i + 1];
            const std::uint32_t word =
                ((here << shift) & keptLeft) | ((next >> (8 - shift)) & broughtRight);
            for (int plane = 0; plane < 4; ++plane)
                line[plane][i] = static_cast<std::uint8_t>(word >> (8 * plane));
        }
        for (auto& plane : line) plane += outLine;
    }
}

// J(i - 1) is the J(i) of the word before.
void JoinShiftedPlanes(std::uint32_t* p, const ShiftedLines& lines, const Runs& shape,
                       const EdgeBits& bits) {
    const JoinArguments k = JoinCopies(lines, shape, bits);
    const std::uint32_t left = KeptLeft(8 - k.shift), right = BroughtRight(8 - k.shift);
    std::array<const std::uint8_t*, 4> line = k.in;
    for (std::uint32_t r = 0; r < k.runs.rows; ++r, p += k.runs.stride) {
        std::uint32_t before = JoinedOrNone(line.data(), -1, k.have);
        for (std::uint32_t i = 0; i < k.runs.width; ++i) {
            const std::uint32_t here = JoinedOrNone(line.data(), i, k.have);
            const std::uint32_t v = ((before << (8 - k.shift)) & left) | ((here >> k.shift) & right);
            const std::uint32_t t = ThroughAt(k.through, i, k.runs.width);
            p[i] = (p[i] & ~t) | (v & t);
            before = here;
        }
        for (auto& plane : line) plane += k.inLine;
    }
}

}  // namespace portable

void SplitShiftedPlanes(std::uint8_t* const out[4], const std::uint32_t* p, const Runs& runs,
                        std::size_t outLine, int shift) {
#if VELMOR_X86_KERNELS
    if (runs.width >= 16 && HaveAvx2()) return SplitShiftedPlanesAvx2(out, p, runs, outLine, shift);
#endif
    portable::SplitShiftedPlanes(out, p, runs, outLine, shift);
}

void JoinShiftedPlanes(std::uint32_t* p, const ShiftedLines& in, const Runs& runs,
                       const EdgeBits& through) {
#if VELMOR_X86_KERNELS
    if (runs.width >= 8 && runs.width <= 128 && in.have.end - in.have.first >= 8 && HaveAvx2())
        return JoinShiftedPlanesAvx2(p, in, runs, through);
#endif
    portable::JoinShiftedPlanes(p, in, runs, through);
}

}  // namespace velmor::vgakernels
