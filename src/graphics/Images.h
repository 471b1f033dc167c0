#pragma once
// Drawing a PlaneImage from the save buffer at any pixel position, clipped to
// the pixel clip window.
//
// PlaneImage of width w and height h: four planes one after the other, plane
// 0 first, each P = bytesPerLine x h bytes, bytesPerLine = (w - 1) / 8 + 1;
// within a plane the lines run top to bottom, bit 7 of each byte the leftmost
// pixel. Image pixel (i, j) is drawn at (x + i, y + j) whatever the clipping,
// so a clipped image keeps its place. A mono image uses plane 0 for all four
// planes: colour 15 where its bits are 1, colour 0 where they are 0.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/ServiceContext.h"

namespace velmor {

enum class ImagePlanes { Four, Mono };

// Nothing happens for an empty image, one wholly outside the clip window or
// one of more than 65,535 bytes per plane; no save buffer gives status 03h.
void PutImage(ServiceContext& ctx, std::uint16_t x, std::uint16_t y, std::uint16_t width,
              std::uint16_t height, ImagePlanes planes);

// The pixels of a line of bytes moved left by `shift` (0 to 8) pixels: from
// count + 1 bytes of `in`, out[k] = in[k] << shift | in[k + 1] >> (8 - shift)
// for k < count. A capture at x mod 8 = s takes shift s; an image put at
// x mod 8 = s takes shift 8 - s over the image bytes from the one before.
inline void ShiftPixels(std::uint8_t* out, const std::uint8_t* in, std::size_t count,
                        unsigned shift) {
    std::size_t k = 0;
    // Seven bytes at a time from a big-endian word of eight.
    for (; k + 8 <= count; k += 7) {
        std::uint64_t word;
        std::memcpy(&word, in + k, sizeof word);
        word = __builtin_bswap64(__builtin_bswap64(word) << shift);
        std::memcpy(out + k, &word, sizeof word);
    }
    for (; k < count; ++k)
        out[k] = static_cast<std::uint8_t>((in[k] << shift) | (in[k + 1] >> (8 - shift)));
}

}  // namespace velmor
