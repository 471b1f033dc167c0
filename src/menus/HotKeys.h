#pragma once
// The hot-key filter: keys a client names to end an interactive loop (the
// menu, the list box run, the line editor) and come back to the client.
// Every loop passes each key it reads through FilterHotKey and finishes when
// exitReason is 1; exitCode then holds the key.
//
// Modes (hotKeyMode):
//   0  off
//   1  scan codes: the key's scan code (high byte) equals one of the six
//      hotKeyScanCodes (all six always take part)
//   2  HotKeyList: 16-bit KeyCodes in client memory ended by 0000h; the
//      whole KeyCode must match
//   3  HotKeyRanges (and any larger mode): byte pairs (lowest, highest
//      character) ended by a pair whose first byte is FFh; a key whose
//      character (low byte) lies in no range is a hot key, so keys with
//      character 00h (cursor and function keys) are hot unless a range holds 00h
// The lists are read in place at every key. Keys from the playback queue are
// never hot keys.

#include <cstdint>

#include "core/ServiceContext.h"
#include "platform/KeyCodes.h"

namespace velmor {

// A list walk stops after one segment; an unterminated list ends there as
// if its end marker had been found.
inline constexpr std::uint32_t MaxHotKeyListBytes = 0x10000;

// exitReason := 0, or 1 with exitCode := key when the key is a hot key.
// Clears eventFromPlayback when the key came from the playback queue.
// Returns the key unchanged.
KeyCode FilterHotKey(ServiceContext& ctx, KeyCode key);

}  // namespace velmor
