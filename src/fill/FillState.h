#pragma once
// Working state of the seed fill. Every field is set up at the start of a fill
// call and means nothing after it returns.

#include <array>
#include <cstdint>

#include "platform/FarPtr.h"

namespace velmor {

// The work buffer of a pattern fill holds SpanRecords of 6 bytes, little-endian:
//   offset 0  word  first x of the span
//   offset 2  word  last x of the span (inclusive)
//   offset 4  word  row y
// 2400 bytes, so 400 records.
struct FillState {
    // The drawing colour as a colour (the stored drawing colour XOR 0Fh).
    std::uint8_t fillColour = 0;
    // The colour reads compare with: FFh means fillColour itself (boundary
    // rule); the paper colour 0Fh or 00h (paper rule).
    std::uint8_t fillCompareColour = 0;
    // FFh: a pixel is fillable when it does not match the compare colour
    // (boundary rule); 00h: when it matches (paper rule).
    std::uint8_t fillInvert = 0;
    std::uint8_t patternMode = 0;  // FFh during a pattern fill
    // Pattern rows for screen rows y mod 8 = 0..7; bit 7 is the pixel x mod 8 = 0.
    std::array<std::uint8_t, 8> fillPattern{};
    std::uint16_t fillRow = 0;  // the row being scanned
    // 8 per span attempt; the attempt that carries out of 16 bits fails the fill.
    std::uint16_t spanCount = 0;
    std::uint8_t fillErrorSignalled = 0;  // the error beep has sounded during this call
    // FFh when the last upward (downward) neighbour scan found nothing or stood
    // at the clip window's edge; 0 when it filled a span. Shared by all levels.
    std::uint8_t aboveNothing = 0;
    std::uint8_t belowNothing = 0;
    std::uint16_t scanBudget = 0;       // iterations left in the neighbour scan in progress
    std::uint16_t parentLeftLimit = 0;  // left end of the parent span minus 2 (downward scans)
    // The pattern fill's work buffer: start, end offset, next free record, and
    // FFh when it is a DOS block that the call must give back.
    FarPtr spanBuffer;
    std::uint16_t spanBufferEnd = 0;
    std::uint16_t spanWrite = 0;
    std::uint8_t spanBufferOwned = 0;
};

}  // namespace velmor
