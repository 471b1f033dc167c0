#pragma once
// The colour scheme (the eight element colours the service draws its own
// elements in) and the catalogue of proportional fonts in the host's system
// font data.
//
// SystemFontData header, as the catalogue reads it (offsets from the block's
// first byte, which `systemFont` points at):
//   04h  byte  number of catalogue fonts F
//   05h  word  list offset: the first entry begins at block offset this + 10h
//   07h  word, 09h word, 0Bh word, 0Dh word, 0Fh byte: the host's own values
// Each list entry: a word, its length up to the next entry, then a
// ProportionalFont whose first 16 bytes are its catalogue entry (its name)
// and whose byte 13h is its character spacing. The service never writes
// into the block.

#include <array>
#include <cstdint>

#include "controls/ControlState.h"
#include "core/ServiceContext.h"

namespace velmor {

// Client colours, slot 0 to 7; stored complemented, returned as given.
void SetColourScheme(ServiceContext& ctx, const std::array<std::uint8_t, 8>& clientColours);
std::array<std::uint8_t, 8> GetColourScheme(const ServiceContext& ctx);

// Points font slot 0 at the system font (number 0) or catalogue font `number`
// (from 1) and takes that font's character spacing. A number above the
// catalogue's count gives status 21h and changes nothing.
void SelectSystemFont(ServiceContext& ctx, std::uint8_t number);

// 81h's values, kept in the state as they are read.
const HostValues& GetHostValues(ServiceContext& ctx);

}  // namespace velmor
