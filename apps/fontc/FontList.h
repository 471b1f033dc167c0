#pragma once
// The list of proportional fonts that the system font block carries, as
// written in a font list file, one font a line:
//     "NAME" FILE PIXELS LINEGAP [default]
// NAME is the catalogue name (printable ASCII, at most 16 characters), FILE a
// scalable font file in the font directory, PIXELS the size of its em square
// in pixels, LINEGAP the pixels added between lines, and the word default
// marks the one font meant for ordinary proportional text. Lines starting with
// ';' are comments. The order of the lines is the catalogue order.

#include <string>
#include <vector>

namespace velmor::fontc {

constexpr int CatalogueNameSize = 16;

struct FontSpec {
    std::string name;
    std::string file;
    int pixels = 0;
    int lineGap = 0;
    bool isDefault = false;
    int line = 0;  // where it was written, for messages
};

struct FontList {
    std::string path;
    std::vector<FontSpec> fonts;
};

FontList ReadFontList(const std::string& path);

}  // namespace velmor::fontc
