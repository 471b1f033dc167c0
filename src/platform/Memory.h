#pragma once
// The machine's 1 MiB real-mode address space. Every access by linear address
// or far pointer goes through here: A0000h-AFFFFh reaches the planar model of
// the adapter (reads load its latches), B8000h-BFFFFh its text buffer.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/FarPtr.h"

namespace velmor {

class Vga;

class Memory {
public:
    static constexpr std::uint32_t Size = 0x100000;
    static constexpr std::uint32_t GraphicsBase = 0xA0000;
    static constexpr std::uint32_t TextBase = 0xB8000;

    explicit Memory(Vga& vga);

    std::uint8_t Read8(std::uint32_t linear);
    void Write8(std::uint32_t linear, std::uint8_t value);
    // Little-endian; the two bytes are linear and linear + 1 (wrapping at 1 MiB).
    std::uint16_t Read16(std::uint32_t linear);
    void Write16(std::uint32_t linear, std::uint16_t value);

    // By far pointer: a word's second byte wraps its offset within the segment.
    std::uint8_t Read8(FarPtr p) { return Read8(p.Linear()); }
    void Write8(FarPtr p, std::uint8_t value) { Write8(p.Linear(), value); }
    std::uint16_t Read16(FarPtr p);
    void Write16(FarPtr p, std::uint16_t value);
    FarPtr ReadFarPtr(FarPtr p);  // offset word, then segment word
    void WriteFarPtr(FarPtr p, FarPtr value);

    // Blocks: byte i is at p.Advanced(i), so they wrap inside the segment.
    void ReadBlock(FarPtr p, std::span<std::uint8_t> out);
    void WriteBlock(FarPtr p, std::span<const std::uint8_t> bytes);
    // By linear address: byte i is at linear + i, wrapping at 1 MiB, so they
    // run on across segments (a buffer of more than 64 KiB).
    void ReadBlock(std::uint32_t linear, std::span<std::uint8_t> out);
    void WriteBlock(std::uint32_t linear, std::span<const std::uint8_t> bytes);
    // Bytes up to (not including) the first zero, at most maxLength of them.
    std::string ReadString(FarPtr p, std::size_t maxLength = 0x10000);
    // The bytes of text and, when asked, a terminating zero.
    void WriteString(FarPtr p, std::string_view text, bool terminate = true);

    // Direct view of ordinary RAM (not the adapter's windows) for the host.
    std::uint8_t* Raw() { return ram_.data(); }

private:
    static bool IsGraphics(std::uint32_t linear) { return (linear & 0xF0000) == GraphicsBase; }
    static bool IsText(std::uint32_t linear) { return (linear & 0xF8000) == TextBase; }
    bool PlainRam(FarPtr p, std::size_t size) const;

    Vga& vga_;
    std::vector<std::uint8_t> ram_;
};

}  // namespace velmor
