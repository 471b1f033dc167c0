#pragma once
// Readers that show a few bytes or pixels of the adapter as short strings, so
// that a failing comparison prints something a person can read.

#include <string>

#include "platform/Vga.h"

namespace velmor::test {

// Pixels x .. x + count - 1 of scan line y as hex digits, one per pixel.
std::string PixelRow(const Vga& vga, int x, int y, int count);

}  // namespace velmor::test
