#pragma once
// The open pull-down of a menu run (see Menus.h): opening, closing, the item
// highlight, and the walks over the PullDownList in client memory.

#include <cstdint>

#include "core/ServiceContext.h"
#include "platform/FarPtr.h"

namespace velmor {

// The PullDownList of the run in progress.
FarPtr MenuList(const ServiceState& state);
// Offset (in the list's segment) of title's PullDown: the marker found by
// counting FFh bytes from the start of the list.
std::uint16_t PullDownOffset(ServiceContext& ctx, std::uint8_t title);
// Offset of item's string in the open pull-down.
std::uint16_t ItemOffset(ServiceContext& ctx, std::uint8_t item);
// Whether item is a separator or disabled item of the open pull-down.
bool Skipped(const ServiceState& state, std::uint8_t item);

// Opens `menuTitle`'s pull-down (at `menuPullOffset`): highlights the title,
// saves the area under the box, draws it, and makes `startItem` (or the next
// item that can be chosen) current. The item is highlighted unless the
// pointer-follow flag is FFh while the pointer is live.
void OpenPullDown(ServiceContext& ctx, std::uint8_t startItem);
// Puts the area under the box back and removes the title's highlight.
void ClosePullDown(ServiceContext& ctx);
// Inverts the current item's row inside the box.
void ToggleItemHighlight(ServiceContext& ctx);

// The pointer-follow flag: the low byte of exitCode while a menu runs.
inline constexpr std::uint8_t PointerNotFollowed = 0xFF;
std::uint8_t PointerFollowFlag(const ServiceState& state);
void SetPointerFollowFlag(ServiceState& state, std::uint8_t flag);
// The pointer is drawn and moved by the mouse.
bool PointerLive(const ServiceState& state);

}  // namespace velmor
