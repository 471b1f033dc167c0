#pragma once
// The command list format and the one table of its 64 command codes.
//
// A command list is a run of commands in one segment (offsets wrap inside
// it), ended by the byte FFh in the code position. Each command is
//
//   offset  width  field
//   0       u8     code, 00h to 3Fh (FFh: end of list; 40h to FEh: bad code)
//   1       u8     not read
//   2       u16    w1
//   4       u16    w2
//   6       u16    w3
//   8       u16    w4
//   10      u16    w5
//   12      u16    w6 (its low byte is b12)
//   14      u16    w7
//
// with only as many words as the command's length (2 to 16 bytes, from the
// table) provides; the next command begins right after. Words are little-endian.
//
// Origins, fixed for the whole list: G, the cell origin (low byte column
// offset, high byte row offset), is added as one 16-bit word to cell-position
// words, whose low byte is the column and high byte the row, so a column sum
// above 255 carries into the row. X and Y, the pixel origin, are added to
// pixel coordinates.
//
// Register loading. Before every command: AX = 0, BX = w1, CX = w2, DX = w3,
// DI = w4, BP = w5 (read whether or not the command is that long: a short
// command's "words" are the bytes after it), SI = the command's offset, DS =
// the list's segment, ES as the last command that loads ES set it (the list's
// segment at the start). Then the command's loads below replace some of
// those, AH gets the function number, and the function is called through the
// service interrupt. Commands 2Dh and 3Ah call nothing: the interpreter
// stores their eight bytes (offsets 2 to 9) itself.

#include <array>
#include <cstdint>
#include <initializer_list>

#include "core/Function.h"

namespace velmor {

inline constexpr int CommandCount = 0x40;
inline constexpr std::uint8_t EndOfList = 0xFF;
inline constexpr int MinCommandBytes = 2;
inline constexpr int MaxCommandBytes = 16;
inline constexpr int CommandWordCount = 7;  // w1 .. w7
inline constexpr int BaseWordCount = 5;     // w1 .. w5, read for every command

// Options (AL of RunCommandList): the commands each bit skips for the list.
namespace CommandOption {
// Element colours are neither switched off nor on, colourScheme not loaded.
inline constexpr std::uint8_t KeepColourScheme = 0x01;
// textModeAttribute and the drawing colour are not set.
inline constexpr std::uint8_t KeepDrawColour = 0x02;
}  // namespace CommandOption

// Where a loaded value goes. ES is the list's running ES, kept between commands.
enum class Target : std::uint8_t { AX, BX, CX, DX, SI, DI, BP, ES, AL, BL, BH, CL, DH };

// What is added to the word before its part is taken (all 16-bit, wrapping).
enum class Origin : std::uint8_t {
    None,
    Cell,         // + G
    PixelX,       // + X
    PixelY,       // + Y
    MinusPixelX,  // - X
    CellColumn,   // + G.lo: with Part::Low an 8-bit column sum
    CellRow,      // + G.hi: with Part::Low an 8-bit row sum
};

// The part of the sum that is stored.
enum class Part : std::uint8_t { Word, Low, High, Swapped };

struct WordLoad {
    Target target = Target::AX;
    std::uint8_t word = 1;  // 1 to 7: w1 .. w7
    Origin origin = Origin::None;
    Part part = Part::Word;
};

inline constexpr int MaxLoads = 7;

// The changes one command makes to the base registers, applied in order.
struct LoadList {
    std::array<WordLoad, MaxLoads> loads{};
    std::uint8_t count = 0;

    constexpr LoadList() = default;
    constexpr LoadList(std::initializer_list<WordLoad> list) {
        for (const WordLoad& load : list) loads[count++] = load;
    }
};

// What the interpreter does with a command.
enum class CommandAction : std::uint8_t {
    Call,               // loads the registers and calls the function
    StoreXorPattern,    // bytes 2 to 9 into xorPattern, in memory order
    StoreColourScheme,  // bytes 2 to 9, each XOR FFh, into colourScheme slots 0 to 7
};

struct CommandEntry {
    std::uint8_t code;
    Function function;
    std::uint8_t lengthBytes;
    LoadList loads;
    CommandAction action = CommandAction::Call;
    std::uint8_t skippedBy = 0;  // the CommandOption bit that skips it
};

namespace command_loads {

constexpr WordLoad Word(Target t, int w, Origin o = Origin::None) {
    return {t, static_cast<std::uint8_t>(w), o, Part::Word};
}
constexpr WordLoad Low(Target t, int w, Origin o = Origin::None) {
    return {t, static_cast<std::uint8_t>(w), o, Part::Low};
}
constexpr WordLoad High(Target t, int w, Origin o = Origin::None) {
    return {t, static_cast<std::uint8_t>(w), o, Part::High};
}
constexpr WordLoad Swapped(Target t, int w, Origin o = Origin::None) {
    return {t, static_cast<std::uint8_t>(w), o, Part::Swapped};
}

using T = Target;
using O = Origin;

// The register-loading kinds that several commands share.
inline constexpr LoadList NoChange{};
inline constexpr LoadList CellCharacter{Word(T::BX, 1, O::Cell), Low(T::AL, 1, O::Cell)};
inline constexpr LoadList CellString{Word(T::BX, 1, O::Cell), Word(T::SI, 2), Word(T::ES, 3),
                                     Low(T::DH, 4)};
inline constexpr LoadList GlyphBlock{Word(T::BX, 1, O::Cell), High(T::AL, 3), Low(T::DH, 3)};
inline constexpr LoadList PixelLine{Word(T::BX, 1, O::PixelX), Word(T::CX, 2, O::PixelY),
                                    Word(T::SI, 3, O::PixelX), Word(T::DI, 4, O::PixelY)};
inline constexpr LoadList PixelPoint{Word(T::SI, 1, O::PixelX), Word(T::DI, 2, O::PixelY)};
inline constexpr LoadList ByteSetting{Low(T::AL, 1)};
inline constexpr LoadList FillSeed{Word(T::DI, 1, O::PixelX), Word(T::SI, 2, O::PixelY)};
// The pattern is ES:DX = w4:w3.
inline constexpr LoadList PatternFillSeed{Word(T::DI, 1, O::PixelX), Word(T::SI, 2, O::PixelY),
                                          Word(T::ES, 4)};
inline constexpr LoadList PixelText{Word(T::DX, 1, O::PixelX), Word(T::CX, 2, O::PixelY),
                                    Word(T::SI, 3), Word(T::ES, 4)};
inline constexpr LoadList PixelCharacter{Word(T::DX, 1, O::PixelX), Word(T::CX, 2, O::PixelY),
                                         Low(T::AL, 3)};
inline constexpr LoadList PixelRect{Word(T::SI, 1, O::PixelX), Word(T::DI, 2, O::PixelY),
                                    Word(T::BX, 3), Word(T::DX, 4)};
// One end word serves both XOR lines: BX is the horizontal line's other end
// column, CX the vertical line's other end line.
inline constexpr LoadList XorLineEnds{Word(T::SI, 1, O::PixelX), Word(T::DI, 2, O::PixelY),
                                      Word(T::BX, 3, O::PixelX), Word(T::CX, 3, O::PixelY)};
// A recording ellipse writes its records at ES:DX, here ES:(w3 - X).
inline constexpr LoadList Ellipse{Word(T::BX, 1, O::PixelX),
                                  Word(T::CX, 2, O::PixelY),
                                  Word(T::SI, 3),
                                  Word(T::DI, 4),
                                  Low(T::AL, 5),
                                  Word(T::DX, 3, O::MinusPixelX)};

}  // namespace command_loads

// The 64 commands in code order.
inline constexpr std::array<CommandEntry, CommandCount> Commands = [] {
    using namespace command_loads;
    using F = Function;
    constexpr auto Interpreted = [](std::uint8_t code, Function function, CommandAction action,
                                    std::uint8_t skippedBy) {
        return CommandEntry{code, function, 10, NoChange, action, skippedBy};
    };
    constexpr std::uint8_t Scheme = CommandOption::KeepColourScheme;
    constexpr std::uint8_t Colour = CommandOption::KeepDrawColour;
    // clang-format off
    return std::array<CommandEntry, CommandCount>{{
        {0x00, F::ClearScreen, 2, NoChange},
        {0x01, F::SetNormalPolarity, 2, NoChange},
        {0x02, F::SetInversePolarity, 2, NoChange},
        {0x03, F::ElementColoursOff, 2, NoChange, CommandAction::Call, Scheme},
        {0x04, F::ElementColoursOn, 2, NoChange, CommandAction::Call, Scheme},
        {0x05, F::PaintScreen, 4, NoChange},                  // BX = w1
        {0x06, F::DrawCharacter, 6, CellCharacter},
        {0x07, F::DrawString, 10, CellString},
        {0x08, F::DrawFormattedString, 10, CellString},
        {0x09, F::DrawStringToControl, 10, CellString},
        {0x0A, F::DrawGlyphBlock, 8, GlyphBlock},
        {0x0B, F::XorGlyphBlock, 8, GlyphBlock},
        {0x0C, F::InvertCells, 8, CellCharacter},
        {0x0D, F::ClearCells, 8, CellCharacter},
        {0x0E, F::DarkenCells, 8, CellCharacter},
        {0x0F, F::XorPatternCells, 8, CellCharacter},
        {0x10, F::PatternCells, 10, {Word(T::CX, 2, O::Cell), Word(T::SI, 3)}},
        {0x11, F::DrawLine, 10, PixelLine},
        {0x12, F::DrawBox, 10, PixelLine},
        {0x13, F::XorBox, 10, PixelLine},
        {0x14, F::XorLine, 10, PixelLine},
        {0x15, F::DrawRaisedCharacter, 8,
         {Word(T::BX, 1, O::Cell), Low(T::AL, 1, O::Cell), Word(T::DI, 3)}},
        {0x16, F::DrawRaisedString, 12,
         {Word(T::BX, 1, O::Cell), Word(T::SI, 2), Word(T::ES, 3), Low(T::DH, 4), Word(T::DI, 5)}},
        {0x17, F::PlotPixel, 6, PixelPoint},
        {0x18, F::XorPixel, 6, PixelPoint},
        {0x19, F::DrawIconGrid, 16,
         {Word(T::BX, 1, O::Cell), Word(T::CX, 3), Word(T::DX, 2), Low(T::AL, 2), Word(T::SI, 5),
          Word(T::BP, 6), Word(T::ES, 7)}},
        {0x1A, F::SetListBoxText, 8, {Low(T::AL, 1), Word(T::SI, 2), Word(T::BX, 3)}},
        {0x1B, F::SetTextModeAttribute, 4, ByteSetting, CommandAction::Call, Colour},
        {0x1C, F::SetDrawColour, 4, ByteSetting, CommandAction::Call, Colour},
        {0x1D, F::SetFirstGlyphCode, 4, ByteSetting},
        {0x1E, F::SelectSystemFont, 4, ByteSetting},
        {0x1F, F::SetCharSpacing, 4, ByteSetting},
        {0x20, F::SetTabMode, 4, ByteSetting},
        {0x21, F::SetGlyphSize, 6, {Low(T::BH, 2)}},           // BL = w1.lo
        {0x22, F::FillPaperArea, 6, FillSeed},
        {0x23, F::FillArea, 6, FillSeed},
        {0x24, F::PatternFillPaperArea, 10, PatternFillSeed},
        {0x25, F::PatternFillArea, 10, PatternFillSeed},
        {0x26, F::SetBrush, 6, {Low(T::BH, 1), Low(T::BL, 2)}},
        {0x27, F::ColourCells, 10, {Word(T::BX, 1, O::Cell), Low(T::AL, 4)}},
        {0x28, F::SetMainFont, 6, {Word(T::SI, 1), Word(T::ES, 2)}},
        {0x29, F::DrawWideEllipse, 8,
         {Word(T::BX, 1, O::PixelX), Word(T::CX, 2, O::PixelY), Word(T::SI, 3)}},
        {0x2A, F::DrawEllipse, 12, Ellipse},
        {0x2B, F::InitHorizontalScrollBar, 10,
         {Word(T::BX, 1, O::Cell), Low(T::CL, 2, O::CellColumn), Word(T::DI, 3), Word(T::DX, 4)}},
        {0x2C, F::InitVerticalScrollBar, 10,
         {Swapped(T::BX, 1, O::Cell), Low(T::CL, 2, O::CellRow), Word(T::DI, 3), Word(T::DX, 4)}},
        Interpreted(0x2D, F::SetXorPattern, CommandAction::StoreXorPattern, 0),
        {0x2E, F::DrawTextAt, 10, PixelText},
        {0x2F, F::DrawOpaqueTextAt, 10, PixelText},
        {0x30, F::XorTextAt, 10, PixelText},
        {0x31, F::DrawCharAt, 8, PixelCharacter},
        {0x32, F::DrawOpaqueCharAt, 8, PixelCharacter},
        {0x33, F::XorCharAt, 8, PixelCharacter},
        {0x34, F::DrawNumber, 10,
         {Word(T::BX, 1, O::Cell), Word(T::DI, 2), Word(T::SI, 3), Word(T::DX, 4)}},
        {0x35, F::ClearPixels, 10, PixelRect},
        {0x36, F::PaintPixels, 10, PixelRect},
        {0x37, F::InvertPixels, 10, PixelRect},
        {0x38, F::XorHorizontalLine, 8, XorLineEnds},
        {0x39, F::XorVerticalLine, 8, XorLineEnds},
        Interpreted(0x3A, F::SetColourScheme, CommandAction::StoreColourScheme, Scheme),
        {0x3B, F::SetListBoxIcons, 12, {Word(T::SI, 5)}},         // list segment in ES
        {0x3C, F::SetListBoxLabels, 14, {Low(T::AL, 6), Word(T::SI, 5)}},  // AL = b12
        {0x3D, F::SetListBoxItems, 10, {Word(T::SI, 4)}},
        {0x3E, F::ShowListBox, 12,
         {Swapped(T::BX, 1, O::Cell), Swapped(T::CX, 2, O::Cell), Word(T::SI, 5)}},
        {0x3F, F::DrawButtonLabel, 12,
         {Word(T::BX, 1, O::Cell), Word(T::SI, 2), Word(T::ES, 3), Word(T::DX, 4),
          Low(T::AL, 5)}},
    }};
    // clang-format on
}();

// The table's own consistency: codes in order, lengths in range, every load
// reading a word the command holds, and no command that runs a list itself.
inline constexpr bool CommandTableIsSound() {
    for (int code = 0; code < CommandCount; ++code) {
        const CommandEntry& c = Commands[code];
        if (c.code != code || c.function == Function::RunCommandList) return false;
        if (c.lengthBytes < MinCommandBytes || c.lengthBytes > MaxCommandBytes) return false;
        if (c.lengthBytes % 2 != 0) return false;
        for (int i = 0; i < c.loads.count; ++i) {
            int word = c.loads.loads[i].word;
            if (word < 1 || 2 + 2 * word > c.lengthBytes) return false;
        }
    }
    return true;
}
static_assert(CommandTableIsSound());

}  // namespace velmor
