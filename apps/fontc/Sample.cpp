/*
 * Draws one PNG from top to bottom, with a single y that each section moves down by the height it
 * used. FontsOfBlock splits the block into views, and the sample lines are drawn from their glyph
 * records. A CellScreen then turns rows, columns and codes into tiles from the block's two banks
 * and builds a menu, windows and bars with them. Later drawing covers earlier drawing, so a window
 * goes down before its text and bars. GlyphTable shows both banks and the text-mode font, and the
 * final y decides how much of the canvas is written.
 */
#include "Sample.h"

#include <string>
#include <string_view>
#include <vector>

#include "Canvas.h"
#include "GlyphArt.h"
#include "SystemFontBlock.h"
#include "TextModeFont.h"

namespace velmor::fontc {
namespace {

// Goes to WritePng alone; the positions and sizes below are counted in canvas pixels without it.
constexpr int Scale = 2;
constexpr int WidthPx = 640;
constexpr int MarginPx = 8;
constexpr int CellPx = 8;
constexpr int MaxHeightPx = 2000;  // the picture is cut below what was drawn

// Draws system-font glyphs on a grid of 8 x 8 cells whose top left is at
// (x, y) of the canvas, the way the service's cell output places them.
class CellScreen {
public:
    CellScreen(Canvas& canvas, std::span<const std::uint8_t> block, int x, int y)
        : canvas_(canvas), block_(block), x_(x), y_(y) {}

    // raisePx lifts the tile off the cell grid so that text can straddle two rows: row 13 with a
    // raise of 4 starts at y_ + 100 instead of y_ + 104. The caller keeps bank and code inside the
    // block.
    void Glyph(int row, int column, int bank, int code, Colour ink = Black,
               Canvas::Tile mode = Canvas::Tile::Opaque, int raisePx = 0) {
        canvas_.DrawTile(x_ + column * CellPx, y_ + row * CellPx - raisePx,
                         block_.subspan(bank * BankSize + code * BytesPerTile, BytesPerTile), ink,
                         mode);
    }
    // Wide pieces take two neighbouring codes, and `code` is the left one: 0xFC draws 0xFC and
    // 0xFD.
    void Pair(int row, int column, int code, Colour ink = Black) {
        Glyph(row, column, 0, code, ink);
        Glyph(row, column + 1, 0, code + 1, ink);
    }
    void Text(int row, int column, std::string_view text, Colour ink = Black,
              Canvas::Tile mode = Canvas::Tile::Opaque, int raisePx = 0) {
        // The cast keeps codes from 80h up positive where char is signed; a negative code would
        // index before the glyph data.
        for (char c : text)
            Glyph(row, column++, 0, static_cast<unsigned char>(c), ink, mode, raisePx);
    }
    void ClearCells(int row, int column, int width, int height) {
        canvas_.Fill(x_ + column * CellPx, y_ + row * CellPx, width * CellPx, height * CellPx,
                     White);
    }
    void InvertCells(int row, int column, int width, int height) {
        canvas_.Invert(x_ + column * CellPx, y_ + row * CellPx, width * CellPx, height * CellPx);
    }
    // Takes pixels from the screen's corner, not cells, for lines and bands that lie off the cell
    // grid.
    void PaintPixels(int x, int y, int width, int height, Colour colour) {
        canvas_.Fill(x_ + x, y_ + y, width, height, colour);
    }

    // A window with its title bar (first style or second), sides and bottom.
    void Window(int top, int left, int bottom, int right, std::string_view title, bool active) {
        // The whole rectangle is cleared, both corners included, so whatever belongs inside the
        // window has to be drawn after this call.
        ClearCells(top, left, right - left + 1, bottom - top + 1);
        // Each title style has six codes, ordered left end, middle, right end for the upper row
        // and then for the lower: the active one uses 0xB0 to 0xB2, then 0xB3 to 0xB5.
        const int first = active ? 0xB0 : 0xB6;
        for (int r = 0; r < 2; ++r) {
            Glyph(top + r, left, 0, first + 3 * r);
            for (int c = left + 1; c < right; ++c) Glyph(top + r, c, 0, first + 3 * r + 1);
            Glyph(top + r, right, 0, first + 3 * r + 2);
        }
        for (int r = top + 2; r < bottom; ++r) {
            Glyph(r, left, 1, 0x54);
            Glyph(r, right, 1, 0x55);
        }
        Glyph(bottom, left, 0, 0xBC);
        for (int c = left + 1; c < right; ++c) Glyph(bottom, c, 0, 0x5F);
        Glyph(bottom, right, 0, 0xBD);
        // The title sits across the middle of the two rows on a cleared band.
        const int length = static_cast<int>(title.size());
        // Columns 22 to 54 and the eight letters of "Document" give 22 + 16 - 3 = 35, so the title
        // fills columns 35 to 42. The text follows the band, which would otherwise erase it.
        const int start = left + (right - left) / 2 - (length - 1) / 2;
        PaintPixels(start * CellPx, (top + 1) * CellPx - 4, length * CellPx, CellPx, White);
        Text(top + 1, start, title, Red, Canvas::Tile::Opaque, 4);
    }

    void VerticalBar(int column, int top, int bottom, int thumbRow, bool active) {
        const int first = top + 1, last = bottom - 1;
        // This line lies on the last pixel row of the cells above the bar, so a window's title bar
        // must be drawn before the bar or it would cover the line.
        PaintPixels(column * CellPx, top * CellPx - 1, 2 * CellPx, 1, Black);
        Pair(top, column, 0xFC);
        Pair(bottom, column, 0xFA);
        if (active) {
            for (int r = first; r < last; ++r) Pair(r, column, 0xC8);
            Pair(last, column, 0xCA);
            // The thumb replaces one pair of the finished track, so it is drawn last. An inactive
            // bar has no thumb and ignores thumbRow.
            Pair(thumbRow, column, 0xC4);
        } else {
            Pair(first, column, 0xCC);
            for (int r = first + 1; r < last; ++r) Pair(r, column, 0xCE);
            // A track of one row already has its piece from 0xCC, and this test keeps 0xD0 from
            // replacing it.
            if (last != first) Pair(last, column, 0xD0);
        }
    }

    void HorizontalBar(int row, int leftColumn, int rightColumn, int thumbColumn, bool active) {
        // Each end piece is two columns wide, so the track runs from first to last + 1: a bar from
        // 23 to 51 has its track in columns 25 to 49.
        const int first = leftColumn + 2, last = rightColumn - 3;
        Pair(row, leftColumn, 0xF6);
        Pair(row, rightColumn - 1, 0xF8);
        if (active) {
            Pair(row, first, 0xD2);
            int p = first + 2;
            for (; p < last; p += 2) Pair(row, p, 0xD3);
            // Pairs advance two columns, so an odd or even track length decides how it closes.
            // With first 25 and last 48, p ends at 49 and one glyph fills that column; with last
            // 49, p also ends at 49 and a pair fills columns 49 and 50.
            if (p == last) {
                Pair(row, p, 0xD6);
            } else {
                Glyph(row, p, 0, 0xD7);
            }
            Pair(row, thumbColumn, 0xC4);
        } else {
            // The inactive track is made of single cells, so its length may be odd or even. Its
            // ends are the two halves of the pair that draws the thumb in an active bar.
            Glyph(row, first, 0, 0xC4);
            for (int c = first + 1; c <= last; ++c) Glyph(row, c, 0, 0xD5);
            Glyph(row, last + 1, 0, 0xC5);
        }
    }

    // Takes two rows and two columns more than the label: "Cancel" at column 7 reaches column 14.
    // The label is raised half a cell to sit between the two frame rows, so it is drawn after
    // them.
    void Button(int top, int left, std::string_view label) {
        const int width = static_cast<int>(label.size());
        Glyph(top, left, 0, 0xBE);
        Glyph(top + 1, left, 0, 0xC1);
        for (int c = left + 1; c <= left + width; ++c) {
            Glyph(top, c, 0, 0xBF);
            Glyph(top + 1, c, 0, 0xC2);
        }
        Glyph(top, left + width + 1, 0, 0xC0);
        Glyph(top + 1, left + width + 1, 0, 0xC3);
        Text(top + 1, left + 1, label, Black, Canvas::Tile::Opaque, 4);
    }

    void BoxWithIcon(int top, int left, int width, int height, int icon) {
        const int bottom = top + height - 1, right = left + width - 1;
        ClearCells(top, left, width, height);
        Glyph(top, left, 0, 0xD8);
        for (int c = left + 1; c < right; ++c) Glyph(top, c, 0, 0xD9);
        Glyph(top, right, 0, 0xDA);
        for (int r = top + 1; r < bottom; ++r) {
            Glyph(r, left, 0, 0xDB);
            Glyph(r, right, 0, 0xDC);
        }
        Glyph(bottom, left, 0, 0xDD);
        for (int c = left + 1; c < right; ++c) Glyph(bottom, c, 0, 0xDE);
        Glyph(bottom, right, 0, 0xDF);
        // An icon is 28 consecutive bank 1 glyphs in 4 rows of 7, so icon 1 ends at 0x1B and the
        // other starts at 0x1C. Glyph k = 9 goes to row top + 2, column left + 4. A box of 11 x 6
        // cells leaves one blank column at each side of it.
        const int firstCode = icon == 1 ? 0x00 : 0x1C;
        for (int k = 0; k < 28; ++k) {
            Glyph(top + 1 + k / 7, left + 2 + k % 7, 1, firstCode + k, icon == 1 ? Red : Black);
        }
    }

    // A menu bar with one pull-down open under the title at `titleColumn`.
    void Menu(std::string_view bar, int titleColumn, int titleWidth,
              std::span<const std::string_view> items, int highlighted) {
        Text(0, 0, bar);
        for (int c = 0; c < static_cast<int>(bar.size()); ++c) Glyph(1, c, 0, 0x5F);
        InvertCells(0, titleColumn, titleWidth, 1);
        // The first item sets the width for all of them, plus a border column at each side: 8
        // characters give 10 columns. The list therefore needs at least one item, with the others
        // padded to the same length and none empty, since the first character is tested below.
        const int width = static_cast<int>(items[0].size()) + 2;
        const int n = static_cast<int>(items.size());
        ClearCells(2, titleColumn, width, n + 1);
        for (int k = 1; k <= n; ++k) {
            const std::string_view item = items[k - 1];
            Glyph(k + 1, titleColumn, 1, 0x5A);
            // A leading '.' turns the item into a dotted separator. A leading backspace marks it
            // as greyed and is not drawn; its column stays blank, so the rest still ends just
            // before the right border.
            if (item[0] == '.') {
                for (int c = 1; c <= width - 2; ++c) Glyph(k + 1, titleColumn + c, 0, 0x2E);
            } else if (item[0] == '\b') {
                Text(k + 1, titleColumn + 2, item.substr(1), Black, Canvas::Tile::Greyed);
            } else {
                Text(k + 1, titleColumn + 1, item);
            }
            Glyph(k + 1, titleColumn + width - 1, 1, 0x5A);
        }
        Glyph(n + 2, titleColumn, 1, 0x5B);
        for (int c = 1; c <= width - 2; ++c) Glyph(n + 2, titleColumn + c, 1, 0x5C);
        Glyph(n + 2, titleColumn + width - 1, 1, 0x5D);
        // Inverting works on pixels already drawn, so it follows the text. Items count from 1 and
        // item 1 is on row 2, so highlighting 3 inverts row 4 between the borders.
        InvertCells(highlighted + 1, titleColumn + 1, width - 2, 1);
    }

private:
    Canvas& canvas_;
    std::span<const std::uint8_t> block_;
    int x_;
    int y_;
};

// A 16 x 16 table of glyphs `heightPx` rows tall with a pixel of grid between
// them, the high digit of each code at the left and the low digit on top;
// gives the y below it.
int GlyphTable(Canvas& canvas, std::span<const std::uint8_t> block, int x, int y,
               std::span<const std::uint8_t> glyphs, int heightPx) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    const int pitchX = CellPx + 1, pitchY = heightPx + 1;
    const int tableX = x + CellPx + 2, tableY = y + CellPx + 2;
    for (int i = 0; i < 16; ++i) {
        canvas.DrawTile(tableX + 1 + i * pitchX, y,
                        block.subspan(static_cast<unsigned char>(Digits[i]) * BytesPerTile, 8),
                        DarkGrey, Canvas::Tile::Transparent);
        canvas.DrawTile(x, tableY + 1 + i * pitchY + (heightPx - CellPx) / 2,
                        block.subspan(static_cast<unsigned char>(Digits[i]) * BytesPerTile, 8),
                        DarkGrey, Canvas::Tile::Transparent);
    }
    // The grid is the part of this grey area that the glyph tiles leave uncovered. For 8-pixel
    // glyphs, sixteen of them and 17 lines make 16 * 9 + 1 = 145 pixels.
    canvas.Fill(tableX, tableY, 16 * pitchX + 1, 16 * pitchY + 1, LightGrey);
    for (int code = 0; code < 256; ++code) {
        const int gx = tableX + 1 + (code % 16) * pitchX, gy = tableY + 1 + (code / 16) * pitchY;
        // A tile has 8 rows, so a 16-row glyph is two stacked tiles, bytes 0 to 7 and then 8 to
        // 15. heightPx must be a multiple of 8, and `glyphs` must hold 256 * heightPx bytes.
        for (int part = 0; part < heightPx / CellPx; ++part) {
            canvas.DrawTile(gx, gy + part * CellPx,
                            glyphs.subspan(code * heightPx + part * CellPx, CellPx), Black);
        }
    }
    return tableY + 16 * pitchY + 1;
}

}  // namespace

void WriteSamplePicture(const std::string& path, std::span<const std::uint8_t> block,
                        std::span<const std::uint8_t> textModeFont) {
    const std::vector<FontView> fonts = FontsOfBlock(block);
    Canvas canvas(WidthPx, MaxHeightPx);
    int y = MarginPx;

    auto heading = [&](std::string_view text) {
        CellScreen(canvas, block, MarginPx, y).Text(0, 0, text, Blue);
        y += CellPx + 6;
    };
    heading("Catalogue fonts, drawn from their glyph records");
    static constexpr std::string_view Lines[] = {
        "The quick brown fox jumps over the lazy dog. 0123456789",
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~",
    };
    int number = 1;
    for (const FontView& font : fonts) {
        const std::string label = std::to_string(number++) + " " + font.Name() + ", line " +
                                  std::to_string(font.LineHeightPx()) + " px";
        CellScreen(canvas, block, MarginPx, y).Text(0, 0, label, DarkGrey);
        y += CellPx + 3;
        for (std::string_view line : Lines) {
            int x = MarginPx + 16;
            for (char c : line) {
                // A character without a record is skipped and does not move x.
                if (auto glyph = font.Glyph(static_cast<unsigned char>(c))) {
                    x = canvas.DrawGlyphRecord(x, y, *glyph, Black) + font.CharSpacingPx();
                }
            }
            y += font.LineHeightPx() + font.LineGapPx();
        }
        y += 4;
    }

    y += 6;
    heading("System font: a menu, windows, buttons, boxes and scroll bars");
    CellScreen screen(canvas, block, MarginPx, y);
    static constexpr std::string_view Items[] = {"Undo    ", ".",         "Cut     ",
                                                 "Copy    ", "\bPaste  ", "Select  "};
    screen.Menu(" File  Edit  View ", 7, 4, Items, 3);
    screen.Button(12, 1, "OK");
    screen.Button(12, 7, "Cancel");
    screen.Window(3, 22, 15, 54, "Document", true);
    screen.Text(6, 24, "Text in a window.");
    screen.VerticalBar(52, 5, 13, 8, true);
    screen.HorizontalBar(14, 23, 51, 32, true);
    screen.Window(3, 58, 12, 77, "Inactive", false);
    screen.VerticalBar(75, 5, 10, 0, false);
    screen.HorizontalBar(11, 59, 74, 0, false);
    screen.BoxWithIcon(17, 22, 11, 6, 1);
    screen.BoxWithIcon(17, 35, 11, 6, 2);
    // The boxes reach lowest, to row 17 + 6 - 1 = 22, so 24 rows leave one free below them.
    y += 24 * CellPx;

    y += 6;
    heading("System font bank 0, bank 1, and the 8 x 16 text-mode characters");
    // The three tables share one y. Each is 155 pixels wide, so steps of 170 leave 15 between
    // them. Only the last result moves y, because its 16-row glyphs make the tallest table.
    GlyphTable(canvas, block, MarginPx, y, block.subspan(0, BankSize), CellPx);
    GlyphTable(canvas, block, MarginPx + 170, y, block.subspan(BankSize, BankSize), CellPx);
    y = GlyphTable(canvas, block, MarginPx + 340, y, textModeFont, TextGlyphHeightPx);
    canvas.WritePng(path, Scale, y + MarginPx);
}

}  // namespace velmor::fontc
