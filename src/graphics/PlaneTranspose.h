#pragma once
// The planes are stored as one 32-bit word per offset, byte p of the word
// being plane p; a PlaneImage keeps each plane's bytes apart. These two
// convert between the forms over a rectangle of words: `lines` runs of
// `width` words, `stride` words apart, against byte streams that hold the
// runs back to back (width bytes a line). The byte streams lie apart from
// the words.

#include <cstdint>

namespace velmor {

// Byte p of every word into planes[p].
void SplitPlanes(const std::uint32_t* words, std::uint32_t stride, std::uint32_t lines,
                 std::uint32_t width, std::uint8_t* const planes[4]);

// The inverse: each plane's byte into byte p of its word, in the bytes of
// `lanes` only (FFh << 8p for each plane taken); the other bytes of each
// word keep their values.
void JoinPlanes(std::uint32_t* words, std::uint32_t stride, std::uint32_t lines,
                std::uint32_t width, std::uint32_t lanes, const std::uint8_t* const planes[4]);

}  // namespace velmor
