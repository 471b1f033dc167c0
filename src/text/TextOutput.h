#pragma once
// Text output on the grid of character cells: characters, strings (plain,
// stopping at controls, raised, formatted, coloured per character), blocks
// of consecutive glyph codes and decimal numbers, with the text cursor
// (`textRow`, `textColumn`) and `stringEnd`.
//
// Graphics cells are 8 x 8 pixels (80 columns; 60, 43 or 25 rows); the text
// screen has 80 x 25 character and attribute cells. Rows and columns are
// bytes and wrap; no output is clipped: a column past 79 lands in the same
// cell row one scan line lower.
//
// Formatted strings (DrawFormattedString, DrawColouredString and the text
// screen's WriteFormattedTextString) read control bytes:
//   00h          end of the string
//   09h          `tabMode` 0: drawn as a glyph; 2: on to the next tab stop,
//                every 5 columns from the line start; other: the next byte
//                is a column count to advance (a count of 00h ends the string)
//   0Ah          skipped (0Bh and 0Ch too, except on the text screen, where
//                they are written)
//   0Dh          down `glyphCellHeight` rows to the line's start column
//   other        drawn as a glyph
// DrawColouredString follows every drawn character with its colour byte
// (client colour 0 to 15); control bytes and a TAB that is not drawn, with
// its count, stand alone.
//
// Number formats (DrawNumber, DL): 0 left aligned at the column; 1 right
// aligned so that the last digit is at the column; 2 left aligned with a
// comma between groups of three digits; 3 right aligned with commas; 4 and
// above: commas, started as format 1 (so the last character lies right of
// the column when there are commas).
//
// The loops below draw in the plane mask in force and do not hide the
// pointer: their callers choose the colour and hold the PointerGuard. The
// Draw...At operations are the whole outputs of the functions: element colour
// before, drawing colour after, the pointer hidden.

#include <cstdint>

#include "core/ServiceContext.h"
#include "platform/FarPtr.h"
#include "text/Fonts.h"

namespace velmor {

// Strings and formatted strings are read for at most one segment.
inline constexpr std::uint32_t MaxStringBytes = 0x10000;

// The glyph `glyphCode` of the bank `textAttribute` names at the cell
// (`textRow`, `textColumn`), through `glyphBlitter`. Graphics only.
void DrawGlyphAtCursor(ServiceContext& ctx);
// As DrawGlyphAtCursor, `glyphRaise` scan lines higher.
void DrawRaisedGlyph(ServiceContext& ctx);

// The plain string loop of DrawString (graphics): stops at 00h, and while
// `stopAtControls` is 1 also below 20h and at FFh. The cursor starts at
// (row, column) and `textColumn` advances by the count of bytes drawn.
// Returns `stringEnd`.
std::uint16_t PlainStringLoop(ServiceContext& ctx, std::uint8_t row, std::uint8_t column,
                              FontSelector selector, FarPtr text);
// The raised string loop of DrawRaisedString: `glyphRaise` := raiseLines,
// each glyph by DrawRaisedGlyph, `textColumn` advancing by `glyphCellWidth`.
std::uint16_t RaisedStringLoop(ServiceContext& ctx, std::uint8_t row, std::uint8_t column,
                               FontSelector selector, FarPtr text, std::uint8_t raiseLines);

enum class StringColours : std::uint8_t { PlaneMaskInForce, PerCharacter };
// The formatted string loop (graphics); leaves the cursor where the string
// ended. With per-character colours the plane mask is `drawColour` afterwards.
std::uint16_t FormattedStringLoop(ServiceContext& ctx, std::uint8_t row, std::uint8_t column,
                                  FontSelector selector, FarPtr text,
                                  StringColours colours = StringColours::PlaneMaskInForce);

enum class BlockBlitter : std::uint8_t { Selected, Xor };
// width x height cells of consecutive codes from firstCode, row by row, one
// cell per glyph; after code FFh the next bank. A width or height of 0 is 256.
void GlyphBlockLoop(ServiceContext& ctx, std::uint8_t firstCode, std::uint8_t row,
                    std::uint8_t column, std::uint8_t width, std::uint8_t height,
                    FontSelector selector, BlockBlitter blitter = BlockBlitter::Selected);

// The text screen's string loops (WriteTextString, WriteFormattedTextString).
std::uint16_t TextStringLoop(ServiceContext& ctx, std::uint8_t row, std::uint8_t column,
                             std::uint8_t attribute, FarPtr text);
std::uint16_t FormattedTextStringLoop(ServiceContext& ctx, std::uint8_t row, std::uint8_t column,
                                      std::uint8_t attribute, FarPtr text);

// The digits (and commas) of value at row, placed by format from column, on
// the graphics screen or the text screen by `textMode`; `textAttribute` is
// the FontSelector or the cell attribute. Leaves `textColumn` after the last
// character. Returns the count of characters.
std::uint16_t NumberLoop(ServiceContext& ctx, std::uint32_t value, std::uint8_t row,
                         std::uint8_t column, std::uint8_t format, std::uint8_t textAttribute);

// Whole outputs, as the service functions do them. DrawCharacterAt and
// DrawNumberAt serve both screens by `textMode`; DrawStringAt and
// DrawGlyphBlockAt are the graphics forms (the text screen's string is
// TextStringLoop).
void DrawCharacterAt(ServiceContext& ctx, std::uint8_t row, std::uint8_t column, std::uint8_t code,
                     std::uint8_t textAttribute);
void DrawStringAt(ServiceContext& ctx, std::uint8_t row, std::uint8_t column, FontSelector selector,
                  FarPtr text);
void DrawGlyphBlockAt(ServiceContext& ctx, std::uint8_t firstCode, std::uint8_t row,
                      std::uint8_t column, std::uint8_t width, std::uint8_t height,
                      FontSelector selector);
std::uint16_t DrawNumberAt(ServiceContext& ctx, std::uint32_t value, std::uint8_t row,
                           std::uint8_t column, std::uint8_t format, std::uint8_t textAttribute);

}  // namespace velmor
