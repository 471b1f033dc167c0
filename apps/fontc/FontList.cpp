/*
 * Turns the text of a font list into FontSpec entries and stops with an Error at the first line
 * that breaks the format. ReadFontList skips blank and comment lines and checks what concerns the
 * list as a whole, while ParseLine takes the fields of one line in order from a single stream. The
 * font files themselves are not opened here.
 */
#include "FontList.h"

#include <fstream>
#include <sstream>

#include "Error.h"

namespace velmor::fontc {
namespace {

constexpr int MinPixels = 4;
constexpr int MaxPixels = 64;
constexpr int MaxFonts = 255;  // the count is one byte

// Extraction fails both for text and for a value too large for long. It stops at the first
// character that is not part of the number, so PIXELS written as 12.5 gives 12 and the error comes
// from LINEGAP, which meets the rest.
int Number(std::istringstream& in, const std::string& path, int line, const char* what, int low,
           int high) {
    long value = 0;
    if (!(in >> value) || value < low || value > high) {
        throw ErrorAt(path, line,
                      std::string(what) + " must be a number from " + std::to_string(low) + " to " +
                          std::to_string(high));
    }
    return static_cast<int>(value);
}

FontSpec ParseLine(const std::string& text, const std::string& path, int line) {
    FontSpec entry;
    entry.line = line;
    std::istringstream in(text);
    char quote = 0;
    in >> quote;
    // Reaching the end of the stream means the closing quote is missing. Blanks inside the quotes
    // stay part of the name.
    if (quote != '"' || !std::getline(in, entry.name, '"') || in.eof()) {
        throw ErrorAt(path, line, "expected '\"NAME\" FILE PIXELS LINEGAP [default]'");
    }
    if (entry.name.empty() || entry.name.size() > CatalogueNameSize) {
        throw ErrorAt(
            path, line,
            "font name must have 1 to " + std::to_string(CatalogueNameSize) + " characters");
    }
    for (char c : entry.name) {
        // Bytes from 80h up fail either way: they are negative where char is signed and above 7Eh
        // where it is not.
        if (c < 0x20 || c > 0x7E) throw ErrorAt(path, line, "font name must be printable ASCII");
    }
    if (!(in >> entry.file)) throw ErrorAt(path, line, "font file missing after the name");
    entry.pixels = Number(in, path, line, "PIXELS", MinPixels, MaxPixels);
    entry.lineGap = Number(in, path, line, "LINEGAP", 0, 255);
    std::string word;
    if (in >> word) {
        if (word != "default") {
            throw ErrorAt(path, line, "unexpected '" + word + "' (only 'default' may follow)");
        }
        entry.isDefault = true;
        if (in >> word) throw ErrorAt(path, line, "unexpected '" + word + "' at the end");
    }
    return entry;
}

}  // namespace

FontList ReadFontList(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw Error(path + ": cannot read this font list");
    FontList list;
    list.path = path;
    int line = 0;
    // 0 means no default so far, which works because lines are counted from 1.
    int defaultLine = 0;
    for (std::string text; std::getline(in, text);) {
        ++line;
        // The carriage return counts as blank so that an empty line with a CR LF ending is skipped
        // too.
        const auto first = text.find_first_not_of(" \t\r");
        if (first == std::string::npos || text[first] == ';') continue;
        FontSpec entry = ParseLine(text, path, line);
        if (entry.isDefault) {
            if (defaultLine != 0) {
                throw ErrorAt(path, line,
                              "a second default font (the first at line " +
                                  std::to_string(defaultLine) + ")");
            }
            defaultLine = line;
        }
        list.fonts.push_back(std::move(entry));
        // Tested after the push, so 255 fonts pass and the 256th is reported at its own line.
        if (list.fonts.size() > MaxFonts) {
            throw ErrorAt(path, line, "more than " + std::to_string(MaxFonts) + " fonts");
        }
    }
    if (list.fonts.empty()) throw Error(path + ": the font list names no font");
    return list;
}

}  // namespace velmor::fontc
