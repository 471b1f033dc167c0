#pragma once
// Program files as INT 21h function 4Bh loads them.
//
// An .EXE file starts with the MZ header (words, little-endian):
//   00h "MZ" (or "ZM")             02h bytes in the last 512-byte page (0: all 512)
//   04h pages in the file, the last one counted whole
//   06h relocation entries         08h header size in paragraphs
//   0Ah minimum extra paragraphs   0Ch maximum extra paragraphs (FFFFh: all there is)
//   0Eh SS, 10h SP                 12h checksum (not checked)
//   14h IP, 16h CS                 18h offset of the relocation table
// The load module is what follows the header up to the size the pages give
// (a shorter file gives what it has). Each relocation entry is offset, then
// segment, of a word in the load module to which the load segment is added.
// SS and CS are relative to the load segment, which is the program segment
// prefix + 10h.
//
// Any other file is a .COM image: the whole file is the load module, placed at
// PSP:0100h, at most ComImageLimit bytes so the stack's word fits after it.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/FarPtr.h"

namespace velmor {

class Memory;

struct ProgramImage {
    // The largest .COM image: 64 KiB less the PSP and the stack's first word.
    static constexpr std::size_t ComImageLimit = 0x10000 - 0x100 - 2;
    static constexpr std::uint16_t ComStackBytes = 0x100;
    // The largest file 4Bh reads: all of conventional memory.
    static constexpr std::size_t FileLimit = 0xA0000;

    bool exe = false;
    std::vector<std::uint8_t> module;
    // Offsets in the load module of the words the load segment is added to.
    std::vector<std::uint32_t> relocations;
    std::uint16_t minExtraParagraphs = 0;
    std::uint16_t maxExtraParagraphs = 0;
    FarPtr entry;  // CS:IP, CS relative to the load segment
    FarPtr stack;  // SS:SP, SS relative to the load segment

    std::uint32_t ModuleParagraphs() const {
        return static_cast<std::uint32_t>((module.size() + 15) / 16);
    }
    // The block the program needs and the one it asks for, PSP included.
    std::uint32_t MinParagraphs() const;
    std::uint32_t MaxParagraphs() const;
};

// 0 and the image in image, or the DOS error: 11 for an .EXE whose header or
// relocations do not fit the file, 8 for an image larger than memory.
std::uint16_t ReadProgramImage(std::span<const std::uint8_t> file, ProgramImage& image);

// Writes the load module at segment:0000 (running on across segments) and adds
// relocationFactor to every relocated word.
void PlaceImage(Memory& memory, const ProgramImage& image, std::uint16_t segment,
                std::uint16_t relocationFactor);

}  // namespace velmor
