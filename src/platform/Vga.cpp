#include "platform/Vga.h"

namespace velmor {

namespace {

// Byte b copied into all four bytes of a word.
constexpr std::uint32_t Spread(std::uint8_t b) { return 0x01010101u * b; }

// Bit p of a nibble expanded to byte p of a word (FFh or 00h).
constexpr std::array<std::uint32_t, 16> NibbleWords = [] {
    std::array<std::uint32_t, 16> t{};
    for (int n = 0; n < 16; ++n)
        for (int p = 0; p < 4; ++p)
            if (n & (1 << p)) t[n] |= 0xFFu << (8 * p);
    return t;
}();

}  // namespace

Vga::Vga() : planes_(PlaneSize, 0), text_(TextBufferSize, 0) { SetMode(0x03); }

bool Vga::OwnsPort(std::uint16_t port) {
    return port == 0x3C4 || port == 0x3C5 || port == 0x3CE || port == 0x3CF;
}

void Vga::OutByte(std::uint16_t port, std::uint8_t value) {
    switch (port) {
        case 0x3C4: seqIndex_ = value; break;
        case 0x3C5:
            if (seqIndex_ < seq_.size()) SetSeq(static_cast<SeqRegister>(seqIndex_), value);
            break;
        case 0x3CE: gcIndex_ = value; break;
        case 0x3CF:
            if (gcIndex_ < gc_.size()) SetGc(static_cast<GcRegister>(gcIndex_), value);
            break;
        default: break;
    }
}

std::uint8_t Vga::InByte(std::uint16_t port) const {
    switch (port) {
        case 0x3C4: return seqIndex_;
        case 0x3C5: return seqIndex_ < seq_.size() ? seq_[seqIndex_] : 0xFF;
        case 0x3CE: return gcIndex_;
        case 0x3CF: return gcIndex_ < gc_.size() ? gc_[gcIndex_] : 0xFF;
        default: return 0xFF;
    }
}

void Vga::SetGc(GcRegister index, std::uint8_t value) {
    gc_[static_cast<int>(index)] = value;
    RecomputeMasks();
}

void Vga::SetSeq(SeqRegister index, std::uint8_t value) {
    seq_[static_cast<int>(index)] = value;
    RecomputeMasks();
}

void Vga::RecomputeMasks() {
    mapMaskWord_ = NibbleWords[seq_[2] & 0x0F];
    setResetWord_ = NibbleWords[gc_[0] & 0x0F];
    enableSetResetWord_ = NibbleWords[gc_[1] & 0x0F];
    bitMaskWord_ = Spread(gc_[8]);
}

bool Vga::AtRest() const {
    return WriteMode() == 0 && ReadMode() == 0 && FunctionSelect() == WriteFunction::Replace &&
           BitMask() == 0xFF && (gc_[0] & 0x0F) == 0 && (gc_[1] & 0x0F) == 0;
}

std::uint8_t Vga::Read(std::uint16_t offset) {
    latches_ = planes_[offset];
    if (ReadMode() == 0) return static_cast<std::uint8_t>(latches_ >> (8 * (gc_[4] & 3)));
    // Read mode 1: a bit is 1 where every plane that takes part matches the compare colour.
    std::uint32_t care = NibbleWords[gc_[7] & 0x0F];
    std::uint32_t differ = (latches_ ^ NibbleWords[gc_[2] & 0x0F]) & care;
    std::uint8_t any = static_cast<std::uint8_t>(differ | differ >> 8 | differ >> 16 | differ >> 24);
    return static_cast<std::uint8_t>(~any);
}

void Vga::Write(std::uint16_t offset, std::uint8_t value) {
    std::uint32_t data;
    switch (WriteMode()) {
        case 1: planes_[offset] = (planes_[offset] & ~mapMaskWord_) | (latches_ & mapMaskWord_); return;
        case 2: data = NibbleWords[value & 0x0F]; break;
        case 3: {
            // Write mode 3 (not used by the service): set/reset data, bit mask ANDed with the byte.
            std::uint32_t mask = bitMaskWord_ & Spread(value);
            std::uint32_t result = (setResetWord_ & mask) | (latches_ & ~mask);
            planes_[offset] = (planes_[offset] & ~mapMaskWord_) | (result & mapMaskWord_);
            return;
        }
        default:
            data = (Spread(value) & ~enableSetResetWord_) | (setResetWord_ & enableSetResetWord_);
            break;
    }
    switch (FunctionSelect()) {
        case WriteFunction::And: data &= latches_; break;
        case WriteFunction::Or: data |= latches_; break;
        case WriteFunction::Xor: data ^= latches_; break;
        case WriteFunction::Replace: break;
    }
    std::uint32_t result = (data & bitMaskWord_) | (latches_ & ~bitMaskWord_);
    planes_[offset] = (planes_[offset] & ~mapMaskWord_) | (result & mapMaskWord_);
}

void Vga::FillSpan(std::uint16_t offset, std::uint32_t count, std::uint8_t value) {
    for (std::uint32_t i = 0; i < count; ++i) Write(static_cast<std::uint16_t>(offset + i), value);
}

void Vga::ReadWriteSpan(std::uint16_t offset, std::uint32_t count, std::uint8_t value) {
    for (std::uint32_t i = 0; i < count; ++i) {
        auto at = static_cast<std::uint16_t>(offset + i);
        Read(at);
        Write(at, value);
    }
}

void Vga::CopySpanLatched(std::uint16_t from, std::uint16_t to, std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; ++i) {
        Read(static_cast<std::uint16_t>(from + i));
        Write(static_cast<std::uint16_t>(to + i), 0);
    }
}

std::uint8_t Vga::PlaneByte(int plane, std::uint16_t offset) const {
    return static_cast<std::uint8_t>(planes_[offset] >> (8 * (plane & 3)));
}

void Vga::SetPlaneByte(int plane, std::uint16_t offset, std::uint8_t value) {
    int shift = 8 * (plane & 3);
    planes_[offset] = (planes_[offset] & ~(0xFFu << shift)) | (std::uint32_t{value} << shift);
}

int Vga::PixelColour(int x, int y) const {
    std::uint32_t word = planes_[static_cast<std::uint16_t>(y * BytesPerLine + x / 8)];
    int bit = 7 - (x & 7);
    int colour = 0;
    for (int p = 0; p < 4; ++p) colour |= ((word >> (8 * p + bit)) & 1) << p;
    return colour;
}

void Vga::SetMode(std::uint8_t mode) {
    mode_ = mode;
    std::fill(planes_.begin(), planes_.end(), 0);
    latches_ = 0;
    seq_ = {0x03, 0x01, 0x0F, 0x00, 0x06};
    gc_ = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x0F, 0xFF};
    seqIndex_ = gcIndex_ = 0;
    RecomputeMasks();
    if (IsTextMode()) {
        for (std::uint32_t i = 0; i < TextBufferSize; i += 2) {
            text_[i] = 0x20;
            text_[i + 1] = 0x07;
        }
    }
    cursorStart_ = 6;
    cursorEnd_ = 7;
    cursorRow_ = cursorColumn_ = 0;
}

int Vga::ScreenLines() const {
    switch (mode_) {
        case 0x12: case 0x11: return 480;
        case 0x10: case 0x0F: return 350;
        case 0x0D: case 0x0E: return 200;
        default: return 400;
    }
}

void Vga::SetCursorShape(std::uint8_t start, std::uint8_t end) {
    cursorStart_ = start;
    cursorEnd_ = end;
}

void Vga::SetCursorPosition(std::uint8_t row, std::uint8_t column) {
    cursorRow_ = row;
    cursorColumn_ = column;
}

const std::array<std::uint32_t, 16>& Vga::Palette() {
    static const std::array<std::uint32_t, 16> palette = {
        0xFF000000, 0xFFAA0000, 0xFF00AA00, 0xFFAAAA00, 0xFF0000AA, 0xFFAA00AA, 0xFF0055AA, 0xFFAAAAAA,
        0xFF555555, 0xFFFF5555, 0xFF55FF55, 0xFFFFFF55, 0xFF5555FF, 0xFFFF55FF, 0xFF55FFFF, 0xFFFFFFFF,
    };
    return palette;
}

void Vga::Render(Rgba& out, bool) const {
    const auto& palette = Palette();
    out.width = 640;
    out.height = ScreenLines();
    out.pixels.assign(static_cast<std::size_t>(out.width) * out.height, palette[0]);
    if (IsTextMode()) return;  // the text renderer comes with the character generator
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            out.pixels[static_cast<std::size_t>(y) * out.width + x] = palette[PixelColour(x, y)];
}

}  // namespace velmor
