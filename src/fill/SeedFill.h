#pragma once
// The seed fill: the connected area around a seed pixel is filled with the
// drawing colour, solid or through an 8 x 8 pattern, inside the pixel clip
// window, on the 640-pixel planar screen.
//
// Which pixels belong to the area:
//   boundary rule (FillArea 54h, PatternFillArea 5Fh): every pixel whose
//     colour differs from the fill colour;
//   paper rule (FillPaperArea 3Ch, PatternFillPaperArea 3Dh): every pixel of
//     the paper colour, 15 with normal Polarity and 0 with inverse.
//
// Registers: DI = x, SI = y of the seed; the pattern functions take ES:DX =
// 8 pattern bytes, byte y mod 8 for screen row y, bit 7 - (x mod 8) for
// pixel x, so the pattern is anchored to the screen. A 1 bit inverts the
// filled pixel (fill colour XOR 15). All registers come back unchanged and
// no status code is set: a fill that runs into one of its limits stops where
// it is, keeps what it filled and sounds the error beep once.

#include <cstdint>

#include "core/ServiceContext.h"
#include "platform/FarPtr.h"

namespace velmor {

enum class FillRule : std::uint8_t { Boundary, Paper };

// Solid fill around (x, y).
void SeedFill(ServiceContext& ctx, std::uint16_t x, std::uint16_t y, FillRule rule);
// Pattern fill around (x, y) with the 8 bytes at pattern. The work buffer is a
// 2400-byte block borrowed from DOS for the call, or, when DOS has none, the
// client's save buffer (which must then hold 2400 bytes).
void PatternSeedFill(ServiceContext& ctx, std::uint16_t x, std::uint16_t y, FillRule rule,
                     FarPtr pattern);

}  // namespace velmor
