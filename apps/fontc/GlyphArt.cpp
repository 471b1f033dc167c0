/*
 * Parses glyph art line by line into the bytes and names of one bank. BankParser holds at most one
 * unfinished glyph: Header opens it after checking every code it will occupy, ArtRow collects its
 * rows, and the last row needed makes Store cut it into tiles and close it. Lines must therefore
 * be fed in file order, with Finish called once at the end to catch an incomplete glyph and hand
 * over the bank. Any fault throws, so no partly filled bank is returned.
 */
#include "GlyphArt.h"

#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "Error.h"

namespace velmor::fontc {
namespace {

constexpr int MaxPictureCells = 16;  // a picture is at most 16 x 16 cells

std::string Hex2(int code) {
    char text[8];
    std::snprintf(text, sizeof text, "%02Xh", code);
    return text;
}

std::string TrimRight(std::string line) {
    // The carriage return has to go as well, because ReadBankArt opens the file in binary mode and
    // a CR LF ending would make each art row one character too wide.
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) {
        line.pop_back();
    }
    return line;
}

std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

std::optional<int> HexByte(const std::string& word) {
    // Exactly two digits are required, so code 5 must be written 05; both letter cases are
    // accepted.
    if (word.size() != 2) return std::nullopt;
    int value = 0;
    for (char c : word) {
        int digit = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                           : -1;
        if (digit < 0) return std::nullopt;
        value = value * 16 + digit;
    }
    return value;
}

// "WxH" with each side 1 to MaxPictureCells.
std::optional<std::pair<int, int>> PictureSize(const std::string& word) {
    int width = 0, height = 0;
    char x = 0, extra = 0;
    // The fourth conversion catches trailing text: 2x3 fills three fields and passes, while 2x3a
    // fills four and is refused.
    if (std::sscanf(word.c_str(), "%d%c%d%c", &width, &x, &height, &extra) != 3 || x != 'x') {
        return std::nullopt;
    }
    if (width < 1 || height < 1 || width > MaxPictureCells || height > MaxPictureCells) {
        return std::nullopt;
    }
    return std::pair{width, height};
}

// The glyph (or picture) whose art rows are being read.
struct Pending {
    int code = 0;
    std::string name;
    int widthCells = 1;
    int heightCells = 1;
    int headerLine = 0;
    std::vector<std::string> rows;

    // A picture 3 cells wide and 2 high needs 16 rows, each of 24 characters.
    int RowsNeeded() const { return heightCells * 8; }
    std::string Label() const { return "glyph " + Hex2(code) + " (" + name + ")"; }
};

class BankParser {
public:
    // The reserved list is viewed, not copied, so the caller's array must outlive the parser.
    BankParser(const std::string& path, std::span<const ReservedGlyph> reserved)
        : path_(path), reserved_(reserved) {
        // The array has no initialiser of its own, and Header relies on 0 meaning that a code has
        // not been drawn yet.
        firstLine_.fill(0);
    }

    void Line(int number, const std::string& raw) {
        const std::string line = TrimRight(raw);
        // Comments are dropped before the state is looked at, so they may stand even between the
        // art rows of a glyph.
        if (!line.empty() && line[0] == ';') return;
        if (line.empty()) {
            // A blank line is tolerated between a header and its first art row; once a row has
            // been read it would hide a missing one, so it is an error.
            if (pending_ && !pending_->rows.empty()) {
                throw ErrorAt(path_, number,
                              "blank line inside the art of " + pending_->Label() + ": " +
                                  RowCount() + " given");
            }
            return;
        }
        // The first character alone decides the kind of line. An art row that starts with anything
        // else, a blank included, goes to Header and is reported there.
        if (line[0] == '#' || line[0] == '.') {
            ArtRow(number, line);
        } else {
            Header(number, line);
        }
    }

    CellBank Finish(int lastLine) {
        if (pending_) {
            throw ErrorAt(
                path_, lastLine,
                "file ends inside the art of " + pending_->Label() + ": " + RowCount() + " given");
        }
        // The bank is moved out, so the parser is not to be used after this call.
        return std::move(bank_);
    }

private:
    std::string RowCount() const {
        return std::to_string(pending_->rows.size()) + " of its " +
               std::to_string(pending_->RowsNeeded()) + " rows";
    }

    void Header(int number, const std::string& line) {
        // Store clears the pending glyph on its last row, so one that is still here has too few
        // rows.
        if (pending_) {
            throw ErrorAt(path_, number,
                          "the art of " + pending_->Label() + " ends after " + RowCount());
        }
        const auto words = Words(line);
        const auto code = words.empty() ? std::nullopt : HexByte(words[0]);
        if (!code || words.size() < 2 || words.size() > 3) {
            throw ErrorAt(path_, number,
                          "expected a glyph header 'CODE NAME [WxH]' (CODE two hex digits), "
                          "or an art row of '#' and '.', found '" +
                              line + "'");
        }
        Pending next;
        next.code = *code;
        next.name = words[1];
        next.headerLine = number;
        if (words.size() == 3) {
            const auto size = PictureSize(words[2]);
            if (!size) {
                throw ErrorAt(path_, number,
                              "picture size '" + words[2] + "' must be WxH in cells, 1 to " +
                                  std::to_string(MaxPictureCells) + " each");
            }
            next.widthCells = size->first;
            next.heightCells = size->second;
        }
        const int tiles = next.widthCells * next.heightCells;
        // The sum is one past the last code used: a 4x4 picture at F0h gives 240 + 16 = 256 and
        // fits, while at F1h it does not.
        if (next.code + tiles > GlyphsPerBank) {
            throw ErrorAt(
                path_, number,
                next.Label() + ": its " + std::to_string(tiles) + " tiles run past glyph FFh");
        }
        // Every tile of the picture is checked, not just its first, since a picture that starts on
        // a free code can run into a reserved or drawn one. Checking before any art is read puts
        // the error at the header line.
        for (int k = next.code; k < next.code + tiles; ++k) {
            for (const ReservedGlyph& r : reserved_) {
                if (r.code == k) {
                    throw ErrorAt(
                        path_, number,
                        "glyph " + Hex2(k) + " may not be drawn in this bank: " + r.reason);
                }
            }
            if (firstLine_[k] != 0) {
                throw ErrorAt(path_, number,
                              "glyph " + Hex2(k) + " is drawn twice (first at line " +
                                  std::to_string(firstLine_[k]) + ")");
            }
        }
        pending_ = std::move(next);
    }

    void ArtRow(int number, const std::string& line) {
        if (!pending_) {
            throw ErrorAt(path_, number, "art row without a glyph header 'CODE NAME' before it");
        }
        const std::size_t width = static_cast<std::size_t>(pending_->widthCells) * 8;
        // Characters are checked before the width, so a stray character is named as such even when
        // it also changes the length of the row.
        for (char c : line) {
            if (c != '#' && c != '.') {
                throw ErrorAt(path_, number,
                              std::string("character '") + c + "' in the art of " +
                                  pending_->Label() + ": only '#' (ink) and '.' (background)");
            }
        }
        if (line.size() != width) {
            throw ErrorAt(path_, number,
                          "art row of " + pending_->Label() + " must be " + std::to_string(width) +
                              " characters wide, found " + std::to_string(line.size()));
        }
        pending_->rows.push_back(line);
        // The glyph closes itself on its last row; one row more then finds nothing pending and is
        // reported as art without a header.
        if (static_cast<int>(pending_->rows.size()) == pending_->RowsNeeded()) Store();
    }

    // Cuts the finished picture into tiles, row of tiles by row of tiles.
    void Store() {
        const Pending& p = *pending_;
        for (int tileRow = 0; tileRow < p.heightCells; ++tileRow) {
            for (int tileColumn = 0; tileColumn < p.widthCells; ++tileColumn) {
                // In a 2x2 picture at 40h, the left tile of the lower row has tileRow 1 and
                // tileColumn 0 and becomes 40h + 2 = 42h.
                const int k = p.code + tileRow * p.widthCells + tileColumn;
                for (int y = 0; y < 8; ++y) {
                    const std::string& row = p.rows[tileRow * 8 + y];
                    std::uint8_t bits = 0;
                    for (int x = 0; x < 8; ++x) {
                        // The leftmost character sets bit 7, so the row #......# becomes 81h.
                        if (row[tileColumn * 8 + x] == '#') bits |= 0x80 >> x;
                    }
                    bank_.bytes[k * BytesPerTile + y] = bits;
                }
                const bool single = p.widthCells * p.heightCells == 1;
                // Tiles of a larger picture are numbered from 0 in storage order: a 2x1 picture
                // called logo gives logo.0 and logo.1.
                bank_.names[k] = single ? p.name : p.name + "." + std::to_string(k - p.code);
                // Each tile records the header's line, which is the one quoted if a later glyph
                // claims the same code.
                firstLine_[k] = p.headerLine;
            }
        }
        // This has to come last, because p refers to the object that is destroyed here.
        pending_.reset();
    }

    std::string path_;
    std::span<const ReservedGlyph> reserved_;
    CellBank bank_;
    // For each code, the header line of the glyph that drew it, or 0.
    std::array<int, GlyphsPerBank> firstLine_;
    // Set from an accepted header until its last art row is stored, empty otherwise.
    std::optional<Pending> pending_;
};

}  // namespace

CellBank ParseBankArt(const std::string& text, const std::string& path,
                      std::span<const ReservedGlyph> reserved) {
    BankParser parser(path, reserved);
    std::istringstream in(text);
    int number = 0;
    // Numbering starts at 1, as editors count. A file without lines gives 0 and a bank that is all
    // background.
    for (std::string line; std::getline(in, line);) parser.Line(++number, line);
    return parser.Finish(number);
}

CellBank ReadBankArt(const std::string& path, std::span<const ReservedGlyph> reserved) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Error(path + ": cannot read this glyph art file");
    std::ostringstream text;
    text << in.rdbuf();
    return ParseBankArt(text.str(), path, reserved);
}

}  // namespace velmor::fontc
