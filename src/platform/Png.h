#pragma once
// PNG files of rendered screens (screenshots, and pictures that tests compare).
//
// The adapter's screens are all shown at 4:3, so a pixel of the 640 x 350 and
// 640 x 200 screens (and of the 640 x 400 text screen) is taller than wide:
// its height / width is (width x 3/4) / height, 2.4 for 640 x 200. A file
// written as stored keeps one pixel per screen pixel and says so in a pHYs
// chunk (pixels per unit X : Y = 3 x width : 4 x height, reduced, unit
// unknown), which viewers that honour it use to show the right shape; or the
// lines are repeated so that the file itself is 4:3 with square pixels.

#include <cstdint>
#include <span>
#include <string>

#include "platform/Vga.h"

namespace velmor {

enum class PngShape : std::uint8_t {
    AsStored,   // one file pixel per picture pixel
    FourThree,  // lines repeated (nearest line) to make the picture 4:3 with square pixels
};

inline constexpr int MaxPngScale = 16;
// Pictures read or written have at most this many pixels per side.
inline constexpr int MaxPngSide = 16384;

struct PngOptions {
    PngShape shape = PngShape::AsStored;
    bool writeAspect = true;  // write the pHYs chunk with the pixel aspect of the 4:3 screen
    int scale = 1;            // every pixel becomes scale x scale pixels, 1 to MaxPngScale
};

// What a file said beyond its pixels.
struct PngInfo {
    bool hasAspect = false;  // a pHYs chunk was present
    std::uint32_t xPixelsPerUnit = 0;
    std::uint32_t yPixelsPerUnit = 0;
    bool indexed = false;  // stored with a palette
    int bitDepth = 0;      // as stored
};

// The pHYs ratio X : Y (reduced) for a picture of width x height shown at 4:3.
struct PixelAspect {
    std::uint32_t x = 1;
    std::uint32_t y = 1;
};
PixelAspect FourThreeAspect(int width, int height);

// Writes the picture as 8-bit RGBA. False (and the reason in *error, when
// given) if the options are out of range, the picture is empty or too large,
// or the file cannot be written; a partly written file is removed.
bool WritePng(const std::string& path, const Rgba& image, const PngOptions& options,
              std::string* error);

// Writes the picture with a palette (4 bits per pixel for up to 16 colours,
// else 8), so that a picture of the 16 colours is stored exactly and small.
// Every pixel must be one of the palette's colours (0xAABBGGRR, at most 256).
bool WriteIndexedPng(const std::string& path, const Rgba& image,
                     std::span<const std::uint32_t> palette, const PngOptions& options,
                     std::string* error);

// Reads any PNG as 8-bit RGBA (0xAABBGGRR; no alpha reads as FFh).
bool ReadPng(const std::string& path, Rgba& image, std::string* error, PngInfo* info = nullptr);

}  // namespace velmor
