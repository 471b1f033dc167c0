#pragma once
// The ServiceState: the service's whole state, one record that lives as long
// as the resident copy. Member initialisers are the values at load; the reset
// steps (Reset.cpp) set the values after ResetService.
//
// Layout: the ContextBlock is the run that is saved by value around nested
// runs, child programs and host calls; inside it, CommandListRun is the part
// that a command list saves around its commands (fontSlots to the menu title
// table). In order the ContextBlock holds: elementColoursOn, the input modes,
// keepScreen, tabMode, the menu memory and hot-key variables, the remaining
// input variables, the list box and scroll bars, desktopPattern, scrollNoFill,
// saveUnderOn, the save buffer, then the CommandListRun. Everything after the
// ContextBlock is not restored by a nested run's end.

#include <array>
#include <cstdint>

#include "controls/ControlState.h"
#include "fill/FillState.h"
#include "graphics/GraphicsState.h"
#include "input/InputState.h"
#include "menus/MenuState.h"
#include "platform/FarPtr.h"
#include "programs/ProgramState.h"
#include "text/TextState.h"

namespace velmor {

// Which cell blitter the string and block outputs call.
enum class GlyphBlitter : std::uint8_t { Plain = 0, Scaled = 1, Greyed = 2 };

// The drawing state that command lists save and restore around their commands.
struct CommandListRun {
    std::array<FarPtr, 4> fontSlots{};
    // XorPatternCells: one byte for each scan line of a character row.
    std::array<std::uint8_t, 8> xorPattern{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    std::uint8_t normalPolarity = 0;
    std::uint8_t transparentText = 0;
    std::uint8_t planeEnableMask = 0xFF;
    std::uint8_t spareSetting = 0;
    std::uint8_t drawColour = 0;
    std::uint8_t textModeAttribute = 0;
    // Pixel clip window, all edges inclusive.
    std::uint16_t clipLeft = 0, clipTop = 0, clipRight = 639, clipBottom = 478;
    // Cell clip window, all edges inclusive.
    std::uint8_t leftColumn = 0, topRow = 0, rightColumn = 79, bottomRow = 59;
    std::uint8_t glyphCellWidth = 1;
    std::uint8_t glyphCellHeight = 1;
    std::uint16_t glyphTileCount = 1;
    GlyphBlitter glyphBlitter = GlyphBlitter::Plain;
    Brush brush;
    std::uint8_t charSpacing = 0;
    MenuTitleTable menuTitles;
};

struct ContextBlock {
    std::uint8_t elementColoursOn = 1;
    std::uint8_t keepScreen = 0;
    std::uint8_t tabMode = 0;
    MenuSettings menus;
    InputSettings input;
    ListBoxState listBox;
    ListBoxRegions listBoxRegions;
    ScrollBarState scrollBars;
    // Graphics: fill bytes of even and odd scan lines, stored complemented;
    // text: a character and an attribute.
    std::array<std::uint8_t, 2> desktopPattern{0xAA, 0x55};
    std::uint8_t scrollNoFill = 0;
    std::uint8_t saveUnderOn = 0;
    // The save buffer, normalised (offset 0..15), beside the client's own form.
    FarPtr saveBuffer;
    FarPtr saveBufferGiven;
    CommandListRun run;
};

struct ServiceState {
    std::uint8_t statusCode = 0;

    // The resident image head and the shared configuration.
    std::uint8_t pathDrive = 'A';
    std::array<char, 65> configPath{'\\', 'V', 'E', 'L', 'M', 'O', 'R', '\\'};
    std::array<char, 7> installSignature{'K', 'D', 'P', '-', 'R', 'Q', 'A'};
    std::array<std::uint8_t, 2> signatureTail{0x08, 0x03};
    FarPtr systemFont;
    FarPtr previousServiceVector;
    FarPtr previousKeyboardVector;
    std::array<std::uint8_t, 8> colourScheme{0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0B, 0x0F, 0x0F};

    ContextBlock contextBlock;

    // Display.
    std::uint8_t textMode = 2;
    std::uint16_t screenLines = 480;
    std::uint8_t textRows = 60;
    std::uint16_t videoSegment = 0xA000;
    std::uint8_t mapMaskShadow = 0;
    std::array<std::uint8_t, 2> fillBytes{};

    // The CellRect of the cell operation in progress.
    std::uint8_t rectRow = 0, rectColumn = 0;
    std::uint16_t rectWidth = 0, rectHeight = 0;
    std::uint8_t rectClipping = 0;

    // Text cursor and glyph selection.
    std::uint8_t textRow = 0, textColumn = 0, glyphCode = 0, textAttribute = 0, glyphRaise = 0;
    std::uint8_t firstGlyphCode = 0;
    std::uint16_t glyphSegment = 0;
    std::uint16_t stringEnd = 0;

    // Timing and the Alt watcher.
    std::uint32_t loopsPerMs = 0;
    std::uint8_t altSeen = 0;
    std::uint8_t altTap = 0;

    // Subsystem state outside the ContextBlock.
    TextState text;
    ShapeState shape;
    PointerState pointer;
    EventState events;
    MenuRunState menuRun;
    ControlRunState controlRun;
    LineEditState lineEdit;
    FillState fill;
    ProgramState programs;
};

// Status codes left by failing operations (read and cleared by GetStatus).
namespace StatusCode {
inline constexpr std::uint8_t ZeroWidth = 0x01;
inline constexpr std::uint8_t ZeroHeight = 0x02;
inline constexpr std::uint8_t NoSaveBuffer = 0x03;
inline constexpr std::uint8_t RectOutsideClip = 0x04;
inline constexpr std::uint8_t GridPositionMismatch = 0x08;
inline constexpr std::uint8_t NoSuchFont = 0x21;
inline constexpr std::uint8_t BadCommandCode = 0x22;
inline constexpr std::uint8_t BadFontSlot = 0x29;
}  // namespace StatusCode

}  // namespace velmor
