#pragma once
// What starting a program carries between the loader and the program runner
// (DosPrograms.cpp, DosLoader.cpp).

#include <string>
#include <vector>

#include "platform/Dos.h"

namespace velmor {

inline constexpr std::size_t Fcb1Bytes = 0x10;  // PSP:5Ch up to FCB 2
inline constexpr std::size_t Fcb2Bytes = 0x14;  // PSP:6Ch up to the tail

// A blank FCB: drive 0, name and extension blanks.
std::vector<std::uint8_t> BlankFcb(std::size_t bytes);

// The parameter block of 4Bh as read from the caller.
struct Dos::ExecRequest {
    std::uint16_t environment = 0;
    std::string tail;
    std::vector<std::uint8_t> fcb1 = BlankFcb(Fcb1Bytes);
    std::vector<std::uint8_t> fcb2 = BlankFcb(Fcb2Bytes);
};

// A program with its environment, block and segment prefix built.
struct Dos::Launch {
    std::uint16_t environment = 0;
    std::uint16_t psp = 0;
    std::uint16_t sizeParagraphs = 0;
    std::string tail;
    Registers regs;  // the registers it starts with
};

}  // namespace velmor
