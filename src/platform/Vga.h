#pragma once
// The VGA adapter as the service sees it: four 64 KiB bit planes behind the
// graphics segment A000h with latches, the sequencer's map mask and the
// graphics controller's registers 0-8, the 80 x 25 text buffer behind B800h,
// the text cursor, and the mode number the BIOS set.
//
// Planes are stored as one 32-bit word per offset, byte p of the word being
// plane p, so that the write modes become 32-bit mask operations (see
// VgaPipeline.h for the data paths). A pixel's colour is bit p from plane p;
// bit 7 of a byte is the leftmost of its eight pixels; a scan line is 80 bytes.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/VgaPipeline.h"

namespace velmor {

// Graphics controller register indices (index port 3CEh, data port 3CFh; the
// index register decodes bits 3-0). Only the bits named are implemented; the
// others read back as 0.
enum class GcRegister : std::uint8_t {
    SetReset = 0,        // bits 3-0: per plane, the value written when enabled below
    EnableSetReset = 1,  // bits 3-0: per plane, write mode 0 takes set/reset, not the CPU byte
    ColourCompare = 2,   // bits 3-0: the colour read mode 1 looks for
    DataRotate = 3,      // bits 4-3: function select (0 replace, 1 AND, 2 OR, 3 XOR);
                         // bits 2-0: rotate count of the CPU byte (write modes 0 and 3)
    ReadMapSelect = 4,   // bits 1-0: the plane a read in read mode 0 returns
    Mode = 5,            // bits 1-0: write mode; bit 3: read mode; bits 6-4 (shift
                         // register, odd/even) are stored but do not change the model
    Miscellaneous = 6,   // bits 3-0: memory map, chain odd/even, graphics; stored only
    ColourDontCare = 7,  // bits 3-0: per plane, 1 = the plane takes part in a colour compare
    BitMask = 8,         // bits of each byte a write may change; the others keep the latch
};

// Sequencer register indices (index port 3C4h, data port 3C5h; the index
// register decodes bits 2-0).
enum class SeqRegister : std::uint8_t {
    Reset = 0,               // bits 1-0; stored only
    ClockingMode = 1,        // stored only
    MapMask = 2,             // bits 3-0: planes that a write changes
    CharacterMapSelect = 3,  // stored only
    MemoryMode = 4,          // stored only
};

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
    static constexpr int ScreenWidthPx = 640;
    static constexpr int TextColumns = 80;
    static constexpr int TextRows = 25;
    static constexpr int TextCellHeightPx = 16;  // the character generator's glyph height

    Vga();

    // Port interface: 3C4h/3C5h sequencer, 3CEh/3CFh graphics controller.
    // Other ports are not the adapter's; OwnsPort tells. Reading an index port
    // returns the index; a data port for an index with no register reads FFh
    // and ignores writes.
    static bool OwnsPort(std::uint16_t port);
    void OutByte(std::uint16_t port, std::uint8_t value);
    std::uint8_t InByte(std::uint16_t port) const;
    // A word output (OUT DX, AX): the low byte to the port, the high byte to
    // port + 1, which sets an index and its register in one instruction.
    void OutWord(std::uint16_t port, std::uint16_t value);

    // Register access by index, as the ports would.
    void SetGc(GcRegister index, std::uint8_t value);
    std::uint8_t Gc(GcRegister index) const { return gc_[static_cast<int>(index)]; }
    void SetSeq(SeqRegister index, std::uint8_t value);
    std::uint8_t Seq(SeqRegister index) const { return seq_[static_cast<int>(index)]; }

    // Named register fields.
    std::uint8_t MapMask() const { return seq_[2] & 0x0F; }
    int WriteMode() const { return gc_[5] & 0x03; }
    int ReadMode() const { return (gc_[5] >> 3) & 0x01; }
    WriteFunction FunctionSelect() const { return static_cast<WriteFunction>((gc_[3] >> 3) & 3); }
    int RotateCount() const { return gc_[3] & 0x07; }
    std::uint8_t BitMask() const { return gc_[8]; }
    std::uint8_t SetReset() const { return gc_[0] & 0x0F; }
    std::uint8_t EnableSetReset() const { return gc_[1] & 0x0F; }
    std::uint8_t ColourCompare() const { return gc_[2] & 0x0F; }
    std::uint8_t ColourDontCare() const { return gc_[7] & 0x0F; }
    int ReadMapSelect() const { return gc_[4] & 0x03; }

    // The resting state every operation of the service returns to: write mode 0,
    // read mode 0, replace, bit mask FFh, set/reset and enable set/reset 0.
    bool AtRest() const;

    // CPU access to the graphics segment (offset within A000h). A read loads
    // the latches; a write combines CPU byte and latches by the current modes.
    std::uint8_t Read(std::uint16_t offset) {
        latches_ = planes_[offset];
        return pipe_.ReadValue(latches_);
    }
    void Write(std::uint16_t offset, std::uint8_t value) {
        planes_[offset] = pipe_.Written(planes_[offset], latches_, value);
    }

    // One byte through a bit mask of its own, the register keeping its value:
    //   SetGc(BitMask, bits); Read(offset); Write(offset, value); SetGc(BitMask, as before)
    void WriteThroughBits(std::uint16_t offset, std::uint8_t bits, std::uint8_t value) {
        const MaskedOperand op = MaskedOperandFor(value);
        std::uint32_t& word = planes_[offset];
        const std::uint32_t old = word;
        const std::uint32_t mask = SpreadByte(bits) & op.through;
        latches_ = old;
        word = (old & ~mask) | (VgaPipeline::Combine(pipe_.function, op.data, old) & mask);
    }

    // Span helpers: each gives exactly the planes, latches and registers that
    // the byte loop it names leaves, offsets wrapping at 64 KiB.
    // for i < count: Write(offset + i, value)
    void FillSpan(std::uint16_t offset, std::uint32_t count, std::uint8_t value);
    // for i < count: Read(offset + i); Write(offset + i, value)
    void ReadWriteSpan(std::uint16_t offset, std::uint32_t count, std::uint8_t value);
    // for i < count: Read(from + i); Write(to + i, 0)   (a copy in write mode 1)
    void CopySpanLatched(std::uint16_t from, std::uint16_t to, std::uint32_t count);
    // for i = count - 1 down to 0: Read(from + i); Write(to + i, 0)
    // (the same copy from the end, for a move to a higher overlapping offset)
    void CopySpanLatchedBackward(std::uint16_t from, std::uint16_t to, std::uint32_t count);
    // A search through reads, for the seed fill's skip over whole bytes:
    //   for i < count: v = Read(offset + i) XOR flip; if v != 0: return {i, v}
    // and {count, 0} when no byte gives one.
    struct ReadHit {
        std::uint32_t index;
        std::uint8_t value;
    };
    ReadHit FirstReadHit(std::uint16_t offset, std::uint32_t count, std::uint8_t flip);
    // for i < out.size(): out[i] = Read(offset + i)
    void ReadBytes(std::uint16_t offset, std::span<std::uint8_t> out);
    // for i < values.size(): Write(offset + i, values[i])
    void WriteBytes(std::uint16_t offset, std::span<const std::uint8_t> values);
    // for i < values.size(): Read(offset + i); Write(offset + i, values[i])
    void ReadWriteBytes(std::uint16_t offset, std::span<const std::uint8_t> values);

private:
    // A masked write's data and the planes' bits it may change, for a bit
    // mask of FFh; the write modes that store the latches change none, and in
    // write mode 3 the rotated CPU byte masks further.
    struct MaskedOperand {
        std::uint32_t data;
        std::uint32_t through;
    };
    MaskedOperand MaskedOperandFor(std::uint8_t value) const {
        const VgaPipeline::Operand op = pipe_.OperandWith(value, ~0u);
        return {op.data, op.mask & pipe_.mapMask};
    }

public:
    // Glyph tiles for the cell blitters. A tile is eight row bytes (row r in
    // byte r of its word) at at, at + 80, ..., at + 560; tile t of `tiles`
    // lies at offset + t x advance (offsets wrapping at 64 KiB). Each row byte
    // b at its offset goes through the write path by the byte sequence `how`
    // names, tile after tile and row after row:
    enum class TileWrite : std::uint8_t {
        Write,      // Write(at, b)                                (opaque)
        ReadWrite,  // Read(at); Write(at, b)                      (XOR)
        Masked,     // SetGc(BitMask, b); Read(at); Write(at, value)  (transparent)
    };
    void WriteTiles(std::uint16_t offset, std::uint16_t advance,
                    std::span<const std::uint64_t> tiles, TileWrite how, std::uint8_t value);
    // One row byte by that sequence itself, for rows read one at a time.
    void WriteTileRow(std::uint16_t at, std::uint8_t b, TileWrite how, std::uint8_t value);
    // Single pixels and short runs of them, each byte with its own bit mask,
    // for drawing code that walks its bytes in one loop (lines, outlines, the
    // ends of spans, transparent glyphs): MaskedWalk(value, walk) calls walk(put),
    // and each put(offset, bits) the walk makes is
    //   SetGc(BitMask, bits); Read(offset); Write(offset, value)
    // the bit mask and the latches ending as that loop leaves them. The walk
    // may not change a register. Each function select has its own copy of the
    // walk, so that a put is a load, a few mask operations and a store.
    template <WriteFunction F>
    class MaskedPut {
    public:
        void operator()(std::uint16_t offset, std::uint8_t bits) {
            std::uint32_t& word = planes_[offset];
            const std::uint32_t old = word;
            word = Written(old, SpreadByte(bits) & through_, data_);
            lastBits_ = bits;
            lastOld_ = old;
        }
        // put(offset + i, FFh) for i < count, the offsets wrapping within the plane.
        void WholeBytes(std::uint16_t offset, std::uint16_t count) {
            if (count == 0) return;
            const auto last = static_cast<std::uint16_t>(offset + count - 1);
            lastBits_ = 0xFF;
            lastOld_ = planes_[last];
            // In runs that do not wrap, which the compiler can do a few words at a time.
            const std::uint32_t through = through_, data = data_;
            std::uint32_t at = offset;
            for (std::uint32_t left = count; left > 0;) {
                const std::uint32_t n = std::min(left, PlaneSize - at);
                std::uint32_t* const p = planes_ + at;
                for (std::uint32_t i = 0; i < n; ++i) p[i] = Written(p[i], through, data);
                left -= n;
                at = (at + n) & (PlaneSize - 1);
            }
        }
        // Puts the bit mask and the latches where the puts so far leave
        // them, for an access to the adapter between two puts.
        void Sync() {
            vga_.SetGc(GcRegister::BitMask, lastBits_);
            vga_.latches_ = lastOld_;
        }

    private:
        friend class Vga;
        // The word after a write through `mask` (the bits it may change).
        static std::uint32_t Written(std::uint32_t old, std::uint32_t mask, std::uint32_t data) {
            if constexpr (F == WriteFunction::Replace) return (old & ~mask) | (data & mask);
            if constexpr (F == WriteFunction::And) return old & (data | ~mask);
            if constexpr (F == WriteFunction::Or) return old | (data & mask);
            return old ^ (data & mask);
        }
        MaskedPut(Vga& vga, MaskedOperand op)
            : vga_(vga),
              planes_(vga.planes_.data()),
              through_(op.through),
              data_(op.data & op.through),
              lastBits_(vga.BitMask()),  // with no put they stay as they are
              lastOld_(vga.latches_) {}
        Vga& vga_;
        std::uint32_t* const planes_;
        const std::uint32_t through_, data_;
        std::uint8_t lastBits_;
        std::uint32_t lastOld_;
    };
    template <class Walk>
    void MaskedWalk(std::uint8_t value, Walk&& walk) {
        const MaskedOperand op = MaskedOperandFor(value);
        switch (pipe_.function) {
            case WriteFunction::Replace:
                return MaskedWalkWith<WriteFunction::Replace>(op, walk);
            case WriteFunction::And:
                return MaskedWalkWith<WriteFunction::And>(op, walk);
            case WriteFunction::Or:
                return MaskedWalkWith<WriteFunction::Or>(op, walk);
            case WriteFunction::Xor:
                return MaskedWalkWith<WriteFunction::Xor>(op, walk);
        }
    }
    // Rectangles of byte columns on the 80-byte lines:
    // for r < rows: FillSpan(offset + r * 80, widthBytes, value)
    void FillRect(std::uint16_t offset, std::uint32_t widthBytes, std::uint32_t rows,
                  std::uint8_t value);
    // for r < rows: FillSpan(offset + r * 80, widthBytes, r odd ? odd : even)
    void FillRectAlternating(std::uint16_t offset, std::uint32_t widthBytes, std::uint32_t rows,
                             std::uint8_t even, std::uint8_t odd);
    // for r < rows: ReadWriteSpan(offset + r * 80, widthBytes, value)
    void ReadWriteRect(std::uint16_t offset, std::uint32_t widthBytes, std::uint32_t rows,
                       std::uint8_t value);
    // A rectangle to or from a buffer of rows x widthBytes bytes, row after row
    // (one plane of a saved image); the buffer must hold them all:
    // for r < rows, i < widthBytes: out[r * widthBytes + i] = Read(offset + r * 80 + i)
    void ReadRect(std::uint16_t offset, std::uint32_t widthBytes, std::uint32_t rows,
                  std::span<std::uint8_t> out);
    // for r < rows, i < widthBytes: Write(offset + r * 80 + i, in[r * widthBytes + i])
    void WriteRect(std::uint16_t offset, std::uint32_t widthBytes, std::uint32_t rows,
                   std::span<const std::uint8_t> in);

    // How a saved image of the four planes lies in a host buffer: line r of
    // plane p starts at byte p x planeBytes + r x lineBytes.
    struct ImageLayout {
        std::size_t lineBytes;
        std::size_t planeBytes;
    };
    // All four planes of a rectangle in one pass: for p = 0 to 3, the byte
    // loop of ReadRect into plane p's lines with read map select p (the
    // register itself is not changed). The latches end as the last byte read.
    void ReadRectPlanes(std::uint16_t offset, std::uint32_t widthBytes, std::uint32_t rows,
                        std::span<std::uint8_t> image, ImageLayout layout);
    // The planes of planeMask in one pass: for each p in it, in order, the
    // byte loop of WriteRect from plane p's lines with the map mask at 1 << p
    // (the register itself is not changed).
    void WriteRectPlanes(std::uint16_t offset, std::uint32_t widthBytes, std::uint32_t rows,
                         std::span<const std::uint8_t> image, ImageLayout layout,
                         std::uint8_t planeMask);

    // Image lines at any pixel position. An image line starts at bit `shift`
    // (0 to 7) of its first screen byte; the image keeps its pixels left-aligned.
    //
    // Capture: ReadRectPlanes of widthBytes + 1 bytes per row, each plane's
    // row b then moved left by shift pixels into the image, widthBytes bytes:
    //   image[p * planeBytes + r * lineBytes + k] = b[k] << shift | b[k + 1] >> (8 - shift)
    // (within a byte). The latches end as that read leaves them.
    void ReadRectPlanesShifted(std::uint16_t offset, std::uint32_t widthBytes, std::uint32_t rows,
                               int shift, std::span<std::uint8_t> image, ImageLayout layout);
    // An image to put: the lines of plane p start at planeStart[p] of bytes,
    // lineBytes apart (a mono image gives plane 0's start for all four).
    // Screen byte k of a row takes the line's bytes firstByte + k - 1 and
    // firstByte + k moved right by shift pixels:
    //   v = line[firstByte + k - 1] << (8 - shift) | line[firstByte + k] >> shift
    // (within a byte), a byte outside the line counting as 0.
    struct ShiftedImage {
        std::span<const std::uint8_t> bytes;
        std::array<std::size_t, 4> planeStart;
        std::size_t lineBytes;
        std::size_t firstByte;
        int shift;
    };
    // Put: the first and the last byte column of the rectangle are read with
    // ReadRectPlanes (rows x 1 each), then every plane's row is composed from
    // v above, the first byte taking v's bits of firstMask and the plane's
    // own bits elsewhere, the last byte (when there are two or more) likewise
    // with lastMask, and the composed planes are written with WriteRectPlanes
    // for the planes of planeMask. The latches end as the read of the last
    // row's last byte leaves them. It applies when the rectangle neither wraps
    // nor overlaps itself, read mode 0 and a plain write (write mode 0,
    // replace, no rotate, no set/reset, bit mask FFh) are in force; otherwise
    // it returns false and changes nothing, and the caller composes the bytes.
    bool WriteRectPlanesShifted(std::uint16_t offset, std::uint32_t widthBytes, std::uint32_t rows,
                                const ShiftedImage& image, std::uint8_t firstMask,
                                std::uint8_t lastMask, std::uint8_t planeMask);

    // Direct plane access for the host (tests, rendering, inspection): no
    // latches or registers are touched.
    std::uint8_t PlaneByte(int plane, std::uint16_t offset) const;
    void SetPlaneByte(int plane, std::uint16_t offset, std::uint8_t value);
    std::uint32_t PlaneWord(std::uint16_t offset) const { return planes_[offset]; }
    void SetPlaneWord(std::uint16_t offset, std::uint32_t word) { planes_[offset] = word; }
    std::uint32_t Latches() const { return latches_; }
    // Colour 0..15 of pixel (x, y) of the 80-bytes-per-line planar screen.
    int PixelColour(int x, int y) const;

    // The text buffer (offset within B800h, wrapping at 32 KiB): cell (row r,
    // column q) of page 0 is the character at r x 160 + q x 2 and its
    // attribute after it. Attribute: bits 3-0 foreground colour, bits 6-4
    // background colour, bit 7 blink.
    std::uint8_t TextByte(std::uint32_t offset) const {
        return text_[offset & (TextBufferSize - 1)];
    }
    void SetTextByte(std::uint32_t offset, std::uint8_t v) {
        text_[offset & (TextBufferSize - 1)] = v;
    }

    // Mode set as the BIOS does it: 03h, 0Eh, 10h and 12h (others are taken as
    // given without a screen model). Clears the planes (00h) and the text
    // buffer (blank 20h on attribute 07h) unless bit 7 of the mode is set, as
    // in the BIOS call; sets the registers to their resting state with map
    // mask 0Fh and colour don't-care 0Fh, clears the latches, homes the cursor
    // and gives it the BIOS shape 6-7. The standard 16 colours are in force.
    void SetMode(std::uint8_t mode);
    std::uint8_t Mode() const { return mode_; }
    bool IsTextMode() const { return mode_ <= 3 || mode_ == 7; }
    // The 640-pixel planar modes with 80-byte lines: 0Eh, 0Fh, 10h, 11h, 12h.
    bool IsPlanarMode() const { return mode_ >= 0x0E && mode_ <= 0x12; }
    // Scan lines of the current graphics mode (480, 350, 200) or 400 for text.
    int ScreenLines() const;

    // Text cursor: shape (start and end scan line, as in the BIOS call) and
    // position (row 0-24, column 0-79 of page 0). Start bit 5 hides the cursor;
    // bits 4-0 are the line. A shape whose start and end are both at most 7 is
    // in the BIOS's 8-line terms and covers lines 2 x start to 2 x end + 1 of
    // the 16-line cell; otherwise the lines are taken as they are. A start
    // after the end shows no cursor.
    void SetCursorShape(std::uint8_t start, std::uint8_t end);
    void SetCursorPosition(std::uint8_t row, std::uint8_t column);
    std::uint8_t CursorStart() const { return cursorStart_; }
    std::uint8_t CursorEnd() const { return cursorEnd_; }
    std::uint8_t CursorRow() const { return cursorRow_; }
    std::uint8_t CursorColumn() const { return cursorColumn_; }

    // The current screen as RGBA: 640 x lines for the planar modes, 640 x 400
    // (80 x 25 cells of 8 x 16 from the character generator) for the text
    // modes, black 640 x lines for modes without a screen model. blinkPhase
    // selects the phase of blinking characters and of the cursor: both are
    // shown only while it is true.
    void Render(Rgba& out, bool blinkPhase = true) const;

    // The standard 16 colours as 0xAABBGGRR.
    static const std::array<std::uint32_t, 16>& Palette();

private:
    template <WriteFunction F, class Walk>
    void MaskedWalkWith(MaskedOperand op, Walk& walk) {
        MaskedPut<F> put(*this, op);
        walk(put);
        put.Sync();
    }

    void RecomputeMasks();
    void RenderPlanar(Rgba& out) const;
    void RenderText(Rgba& out, bool blinkPhase) const;

    std::vector<std::uint32_t> planes_;
    std::vector<std::uint8_t> text_;
    std::uint32_t latches_ = 0;
    std::array<std::uint8_t, 5> seq_{};
    std::array<std::uint8_t, 9> gc_{};
    std::uint8_t seqIndex_ = 0;
    std::uint8_t gcIndex_ = 0;
    VgaPipeline pipe_;  // derived from the registers whenever one is written
    std::uint8_t mode_ = 0x03;
    std::uint8_t cursorStart_ = 6, cursorEnd_ = 7;
    std::uint8_t cursorRow_ = 0, cursorColumn_ = 0;
};

}  // namespace velmor
