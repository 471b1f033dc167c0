#pragma once
// The line editor: one line of text in a client buffer, edited on one screen
// row until Enter or a hot key ends the edit (EditLine, BDh), and the key
// read with the edit cursor shown (ReadKeyAtCursor, C1h).
//
// The edit buffer (client memory, ES:BX of BDh): a zero-terminated byte
// string. Its length counts every byte before the zero. A byte followed by a
// line feed (0Ah) is a fixed character: the pair is shown as the character
// alone in one column (the 0Ah takes none), and the cursor steps over it.
// The buffer must have room for `editMaxLength` + 1 bytes.
//
// editMode (DL of BDh; bits 0 and 1 there are the start mode and are cleared
// before the value is kept):
//   bit 0 (01h)  the text holds a '.' (kept by the editor)
//   bit 4 (10h)  fixed length: Delete does nothing, Backspace only moves
//                left, insert mode cannot be switched on
//   bit 5 (20h)  numeric field: a leading '+' or '-' is allowed;
//                other fields: a space is refused
//   bit 6 (40h)  one decimal point '.' is allowed
//   bit 7 (80h)  numeric field: digits only, and '.' and signs as bits 6 and 5 allow
//
// Start modes (DL bits 0 and 1):
//   0  new text: the buffer is emptied, cursor at the start, overwrite; nothing drawn
//   1  the text is drawn, cursor at the start, overwrite
//   2  resume: the text is drawn, the cursor index is `editCursorSave` of the
//      last edit; `editColumn` and `insertMode` keep their values
//   3  the text is drawn, cursor at its end, overwrite
//
// The cursor: overwrite covers the cell's bottom two scan lines, insert scan
// lines 1 to 5. Graphics screens draw it by exclusive-or of `xorPattern` into
// the cell, blinking (about 4 BIOS ticks drawn, 4 not) while the key is
// awaited; the text screen uses the BIOS cursor (lines 6-7 and 3-7), whose
// shape and position are given back at the end of the edit.
//
// Keys (the editor's KeyTable, by scan code): Backspace 0Eh, Left 4Bh,
// Right 4Dh, Home 47h, End 4Fh, Ctrl-Left 73h, Ctrl-Right 74h, Insert 52h,
// Delete 53h, Enter 1Ch. A key whose character is 20h or more is typed;
// other keys without an entry are ignored.
//
// Text and cursor are drawn in the planes of the map mask in force; the
// editor selects no element colour. It never clears the field before
// drawing: the client prepares its background.

#include <cstdint>

#include "core/ServiceContext.h"
#include "platform/FarPtr.h"
#include "platform/KeyCodes.h"

namespace velmor {

namespace EditMode {
inline constexpr std::uint8_t HasPoint = 0x01;
inline constexpr std::uint8_t StartModeBits = 0x03;
inline constexpr std::uint8_t FixedLength = 0x10;
inline constexpr std::uint8_t SignOrNoSpace = 0x20;
inline constexpr std::uint8_t DecimalPoint = 0x40;
inline constexpr std::uint8_t Numeric = 0x80;
}  // namespace EditMode

// The walks over the edit buffer stop after one segment less one byte, so
// that the text and its terminator always fit in the segment.
inline constexpr std::uint16_t MaxEditBytes = 0xFFFF;

// Whether the filter of `mode` lets ch be typed at cursor index `index`,
// where the buffer holds `atCursor`, in insert or overwrite mode.
bool AcceptsCharacter(std::uint8_t ch, std::uint8_t mode, std::uint8_t atCursor,
                      std::uint16_t index, bool insert);

struct EditResult {
    KeyCode key = 0;           // the key that ended the edit
    std::uint16_t length = 0;  // of the text
    std::uint16_t index = 0;   // of the cursor
};

struct EditRequest {
    FarPtr buffer;
    std::uint8_t row = 0;
    std::uint8_t firstColumn = 0;
    std::uint8_t endColumn = 0;  // the column just after the field
    std::uint8_t textAttribute = 0;
    std::uint8_t modeBits = 0;  // start mode and editMode bits
};

// The whole edit, from the start mode to the ending key.
EditResult EditLine(ServiceContext& ctx, const EditRequest& request);

// Reads one key (or region value) with the edit cursor shown at
// (`editRow`, `editColumn`), keeping it in `lastKeyChar` and `lastKeyScan`.
KeyCode ReadKeyAtEditCursor(ServiceContext& ctx);
// The cursor shape of the current `insertMode`.
void SetEditCursorShape(ServiceContext& ctx);

// Text screen: the BIOS cursor shape and position kept at the start of an
// edit, and given back at its end.
void SaveTextCursor(ServiceContext& ctx);
void RestoreTextCursor(ServiceContext& ctx);

}  // namespace velmor
