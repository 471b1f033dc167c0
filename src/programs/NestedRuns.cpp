// EnterReentryPoint (84h) and LeaveNestedRun (19h).

#include "programs/NestedRuns.h"

#include <cassert>

#include "core/HandlerList.h"
#include "core/Service.h"
#include "programs/ChildPrograms.h"

namespace velmor {

namespace {

constexpr std::uint8_t NotRegistered = 1;
constexpr std::uint8_t TooDeep = 2;

// Thrown by LeaveNestedRun, caught by the EnterReentryPoint that entered the
// run. Deliberately not a std::exception, so that no handler of ordinary
// errors takes it on its way.
struct NestedRunReturn {
    const ServiceState* service;  // whose run ends (two copies may be installed)
    std::uint8_t depth;           // the depth after the return
    std::uint16_t cx, dx, si, bp;
};

// AX = BX = 4 x depth.
void SetDepthRegisters(Registers& regs, std::uint8_t depth) {
    regs.ax = regs.bx = static_cast<std::uint16_t>(4 * depth);
}

}  // namespace

void EnterReentryPointHandler(ServiceContext& ctx, Registers& regs) {
    ReentryRecord& r = ctx.state.programs.reentry;
    if (r.reentryPoint.offset == 0 || r.reentryDepth >= MaxNestedRuns) {
        regs.SetAL(r.reentryPoint.offset == 0 ? NotRegistered : TooDeep);
        return;
    }

    const ContextBlock saved = ctx.state.contextBlock;
    const std::uint8_t depth = r.reentryDepth;
    r.reentrySaved[2 * depth] = regs.sp;
    r.reentrySaved[2 * depth + 1] = regs.ss;
    r.reentryDepth = static_cast<std::uint8_t>(depth + 1);

    Registers entry = regs;
    entry.cs = r.reentryPoint.segment;
    entry.ip = r.reentryPoint.offset;
    entry.ds = r.reentryDS;
    if (depth == 0) {
        entry.ss = r.reentrySS;
        entry.sp = r.reentrySP;
    } else {
        entry.sp = static_cast<std::uint16_t>(regs.sp - SuspendedFrameBytes);
    }
    SetDepthRegisters(entry, depth);

    // A run that ends by anything but its own return leaves the depth as its
    // entry found it, unless a ResetWithReentry inside it set a new count.
    auto endRun = [&] {
        if (r.reentryDepth == depth + 1) r.reentryDepth = depth;
    };
    NestedRunReturn back{};
    try {
        ctx.machine.CallFar(r.reentryPoint, entry);
        endRun();
        back = NestedRunReturn{&ctx.state, r.reentryDepth, entry.cx, entry.dx, entry.si, entry.bp};
    } catch (const NestedRunReturn& leave) {
        if (leave.service != &ctx.state) throw;
        assert(leave.depth == depth && "a nested run returns to the frame that entered it");
        back = leave;
    } catch (...) {
        endRun();
        throw;
    }

    RestoreContext(ctx, saved);
    regs.cx = back.cx;
    regs.dx = back.dx;
    regs.si = back.si;
    regs.bp = back.bp;
    SetDepthRegisters(regs, r.reentryDepth);
}

void LeaveNestedRunHandler(ServiceContext& ctx, Registers& regs) {
    ReentryRecord& r = ctx.state.programs.reentry;
    if (r.reentryDepth == 0) {
        r.reentryPoint.offset = 0;
        ctx.table.At(Function::EndDisplay)(ctx, regs);
        return;
    }
    r.reentryDepth = static_cast<std::uint8_t>(r.reentryDepth - 1);
    throw NestedRunReturn{&ctx.state, r.reentryDepth, regs.cx, regs.dx, regs.si, regs.bp};
}

}  // namespace velmor
