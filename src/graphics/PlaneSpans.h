#pragma once
// Transfers between rectangles of the graphics planes and host buffers, for
// the save and restore of screen areas. Each gives exactly the result of the
// CPU loop it names, through the adapter's current registers: the same plane
// bytes, the same latches at the end (the last read loads them) and the same
// registers. A rectangle is `lines` scan lines of `width` bytes from `start`,
// one scan line (80 bytes) apart; offsets wrap at 64 KiB as the adapter's
// addressing does. The host buffers hold the lines back to back.

#include <array>
#include <cstdint>
#include <span>

#include "platform/Vga.h"

namespace velmor {

// for line < lines: for i < width:
//     out[line * width + i] = vga.Read(start + line * 80 + i)
void ReadLines(Vga& vga, std::uint16_t start, std::uint32_t lines, std::uint32_t width,
               std::span<std::uint8_t> out);

// for p < 4:
//     read map select = p
//     ReadLines(vga, start, lines, width, out[p])
// The read map select ends at plane 3.
void ReadPlaneLines(Vga& vga, std::uint16_t start, std::uint32_t lines, std::uint32_t width,
                    const std::array<std::span<std::uint8_t>, 4>& out);

// for line < lines: for p < 4:
//     map mask = mapMasks[p]
//     for i < width: vga.Write(start + line * 80 + i, planes[p][line * width + i])
// The map mask ends at mapMasks[3].
void WritePlaneLines(Vga& vga, std::uint16_t start, std::uint32_t lines, std::uint32_t width,
                     const std::array<std::span<const std::uint8_t>, 4>& planes,
                     const std::array<std::uint8_t, 4>& mapMasks);

// for line < lines: for i < width:
//     vga.Write(start + line * 80 + i, values[line % 2])
void FillPlaneLines(Vga& vga, std::uint16_t start, std::uint32_t lines, std::uint32_t width,
                    const std::array<std::uint8_t, 2>& values);

// Runs of offsets, as Vga::FillSpan and Vga::ReadWriteSpan: count may pass
// the end of the plane (and go round it more than once).
// for i < count: vga.Write(offset + i, value)
void FillPlanes(Vga& vga, std::uint16_t offset, std::uint32_t count, std::uint8_t value);
// for i < count: vga.Read(offset + i); vga.Write(offset + i, value)
// (The latches end loaded from the last offset.)
void ReadWritePlanes(Vga& vga, std::uint16_t offset, std::uint32_t count, std::uint8_t value);

}  // namespace velmor
