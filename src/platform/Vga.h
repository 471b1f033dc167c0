#pragma once
// The VGA adapter as the service sees it: four 64 KiB bit planes behind the
// graphics segment A000h with latches, the sequencer's map mask and the
// graphics controller's registers 0-8, the 80 x 25 text buffer behind B800h,
// the text cursor, and the mode number the BIOS set.
//
// Planes are stored as one 32-bit word per offset, byte p of the word being
// plane p, so that the write modes become 32-bit mask operations.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace velmor {

// Graphics controller register indices (port 3CEh).
enum class GcRegister : std::uint8_t {
    SetReset = 0,
    EnableSetReset = 1,
    ColourCompare = 2,
    DataRotate = 3,  // bits 4-3: function select; bits 2-0: rotate count
    ReadMapSelect = 4,
    Mode = 5,  // bits 1-0: write mode; bit 3: read mode
    Miscellaneous = 6,
    ColourDontCare = 7,
    BitMask = 8,
};

// Sequencer register indices (port 3C4h).
enum class SeqRegister : std::uint8_t {
    Reset = 0,
    ClockingMode = 1,
    MapMask = 2,
    CharacterMapSelect = 3,
    MemoryMode = 4,
};

enum class WriteFunction : std::uint8_t { Replace = 0, And = 1, Or = 2, Xor = 3 };

// One rendered screen: 32-bit pixels 0xAABBGGRR in memory order R, G, B, A.
struct Rgba {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

class Vga {
public:
    static constexpr std::uint32_t PlaneSize = 0x10000;
    static constexpr std::uint32_t TextBufferSize = 0x8000;  // B8000h-BFFFFh
    static constexpr int BytesPerLine = 80;

    Vga();

    // Port interface: 3C4h/3C5h sequencer, 3CEh/3CFh graphics controller.
    // Other ports are not the adapter's; OwnsPort tells.
    static bool OwnsPort(std::uint16_t port);
    void OutByte(std::uint16_t port, std::uint8_t value);
    std::uint8_t InByte(std::uint16_t port) const;

    // Register access by index, as the ports would.
    void SetGc(GcRegister index, std::uint8_t value);
    std::uint8_t Gc(GcRegister index) const { return gc_[static_cast<int>(index)]; }
    void SetSeq(SeqRegister index, std::uint8_t value);
    std::uint8_t Seq(SeqRegister index) const { return seq_[static_cast<int>(index)]; }

    std::uint8_t MapMask() const { return seq_[2] & 0x0F; }
    int WriteMode() const { return gc_[5] & 0x03; }
    int ReadMode() const { return (gc_[5] >> 3) & 0x01; }
    WriteFunction FunctionSelect() const { return static_cast<WriteFunction>((gc_[3] >> 3) & 3); }
    std::uint8_t BitMask() const { return gc_[8]; }

    // The resting state every operation of the service returns to: write mode 0,
    // read mode 0, replace, bit mask FFh, set/reset and enable set/reset 0.
    bool AtRest() const;

    // CPU access to the graphics segment (offset within A000h). A read loads
    // the latches; a write combines CPU byte and latches by the current modes.
    std::uint8_t Read(std::uint16_t offset);
    void Write(std::uint16_t offset, std::uint8_t value);

    // Span helpers: exactly the result of the byte loop they name, offsets
    // wrapping at 64 KiB.
    // for i < count: Write(offset + i, value)
    void FillSpan(std::uint16_t offset, std::uint32_t count, std::uint8_t value);
    // for i < count: Read(offset + i); Write(offset + i, value)
    void ReadWriteSpan(std::uint16_t offset, std::uint32_t count, std::uint8_t value);
    // for i < count: Read(from + i); Write(to + i, any)  (write mode 1 copy)
    void CopySpanLatched(std::uint16_t from, std::uint16_t to, std::uint32_t count);

    // Direct plane access for the host (tests, rendering, inspection): no
    // latches or registers are touched.
    std::uint8_t PlaneByte(int plane, std::uint16_t offset) const;
    void SetPlaneByte(int plane, std::uint16_t offset, std::uint8_t value);
    std::uint32_t PlaneWord(std::uint16_t offset) const { return planes_[offset]; }
    void SetPlaneWord(std::uint16_t offset, std::uint32_t word) { planes_[offset] = word; }
    // All plane words in offset order, for host code that works on whole
    // spans by the same rules (no latches or registers touched).
    std::span<std::uint32_t> PlaneWords() { return planes_; }
    std::span<const std::uint32_t> PlaneWords() const { return planes_; }
    std::uint32_t Latches() const { return latches_; }
    // Colour 0..15 of pixel (x, y) of the 80-bytes-per-line planar screen.
    int PixelColour(int x, int y) const;

    // The text buffer (offset within B800h, wrapping at 32 KiB).
    std::uint8_t TextByte(std::uint32_t offset) const { return text_[offset & (TextBufferSize - 1)]; }
    void SetTextByte(std::uint32_t offset, std::uint8_t v) { text_[offset & (TextBufferSize - 1)] = v; }

    // Mode set as the BIOS does it: 03h, 0Eh, 10h and 12h (others are taken as
    // given without a screen model). Clears the screen, resets the registers,
    // leaves colour don't-care at 0Fh and the standard 16 colours.
    void SetMode(std::uint8_t mode);
    std::uint8_t Mode() const { return mode_; }
    bool IsTextMode() const { return mode_ <= 3 || mode_ == 7; }
    // Scan lines of the current graphics mode (480, 350, 200) or 400 for text.
    int ScreenLines() const;

    // Text cursor: shape (start and end line) and position.
    void SetCursorShape(std::uint8_t start, std::uint8_t end);
    void SetCursorPosition(std::uint8_t row, std::uint8_t column);
    std::uint8_t CursorStart() const { return cursorStart_; }
    std::uint8_t CursorEnd() const { return cursorEnd_; }
    std::uint8_t CursorRow() const { return cursorRow_; }
    std::uint8_t CursorColumn() const { return cursorColumn_; }

    // The current screen as RGBA: 640 x lines for the planar modes, 640 x 400
    // (80 x 25 cells of 8 x 16) for the text mode. blinkPhase selects the phase
    // of blinking characters and of the cursor.
    void Render(Rgba& out, bool blinkPhase = true) const;

    // The standard 16 colours as 0xAABBGGRR.
    static const std::array<std::uint32_t, 16>& Palette();

private:
    void RecomputeMasks();

    std::vector<std::uint32_t> planes_;
    std::vector<std::uint8_t> text_;
    std::uint32_t latches_ = 0;
    std::array<std::uint8_t, 5> seq_{};
    std::array<std::uint8_t, 9> gc_{};
    std::uint8_t seqIndex_ = 0;
    std::uint8_t gcIndex_ = 0;
    // Derived from the registers whenever one is written.
    std::uint32_t mapMaskWord_ = 0xFFFFFFFF;
    std::uint32_t setResetWord_ = 0;
    std::uint32_t enableSetResetWord_ = 0;
    std::uint32_t bitMaskWord_ = 0xFFFFFFFF;
    std::uint8_t mode_ = 0x03;
    std::uint8_t cursorStart_ = 6, cursorEnd_ = 7;
    std::uint8_t cursorRow_ = 0, cursorColumn_ = 0;
};

}  // namespace velmor
