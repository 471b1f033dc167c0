// The BIOS video service, INT 10h: mode set and query, the text cursor, the
// window scrolls and the teletype, keeping the data area's video fields in step with the
// adapter.

#include <algorithm>

#include "DefaultFont.h"
#include "platform/Bios.h"
#include "platform/Machine.h"

namespace velmor {
namespace {

// SetVideoMode copies these figures into the data area, and the teletype and the scrolls read them
// back from there, so a program that changes those fields changes what they do.
struct ModeGeometry {
    int columns;
    int rows;
    int characterHeight;  // scan lines per character row
};

ModeGeometry GeometryOf(std::uint8_t mode) {
    switch (mode) {
        case 0x00:
        case 0x01:
            return {40, 25, 16};
        case 0x04:
        case 0x05:
        case 0x0D:
        case 0x13:
            return {40, 25, 8};
        case 0x06:
        case 0x0E:
            return {80, 25, 8};
        case 0x0F:
        case 0x10:
            return {80, 25, 14};
        case 0x11:
        case 0x12:
            return {80, 30, 16};
        default:
            return {80, 25, 16};  // the 80-column text modes
    }
}

constexpr std::uint8_t KeepMemory = 0x80;  // mode number and video options bit 7

// The planar modes with 80 bytes a scan line, where the scroll moves plane bytes.
bool IsPlanar80(std::uint8_t mode) {
    return mode >= 0x0E && mode <= 0x12;
}

}  // namespace

// Functions without a case here return with the registers as they came. Results go straight into
// regs, so a case must read its inputs before it overwrites them.
void Bios::VideoService(Registers& regs) {
    Vga& vga = machine_.vga();
    switch (regs.AH()) {
        case 0x00:
            SetVideoMode(regs.AL());
            break;
        case 0x01:
            SetWord(BiosData::CursorShape, regs.cx);
            vga.SetCursorShape(regs.CH(), regs.CL());
            break;
        case 0x02: {
            // The data area holds eight cursor words, one for each page, so the mask keeps the
            // index within them: BH = 9 means page 1.
            std::uint8_t page = regs.BH() & 7;
            SetWord(static_cast<std::uint16_t>(BiosData::CursorPositions + 2 * page), regs.dx);
            // The position of a hidden page is just remembered. Moving the adapter's cursor for it
            // would show the cursor at the wrong place on the visible page.
            if (page == Byte(BiosData::ActivePage)) vga.SetCursorPosition(regs.DH(), regs.DL());
            break;
        }
        case 0x03: {
            std::uint8_t page = regs.BH() & 7;
            regs.dx = Word(static_cast<std::uint16_t>(BiosData::CursorPositions + 2 * page));
            regs.cx = Word(BiosData::CursorShape);
            break;
        }
        case 0x06:
        case 0x07:
            ScrollWindow(regs, regs.AH() == 0x06);
            break;
        case 0x0E:
            Teletype(regs.AL(), regs.BH() & 7, regs.BL());
            break;
        case 0x0F:
            // Joins the two halves that SetVideoMode stored apart: a request for 92h is kept as
            // mode 12h plus the option bit 80h, and reads back as 92h.
            regs.SetAL(static_cast<std::uint8_t>(Byte(BiosData::VideoMode) |
                                                 (Byte(BiosData::VideoOptions) & KeepMemory)));
            regs.SetAH(Byte(BiosData::VideoColumns));
            regs.SetBH(Byte(BiosData::ActivePage));
            break;
        default:
            break;
    }
}

// Works on the cursor of the given page: loads it from the data area, prints or obeys the
// character, scrolls when the row has left the screen, and stores the cursor again. The bell
// returns early and leaves all of it untouched.
void Bios::Teletype(std::uint8_t c, std::uint8_t page, std::uint8_t colour) {
    const auto at = static_cast<std::uint16_t>(BiosData::CursorPositions + 2 * page);
    std::uint16_t position = Word(at);
    // The row is the high byte and the column the low one, the layout of DX in functions 02h and
    // 03h: 0305h is row 3, column 5.
    int row = position >> 8, column = position & 0xFF;
    const int rows = Byte(BiosData::VideoRowsMinus1) + 1;
    const int columns = Word(BiosData::VideoColumns);
    Vga& vga = machine_.vga();
    switch (c) {
        case 0x07:  // the bell rings nowhere
            return;
        case 0x08:
            // Backspace stops at the left edge instead of climbing to the row above, and it erases
            // nothing.
            column = std::max(column - 1, 0);
            break;
        case 0x0A:
            ++row;
            break;
        case 0x0D:
            column = 0;
            break;
        default:
            if (vga.IsTextMode()) {
                // A cell is a character byte followed by its attribute byte, hence the factor 2:
                // with 80 columns, row 2, column 5 lies (2 * 80 + 5) * 2 = 330 bytes into the
                // page.
                std::uint32_t cell = Word(BiosData::VideoPageStart) +
                                     static_cast<std::uint32_t>(row * columns + column) * 2;
                // The attribute byte keeps its old value, so in text modes the colour argument has
                // no effect.
                vga.SetTextByte(cell, c);
            } else {
                DrawGlyph(row, column, c, colour);
            }
            // After the last column the cursor wraps at once, without waiting for the next
            // character. This can leave row equal to rows, which the check below settles.
            if (++column >= columns) {
                column = 0;
                ++row;
            }
            break;
    }
    // One line of scrolling is enough, since a character moves the cursor down by one row at most.
    // Graphics modes outside the planar group scroll nothing, but their cursor is still held on
    // the last row.
    if (row >= rows) {
        row = rows - 1;
        if (vga.IsTextMode()) {
            // The new line takes the attribute of the cell the cursor is on.
            std::uint32_t cell = Word(BiosData::VideoPageStart) +
                                 static_cast<std::uint32_t>(row * columns + column) * 2;
            // The attribute is read while the arguments are evaluated, before the scroll blanks
            // the bottom row and overwrites it.
            ScrollText(0, 0, rows - 1, columns - 1, 1, true, vga.TextByte(cell + 1));
        } else if (IsPlanar80(Byte(BiosData::VideoMode))) {
            ScrollPlanar(0, 0, rows - 1, columns - 1, 1, true, 0);
        }
    }
    SetWord(at, static_cast<std::uint16_t>(row << 8 | column));
    if (page == Byte(BiosData::ActivePage))
        vga.SetCursorPosition(static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(column));
}

void Bios::DrawGlyph(int row, int column, std::uint8_t c, std::uint8_t colour) {
    // The 16-line planar modes (11h, 12h) take the adapter's own 8x16 glyphs,
    // in colour on black; the other graphics modes draw nothing.
    const std::span<const std::uint8_t> font = TextModeFont8x16();
    constexpr int Height = 16;
    if (!IsPlanar80(Byte(BiosData::VideoMode)) || Word(BiosData::CharacterHeight) != Height ||
        font.size() < 256u * Height) {
        return;
    }
    Vga& vga = machine_.vga();
    for (int line = 0; line < Height; ++line) {
        // Held in 32 bits so that the shift by 24 for plane 3 does not lose the glyph's pixels.
        const std::uint32_t bits = font[c * Height + line];
        std::uint32_t word = 0;
        // Plane n is byte n of the word. Colour 5 has bits 0 and 2 set, so a glyph row of 3Ch
        // becomes 003C003Ch.
        for (int plane = 0; plane < 4; ++plane)
            if ((colour >> plane) & 1) word |= bits << (8 * plane);
        vga.SetPlaneWord(
            static_cast<std::uint16_t>((row * Height + line) * Vga::BytesPerLine + column), word);
    }
}

// Bit 7 of the mode number keeps video memory; the rest of the mode set is
// the same, and the data area remembers the bit for the mode query.
void Bios::SetVideoMode(std::uint8_t requested) {
    Vga& vga = machine_.vga();
    // The adapter must change first: IsTextMode, CursorStart and CursorEnd are asked below and
    // have to answer for the new mode.
    vga.SetMode(requested);
    const auto mode = static_cast<std::uint8_t>(requested & ~KeepMemory);
    SetByte(BiosData::VideoOptions,
            static_cast<std::uint8_t>((Byte(BiosData::VideoOptions) & ~KeepMemory) |
                                      (requested & KeepMemory)));
    ModeGeometry geometry = GeometryOf(mode);
    int pageBytes = vga.IsTextMode() ? geometry.columns * geometry.rows * 2
                                     : geometry.columns * geometry.rows * geometry.characterHeight;
    SetByte(BiosData::VideoMode, mode);
    SetWord(BiosData::VideoColumns, static_cast<std::uint16_t>(geometry.columns));
    // Rounds up to a multiple of 4,096 bytes: 80 by 25 text needs 4,000 and gets 1000h, while mode
    // 12h needs 38,400 (9600h) and gets A000h.
    SetWord(BiosData::VideoPageSize, static_cast<std::uint16_t>((pageBytes + 0xFFF) & ~0xFFF));
    SetWord(BiosData::VideoPageStart, 0);
    for (int page = 0; page < 8; ++page)
        SetWord(static_cast<std::uint16_t>(BiosData::CursorPositions + 2 * page), 0);
    // Start line in the high byte and end line in the low one, as function 01h stores CX, so
    // function 03h reports both in the same form.
    SetWord(BiosData::CursorShape,
            static_cast<std::uint16_t>(vga.CursorStart() << 8 | vga.CursorEnd()));
    SetByte(BiosData::ActivePage, 0);
    SetWord(BiosData::CrtcPort, 0x03D4);
    // Stored as one less than the count; the teletype and ScrollWindow add the one back.
    SetByte(BiosData::VideoRowsMinus1, static_cast<std::uint8_t>(geometry.rows - 1));
    SetWord(BiosData::CharacterHeight, static_cast<std::uint16_t>(geometry.characterHeight));
}

// Turns the registers into a checked window and line count, then hands over to the scroll for the
// current kind of mode. In the remaining graphics modes nothing moves.
void Bios::ScrollWindow(Registers& regs, bool up) {
    int rows = Byte(BiosData::VideoRowsMinus1) + 1;
    int columns = Word(BiosData::VideoColumns);
    // The lower-right corner is kept on the screen; a window turned inside out is empty.
    int top = regs.CH(), left = regs.CL();
    int bottom = std::min<int>(regs.DH(), rows - 1), right = std::min<int>(regs.DL(), columns - 1);
    if (top > bottom || left > right) return;
    int height = bottom - top + 1;
    int lines = regs.AL();
    // With lines equal to the height, the copy loops of both scrolls never run and all rows are
    // blanked. A window of rows 5 to 9 is 5 high, so AL = 0 and AL = 7 both clear it.
    if (lines == 0 || lines > height) lines = height;  // clears the window
    std::uint8_t mode = Byte(BiosData::VideoMode);
    if (machine_.vga().IsTextMode()) {
        ScrollText(top, left, bottom, right, lines, up, regs.BH());
    } else if (IsPlanar80(mode)) {
        ScrollPlanar(top, left, bottom, right, lines, up, regs.BH());
    }
}

// Expects lines between 1 and the window's height, as both callers ensure; a larger count would
// blank rows outside the window.
void Bios::ScrollText(int top, int left, int bottom, int right, int lines, bool up,
                      std::uint8_t fill) {
    Vga& vga = machine_.vga();
    const std::uint32_t page = Word(BiosData::VideoPageStart);
    const int columns = Word(BiosData::VideoColumns);
    auto cell = [&](int row, int column) {
        return page + static_cast<std::uint32_t>(row * columns + column) * 2;
    };
    auto copyRow = [&](int from, int to) {
        for (int c = left; c <= right; ++c) {
            vga.SetTextByte(cell(to, c), vga.TextByte(cell(from, c)));
            vga.SetTextByte(cell(to, c) + 1, vga.TextByte(cell(from, c) + 1));
        }
    };
    auto blankRow = [&](int row) {
        for (int c = left; c <= right; ++c) {
            vga.SetTextByte(cell(row, c), ' ');
            vga.SetTextByte(cell(row, c) + 1, fill);
        }
    };
    if (up) {
        // Copies from the top down, so that a row is read before it is overwritten: with rows 0 to
        // 24 and one line, row 1 goes to 0, then 2 to 1, up to 24 to 23, and row 24 is blanked.
        for (int r = top; r + lines <= bottom; ++r) copyRow(r + lines, r);
        for (int r = bottom - lines + 1; r <= bottom; ++r) blankRow(r);
    } else {
        // Scrolling down has to start at the bottom for the same reason: with rows 2 to 6 and two
        // lines, 4 goes to 6, 3 to 5 and 2 to 4, then rows 2 and 3 are blanked.
        for (int r = bottom; r - lines >= top; --r) copyRow(r - lines, r);
        for (int r = top; r < top + lines; ++r) blankRow(r);
    }
}

void Bios::ScrollPlanar(int top, int left, int bottom, int right, int lines, bool up,
                        std::uint8_t fill) {
    Vga& vga = machine_.vga();
    // A character row spans this many scan lines, so the window's rows are turned into lines by
    // the height that the mode set stored.
    const int height = Word(BiosData::CharacterHeight);
    // The vacated rows take colour BH in all four planes.
    std::uint32_t fillWord = 0;
    // Widens each of the low four colour bits to a full byte of its plane: colour 4 gives
    // 00FF0000h. Higher bits of the fill are ignored.
    for (int plane = 0; plane < 4; ++plane)
        if ((fill >> plane) & 1) fillWord |= 0xFFu << (8 * plane);
    auto offset = [&](int row, int line, int column) {
        return static_cast<std::uint16_t>((row * height + line) * Vga::BytesPerLine + column);
    };
    auto copyRow = [&](int from, int to) {
        for (int line = 0; line < height; ++line)
            for (int c = left; c <= right; ++c)
                vga.SetPlaneWord(offset(to, line, c), vga.PlaneWord(offset(from, line, c)));
    };
    auto blankRow = [&](int row) {
        for (int line = 0; line < height; ++line)
            for (int c = left; c <= right; ++c) vga.SetPlaneWord(offset(row, line, c), fillWord);
    };
    // The same copy order as in ScrollText, since source and target rows overlap here too.
    if (up) {
        for (int r = top; r + lines <= bottom; ++r) copyRow(r + lines, r);
        for (int r = bottom - lines + 1; r <= bottom; ++r) blankRow(r);
    } else {
        for (int r = bottom; r - lines >= top; --r) copyRow(r - lines, r);
        for (int r = top; r < top + lines; ++r) blankRow(r);
    }
}

}  // namespace velmor
