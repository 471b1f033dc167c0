#pragma once
// The command-list interpreter: function 55h RunCommandList.
//
//   55h RunCommandList  In: ES:SI = the command list (format in
//                       CommandTable.h), AL = options (CommandOption),
//                       BX = G, the cell origin, CX = X and DX = Y, the
//                       pixel origin.
//                       Out: DS and ES unchanged; the other registers as the
//                       last function the list called left them (as given
//                       when it called none).
//
// Each command's function runs through the service interrupt exactly as a
// client's call, so it sees the display kind's own handlers and the call
// trace shows it. Before the first command the interpreter keeps a copy of
// colourScheme and of the command-list part of the ContextBlock
// (CommandListRun: font slots, xorPattern, Polarity, colours, clip windows,
// glyph settings, brush, charSpacing, menu titles); after the last it puts
// them back, brings the drawing routines back to the restored Polarity,
// rests the map mask at the restored drawing colour and clears the Alt
// watcher. What the commands change outside that part stays changed (text
// cursor, elementColoursOn, tabMode, firstGlyphCode, statusCode, ...).
//
// A code from 40h to FEh ends the list with StatusCode 22h; the commands
// before it keep their effect and the state is restored as after FFh. A list
// holds at most MaxCommandsPerList commands: one segment of 2-byte commands.
// A walk that reaches the bound without an end code ends there, as at FFh, so
// a list that lacks its end code (its offsets wrap inside the segment) cannot
// run for ever.

#include <cstdint>

#include "commands/CommandTable.h"
#include "core/ServiceContext.h"

namespace velmor {

inline constexpr std::uint32_t MaxCommandsPerList = 0x10000 / MinCommandBytes;

struct CommandOrigins {
    std::uint16_t cell = 0;    // G
    std::uint16_t pixelX = 0;  // X
    std::uint16_t pixelY = 0;  // Y
};

// Runs the list at `list`; `caller` gives the registers that the commands do
// not load (flags, stack). Returns the registers the last call left.
Registers RunCommands(ServiceContext& ctx, FarPtr list, std::uint8_t options,
                      CommandOrigins origins, const Registers& caller);

}  // namespace velmor
