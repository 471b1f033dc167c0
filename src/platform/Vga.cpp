/*
 * Keeps the adapter's registers and their expanded form, pipe_, in step. Port writes reach
 * OutByte, which uses the last index written to steer data into SetSeq or SetGc; these store the
 * implemented bits and refresh the pipe_ fields that depend on them. SetMode instead replaces both
 * register arrays at once and rebuilds pipe_ through RecomputeMasks. The CPU's memory accesses
 * work from pipe_ and not from the registers, so a register changed by any other route would have
 * no effect on drawing. The plane and pixel accessors here bypass latches and registers.
 */
#include "platform/Vga.h"
#include "platform/Hardware.h"

#include <algorithm>

namespace velmor {

namespace {

// The bits each register implements; the others read back as 0.
constexpr std::array<std::uint8_t, 5> SeqBits = {0x03, 0x3D, 0x0F, 0x3F, 0x0E};
constexpr std::array<std::uint8_t, 9> GcBits = {0x0F, 0x0F, 0x0F, 0x1F, 0x03,
                                                0x7B, 0x0F, 0x0F, 0xFF};
// These masks let through more indices than there are registers (0 to 7 for 5, 0 to 15 for 9),
// which is why each data port access checks the index against the array size.
constexpr std::uint8_t SeqIndexBits = 0x07;
constexpr std::uint8_t GcIndexBits = 0x0F;

// Register values a mode set leaves: all planes written, chained 4 off, the
// graphics controller at rest with every plane taking part in a colour compare.
constexpr std::array<std::uint8_t, 5> SeqAtModeSet = {0x03, 0x01, 0x0F, 0x00, 0x06};
constexpr std::array<std::uint8_t, 9> GcAtModeSet = {0x00, 0x00, 0x00, 0x00, 0x00,
                                                     0x00, 0x05, 0x0F, 0xFF};

constexpr std::uint8_t BlankCharacter = 0x20;
constexpr std::uint8_t BlankAttribute = 0x07;
constexpr std::uint8_t ModeKeepMemory = 0x80;  // mode number bit 7: do not clear the screen

}  // namespace

Vga::Vga() : planes_(PlaneSize, 0), text_(TextBufferSize, 0) {
    // Runs after both buffers have their size, as it fills them. It also gives pipe_ its first
    // values from the registers.
    SetMode(0x03);
}

bool Vga::OwnsPort(std::uint16_t port) {
    return port == Port::SeqIndex || port == Port::SeqData || port == Port::GcIndex || port == Port::GcData;
}

void Vga::OutByte(std::uint16_t port, std::uint8_t value) {
    switch (port) {
        case Port::SeqIndex:
            seqIndex_ = value & SeqIndexBits;
            break;
        case Port::SeqData:
            if (seqIndex_ < seq_.size()) SetSeq(static_cast<SeqRegister>(seqIndex_), value);
            break;
        case Port::GcIndex:
            gcIndex_ = value & GcIndexBits;
            break;
        case Port::GcData:
            if (gcIndex_ < gc_.size()) SetGc(static_cast<GcRegister>(gcIndex_), value);
            break;
        default:
            break;
    }
}

void Vga::OutWord(std::uint16_t port, std::uint16_t value) {
    // The low byte has to go first, because it selects the register that the high byte is written
    // to. OutWord(3C4h, 0802h) selects index 2 and sets the map mask to 8, so that writes change
    // plane 3 alone.
    OutByte(port, static_cast<std::uint8_t>(value));
    OutByte(static_cast<std::uint16_t>(port + 1), static_cast<std::uint8_t>(value >> 8));
}

std::uint8_t Vga::InByte(std::uint16_t port) const {
    switch (port) {
        case Port::SeqIndex:
            return seqIndex_;
        case Port::SeqData:
            return seqIndex_ < seq_.size() ? seq_[seqIndex_] : 0xFF;
        case Port::GcIndex:
            return gcIndex_;
        case Port::GcData:
            return gcIndex_ < gc_.size() ? gc_[gcIndex_] : 0xFF;
        default:
            return 0xFF;
    }
}

void Vga::SetGc(GcRegister index, std::uint8_t value) {
    auto i = static_cast<std::size_t>(index);
    // Stored before the switch, since the getters used there read the field back from gc_.
    gc_[i] = value & GcBits[i];
    // Only the data path fields of this register change: drawing code sets
    // the bit mask once per byte it writes.
    switch (index) {
        case GcRegister::SetReset:
            pipe_.setReset = NibbleToPlanes(SetReset());
            break;
        case GcRegister::EnableSetReset:
            pipe_.enableSetReset = NibbleToPlanes(EnableSetReset());
            break;
        case GcRegister::ColourCompare:
            pipe_.colourCompare = NibbleToPlanes(ColourCompare());
            break;
        case GcRegister::DataRotate:
            pipe_.rotate = RotateCount();
            pipe_.function = FunctionSelect();
            break;
        case GcRegister::ReadMapSelect:
            // Bit position of the plane's byte in a 32-bit word: plane 2 starts at bit 16.
            pipe_.readPlaneShift = 8 * ReadMapSelect();
            break;
        case GcRegister::Mode:
            pipe_.writeMode = WriteMode();
            pipe_.readMode = ReadMode();
            break;
        case GcRegister::ColourDontCare:
            pipe_.colourCare = NibbleToPlanes(ColourDontCare());
            break;
        case GcRegister::BitMask:
            pipe_.bitMask = SpreadByte(BitMask());
            break;
        case GcRegister::Miscellaneous:
            break;
    }
}

void Vga::SetSeq(SeqRegister index, std::uint8_t value) {
    auto i = static_cast<std::size_t>(index);
    const auto stored = static_cast<std::uint8_t>(value & SeqBits[i]);
    seq_[i] = stored;
    // The other sequencer registers are only stored for reading back; none of them feeds pipe_.
    if (index == SeqRegister::MapMask) pipe_.mapMask = NibbleToPlanes(stored & 0x0F);
}

// Derives every pipe_ field from the registers at once. A field added to the pipeline needs its
// line here as well as in SetGc or SetSeq, or it would be stale after either a mode set or a port
// write.
void Vga::RecomputeMasks() {
    pipe_.mapMask = NibbleToPlanes(MapMask());
    pipe_.setReset = NibbleToPlanes(SetReset());
    pipe_.enableSetReset = NibbleToPlanes(EnableSetReset());
    pipe_.bitMask = SpreadByte(BitMask());
    pipe_.colourCompare = NibbleToPlanes(ColourCompare());
    pipe_.colourCare = NibbleToPlanes(ColourDontCare());
    pipe_.writeMode = WriteMode();
    pipe_.readMode = ReadMode();
    pipe_.rotate = RotateCount();
    pipe_.readPlaneShift = 8 * ReadMapSelect();
    pipe_.function = FunctionSelect();
}

// Tests just the state that shapes ordinary reads and writes. The map mask, the read map select
// and the colour compare registers are not looked at, so any value of theirs still counts as at
// rest.
bool Vga::AtRest() const {
    return WriteMode() == 0 && ReadMode() == 0 && FunctionSelect() == WriteFunction::Replace &&
           (Gc(GcRegister::DataRotate) & 0x07) == 0 && BitMask() == 0xFF && SetReset() == 0 &&
           EnableSetReset() == 0;
}

std::uint8_t Vga::PlaneByte(int plane, std::uint16_t offset) const {
    // The plane number is taken modulo 4, so the shift stays at 24 or less.
    return static_cast<std::uint8_t>(planes_[offset] >> (8 * (plane & 3)));
}

void Vga::SetPlaneByte(int plane, std::uint16_t offset, std::uint8_t value) {
    int shift = 8 * (plane & 3);
    // Clears the plane's byte, then inserts the new one. For plane 2 the shift is 16 and the
    // cleared bits are 00FF0000h, the other three planes keeping theirs.
    planes_[offset] = (planes_[offset] & ~(0xFFu << shift)) | (std::uint32_t{value} << shift);
}

int Vga::PixelColour(int x, int y) const {
    // The cast wraps the offset within the 64 KiB plane. Pixel (10, 1) lies at 1 * 80 + 10 / 8 =
    // 81, in bit 7 - 2 = 5 of each plane's byte.
    std::uint32_t word = planes_[static_cast<std::uint16_t>(y * BytesPerLine + x / 8)];
    int bit = 7 - (x & 7);
    int colour = 0;
    // Plane p supplies colour bit p, so a pixel set in planes 0 and 2 only has colour 5.
    for (int p = 0; p < 4; ++p) colour |= ((word >> (8 * p + bit)) & 1) << p;
    return colour;
}

void Vga::SetMode(std::uint8_t mode) {
    // Mode 92h is therefore kept as 12h, and the test below finds bit 7 set and leaves the planes
    // and text as they were. Registers, latches and cursor are reset either way.
    mode_ = mode & ~ModeKeepMemory;
    if (!(mode & ModeKeepMemory)) {
        std::fill(planes_.begin(), planes_.end(), 0);
        for (std::uint32_t i = 0; i < TextBufferSize; i += 2) {
            text_[i] = BlankCharacter;
            text_[i + 1] = BlankAttribute;
        }
    }
    latches_ = 0;
    seq_ = SeqAtModeSet;
    gc_ = GcAtModeSet;
    seqIndex_ = gcIndex_ = 0;
    // Has to follow the two array assignments, otherwise writes would go on using the masks of the
    // previous mode.
    RecomputeMasks();
    cursorStart_ = 6;
    cursorEnd_ = 7;
    cursorRow_ = cursorColumn_ = 0;
}

int Vga::ScreenLines() const {
    switch (mode_) {
        case 0x12:
        case 0x11:
            return 480;
        case 0x10:
        case 0x0F:
            return 350;
        case 0x0D:
        case 0x0E:
            return 200;
        // Takes in the text modes and also any mode number without a case of its own.
        default:
            return 400;
    }
}

void Vga::SetCursorShape(std::uint8_t start, std::uint8_t end) {
    // Kept exactly as given, hide bit and reversed ranges included, so CursorStart and CursorEnd
    // return what was set.
    cursorStart_ = start;
    cursorEnd_ = end;
}

void Vga::SetCursorPosition(std::uint8_t row, std::uint8_t column) {
    cursorRow_ = row;
    cursorColumn_ = column;
}

}  // namespace velmor
