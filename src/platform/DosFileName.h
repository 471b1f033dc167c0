#pragma once
// File names as DOS reads them: the parse into a file control block (INT 21h
// function 29h) and the canonical form of a path.
//
// File control block (FCB), 37 bytes; the parse fills the first 12:
//   offset 0   drive: 0 = the default drive, 1 = A:, 2 = B:, ...
//   offset 1   8 bytes: name, upper case, blank-filled
//   offset 9   3 bytes: extension, upper case, blank-filled
//   offset 12  current block, record size, file size, date, ... (left alone)
//
// A canonical path is "D:\DIR\NAME.EXT": drive letter, colon, absolute
// directory, upper case, backslashes only, no "." or ".." components (".." at
// the root stays at the root, as DOS has it), no empty components.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FarPtr.h"

namespace velmor {

class Memory;

// The parse-control bits of function 29h (AL).
struct ParseControl {
    static constexpr std::uint8_t SkipSeparators = 0x01;  // one run of ":.;,=+" before the name
    static constexpr std::uint8_t KeepDrive = 0x02;       // no drive in the text: byte unchanged
    static constexpr std::uint8_t KeepName = 0x04;        // no name in the text: field unchanged
    static constexpr std::uint8_t KeepExtension = 0x08;   // no extension: field unchanged
};

struct FileNameParse {
    // 0: no wildcards, 1: '?' or '*' in the name or extension, FFh: bad drive.
    std::uint8_t result = 0;
    FarPtr end;  // the first character after the parsed name
};

// The longest text the parse walks: one segment.
inline constexpr std::uint32_t MaxParseText = 0x10000;

// Parses the file name at text into the FCB at fcb. Leading blanks (space,
// tab) are always skipped. driveMask has bit n set when drive n (0 = A:)
// exists; a drive that does not is reported (FFh) and still stored.
FileNameParse ParseFileName(Memory& memory, FarPtr text, FarPtr fcb, std::uint8_t control,
                            std::uint32_t driveMask);

// The canonical form of path, resolved against the current drive (0 = A:) and
// that drive's current directory ("\" or "\DIR"); nothing when the path is
// empty, names no file or holds a character that a DOS name cannot hold.
std::optional<std::string> CanonicalDosPath(std::string_view path, int currentDrive,
                                            std::string_view currentDirectory);

// The canonical form of a folder: as CanonicalDosPath, but the path may end in
// "\", ".." or "." and may lead to the root, whose form is "D:\".
std::optional<std::string> CanonicalDosFolder(std::string_view path, int currentDrive,
                                              std::string_view currentDirectory);

// Whether a path component is a name DOS can hold: 1-8 characters, then at
// most one dot and 0-3 characters, none of them forbidden ("?" and "*" allowed
// when wildcards is set).
bool IsDosName(std::string_view component, bool wildcards = false);
// CON, AUX, PRN, NUL, COM1-COM4, LPT1-LPT3, CLOCK$, with any extension.
bool IsDeviceName(std::string_view component);
// "A*.C" -> "A???????C  ": the name and extension fields of an FCB, upper
// case, blank-filled, "*" filling the rest of its field with "?".
std::array<char, 11> FcbName(std::string_view component);
// "?" in the pattern matches any character, blanks included.
bool FcbNameMatches(const std::array<char, 11>& pattern, const std::array<char, 11>& name);

// "A:\VELMOR\CLIPBRD.EXE" -> {"VELMOR", "CLIPBRD.EXE"}.
std::vector<std::string> DosPathComponents(std::string_view canonicalPath);

}  // namespace velmor
