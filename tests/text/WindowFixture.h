#pragma once
// The fixture of the window and decoration tests: the text fixture with
// readers for SystemFont glyphs in a colour, whole-plane snapshots, and the
// register forms of window corners and box rectangles.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "TextFixture.h"
#include "text/Blitters.h"

namespace velmor::test {

class WindowTest : public TextTest {
protected:
    // Stored rows of a SystemFont glyph, read from the block the service uses.
    std::uint64_t SystemRows(int bank, int code) {
        std::uint64_t rows = 0;
        FarPtr glyph = State().systemFont.Advanced(bank * 2048 + code * 8);
        for (int r = 0; r < 8; ++r)
            rows |= std::uint64_t{memory().Read8(glyph.Advanced(r))} << (8 * r);
        return rows;
    }

    // The cell at `cellOffset` shows opaque glyph rows (normal Polarity) in
    // the client colour over white: the planes where the colour has a 0 bit
    // hold the complemented rows, the others stay all ones.
    ::testing::AssertionResult CellShows(std::uint16_t cellOffset, std::uint64_t storedRows,
                                         int clientColour) const {
        for (int p = 0; p < 4; ++p) {
            std::uint64_t expected = (clientColour >> p & 1) ? ~0ull : ~storedRows;
            std::uint64_t actual = CellBytes(p, cellOffset);
            if (actual != expected)
                return ::testing::AssertionFailure()
                       << "cell at offset " << cellOffset << ", plane " << p << ": " << std::hex
                       << actual << " instead of " << expected;
        }
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult ShowsSystemGlyph(int row, int column, int bank, int code,
                                                int clientColour) {
        return CellShows(
                   CellAddress(static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(column)),
                   SystemRows(bank, code), clientColour)
               << " (system glyph " << std::hex << code << " of bank " << bank << " at " << std::dec
               << row << ", " << column << ")";
    }

    void FillPlanes(std::uint32_t word) {
        for (std::uint32_t i = 0; i < Vga::PlaneSize; ++i)
            vga().SetPlaneWord(static_cast<std::uint16_t>(i), word);
    }
    void WhiteScreen() { FillPlanes(~0u); }
    // Every plane word different from its neighbours.
    void NoisyScreen() {
        std::uint32_t x = 0x12345678;
        for (std::uint32_t i = 0; i < Vga::PlaneSize; ++i) {
            x = x * 1664525u + 1013904223u;
            vga().SetPlaneWord(static_cast<std::uint16_t>(i), x);
        }
    }
    std::vector<std::uint32_t> Planes() const {
        std::vector<std::uint32_t> words(Vga::PlaneSize);
        for (std::uint32_t i = 0; i < Vga::PlaneSize; ++i)
            words[i] = machine->vga().PlaneWord(static_cast<std::uint16_t>(i));
        return words;
    }
    std::vector<std::uint8_t> TextScreen() const {
        std::vector<std::uint8_t> bytes(4000);
        for (std::uint32_t i = 0; i < bytes.size(); ++i) bytes[i] = machine->vga().TextByte(i);
        return bytes;
    }

    void LendSaveBuffer(std::uint32_t bytes = 0x8000) {
        FarPtr buffer = arena->Alloc(bytes);
        Registers r;
        r.es = buffer.segment;
        r.si = buffer.offset;
        Call(Function::SetSaveBuffer, r);
    }

    // Element colours, as SetColourScheme stores them (client colour XOR 0Fh).
    void SetElementColour(int slot, int clientColour) {
        State().colourScheme[static_cast<std::size_t>(slot)] =
            static_cast<std::uint8_t>(clientColour ^ 0x0F);
    }

    static Registers Corners(int top, int left, int bottom, int right) {
        Registers r;
        r.SetBH(static_cast<std::uint8_t>(top));
        r.SetBL(static_cast<std::uint8_t>(left));
        r.SetCH(static_cast<std::uint8_t>(bottom));
        r.SetCL(static_cast<std::uint8_t>(right));
        return r;
    }
    static Registers Box(int row, int column, int width, int height) {
        Registers r;
        r.SetBH(static_cast<std::uint8_t>(row));
        r.SetBL(static_cast<std::uint8_t>(column));
        r.cx = static_cast<std::uint16_t>(width);
        r.dx = static_cast<std::uint16_t>(height);
        return r;
    }

    std::uint8_t Status() { return Call(Function::GetStatus).AL(); }
    std::uint8_t MapMaskAtRest() const { return machine->vga().MapMask(); }
};

}  // namespace velmor::test
