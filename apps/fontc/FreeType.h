#pragma once
// Owners of a FreeType library and face, so that every path out of a build
// step (errors included) releases them.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

#include "Error.h"

namespace velmor::fontc {

class FtLibrary {
public:
    FtLibrary() {
        if (FT_Init_FreeType(&library_) != 0) throw Error("cannot start FreeType");
    }
    ~FtLibrary() { FT_Done_FreeType(library_); }
    FtLibrary(const FtLibrary&) = delete;
    FtLibrary& operator=(const FtLibrary&) = delete;

    FT_Library Get() const { return library_; }

private:
    FT_Library library_ = nullptr;
};

class FtFace {
public:
    FtFace(const FtLibrary& library, const std::string& path) {
        if (FT_New_Face(library.Get(), path.c_str(), 0, &face_) != 0) {
            throw Error(path + ": cannot open this font file");
        }
    }
    ~FtFace() { FT_Done_Face(face_); }
    FtFace(const FtFace&) = delete;
    FtFace& operator=(const FtFace&) = delete;

    FT_Face Get() const { return face_; }
    FT_Face operator->() const { return face_; }

private:
    FT_Face face_ = nullptr;
};

// Whether pixel x of row y (0 = top) of a 1-bit FreeType bitmap is set; bit 7
// of each byte is the leftmost pixel. A negative pitch stores the rows bottom up.
inline bool MonoPixel(const FT_Bitmap& bitmap, int x, int y) {
    const int pitch = bitmap.pitch;
    const int storedRow = pitch >= 0 ? y : static_cast<int>(bitmap.rows) - 1 - y;
    const unsigned char* row = bitmap.buffer + storedRow * (pitch >= 0 ? pitch : -pitch);
    return (row[x >> 3] >> (7 - (x & 7))) & 1;
}

}  // namespace velmor::fontc
