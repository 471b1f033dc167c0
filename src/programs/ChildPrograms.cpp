// SetCommandTail (C0h) and RunProgram (83h): child programs started through DOS.

#include "programs/ChildPrograms.h"

#include <array>

#include "core/HandlerList.h"
#include "core/Service.h"
#include "graphics/DrawingState.h"
#include "platform/DosMemory.h"
#include "programs/ProgramArea.h"
#include "platform/Hardware.h"

namespace velmor {

namespace {

constexpr std::uint16_t ParseFileNameCall = 0x2900;  // parse control 0
constexpr std::uint16_t LoadAndExecuteCall = 0x4B00;
// SetCommandTail looks this far for the text's zero.
constexpr std::uint16_t TailSearchBytes = 130;
constexpr std::uint16_t ExecSaveEntryBytes = 4;

FarPtr InImage(const ServiceContext& ctx, std::uint16_t offset) {
    return FarPtr{offset, ctx.service.Segment()};
}

// Drive 0 (the default), blank name and extension, the rest zero.
void BlankFcb(ServiceContext& ctx, std::uint16_t offset) {
    std::array<std::uint8_t, ProgramArea::FcbBytes> fcb{};
    for (std::size_t i = 1; i < 12; ++i) fcb[i] = ' ';
    ctx.memory.WriteBlock(InImage(ctx, offset), fcb);
}

void ParseIntoFcb(ServiceContext& ctx, std::uint16_t textOffset, std::uint16_t fcbOffset) {
    Registers regs;
    regs.ax = ParseFileNameCall;
    regs.ds = regs.es = ctx.service.Segment();
    regs.si = textOffset;
    regs.di = fcbOffset;
    ctx.machine.Interrupt(Vector::DosService, regs);
}

// The tail, its two FCBs and the parameter block, as DOS reads them.
void FillStartArea(ServiceContext& ctx) {
    const auto& tail = ctx.state.programs.commandTail;
    ctx.memory.WriteBlock(InImage(ctx, ProgramArea::CommandTail), tail);

    // The second FCB is parsed from just past the tail's first word.
    std::uint16_t at = 1;
    auto more = [&] { return at < tail.size() && tail[at] != CommandTailEnd; };
    while (more() && tail[at] == ' ') ++at;
    while (more() && tail[at] != ' ') ++at;
    BlankFcb(ctx, ProgramArea::Fcb1);
    BlankFcb(ctx, ProgramArea::Fcb2);
    ParseIntoFcb(ctx, ProgramArea::CommandTail + 1, ProgramArea::Fcb1);
    ParseIntoFcb(ctx, static_cast<std::uint16_t>(ProgramArea::CommandTail + at), ProgramArea::Fcb2);

    const FarPtr block = InImage(ctx, ProgramArea::ExecBlock);
    ctx.memory.Write16(block, 0);  // the child gets a copy of the caller's environment
    ctx.memory.WriteFarPtr(block.Advanced(2), InImage(ctx, ProgramArea::CommandTail));
    ctx.memory.WriteFarPtr(block.Advanced(6), InImage(ctx, ProgramArea::Fcb1));
    ctx.memory.WriteFarPtr(block.Advanced(10), InImage(ctx, ProgramArea::Fcb2));
}

// One entry of execSaved for as long as DOS runs the child. It is given back
// however the start ends, also when a nested run's end or a program end
// passes through on its way to the frame that catches it; the tail is emptied
// then as well.
class ExecSave {
public:
    ExecSave(ProgramState& programs, const Registers& caller) : programs_(programs) {
        std::size_t entry = programs.execSavedTop / ExecSaveEntryBytes * 2;
        programs.execSaved[entry] = caller.ss;
        programs.execSaved[entry + 1] = caller.sp;
        programs.execSavedTop =
            static_cast<std::uint16_t>(programs.execSavedTop + ExecSaveEntryBytes);
    }
    ~ExecSave() {
        programs_.execSavedTop =
            static_cast<std::uint16_t>(programs_.execSavedTop - ExecSaveEntryBytes);
        programs_.commandTail = EmptyCommandTail();
    }
    ExecSave(const ExecSave&) = delete;
    ExecSave& operator=(const ExecSave&) = delete;

    static bool Room(const ProgramState& programs) {
        return programs.execSavedTop <= (MaxChildPrograms - 1) * ExecSaveEntryBytes;
    }

private:
    ProgramState& programs_;
};

std::uint16_t LoadAndExecute(ServiceContext& ctx, FarPtr path, const Registers& caller) {
    Registers regs;
    regs.ax = LoadAndExecuteCall;
    regs.ds = path.segment;
    regs.dx = path.offset;
    regs.es = ctx.service.Segment();
    regs.bx = ProgramArea::ExecBlock;
    regs.ss = caller.ss;  // the service runs on the caller's stack
    regs.sp = caller.sp;
    ctx.machine.Interrupt(Vector::DosService, regs);
    return regs.Carry() ? regs.ax : 0;
}

}  // namespace

void SetCommandTailHandler(ServiceContext& ctx, Registers& regs) {
    const FarPtr text{regs.di, regs.si};
    auto& tail = ctx.state.programs.commandTail;
    std::uint16_t count = 0;
    while (count < TailSearchBytes && ctx.memory.Read8(text.Advanced(count)) != 0) ++count;
    if (count > MaxCommandTailChars) count = MaxCommandTailChars;
    tail[0] = static_cast<std::uint8_t>(count);
    for (std::uint16_t i = 0; i < count; ++i) tail[1 + i] = ctx.memory.Read8(text.Advanced(i));
    tail[1 + count] = CommandTailEnd;
}

void RunProgramHandler(ServiceContext& ctx, Registers& regs) {
    const FarPtr path = FarPtr{regs.si, regs.bp}.Advanced(4);
    const std::uint16_t result = StartChildProgram(ctx, path, regs);
    regs.bx = result;
    regs.cx = result;
}

void RestoreContext(ServiceContext& ctx, const ContextBlock& saved) {
    ctx.state.contextBlock = saved;
    SetPolarity(ctx, saved.run.normalPolarity != 0);
    // The map mask rests at the drawing colour between operations; whatever
    // ran meanwhile left it at its own.
    ctx.RestoreDrawColour();
    ctx.state.altSeen = 0;
    ctx.state.altTap = 0;
}

std::uint16_t StartChildProgram(ServiceContext& ctx, FarPtr path, const Registers& caller) {
    ProgramState& programs = ctx.state.programs;
    FillStartArea(ctx);
    const ContextBlock saved = ctx.state.contextBlock;
    std::uint16_t result = DosError::NoMemory;
    if (ExecSave::Room(programs)) {
        ExecSave entry(programs, caller);
        result = LoadAndExecute(ctx, path, caller);
    } else {
        programs.commandTail = EmptyCommandTail();
    }
    RestoreContext(ctx, saved);
    return result;
}

}  // namespace velmor
