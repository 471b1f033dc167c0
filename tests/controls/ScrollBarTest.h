#pragma once
// The fixture of the scroll bar tests: the service on the graphics screen and
// readers that say which SystemFont glyph a cell shows and in which colour.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <sstream>
#include <string>

#include "support/ServiceTest.h"
#include "text/Blitters.h"

namespace velmor::test {

class ScrollBarTest : public ServiceTest {
protected:
    void OpenGraphicsScreen() { OpenGraphics(); }
    void OpenTextScreen() { OpenText(); }

    // Every pixel of the screen in one colour (planes written directly).
    void FillScreen(std::uint8_t colour) {
        std::uint32_t word = 0;
        for (int p = 0; p < 4; ++p)
            if (colour & (1 << p)) word |= 0xFFu << (8 * p);
        for (std::uint32_t i = 0; i < Vga::PlaneSize; ++i)
            vga().SetPlaneWord(static_cast<std::uint16_t>(i), word);
    }

    static void SetBarColours(ServiceState& s, std::uint8_t bar, std::uint8_t thumb) {
        s.colourScheme[6] = bar ^ 0x0F;
        s.colourScheme[7] = thumb ^ 0x0F;
    }

    // Stored row r of glyph `code` in bank 0 of the SystemFont.
    std::uint8_t FontRow(std::uint8_t code, int r) {
        return memory().Read8(
            State().systemFont.Advanced(static_cast<std::uint16_t>(code * 8 + r)));
    }

    // The cell shows the glyph opaque in client colour `ink` (its stored
    // form in the map mask) on a background of colour `paper` (the planes
    // outside the map mask keep the paper's bits): empty, or what differs.
    // Under normal Polarity the planes of the mask hold the complemented
    // rows, under inverse Polarity the rows as stored.
    bool inverse = false;
    std::string CellDifference(int row, int column, std::uint8_t code, std::uint8_t ink,
                               std::uint8_t paper = 0x0F) {
        const std::uint8_t stored = ink ^ 0x0F;
        std::ostringstream out;
        const auto cell =
            CellAddress(static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(column));
        for (int r = 0; r < 8; ++r) {
            for (int p = 0; p < 4; ++p) {
                const std::uint8_t paperByte = (paper >> p) & 1 ? 0xFF : 0x00;
                const std::uint8_t rows =
                    inverse ? FontRow(code, r) : static_cast<std::uint8_t>(~FontRow(code, r));
                const std::uint8_t want = (stored >> p) & 1 ? rows : paperByte;
                const std::uint8_t got = Plane(p, static_cast<std::uint16_t>(cell + r * 80));
                if (got != want) {
                    out << "cell (" << row << ", " << column << ") glyph " << std::hex << int{code}
                        << " row " << r << " plane " << p << ": " << int{got} << " for "
                        << int{want};
                    return out.str();
                }
            }
        }
        return {};
    }
    std::string PairDifference(int row, int column, std::uint8_t code, std::uint8_t ink,
                               std::uint8_t paper = 0x0F) {
        std::string left = CellDifference(row, column, code, ink, paper);
        if (!left.empty()) return left;
        return CellDifference(row, column + 1, static_cast<std::uint8_t>(code + 1), ink, paper);
    }

    // Registers of the two initialisations.
    static Registers BarRegs(std::uint8_t al, std::uint8_t bh, std::uint8_t bl, std::uint8_t cl,
                             std::uint32_t positions) {
        Registers r;
        r.SetAL(al);
        r.SetBH(bh);
        r.SetBL(bl);
        r.SetCL(cl);
        r.di = static_cast<std::uint16_t>(positions >> 16);
        r.dx = static_cast<std::uint16_t>(positions);
        return r;
    }
    static Registers Units(std::uint16_t units) {
        Registers r;
        r.bx = units;
        return r;
    }
    static Registers Position(std::uint32_t position) {
        Registers r;
        r.di = static_cast<std::uint16_t>(position >> 16);
        r.dx = static_cast<std::uint16_t>(position);
        return r;
    }

    const ScrollBarState& Bars() { return State().contextBlock.scrollBars; }
};

}  // namespace velmor::test
