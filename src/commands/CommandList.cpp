// RunCommandList (55h): decoding, register loading and the saved drawing state.

#include "commands/CommandList.h"

#include <algorithm>

#include "core/HandlerList.h"
#include "core/Service.h"
#include "graphics/DrawingState.h"

namespace velmor {

namespace {

constexpr int CommandBytesOffset = 2;  // where w1 and the interpreted bytes begin
constexpr int InterpretedBytes = 8;

// w1 .. w7 at indices 1 .. 7.
using CommandWords = std::array<std::uint16_t, CommandWordCount + 1>;

// At least w1 to w5 are read, since LoadRegisters fills BX, CX, DX, DI and BP from them even for a
// 2-byte command. A length of 16 gives (16 - 2) / 2 = 7 words, the last index the array holds;
// index 0 stays zero.
CommandWords ReadWords(Memory& memory, FarPtr command, std::uint8_t lengthBytes) {
    CommandWords words{};
    const int count = std::max(BaseWordCount, (lengthBytes - CommandBytesOffset) / 2);
    for (int i = 1; i <= count; ++i) words[i] = memory.Read16(command.Advanced(2 * i));
    return words;
}

std::uint16_t Offset(std::uint16_t word, Origin origin, const CommandOrigins& o) {
    switch (origin) {
        case Origin::None:
            return word;
        case Origin::Cell:
            // One 16-bit sum moves both halves: word 05F0h with origin 0120h gives 0710h, the
            // column's carry having raised the row.
            return static_cast<std::uint16_t>(word + o.cell);
        case Origin::PixelX:
            return static_cast<std::uint16_t>(word + o.pixelX);
        case Origin::PixelY:
            return static_cast<std::uint16_t>(word + o.pixelY);
        case Origin::MinusPixelX:
            return static_cast<std::uint16_t>(word - o.pixelX);
        case Origin::CellColumn:
            return static_cast<std::uint16_t>(word + (o.cell & 0xFF));
        case Origin::CellRow:
            // The row origin is shifted down and added at the word's low end, so a load that takes
            // Part::Low gets a row sum without the column.
            return static_cast<std::uint16_t>(word + (o.cell >> 8));
    }
    return word;
}

std::uint16_t TakePart(std::uint16_t value, Part part) {
    switch (part) {
        case Part::Word:
            return value;
        case Part::Low:
            return value & 0xFF;
        case Part::High:
            return value >> 8;
        case Part::Swapped:
            return static_cast<std::uint16_t>((value << 8) | (value >> 8));
    }
    return value;
}

// Byte targets take the low 8 bits of the value. ES goes to the caller's running variable instead
// of regs, which is what lets it outlast this command.
void Store(Registers& regs, std::uint16_t& es, Target target, std::uint16_t value) {
    const auto byte = static_cast<std::uint8_t>(value);
    switch (target) {
        case Target::AX:
            regs.ax = value;
            break;
        case Target::BX:
            regs.bx = value;
            break;
        case Target::CX:
            regs.cx = value;
            break;
        case Target::DX:
            regs.dx = value;
            break;
        case Target::SI:
            regs.si = value;
            break;
        case Target::DI:
            regs.di = value;
            break;
        case Target::BP:
            regs.bp = value;
            break;
        case Target::ES:
            es = value;
            break;
        case Target::AL:
            regs.SetAL(byte);
            break;
        case Target::BL:
            regs.SetBL(byte);
            break;
        case Target::BH:
            regs.SetBH(byte);
            break;
        case Target::CL:
            regs.SetCL(byte);
            break;
        case Target::DH:
            regs.SetDH(byte);
            break;
    }
}

// The registers of one command's call; `es` is the list's running ES.
Registers LoadRegisters(const CommandEntry& command, const CommandWords& w, FarPtr at,
                        const CommandOrigins& origins, std::uint16_t& es, const Registers& caller) {
    // Starting from the caller's registers keeps whatever is not assigned below, such as the
    // flags.
    Registers regs = caller;
    regs.ax = 0;
    regs.bx = w[1];
    regs.cx = w[2];
    regs.dx = w[3];
    regs.di = w[4];
    regs.bp = w[5];
    regs.si = at.offset;
    regs.ds = at.segment;
    // Each load reads the command's words, never a register, so an earlier load cannot disturb the
    // source of a later one. For command 2Ch with w1 = 0305h and cell origin 0102h, the sum 0407h
    // is swapped and BX becomes 0704h.
    for (int i = 0; i < command.loads.count; ++i) {
        const WordLoad& load = command.loads.loads[i];
        Store(regs, es, load.target,
              TakePart(Offset(w[load.word], load.origin, origins), load.part));
    }
    // Taken after the loads, so a command that loads ES already uses the new segment in its own
    // call.
    regs.es = es;
    // AH is set last, after AX was cleared and the loads ran, so no load can replace the function
    // number.
    regs.SetAH(Number(command.function));
    return regs;
}

// The part of the state a list puts back at its end.
struct SavedDrawingState {
    std::array<std::uint8_t, 8> colourScheme;
    CommandListRun run;
};

// Copying the fields back is not enough: the polarity and drawing colour also have to be applied
// again through their routines, which is done once the saved run is in place.
void RestoreDrawingState(ServiceContext& ctx, const SavedDrawingState& saved) {
    ctx.state.colourScheme = saved.colourScheme;
    ctx.state.contextBlock.run = saved.run;
    SetPolarity(ctx, saved.run.normalPolarity != 0);
    ctx.RestoreDrawColour();
    ctx.state.altSeen = 0;
    ctx.state.altTap = 0;
}

void ReadInterpretedBytes(Memory& memory, FarPtr command,
                          std::array<std::uint8_t, InterpretedBytes>& bytes) {
    memory.ReadBlock(command.Advanced(CommandBytesOffset), bytes);
}

void StoreXorPattern(ServiceContext& ctx, FarPtr command) {
    std::array<std::uint8_t, InterpretedBytes> bytes{};
    ReadInterpretedBytes(ctx.memory, command, bytes);
    auto& pattern = ctx.state.contextBlock.run.xorPattern;
    // The smaller of the two sizes bounds the copy, so neither array is overrun if one of them
    // changes.
    std::copy_n(bytes.begin(), std::min(pattern.size(), bytes.size()), pattern.begin());
}

// The bytes are complemented whole (XOR FFh), where SetColourScheme itself
// complements only the colour bits (XOR 0Fh): the two agree in what reaches
// the planes.
void StoreColourScheme(ServiceContext& ctx, FarPtr command) {
    std::array<std::uint8_t, InterpretedBytes> bytes{};
    ReadInterpretedBytes(ctx.memory, command, bytes);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Colour 01h is stored as FEh here and as 0Eh by SetColourScheme; the low four bits are
        // the same.
        ctx.state.colourScheme[i] = static_cast<std::uint8_t>(bytes[i] ^ 0xFF);
    }
}

}  // namespace

void RunCommandListHandler(ServiceContext& ctx, Registers& regs) {
    const FarPtr list{regs.si, regs.es};
    const CommandOrigins origins{regs.bx, regs.cx, regs.dx};
    // Copied before regs is overwritten with the result, because DS and ES are put back from it
    // afterwards; LoadRegisters points DS at the list's segment for each call.
    const Registers caller = regs;
    regs = RunCommands(ctx, list, regs.AL(), origins, caller);
    regs.ds = caller.ds;
    regs.es = caller.es;
}

Registers RunCommands(ServiceContext& ctx, FarPtr list, std::uint8_t options,
                      CommandOrigins origins, const Registers& caller) {
    // Must be taken before the first command runs, as commands write straight into these fields.
    const SavedDrawingState saved{ctx.state.colourScheme, ctx.state.contextBlock.run};
    // Stays the result when the list is empty, holds only skipped or interpreted commands, or
    // starts with a bad code.
    Registers last = caller;
    std::uint16_t es = list.segment;
    FarPtr at = list;
    for (std::uint32_t n = 0; n < MaxCommandsPerList; ++n) {
        const std::uint8_t code = ctx.memory.Read8(at);
        // Tested before the range check, which FFh would also fail; the other order would report a
        // normal end as a bad code.
        if (code == EndOfList) break;
        if (code >= CommandCount) {
            // Leaves the loop rather than the function, so the drawing state is still restored
            // below.
            ctx.Fail(StatusCode::BadCommandCode);
            break;
        }
        const CommandEntry& command = Commands[code];
        const FarPtr commandAt = at;
        // Advanced before the skip test, so that a skipped command is stepped over too; otherwise
        // the loop would read the same command again until the bound. The command's own address is
        // kept in commandAt.
        at = at.Advanced(command.lengthBytes);
        // Options 03h skip codes 03h, 04h, 1Bh, 1Ch and 3Ah; a skippedBy of 0 matches no option,
        // so that command runs under all of them.
        if ((command.skippedBy & options) != 0) continue;
        switch (command.action) {
            case CommandAction::StoreXorPattern:
                StoreXorPattern(ctx, commandAt);
                break;
            case CommandAction::StoreColourScheme:
                StoreColourScheme(ctx, commandAt);
                break;
            case CommandAction::Call: {
                const CommandWords words = ReadWords(ctx.memory, commandAt, command.lengthBytes);
                Registers call = LoadRegisters(command, words, commandAt, origins, es, caller);
                // Dispatch works on call in place, and the result is kept only as the possible
                // return value. The next command starts again from caller, and an ES changed by
                // the called function does not reach the running es.
                ctx.service.Dispatch(call);
                last = call;
                break;
            }
        }
    }
    RestoreDrawingState(ctx, saved);
    return last;
}

}  // namespace velmor
