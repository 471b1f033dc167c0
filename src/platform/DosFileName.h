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

// "A:\VELMOR\CLIPBRD.EXE" -> {"VELMOR", "CLIPBRD.EXE"}.
std::vector<std::string> DosPathComponents(std::string_view canonicalPath);

}  // namespace velmor
