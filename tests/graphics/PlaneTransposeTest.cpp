/*
 * Checks the conversion between 32-bit plane words, one byte per plane with plane 0 lowest, and
 * four separate byte arrays. SplitPlanes and JoinPlanes run on random data for each length from 0
 * to 100, and the results are compared with shifts and masks. Buffers are one element longer than
 * the run, so that a write past its end is noticed.
 */
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

#include "graphics/PlaneTranspose.h"

namespace velmor::test {
namespace {

// Every run length from 0 to 100 (the short tails, the 16- and 32-word
// blocks and their overlapping last blocks), checked byte by byte.
TEST(PlaneTranspose, SplitPlanesGivesEachPlanesBytes) {
    std::mt19937 random(11);
    std::vector<std::uint32_t> words(100);
    for (auto& w : words) w = random();
    for (std::uint32_t n = 0; n <= 100; ++n) {
        std::array<std::vector<std::uint8_t>, 4> planes;
        for (auto& p : planes) p.assign(n + 1, 0xEE);
        std::uint8_t* const to[4] = {planes[0].data(), planes[1].data(), planes[2].data(), planes[3].data()};
        SplitPlanes(words.data(), 0, 1, n, to);
        for (int p = 0; p < 4; ++p) {
            // A word 44332211h gives 11h to plane 0, 22h to plane 1, 33h to plane 2 and 44h to
            // plane 3.
            for (std::uint32_t i = 0; i < n; ++i)
                ASSERT_EQ(planes[p][i], static_cast<std::uint8_t>(words[i] >> (8 * p)))
                    << "n " << n << " plane " << p << " word " << i;
            EXPECT_EQ(planes[p][n], 0xEE) << "n " << n << ": nothing written beyond the run";
        }
    }
}

TEST(PlaneTranspose, JoinPlanesFillsOnlyTheGivenLanes) {
    std::mt19937 random(12);
    std::array<std::vector<std::uint8_t>, 4> planes;
    for (auto& p : planes) {
        p.resize(100);
        for (auto& b : p) b = static_cast<std::uint8_t>(random());
    }
    const std::uint8_t* const from[4] = {planes[0].data(), planes[1].data(), planes[2].data(), planes[3].data()};
    // All four planes, planes 0 and 2, plane 3 alone, and none, where the words must stay as they
    // were.
    for (std::uint32_t lanes : {0xFFFFFFFFu, 0x00FF00FFu, 0xFF000000u, 0u}) {
        for (std::uint32_t n = 0; n <= 100; ++n) {
            std::vector<std::uint32_t> words(n + 1);
            for (auto& w : words) w = random();
            std::vector<std::uint32_t> before = words;
            JoinPlanes(words.data(), 0, 1, n, lanes, from);
            for (std::uint32_t i = 0; i < n; ++i) {
                // The cast keeps the shift by 24 unsigned; as an int, a byte of 80h or more would
                // reach the sign bit.
                std::uint32_t joined = planes[0][i] | planes[1][i] << 8 | planes[2][i] << 16 |
                                       static_cast<std::uint32_t>(planes[3][i]) << 24;
                // With lanes 00FF00FFh, a word AABBCCDDh joined with 44332211h becomes AA33CC11h.
                ASSERT_EQ(words[i], (before[i] & ~lanes) | (joined & lanes))
                    << std::hex << "lanes " << lanes << std::dec << " n " << n << " word " << i;
            }
            EXPECT_EQ(words[n], before[n]) << "n " << n << ": nothing written beyond the run";
        }
    }
}

}  // namespace
}  // namespace velmor::test
