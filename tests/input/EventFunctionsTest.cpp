// The event functions' register contracts: the registrations, the event
// state access, playback, button keys, the last selection, and what
// ResetService clears.

#include "EventTest.h"

namespace velmor::test {
namespace {

// Drives the event functions the way a client does, through register values, and checks both the
// registers that come back and the settings or event state behind them. Each test loads a
// Registers value, makes the call with Call or CallAL, then reads In(), Events() or State().
// Settings last from one call to the next within a test, so the order of calls is part of what is
// tested: switching off is checked after on, and reset only after there is something to clear.
class EventFunctionsTest : public EventTest {};

// Pointers to members let one loop check three registrations that differ only in which
// InputSettings fields they write.
struct Registration {
    Function function;
    std::uint8_t InputSettings::*on;
    FarPtr InputSettings::*pointer;
};

TEST_F(EventFunctionsTest, RegistrationsShareOneSubFunctionScheme) {
    const Registration registrations[] = {
        {Function::RegisterRegionChain, &InputSettings::regionChainOn, &InputSettings::regionChain},
        {Function::RegisterGridExport, &InputSettings::gridExportOn, &InputSettings::gridExport},
        {Function::RegisterKeyHook, &InputSettings::keyHookOn, &InputSettings::keyHookList},
    };
    for (const Registration& r : registrations) {
        SCOPED_TRACE(r.function);
        Registers in;
        in.es = 0x7000;
        in.di = 0x0040;
        // Sub-function 1 takes its pointer from ES:DI. FarPtr lists the offset first, so DI 0040h
        // and ES 7000h must be stored as {0040h, 7000h}.
        Registers out = CallAL(r.function, 1, in);
        EXPECT_EQ(out.AL(), 1);
        EXPECT_EQ(In().*r.on, 1);
        EXPECT_EQ(In().*r.pointer, (FarPtr{0x0040, 0x7000}));

        CallAL(r.function, 0);
        EXPECT_EQ(In().*r.on, 0);
        EXPECT_EQ(In().*r.pointer, (FarPtr{0x0040, 0x7000})) << "off keeps the pointer";
        // Sub-function 3 switches the registration on again without a new pointer. It has to come
        // after the off call, or the flag would be 1 already and the check would prove nothing.
        EXPECT_EQ(CallAL(r.function, 3).AL(), 1);
        EXPECT_EQ(In().*r.on, 1);

        // ES and DI go in with values unlike the stored pointer, so a query that merely left the
        // registers alone would fail.
        for (std::uint8_t query : {std::uint8_t{4}, std::uint8_t{0x80}, std::uint8_t{0xFF}}) {
            Registers q;
            q.es = 0x1111;
            q.di = 0x2222;
            out = CallAL(r.function, query, q);
            EXPECT_EQ(out.AL(), 1);
            EXPECT_EQ(FarPtr(out.di, out.es), (FarPtr{0x0040, 0x7000}))
                << "ES comes back as a result";
        }
    }
}

TEST_F(EventFunctionsTest, TheKeyHookStoresItsRoutineAndSubFunction2ReturnsIt) {
    Registers in;
    in.es = 0x7000;
    in.di = 0x0010;
    in.bx = 0x6000;
    in.dx = 0x0200;
    CallAL(Function::RegisterKeyHook, 1, in);
    // The hook takes two far pointers in one call: the list in ES:DI and the routine in BX:DX,
    // with the segment in BX.
    EXPECT_EQ(In().keyHookRoutine, (FarPtr{0x0200, 0x6000}));
    Registers out = CallAL(Function::RegisterKeyHook, 2);
    EXPECT_EQ(out.AL(), 1);
    EXPECT_EQ(FarPtr(out.di, out.es), (FarPtr{0x0010, 0x7000}));
    EXPECT_EQ(FarPtr(out.dx, out.bx), (FarPtr{0x0200, 0x6000}));
    Registers plain;
    plain.bx = 0x1234;
    EXPECT_EQ(CallAL(Function::RegisterKeyHook, 5, plain).bx, 0x1234)
        << "other queries leave the routine out";
}

TEST_F(EventFunctionsTest, AccessEventStateReadsAndSetsTheHighlightAndTheModes) {
    Registers set;
    set.si = 10;
    set.di = 20;
    set.bx = 30;
    set.dx = 40;
    set.SetCL(1);
    CallAL(Function::AccessEventState, 2, set);
    Registers get = CallAL(Function::AccessEventState, 1);
    EXPECT_EQ(get.si, 10);
    EXPECT_EQ(get.di, 20);
    EXPECT_EQ(get.bx, 30);
    EXPECT_EQ(get.dx, 40);
    EXPECT_EQ(get.CL(), 1);

    // AX FF01h must carry the FFh of pointerCounter in AH, and BX 0201h the 2 of softPointer in
    // BH. The fields set to 1 account for the low bytes and CL.
    In().mouseActive = 1;
    In().pointerCounter = 0xFF;
    In().keyMode = 1;
    In().softPointer = 2;
    In().mouseHooked = 1;
    Registers modes = CallAL(Function::AccessEventState, 3);
    EXPECT_EQ(modes.ax, 0xFF01);
    EXPECT_EQ(modes.bx, 0x0201);
    EXPECT_EQ(modes.CL(), 1);

    // Sub-function 5 turns on the setting that 6 reports and 4 turns it off. Going on first makes
    // the final 0 the work of sub-function 4.
    CallAL(Function::AccessEventState, 5);
    EXPECT_EQ(CallAL(Function::AccessEventState, 6).AL(), 1);
    CallAL(Function::AccessEventState, 4);
    EXPECT_EQ(CallAL(Function::AccessEventState, 6).AL(), 0);

    Registers any;
    any.bx = 0x1111;
    any.cx = 0x2222;
    any.si = 0x3333;
    any.ax = 0xD107;
    // The whole register set is compared, so a change to any one register, AX included, fails the
    // test.
    EXPECT_EQ(Call(Function::AccessEventState, any), any) << "sub-functions 7 and above do nothing";
}

TEST_F(EventFunctionsTest, AccessEventStateWalksTheChainWithTheClientsRoutine) {
    FarPtr a = List({SimpleRegion(0, 0, 0, 9, 9, 1)});
    FarPtr b = List({SimpleRegion(0, 0, 0, 9, 9, 2)});
    FarPtr chain = Chain({a, FarPtr{0, 0}, b});
    const FarPtr routine{0x0300, 0x6000};
    std::vector<Registers> calls;
    bool stopAtSecond = true;
    // The routine answers through the carry flag: set asks for the next list, clear ends the walk.
    // With stopAtSecond on, the first call sets carry and the second clears it.
    machine->SetTrap(routine, [&](Registers& regs) {
        calls.push_back(regs);
        regs.bx = static_cast<std::uint16_t>(regs.bx + 1);  // carried from call to call
        regs.SetCarry(!(stopAtSecond && calls.size() == 2));
    });
    Registers in;
    in.bx = routine.segment;
    in.si = routine.offset;
    // This call comes before any chain is registered, so it must fail with FFFBh without reaching
    // the routine.
    Registers out = CallAL(Function::AccessEventState, 0, in);
    EXPECT_EQ(out.ax, 0xFFFB) << "the chain is off";
    EXPECT_TRUE(calls.empty());

    RegisterChain(chain);
    out = CallAL(Function::AccessEventState, 0, in);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(FarPtr(calls[0].di, calls[0].es), a);
    // DS:SI points just past the entry being visited. Entries take 4 bytes, so the first list
    // gives chain + 4. The second active list is the third entry, at chain + 8, and gives chain +
    // 12.
    EXPECT_EQ(FarPtr(calls[0].si, calls[0].ds), chain.Advanced(4));
    EXPECT_EQ(FarPtr(calls[1].di, calls[1].es), b) << "the inactive entry is skipped";
    EXPECT_EQ(FarPtr(calls[1].si, calls[1].ds), chain.Advanced(12));
    // BX starts as the routine's segment, 6000h, and each of the two calls adds 1, so 6002h comes
    // back.
    EXPECT_EQ(out.bx, routine.segment + 2) << "a stop returns the routine's registers";
    EXPECT_EQ(State().events.idleRoutine, routine);

    // The trap counts calls by the size of this vector, so it is emptied before the second walk.
    // Carry now stays set, and the walk runs off the end of the chain.
    calls.clear();
    stopAtSecond = false;
    out = CallAL(Function::AccessEventState, 0, in);
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(out.ax, 0xFFFB) << "the chain ended";
}

TEST_F(EventFunctionsTest, PlaybackButtonKeysAndTheLastSelection) {
    Registers queue;
    queue.es = 0x7000;
    queue.si = 0x0020;
    CallAL(Function::SetPlayback, 9, queue);
    EXPECT_EQ(In().playbackQueue, (FarPtr{0x0020, 0x7000}));
    EXPECT_EQ(In().playbackCount, 9);

    ControlRunState& run = State().controlRun;
    run.exitReason = 3;
    run.exitCode = 0x1C0D;
    run.edgeHit = 2;
    Events().eventCell = 0x0203;
    Events().highlightX = 64;
    Events().highlightY = 96;
    Registers out = Call(Function::GetLastSelection);
    // The exit code comes back split over two registers: of 1C0Dh, the high byte 1Ch goes to BL
    // and the low byte 0Dh to CH. BH and CL hold the exit reason and the edge.
    EXPECT_EQ(out.BH(), 3);
    EXPECT_EQ(out.BL(), 0x1C);
    EXPECT_EQ(out.CH(), 0x0D);
    EXPECT_EQ(out.CL(), 2);
    EXPECT_EQ(out.dx, 0x0203);
    EXPECT_EQ(out.ax, 64);
    EXPECT_EQ(out.si, 96);
    // Reading the selection also consumes it: the three run fields are zero after the call.
    EXPECT_EQ(run.exitReason, 0);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.edgeHit, 0);
}

TEST_F(EventFunctionsTest, ResetClearsTheRegistrationsButKeepsPlaybackAndButtonKeys) {
    Registers r;
    r.es = 0x7000;
    r.di = 0x0010;
    CallAL(Function::RegisterRegionChain, 1, r);
    CallAL(Function::RegisterGridExport, 1, r);
    CallAL(Function::RegisterKeyHook, 1, r);
    CallAL(Function::AccessEventState, 5);
    // Set directly to a value other than 0, so that the 0 expected after the reset can only come
    // from the reset.
    In().inputContext = 2;
    Registers keys;
    keys.bx = 1;
    keys.cx = 2;
    keys.dx = 3;
    Call(Function::SetButtonKeys, keys);
    Registers queue;
    queue.es = 0x7000;
    queue.si = 0x0020;
    CallAL(Function::SetPlayback, 4, queue);
    In().clientDS = 0x4444;

    Call(Function::ResetService);
    EXPECT_EQ(In().regionChainOn, 0);
    EXPECT_EQ(In().regionChain, FarPtr{});
    EXPECT_EQ(In().gridExportOn, 0);
    EXPECT_EQ(In().keyHookOn, 0);
    EXPECT_EQ(In().keyHookList, FarPtr{});
    EXPECT_EQ(In().menuBarKeys, 0);
    EXPECT_EQ(In().inputContext, 0);
    // The three keys are stored in the order BX, CX, DX and must survive the reset, as must the
    // playback queue and the client's DS.
    EXPECT_EQ(In().buttonKeys, (std::array<std::uint16_t, 3>{1, 2, 3}));
    EXPECT_EQ(In().playbackCount, 4);
    EXPECT_EQ(In().playbackQueue, (FarPtr{0x0020, 0x7000}));
    EXPECT_EQ(In().clientDS, 0x4444);
}

}  // namespace
}  // namespace velmor::test
