// The adapter's wide inner loops give what their plain forms give, at every
// length around the vector widths and over strided lines.

#include <gtest/gtest.h>

#include <vector>

#include "platform/Vga.h"
#include "platform/VgaKernels.h"

namespace velmor::vgakernels {
namespace {

std::vector<std::uint32_t> RandomWords(std::size_t count, std::uint32_t seed) {
    std::vector<std::uint32_t> words(count);
    for (auto& w : words) w = seed = seed * 1664525u + 1013904223u;
    return words;
}

std::vector<std::uint8_t> RandomBytes(std::size_t count, std::uint32_t seed) {
    std::vector<std::uint8_t> bytes(count);
    for (auto& b : bytes)
        b = static_cast<std::uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24);
    return bytes;
}

constexpr std::uint32_t Stride = 80;
constexpr std::uint32_t Rows = 3;

// Four planes' buffers of `rows` lines `line` bytes apart, one after another.
struct PlaneBuffers {
    explicit PlaneBuffers(std::size_t line, std::size_t rows = Rows) : bytes(4 * line * rows, 0) {
        for (int p = 0; p < 4; ++p) out[p] = &bytes[p * line * rows];
    }
    std::vector<std::uint8_t> bytes;
    std::uint8_t* out[4];
};

// Runs `check` once for every wide form this processor has, each the widest
// allowed in turn, and leaves the widest in force.
template <class Check>
void ForEachWideForm(Check&& check) {
    for (int w = static_cast<int>(KernelWidth::Avx2); w <= static_cast<int>(WidestKernels()); ++w) {
        LimitKernels(static_cast<KernelWidth>(w));
        SCOPED_TRACE("AVX2");
        check();
    }
    LimitKernels(KernelWidth::Avx2);
}

TEST(VgaKernels, WideLoopsEqualThePlainOnes) {
    const std::vector<std::uint32_t> words = RandomWords(Stride * Rows, 7);
    const std::vector<std::uint8_t> bytes = RandomBytes(4 * Stride * Rows, 8);
    ForEachWideForm([&] {
        for (std::uint32_t width = 1; width <= Stride; ++width) {
            const Runs runs{width, Rows, Stride};
            SCOPED_TRACE("width " + std::to_string(width));
            for (int plane = 0; plane < 4; ++plane) {
                std::vector<std::uint8_t> wide(width * Rows), plain(width * Rows);
                PlaneBytes(wide.data(), words.data(), runs, plane);
                portable::PlaneBytes(plain.data(), words.data(), runs, plane);
                ASSERT_EQ(wide, plain) << "plane " << plane;
            }
            {
                std::vector<std::uint32_t> wide = words, plain = words;
                StoreSpreadBytes(wide.data(), bytes.data(), runs, 0xFF00FF00, 0x00F0F0FF,
                                 0x000F0000);
                portable::StoreSpreadBytes(plain.data(), bytes.data(), runs, 0xFF00FF00, 0x00F0F0FF,
                                           0x000F0000);
                ASSERT_EQ(wide, plain);
            }
            {
                // Lines of the buffers 83 bytes apart, planes 3 lines apart.
                constexpr std::size_t Line = 83;
                PlaneBuffers wide(Line), plain(Line);
                SplitPlanes(wide.out, words.data(), runs, Line);
                portable::SplitPlanes(plain.out, words.data(), runs, Line);
                ASSERT_EQ(wide.bytes, plain.bytes);

                const std::uint8_t* const in[4] = {&bytes[0], &bytes[Line], &bytes[2 * Line],
                                                   &bytes[3 * Line]};
                std::vector<std::uint32_t> wideWords = words, plainWords = words;
                JoinPlanes(wideWords.data(), in, runs, Line / 2, 0x0000FF00, 0xFF00F0FF,
                           0x000000F0);
                portable::JoinPlanes(plainWords.data(), in, runs, Line / 2, 0x0000FF00, 0xFF00F0FF,
                                     0x000000F0);
                ASSERT_EQ(wideWords, plainWords);
            }
        }
    });
}

TEST(VgaKernels, WideShiftedLinesEqualThePlainOnes) {
    // One word more than the rows hold: a line is read one word beyond its width.
    const std::vector<std::uint32_t> words = RandomWords(Stride * Rows + 1, 17);
    constexpr std::size_t Line = 83;  // buffer lines wider than any run, planes 3 lines apart
    const std::vector<std::uint8_t> bytes = RandomBytes(4 * Line * Rows + 1, 18);
    // The joined lines may be read from the byte before each line.
    const std::uint8_t* const in[4] = {&bytes[1], &bytes[1 + Line * Rows],
                                       &bytes[1 + 2 * Line * Rows], &bytes[1 + 3 * Line * Rows]};
    const EdgeBits through{0x0F0F0F0F, 0x00FFFF0F, 0xF0F0F0F0};
    ForEachWideForm([&] {
        for (std::uint32_t width = 1; width <= Stride; ++width)
            for (int shift = 0; shift < 8; ++shift) {
                const Runs runs{width, Rows, Stride};
                SCOPED_TRACE("width " + std::to_string(width) + " shift " + std::to_string(shift));
                PlaneBuffers wide(Line), plain(Line);
                SplitShiftedPlanes(wide.out, words.data(), runs, Line, shift);
                portable::SplitShiftedPlanes(plain.out, words.data(), runs, Line, shift);
                ASSERT_EQ(wide.bytes, plain.bytes);
                // Lines packed one after another, as a captured image holds them:
                // an odd and an even number of rows, the last line ending the
                // buffer (nothing may be written past it).
                for (const std::uint32_t rows : {Rows, Rows - 1}) {
                    const Runs packedRuns{width, rows, Stride};
                    PlaneBuffers packedWide(width, rows), packedPlain(width, rows);
                    SplitShiftedPlanes(packedWide.out, words.data(), packedRuns, width, shift);
                    portable::SplitShiftedPlanes(packedPlain.out, words.data(), packedRuns, width,
                                                 shift);
                    ASSERT_EQ(packedWide.bytes, packedPlain.bytes) << "packed lines, rows " << rows;
                }
                // Byte k of a plane's line: the pixels from bit `shift` of word k on.
                const std::uint32_t r = Rows - 1, k = width - 1;
                for (int p = 0; p < 4; ++p) {
                    const unsigned here = (words[r * Stride + k] >> (8 * p)) & 0xFF;
                    const unsigned next = (words[r * Stride + k + 1] >> (8 * p)) & 0xFF;
                    ASSERT_EQ(plain.out[p][r * Line + k],
                              static_cast<std::uint8_t>(here << shift | next >> (8 - shift)))
                        << "plane " << p;
                }

                // Lines whose bytes cover the run, start inside it, end inside it.
                const auto w = static_cast<std::ptrdiff_t>(width);
                for (const LineBytes have : {LineBytes{-1, w}, LineBytes{0, w - 1},
                                             LineBytes{2, w - 3}, LineBytes{-1, 82}}) {
                    SCOPED_TRACE("line " + std::to_string(have.first) + ".." +
                                 std::to_string(have.end));
                    std::vector<std::uint32_t> wideWords = words, plainWords = words;
                    JoinShiftedPlanes(wideWords.data(), {in, Line, shift, have}, runs, through);
                    portable::JoinShiftedPlanes(plainWords.data(), {in, Line, shift, have}, runs,
                                                through);
                    ASSERT_EQ(wideWords, plainWords);
                }
                {
                    // Image lines packed one after another, as an image holds them.
                    const std::uint8_t* const packed[4] = {&bytes[1], &bytes[1 + width * Rows],
                                                           &bytes[1 + 2 * width * Rows],
                                                           &bytes[1 + 3 * width * Rows]};
                    for (const LineBytes have : {LineBytes{-1, w}, LineBytes{0, w - 1}}) {
                        std::vector<std::uint32_t> wideWords = words, plainWords = words;
                        JoinShiftedPlanes(wideWords.data(), {packed, width, shift, have}, runs,
                                          through);
                        portable::JoinShiftedPlanes(plainWords.data(), {packed, width, shift, have},
                                                    runs, through);
                        ASSERT_EQ(wideWords, plainWords) << "packed lines " << have.first;
                    }
                }
                // Plane 1 of a middle word k: the line's bytes k - 1 and k moved
                // right by `shift`, the bits outside the mask as they were.
                if (width < 3) continue;
                std::vector<std::uint32_t> joined = words;
                portable::JoinShiftedPlanes(joined.data(), {in, Line, shift, {-1, Line}}, runs,
                                            through);
                const std::uint32_t m = width - 2;
                auto shifted = [&](int plane) {
                    const unsigned before = in[plane][r * Line + m - 1],
                                   at = in[plane][r * Line + m];
                    return static_cast<std::uint8_t>(before << (8 - shift) | at >> shift);
                };
                const std::uint32_t word = joined[r * Stride + m], old = words[r * Stride + m];
                ASSERT_EQ(static_cast<std::uint8_t>(word >> 8), shifted(1))
                    << "plane 1, which the middle takes whole";
                ASSERT_EQ(word & 0xFF, (old & 0xF0) | (shifted(0) & 0x0F))
                    << "plane 0, whose high half stays";
            }
    });
}

TEST(VgaKernels, WideRenderEqualsThePlainOne) {
    const std::vector<std::uint32_t> words = RandomWords(101, 3);
    for (std::uint32_t count : {1u, 2u, 7u, 101u}) {
        std::vector<std::uint32_t> wide(8 * count), plain(8 * count);
        RenderPlanar(words.data(), count, Vga::Palette().data(), wide.data());
        portable::RenderPlanar(words.data(), count, Vga::Palette().data(), plain.data());
        ASSERT_EQ(wide, plain) << count;
    }
    // Pixel j of a word is bit 7 - j of each plane byte, plane p giving bit p.
    std::uint32_t pixels[8];
    const std::uint32_t word = 0x80402010;  // planes 0..3: 10h, 20h, 40h, 80h
    RenderPlanar(&word, 1, Vga::Palette().data(), pixels);
    const int colours[8] = {8, 4, 2, 1, 0, 0, 0, 0};
    for (int j = 0; j < 8; ++j) EXPECT_EQ(pixels[j], Vga::Palette()[colours[j]]) << j;
}

}  // namespace
}  // namespace velmor::vgakernels
