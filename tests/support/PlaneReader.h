#pragma once
// Readers that show a few bytes or pixels of the adapter as short strings, so
// that a failing comparison prints something a person can read.

#include <cstdint>
#include <string>

#include "platform/Vga.h"

namespace velmor::test {

// Pixels x .. x + count - 1 of scan line y as hex digits, one per pixel.
std::string PixelRow(const Vga& vga, int x, int y, int count);

// The four plane bytes at an offset, plane 3 first: "P3 P2 P1 P0" in hex.
std::string PlaneBytes(const Vga& vga, std::uint16_t offset);

// Empty when the two adapters hold the same planes and latches; otherwise
// the first offset whose plane words differ (or the latches), both values.
std::string PlaneDifference(const Vga& a, const Vga& b);

// Pixels x .. x + count - 1 of line y of a rendered picture as hex digits,
// the index of each pixel in the standard colours ('?' for any other colour).
std::string RenderedRow(const Rgba& image, int x, int y, int count);

}  // namespace velmor::test
