#pragma once
// The child-program and accessory area of the resident image: what DOS is
// handed when the service starts a program. It lies in the service's own
// segment from ResidentImage::ProgramAreaOffset; every start fills it anew.
//
//   +00h  execBlock, 14 bytes: the DOS load-and-execute parameter block
//           +0 word   environment segment, 0 (the child gets a copy of ours)
//           +2 far    commandTail     +6 far fcb1     +10 far fcb2
//   +10h  fcb1, 37 bytes: DOS file control block of the tail's first word
//   +40h  fcb2, 37 bytes: the same for the second word
//           +0 drive (0 = default), +1 name (8), +9 extension (3), blank-filled
//   +70h  commandTail, 131 bytes: count, text, carriage return
//   +100h accessoryPath, 79 bytes: "D:" + configured path + "system\" + file
//         name + zero

#include <cstdint>

#include "core/Service.h"
#include "programs/ProgramState.h"

namespace velmor::ProgramArea {

inline constexpr std::uint16_t ExecBlockBytes = 14;
inline constexpr std::uint16_t FcbBytes = 37;
inline constexpr std::uint16_t AccessoryPathBytes = 79;

inline constexpr std::uint16_t ExecBlock = ResidentImage::ProgramAreaOffset + 0x00;
inline constexpr std::uint16_t Fcb1 = ResidentImage::ProgramAreaOffset + 0x10;
inline constexpr std::uint16_t Fcb2 = ResidentImage::ProgramAreaOffset + 0x40;
inline constexpr std::uint16_t CommandTail = ResidentImage::ProgramAreaOffset + 0x70;
inline constexpr std::uint16_t AccessoryPath = ResidentImage::ProgramAreaOffset + 0x100;

static_assert(ExecBlock + ExecBlockBytes <= Fcb1);
static_assert(Fcb1 + FcbBytes <= Fcb2);
static_assert(Fcb2 + FcbBytes <= CommandTail);
static_assert(CommandTail + CommandTailBytes <= AccessoryPath);
static_assert(AccessoryPath + AccessoryPathBytes <= ResidentImage::KeepBytes,
              "the program area must lie in the resident image");

}  // namespace velmor::ProgramArea
