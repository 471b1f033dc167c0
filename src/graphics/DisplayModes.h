#pragma once
// The display kinds: the 640-pixel 16-colour planar graphics screen of 480,
// 350 or 200 scan lines (60, 43 or 25 character rows) and the 80 x 25 colour
// text screen.
//
// `textMode` 0 is the graphics screen, any other value the text screen (2 at
// load, before any mode was chosen). `videoSegment` names the frame buffer in
// use, A000h or B800h. The adapter modes set through INT 10h function 00h:
// 12h (480 lines), 10h (350), 0Eh (200) and 03h (text). A mode set clears the
// screen and leaves the standard 16 colours; the display functions then put
// the map mask back to the drawing colour, where it rests.
//
// Three ApiTable entries follow the display kind: 06h, 0Ah and 47h. The kind
// is chosen by SetDisplayMode (03h) and SelectDisplayKind (90h), which also
// give `desktopPattern` the kind's default; EndDisplay (09h) returns to the
// text adapter mode (turning the pointer off first) without patching the
// table.

#include <array>
#include <cstdint>

#include "core/ApiTable.h"
#include "core/ServiceContext.h"
#include "graphics/Addresses.h"

namespace velmor {

namespace VideoMode {
inline constexpr std::uint8_t Text80x25 = 0x03;
inline constexpr std::uint8_t Graphics200 = 0x0E;
inline constexpr std::uint8_t Graphics350 = 0x10;
inline constexpr std::uint8_t Graphics480 = 0x12;
inline constexpr std::uint8_t Monochrome = 0x07;
}  // namespace VideoMode

// The default desktop: on the graphics screen the stored bytes 55h and AAh
// (the client pattern AAh, 55h, a checkerboard); on the text screen blanks in
// attribute 70h.
inline constexpr std::array<std::uint8_t, 2> GraphicsDesktopPattern{0x55, 0xAA};
inline constexpr std::array<std::uint8_t, 2> TextDesktopPattern{0x20, 0x70};

// Sets `textMode` (0 graphics, any other value text) with the ApiTable
// variants and the desktop default of that kind; no adapter mode is set.
void SelectDisplayKind(ServiceContext& ctx, std::uint8_t kind);
// SelectDisplayKind, with the adapter mode and `videoSegment` of the kind
// (a text kind is stored as `textMode` 1).
void SetDisplayMode(ServiceContext& ctx, bool text);

}  // namespace velmor
