// The event functions: 02h ReadEvent, 0Bh PollEvent, CEh AwaitEvent, CFh
// TrackRegion, the registrations CBh, CCh and CDh, D1h AccessEventState, 5Dh
// SetPlayback, A0h SetButtonKeys and 6Ah GetLastSelection.

#include "core/HandlerList.h"
#include "input/Events.h"

namespace velmor {

namespace {

// AX when the chain is off or the walk ran out without the routine stopping it. A routine that
// stops with this same value in AX cannot be told apart from that.
constexpr std::uint16_t ChainWalkEnded = 0xFFFB;
constexpr std::uint16_t NoRegion = 0xFFFF;  // DI of an event without a region

// The shared scheme of the registrations: AL = 0 off, 1 store ES:DI and on,
// 3 on, any other value a query.
namespace Registration {
// `Register` treats 2 as a plain query; the key hook's handler alone adds the routine's address
// for it.
constexpr std::uint8_t Off = 0, StoreAndOn = 1, QueryWithRoutine = 2, On = 3;
}

// Functions CBh to CFh give ES back as a result (DS stays the client's).
void GiveEsBack(ServiceContext& ctx) {
    ctx.ReturnSegments();
}

// Must run before the wait starts: `ReadEvent` and `PollEvent` receive just the context, so the
// client's DS has to be stored there first.
void StartWait(ServiceContext& ctx, const Registers& regs, std::uint8_t inputContext) {
    InputSettings& in = ctx.state.contextBlock.input;
    in.clientDS = regs.ds;
    in.inputContext = inputContext;
}

// A region target gives its record in ES:DI. Motion without a region changes DI alone, and any
// other event leaves both registers as they were.
void PutTarget(const Event& event, Registers& regs) {
    if (event.target.kind == TargetKind::Region) {
        regs.es = event.target.record.segment;
        regs.di = event.target.record.offset;
    } else if (event.kind == EventKind::Motion) {
        regs.di = NoRegion;
    }
}

// Off keeps the stored pointer, so a client can switch off with AL = 0 and later switch the same
// pointer on again with AL = 3.
void Register(ServiceContext& ctx, Registers& regs, std::uint8_t& on, FarPtr& pointer) {
    GiveEsBack(ctx);
    switch (regs.AL()) {
        case Registration::Off:
            on = 0;
            break;
        case Registration::StoreAndOn:
            pointer = FarPtr{regs.di, regs.es};
            on = 1;
            regs.SetAL(1);
            break;
        case Registration::On:
            on = 1;
            regs.SetAL(1);
            break;
        default:
            // A query returns the pointer even while the registration is off; AL tells which it
            // is.
            regs.SetAL(on);
            regs.es = pointer.segment;
            regs.di = pointer.offset;
            break;
    }
}

// Sub-function 0: the client's routine for each region list of the chain,
// with ES:DI = the list and DS:SI = the chain just after its entry; carry
// set goes on, clear stops and returns the routine's registers. The
// registers each call leaves are those the next one starts from.
void WalkChainForClient(ServiceContext& ctx, Registers& regs) {
    const InputSettings& in = ctx.state.contextBlock.input;
    const FarPtr routine{regs.si, regs.bx};
    // Stored before the chain is tested, so the idle routine is replaced even when no walk takes
    // place.
    ctx.state.events.idleRoutine = routine;
    if (in.regionChainOn == 0) {
        regs.ax = ChainWalkEnded;
        return;
    }
    // ES:DI, DS:SI and CS:IP are set anew for each call; the general registers carry over, so the
    // routine can keep a running result in CX or DX, for example.
    Registers work = regs;
    const ChainEnd end = WalkRegionChain(ctx.memory, in.regionChain, [&](const ChainList& list) {
        work.es = list.list.segment;
        work.di = list.list.offset;
        work.ds = list.after.segment;
        work.si = list.after.offset;
        work.cs = routine.segment;
        work.ip = routine.offset;
        ctx.machine.CallFar(routine, work);
        return work.Carry() ? ChainWalk::Continue : ChainWalk::Stop;
    });
    regs = work;
    // Replaces AX after the copy back, so a routine that never stops the walk loses what it left
    // in AX but not in the other registers.
    if (end != ChainEnd::Stopped) regs.ax = ChainWalkEnded;
}

}  // namespace

void ReadEventHandler(ServiceContext& ctx, Registers& regs) {
    StartWait(ctx, regs, InputContextKind::Event);
    regs.ax = ReadEvent(ctx);
}

void PollEventHandler(ServiceContext& ctx, Registers& regs) {
    StartWait(ctx, regs, InputContextKind::Poll);
    regs.ax = PollEvent(ctx);
}

void AwaitEventHandler(ServiceContext& ctx, Registers& regs) {
    GiveEsBack(ctx);
    StartWait(ctx, regs, InputContextKind::Event);
    // AL and BX:SI are inputs here and results below, so the wait has to take them before anything
    // is written back.
    const Event event = WaitForEvent(ctx, regs.AL(), FarPtr{regs.si, regs.bx});
    regs.ax = event.code;
    regs.SetBH(static_cast<std::uint8_t>(event.kind));
    regs.SetBL(event.buttons);  // 0 for keys and motion
    regs.cx = event.x;
    regs.dx = event.y;
    regs.si = event.cell;
    PutTarget(event, regs);
}

void TrackRegionHandler(ServiceContext& ctx, Registers& regs) {
    GiveEsBack(ctx);
    EventState& ev = ctx.state.events;
    const HitTarget target = HitTarget::Region(FarPtr{regs.di, regs.es});
    // The client names the region by its record in ES:DI, which `PutTarget` may later replace with
    // the target of the event that ended the tracking.
    ev.waitOptions = regs.AL();
    ev.idleRoutine = FarPtr{regs.si, regs.bx};
    // The wait options and idle routine go into the event state because `TrackRegion` takes
    // neither as an argument. The event code starts out as the region's own value.
    ev.eventCode = ReadRegion(ctx, target).Value();
    const Event event = TrackRegion(ctx, target, regs.cx, regs.dx);
    // Unlike function CEh, this one does not set BL, CX or DX, so they return as the client passed
    // them.
    regs.ax = event.code;
    regs.SetBH(static_cast<std::uint8_t>(event.kind));
    regs.si = event.cell;
    PutTarget(event, regs);
}

// The flag set here also decides whether sub-function 0 of D1h walks the chain.
void RegisterRegionChainHandler(ServiceContext& ctx, Registers& regs) {
    InputSettings& in = ctx.state.contextBlock.input;
    Register(ctx, regs, in.regionChainOn, in.regionChain);
}

void RegisterGridExportHandler(ServiceContext& ctx, Registers& regs) {
    InputSettings& in = ctx.state.contextBlock.input;
    Register(ctx, regs, in.gridExportOn, in.gridExport);
}

void RegisterKeyHookHandler(ServiceContext& ctx, Registers& regs) {
    InputSettings& in = ctx.state.contextBlock.input;
    // Kept aside because `Register` overwrites AL on a query, and the test for 2 below needs the
    // value the client passed.
    const std::uint8_t function = regs.AL();
    // The routine is stored before `Register` switches the hook on, so the hook is not switched on
    // with the previous routine still in place.
    if (function == Registration::StoreAndOn) in.keyHookRoutine = FarPtr{regs.dx, regs.bx};
    Register(ctx, regs, in.keyHookOn, in.keyHookList);
    if (function == Registration::QueryWithRoutine) {
        regs.dx = in.keyHookRoutine.offset;
        regs.bx = in.keyHookRoutine.segment;
    }
}

void AccessEventStateHandler(ServiceContext& ctx, Registers& regs) {
    EventState& ev = ctx.state.events;
    InputSettings& in = ctx.state.contextBlock.input;
    switch (regs.AL()) {
        case 0:
            WalkChainForClient(ctx, regs);
            break;
        // Sub-functions 1 and 2 use the same registers, so a client can read this state, keep it
        // and later write it back unchanged.
        case 1:
            regs.si = ev.highlightX;
            regs.di = ev.highlightY;
            regs.bx = ev.highlightW;
            regs.dx = ev.highlightH;
            regs.SetCL(ev.keySelected);
            break;
        case 2:
            ev.highlightX = regs.si;
            ev.highlightY = regs.di;
            ev.highlightW = regs.bx;
            ev.highlightH = regs.dx;
            ev.keySelected = regs.CL();
            break;
        case 3:
            regs.SetAL(in.mouseActive);
            regs.SetAH(in.pointerCounter);
            regs.SetBL(in.keyMode);
            regs.SetBH(in.softPointer);
            regs.SetCL(in.mouseHooked);
            break;
        // 4 and 5 clear and set the flag without touching a register; 6 returns it in AL. An
        // unknown AL changes neither registers nor state.
        case 4:
            in.menuBarKeys = 0;
            break;
        case 5:
            in.menuBarKeys = 1;
            break;
        case 6:
            regs.SetAL(in.menuBarKeys);
            break;
        default:
            break;
    }
}

void SetPlaybackHandler(ServiceContext& ctx, Registers& regs) {
    InputSettings& in = ctx.state.contextBlock.input;
    // Just the address and a count of up to 255 are recorded; the queue itself is not read here.
    in.playbackQueue = FarPtr{regs.si, regs.es};
    in.playbackCount = regs.AL();
}

void SetButtonKeysHandler(ServiceContext& ctx, Registers& regs) {
    // All three keys are replaced together, in the order BX, CX, DX, so a client that changes one
    // must pass the other two again.
    ctx.state.contextBlock.input.buttonKeys = {regs.bx, regs.cx, regs.dx};
}

void GetLastSelectionHandler(ServiceContext& ctx, Registers& regs) {
    ControlRunState& run = ctx.state.controlRun;
    const EventState& ev = ctx.state.events;
    regs.SetBH(run.exitReason);
    // The exit code is split over two registers: 1234h gives BL = 12h and CH = 34h.
    regs.SetBL(static_cast<std::uint8_t>(run.exitCode >> 8));
    regs.SetCH(static_cast<std::uint8_t>(run.exitCode));
    regs.SetCL(run.edgeHit);
    regs.dx = ev.eventCell;
    regs.ax = ev.highlightX;
    regs.si = ev.highlightY;
    // Cleared after they are copied out, so a second call returns 0 in BH, BL, CH and CL unless a
    // new result has been stored. The cell and highlight position are not cleared.
    run.exitReason = 0;
    run.exitCode = 0;
    run.edgeHit = 0;
}

}  // namespace velmor
