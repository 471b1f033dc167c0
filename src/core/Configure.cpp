// Configure (D6h) and GetPathDrive (A7h): the configuration clients share.

#include "core/HandlerList.h"
#include "core/Installation.h"
#include "core/ServiceContext.h"

namespace velmor {

namespace {

constexpr std::size_t ConfigPathCapacity = 64;  // characters, before the terminator

// Configure 0: "A:" and the path with its terminator into ES:DI.
void CopyPathOut(ServiceContext& ctx, Registers& regs) {
    FarPtr out{regs.di, regs.es};
    ctx.memory.Write8(out, ctx.state.pathDrive);
    ctx.memory.Write8(out.Advanced(1), ':');
    std::uint16_t count = 0;
    for (;;) {
        char c = ctx.state.configPath[count];
        ctx.memory.Write8(out.Advanced(2 + count), static_cast<std::uint8_t>(c));
        ++count;
        if (c == 0 || count == ctx.state.configPath.size()) break;
    }
    regs.di = out.Advanced(2).offset;
    regs.dx = count;
}

// Configure 5: the text at ES:SI, up to and including its zero. A longer text
// than the 64 characters `configPath` holds is cut and terminated, so nothing
// beyond it is overwritten.
void CopyPathIn(ServiceContext& ctx, Registers& regs) {
    FarPtr in{regs.si, regs.es};
    std::uint16_t count = 0;
    for (;;) {
        auto c = static_cast<char>(ctx.memory.Read8(in.Advanced(count)));
        if (count == ConfigPathCapacity) c = 0;
        ctx.state.configPath[count] = c;
        ++count;
        if (c == 0) break;
    }
    regs.dx = count;
}

}  // namespace

void ConfigureHandler(ServiceContext& ctx, Registers& regs) {
    switch (regs.AL()) {
        case 0:
            CopyPathOut(ctx, regs);
            break;
        case 1:
            ctx.state.systemFont = FarPtr{regs.si, regs.es};
            break;
        case 2:
            regs.si = ctx.state.systemFont.offset;
            regs.di = ctx.state.systemFont.segment;
            break;
        case 3:
            UnhookService(ctx.machine);
            break;
        case 4:
            ctx.state.pathDrive = regs.DL();
            break;
        case 5:
            CopyPathIn(ctx, regs);
            break;
        case 6:
            ctx.state.programs.hostCallBX = regs.bx;
            ctx.state.programs.hostCallDX = regs.dx;
            break;
        case 7:
            regs.bx = ctx.state.programs.hostCallBX;
            regs.dx = ctx.state.programs.hostCallDX;
            break;
        default:
            break;
    }
}

void GetPathDriveHandler(ServiceContext& ctx, Registers& regs) {
    regs.SetAL(ctx.state.pathDrive);
}

}  // namespace velmor
