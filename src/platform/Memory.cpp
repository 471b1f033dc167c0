/*
 * Routes each access to the 1 MiB address space either to a RAM array or to the display adapter.
 * Read8 and Write8 make that choice per address, and the word, block and string calls rest on
 * them. PlainRam picks out the far-pointer ranges that can skip the choice and touch the array
 * directly. Blocks given by linear address are cut into far-pointer pieces and handed to the
 * far-pointer overloads.
 */
#include "platform/Memory.h"

#include <algorithm>

#include "platform/Vga.h"

namespace velmor {

// Keeps only a reference, so the adapter must outlive this object; Machine declares vga_ before
// memory_ for that order.
Memory::Memory(Vga& vga) : vga_(vga), ram_(Size, 0) {}

std::uint8_t Memory::Read8(std::uint32_t linear) {
    linear &= Size - 1;
    // The cast keeps the low 16 bits, the offset in the window: A1234h reads adapter offset 1234h.
    if (IsGraphics(linear)) return vga_.Read(static_cast<std::uint16_t>(linear));
    if (IsText(linear)) return vga_.TextByte(linear - TextBase);
    return ram_[linear];
}

void Memory::Write8(std::uint32_t linear, std::uint8_t value) {
    linear &= Size - 1;
    if (IsGraphics(linear)) {
        vga_.Write(static_cast<std::uint16_t>(linear), value);
    } else if (IsText(linear)) {
        vga_.SetTextByte(linear - TextBase, value);
    } else if (linear < 0xC0000) {
        // Also takes B0000h-B7FFFh, which neither window claims, so those bytes behave as RAM.
        ram_[linear] = value;
    }
    // C0000h-FFFFFh is ROM: writes are ignored.
}

std::uint16_t Memory::Read16(std::uint32_t linear) {
    // Read in its own statement to fix the order: the operands of | have none, and a graphics read
    // changes the latches, which must end up holding the higher address.
    std::uint8_t low = Read8(linear);
    return static_cast<std::uint16_t>(low | (Read8(linear + 1) << 8));
}

void Memory::Write16(std::uint32_t linear, std::uint16_t value) {
    Write8(linear, static_cast<std::uint8_t>(value));
    Write8(linear + 1, static_cast<std::uint8_t>(value >> 8));
}

// Words in ordinary RAM are read and written in place, the bytes in
// little-endian order; others byte by byte through the adapter.
std::uint16_t Memory::Read16(FarPtr p) {
    if (PlainRam(p, 2)) {
        const std::uint8_t* at = ram_.data() + p.Linear();
        return static_cast<std::uint16_t>(at[0] | at[1] << 8);
    }
    std::uint8_t low = Read8(p);
    return static_cast<std::uint16_t>(low | (Read8(p.Advanced(1)) << 8));
}

void Memory::Write16(FarPtr p, std::uint16_t value) {
    if (PlainRam(p, 2)) {
        std::uint8_t* at = ram_.data() + p.Linear();
        at[0] = static_cast<std::uint8_t>(value);
        at[1] = static_cast<std::uint8_t>(value >> 8);
        return;
    }
    Write8(p, static_cast<std::uint8_t>(value));
    Write8(p.Advanced(1), static_cast<std::uint8_t>(value >> 8));
}

FarPtr Memory::ReadFarPtr(FarPtr p) {
    return FarPtr{Read16(p), Read16(p.Advanced(2))};
}

void Memory::WriteFarPtr(FarPtr p, FarPtr value) {
    Write16(p, value.offset);
    Write16(p.Advanced(2), value.segment);
}

// True when the block lies in ordinary RAM without wrapping its segment or
// the address space, so it can be copied in one go.
bool Memory::PlainRam(FarPtr p, std::size_t size) const {
    std::uint32_t start = p.Linear();
    // At offset FFFFh a word gives 10001h and fails; a word at linear 9FFFEh ends exactly at
    // A0000h and passes.
    return p.offset + size <= 0x10000 && start + size <= GraphicsBase;
}

void Memory::ReadBlock(FarPtr p, std::span<std::uint8_t> out) {
    if (PlainRam(p, out.size())) {
        std::copy_n(ram_.data() + p.Linear(), out.size(), out.data());
        return;
    }
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = Read8(p.Advanced(static_cast<int>(i)));
}

void Memory::WriteBlock(FarPtr p, std::span<const std::uint8_t> bytes) {
    if (PlainRam(p, bytes.size())) {
        std::copy_n(bytes.data(), bytes.size(), ram_.data() + p.Linear());
        return;
    }
    for (std::size_t i = 0; i < bytes.size(); ++i)
        Write8(p.Advanced(static_cast<int>(i)), bytes[i]);
}

namespace {
// The far pointer of a linear address with the largest room before its
// segment wraps, and that room.
FarPtr Normalised(std::uint32_t linear) {
    // 12345h becomes 1234:0005, leaving FFFBh bytes of room.
    return FarPtr{static_cast<std::uint16_t>(linear & 0x0F),
                  static_cast<std::uint16_t>((linear >> 4) & 0xFFFF)};
}
constexpr std::size_t RoomOf(FarPtr p) {
    return 0x10000 - p.offset;
}

}  // namespace

void Memory::ReadBlock(std::uint32_t linear, std::span<std::uint8_t> out) {
    while (!out.empty()) {
        FarPtr p = Normalised(linear & (Size - 1));
        // Room is at least FFF1h, so each pass advances. 70000 bytes from 12345h go as 65531, then
        // 4469 from 22340h.
        std::size_t n = std::min(out.size(), RoomOf(p));
        ReadBlock(p, out.first(n));
        out = out.subspan(n);
        linear += static_cast<std::uint32_t>(n);
    }
}

void Memory::WriteBlock(std::uint32_t linear, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        FarPtr p = Normalised(linear & (Size - 1));
        std::size_t n = std::min(bytes.size(), RoomOf(p));
        WriteBlock(p, bytes.first(n));
        bytes = bytes.subspan(n);
        linear += static_cast<std::uint32_t>(n);
    }
}

std::string Memory::ReadString(FarPtr p, std::size_t maxLength) {
    std::string text;
    // The second bound stops a larger maxLength from going round the segment twice.
    for (std::size_t i = 0; i < maxLength && i < 0x10000; ++i) {
        std::uint8_t c = Read8(p.Advanced(static_cast<int>(i)));
        if (c == 0) break;
        text.push_back(static_cast<char>(c));
    }
    return text;
}

void Memory::WriteString(FarPtr p, std::string_view text, bool terminate) {
    WriteBlock(p, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    // Zeros inside text are written too, and ReadString would stop at the first.
    if (terminate) Write8(p.Advanced(static_cast<int>(text.size())), 0);
}

}  // namespace velmor
