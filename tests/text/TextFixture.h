#pragma once
// The fixture of the text tests: the service fixture with a test CellFont in
// client memory whose every row byte tells its bank, glyph and row apart, and
// readers that say which glyph a cell shows.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "support/ServiceTest.h"
#include "text/Blitters.h"

namespace velmor::test {

class TextTest : public ServiceTest {
protected:
    // Stored row r of glyph number k of bank b in the test font.
    static std::uint8_t Row(int bank, int glyph, int r) {
        return static_cast<std::uint8_t>(glyph ^ (r * 0x25) ^ (bank * 0x4B) ^ 0x5A);
    }
    static std::uint64_t Rows(int bank, int glyph) {
        std::uint64_t rows = 0;
        for (int r = 0; r < 8; ++r) rows |= std::uint64_t{Row(bank, glyph, r)} << (8 * r);
        return rows;
    }

    static std::vector<std::uint8_t> CellFontBytes(int banks) {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(banks) * 2048);
        for (int b = 0; b < banks; ++b)
            for (int k = 0; k < 256; ++k)
                for (int r = 0; r < 8; ++r) bytes[b * 2048 + k * 8 + r] = Row(b, k, r);
        return bytes;
    }

    FarPtr PutCellFont(int banks = 2) { return arena->Put(CellFontBytes(banks)); }

    void UseFont(int slot, FarPtr font) {
        Registers r;
        r.es = font.segment;
        r.si = font.offset;
        CallAL(Function::AccessFontSlot, static_cast<std::uint8_t>(slot), r);
    }

    void OpenGraphicsScreen(int lines = 480) { OpenGraphics(lines); }
    void OpenTextScreen() { OpenText(); }

    void ClearPlanes() {
        for (std::uint32_t i = 0; i < Vga::PlaneSize; ++i)
            vga().SetPlaneWord(static_cast<std::uint16_t>(i), 0);
    }

    static Registers StringRegs(int row, int column, std::uint8_t attribute, FarPtr text) {
        Registers r;
        r.SetBH(static_cast<std::uint8_t>(row));
        r.SetBL(static_cast<std::uint8_t>(column));
        r.SetDH(attribute);
        r.es = text.segment;
        r.si = text.offset;
        return r;
    }

    std::uint64_t CellBytes(int plane, std::uint16_t cellOffset) const {
        std::uint64_t rows = 0;
        for (int r = 0; r < 8; ++r)
            rows |= std::uint64_t{Plane(plane, static_cast<std::uint16_t>(cellOffset + r * 80))}
                    << (8 * r);
        return rows;
    }

    // The cell shows the glyph opaque, normal Polarity, in colour 0 on 15:
    // every plane holds the complemented rows.
    ::testing::AssertionResult ShowsGlyph(int row, int column, int bank, int glyph) const {
        return ShowsGlyphAt(
            CellAddress(static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(column)), bank,
            glyph);
    }
    ::testing::AssertionResult ShowsGlyphAt(std::uint16_t cellOffset, int bank, int glyph) const {
        for (int p = 0; p < 4; ++p) {
            if (CellBytes(p, cellOffset) != ~Rows(bank, glyph)) {
                return ::testing::AssertionFailure()
                       << "cell at " << cellOffset << " plane " << p << " does not show glyph "
                       << glyph << " of bank " << bank;
            }
        }
        return ::testing::AssertionSuccess();
    }
    bool Blank(int row, int column) const {
        auto offset =
            CellAddress(static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(column));
        for (int p = 0; p < 4; ++p)
            if (CellBytes(p, offset) != 0) return false;
        return true;
    }
    // Which glyph of the bank the cell shows, or -1.
    int GlyphIn(int row, int column, int bank = 0) const {
        for (int k = 0; k < 256; ++k)
            if (ShowsGlyph(row, column, bank, k)) return k;
        return -1;
    }
};

}  // namespace velmor::test
