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

TEST(VgaKernels, WideLoopsEqualThePlainOnes) {
    const std::vector<std::uint32_t> words = RandomWords(Stride * Rows, 7);
    const std::vector<std::uint8_t> bytes = RandomBytes(4 * Stride * Rows, 8);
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
            StoreSpreadBytes(wide.data(), bytes.data(), runs, 0xFF00FF00, 0x00F0F0FF, 0x000F0000);
            portable::StoreSpreadBytes(plain.data(), bytes.data(), runs, 0xFF00FF00, 0x00F0F0FF,
                                       0x000F0000);
            ASSERT_EQ(wide, plain);
        }
        {
            // Lines of the buffers 83 bytes apart, planes 3 lines apart.
            constexpr std::size_t Line = 83;
            std::vector<std::uint8_t> wide(4 * Line * Rows, 0), plain(wide);
            std::uint8_t* const wideOut[4] = {&wide[0], &wide[Line * Rows], &wide[2 * Line * Rows],
                                              &wide[3 * Line * Rows]};
            std::uint8_t* const plainOut[4] = {&plain[0], &plain[Line * Rows],
                                               &plain[2 * Line * Rows], &plain[3 * Line * Rows]};
            SplitPlanes(wideOut, words.data(), runs, Line);
            portable::SplitPlanes(plainOut, words.data(), runs, Line);
            ASSERT_EQ(wide, plain);

            const std::uint8_t* const in[4] = {&bytes[0], &bytes[Line], &bytes[2 * Line],
                                               &bytes[3 * Line]};
            std::vector<std::uint32_t> wideWords = words, plainWords = words;
            JoinPlanes(wideWords.data(), in, runs, Line / 2, 0x0000FF00, 0xFF00F0FF, 0x000000F0);
            portable::JoinPlanes(plainWords.data(), in, runs, Line / 2, 0x0000FF00, 0xFF00F0FF,
                                 0x000000F0);
            ASSERT_EQ(wideWords, plainWords);
        }
    }
}

TEST(VgaKernels, WideShiftedLinesEqualThePlainOnes) {
    // One word more than the rows hold: a line is read one word beyond its width.
    const std::vector<std::uint32_t> words = RandomWords(Stride * Rows + 1, 17);
    constexpr std::size_t Line = 83;  // buffer lines wider than any run, planes 3 lines apart
    const std::vector<std::uint8_t> bytes = RandomBytes(4 * Line * Rows + 1, 18);
    // The joined lines are read from the byte before each line.
    const std::uint8_t* const in[4] = {&bytes[1], &bytes[1 + Line * Rows],
                                       &bytes[1 + 2 * Line * Rows], &bytes[1 + 3 * Line * Rows]};
    for (std::uint32_t width = 1; width <= Stride; ++width)
        for (int shift = 0; shift < 8; ++shift) {
            const Runs runs{width, Rows, Stride};
            SCOPED_TRACE("width " + std::to_string(width) + " shift " + std::to_string(shift));
            std::vector<std::uint8_t> wide(4 * Line * Rows, 0), plain(wide);
            std::uint8_t* const wideOut[4] = {&wide[0], &wide[Line * Rows], &wide[2 * Line * Rows],
                                              &wide[3 * Line * Rows]};
            std::uint8_t* const plainOut[4] = {&plain[0], &plain[Line * Rows],
                                               &plain[2 * Line * Rows], &plain[3 * Line * Rows]};
            SplitShiftedPlanes(wideOut, words.data(), runs, Line, shift);
            portable::SplitShiftedPlanes(plainOut, words.data(), runs, Line, shift);
            ASSERT_EQ(wide, plain);
            // Byte k of a plane's line: the pixels from bit `shift` of word k on.
            const std::uint32_t r = Rows - 1, k = width - 1;
            for (int p = 0; p < 4; ++p) {
                const unsigned here = (words[r * Stride + k] >> (8 * p)) & 0xFF;
                const unsigned next = (words[r * Stride + k + 1] >> (8 * p)) & 0xFF;
                ASSERT_EQ(plain[p * Line * Rows + r * Line + k],
                          static_cast<std::uint8_t>(here << shift | next >> (8 - shift)))
                    << "plane " << p;
            }

            std::vector<std::uint32_t> wideWords = words, plainWords = words;
            JoinShiftedPlanes(wideWords.data(), in, runs, Line, shift, 0xFF0000F0, 0x00FFFF0F);
            portable::JoinShiftedPlanes(plainWords.data(), in, runs, Line, shift, 0xFF0000F0,
                                        0x00FFFF0F);
            ASSERT_EQ(wideWords, plainWords);
            // Plane 1 of word k: the line's bytes k - 1 and k moved right by `shift`.
            const unsigned before = in[1][r * Line + k - 1], at = in[1][r * Line + k];
            const auto expected = static_cast<std::uint8_t>(before << (8 - shift) | at >> shift);
            ASSERT_EQ(static_cast<std::uint8_t>(plainWords[r * Stride + k] >> 8), expected)
                << "plane 1, which the masks take whole";
        }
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
