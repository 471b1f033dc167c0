// The event wait's sources: the keyboard, the Alt tap, the playback queue,
// the idle routine and the key hook, and the wait that never hangs.

#include "EventTest.h"

namespace velmor::test {
namespace {

// No screen is set up here, since most of these tests draw nothing; the one that does calls
// ScreenWithPointer itself.
class EventWaitTest : public EventTest {};

// Function 02h waits until there is an event, while 0Bh returns 0 in AX when nothing is pending.
constexpr std::uint16_t EventFunction = 0x02, PollFunction = 0x0B;

TEST_F(EventWaitTest, KeysArriveInOrder) {
    ASSERT_TRUE(Input().PushText("ab"));
    // A key word is the scan code over the character: 1Eh and 61h for a, 30h and 62h for b.
    EXPECT_EQ(Call(EventFunction).ax, 0x1E61);
    EXPECT_EQ(Call(EventFunction).ax, 0x3062);
}

TEST_F(EventWaitTest, AnAltTapIsDeliveredAs3800hAndClearedByTheDelivery) {
    Input().PushAltTap();
    Registers out = Call(EventFunction);
    EXPECT_EQ(out.ax, AltTapKey);
    EXPECT_EQ(State().altTap, 0);
    EXPECT_EQ(Call(PollFunction).ax, 0) << "a tap is delivered once";
}

TEST_F(EventWaitTest, AKeyReadWhileAltIsHeldClearsTheTap) {
    const PhysicalKey alt{Scan::Alt, false};
    Input().PushMake(alt);
    ASSERT_TRUE(Input().PushKey("A"));
    // The pause separates the A from the release of Alt, so the key is read while Alt is still
    // down. Alt-A has no character, so its low byte is 0.
    Input().PushPauseMs(5);
    Input().PushBreak(alt);
    EXPECT_EQ(Call(EventFunction).ax, 0x1E00);  // Alt-A
    EXPECT_EQ(Call(PollFunction).ax, 0) << "releasing Alt afterwards delivers nothing";
    EXPECT_EQ(State().altTap, 0);
}

TEST_F(EventWaitTest, AKeyPendingBesideATapIsDeliveredAndTheTapIsGone) {
    // The whole tap is queued ahead of the X, yet the key is what comes out, and the poll shows
    // that the tap was dropped and not kept for later.
    Input().PushKey(PhysicalKey{Scan::Alt, false});
    ASSERT_TRUE(Input().PushKey("X"));
    EXPECT_EQ(Call(EventFunction).ax, 0x2D78);
    EXPECT_EQ(Call(PollFunction).ax, 0);
}

TEST_F(EventWaitTest, PlaybackComesFirstAndAZeroWordEscapesTheNextOne) {
    ASSERT_TRUE(Input().PushText("a"));
    FarPtr queue = arena->PutWords({0x011B, 0x0000, 0x1C0D});
    Registers r;
    r.es = queue.segment;
    r.si = queue.offset;
    // AL is the number of words and ES:SI their address. The count includes the escape word, so
    // three words give only two events.
    CallAL(Function::SetPlayback, 3, r);
    // A pending tap is set by hand to show that a played-back word clears it.
    State().altTap = 2;

    EXPECT_EQ(Call(EventFunction).ax, 0x011B);
    EXPECT_EQ(In().eventFromPlayback, 1);
    EXPECT_EQ(State().altTap, 0) << "a played-back word clears the tap";
    // This call takes two words: the 0000h and the 1C0Dh it escapes. The count falls from 2 to 0,
    // and the queue pointer ends 3 * 2 = 6 bytes on.
    EXPECT_EQ(Call(EventFunction).ax, 0x1C0D);
    EXPECT_EQ(In().eventFromPlayback, 0) << "the escaped word counts as typed";
    EXPECT_EQ(In().playbackCount, 0);
    EXPECT_EQ(In().playbackQueue, queue.Advanced(6));
    EXPECT_EQ(Call(EventFunction).ax, 0x1E61) << "the keyboard once the queue is empty";
}

TEST_F(EventWaitTest, AnEscapeAtTheEndOfTheQueueIsDroppedWithoutWrappingTheCount) {
    FarPtr queue = arena->PutWords({0x0000});
    Registers r;
    r.es = queue.segment;
    r.si = queue.offset;
    // The escape is the only word, so nothing follows it. Counting a following word as well would
    // take the count below zero.
    CallAL(Function::SetPlayback, 1, r);
    EXPECT_EQ(Call(PollFunction).ax, 0);
    EXPECT_EQ(In().playbackCount, 0);
}

TEST_F(EventWaitTest, WithNothingPendingPollAndNoWaitReturnAtOnce) {
    EXPECT_EQ(Call(PollFunction).ax, 0);
    Registers out = Await(WaitOption::NoWait);
    EXPECT_EQ(out.ax, 0);
    // Kind 4 stands for no event, which tells an empty wait from the other kinds.
    EXPECT_EQ(out.BH(), 4);
}

TEST_F(EventWaitTest, AWaitWithoutInputEndsTheRunInsteadOfHanging) {
    // A try block is used in place of EXPECT_THROW so that the function name carried by the
    // exception can be checked.
    try {
        Call(EventFunction);
        FAIL() << "the wait returned without input";
    } catch (const InputStarved& starved) {
        EXPECT_EQ(starved.function, "ReadEvent");
    }
}

TEST_F(EventWaitTest, StarvingIdleRoutineThatDrawsEndsTheRunToo) {
    // The idle routine moves the pointer (a guarded drawing) on every pass.
    ScreenWithPointer();
    const FarPtr idle{0x0100, 0x6000};
    machine->SetTrap(idle, [this](Registers&) {
        Registers move;
        move.cx = 10;
        move.dx = 10;
        // This calls the service again from inside its own wait. Such work on every pass must not
        // count as input, or the wait would never be seen as starved.
        CallService(*machine, Function::SetPointerPosition, move);
    });
    Registers r;
    r.bx = idle.segment;
    r.si = idle.offset;
    EXPECT_THROW(Await(WaitOption::CallIdle, r), InputStarved);
}

TEST_F(EventWaitTest, TheIdleRoutineRunsOnIdlePassesAndTheWaitKeepsItsOptions) {
    const FarPtr idle{0x0100, 0x6000};
    int calls = 0;
    Registers seen;
    machine->SetTrap(idle, [&](Registers& regs) {
        seen = regs;
        ++calls;
        // A routine that polls the service itself does not turn the wait into a poll.
        if (calls == 1) {
            // The nested poll has options of its own. If they replaced those of the outer wait,
            // that wait would return 0 after the first pass and never see the q.
            EXPECT_EQ(CallService(*machine, Function::PollEvent).ax, 0);
        } else if (calls == 3) {
            EXPECT_TRUE(Input().PushText("q"));
        }
    });
    Registers r;
    r.ds = 0x1234;
    r.bx = idle.segment;
    r.si = idle.offset;
    Registers out = Await(WaitOption::CallIdle, r);
    EXPECT_EQ(out.ax, 0x1071);
    EXPECT_EQ(out.BH(), 0);
    EXPECT_GE(calls, 3);
    // The routine runs with the DS of the program that called the wait, so it can reach that
    // program's data.
    EXPECT_EQ(seen.ds, 0x1234);
    EXPECT_EQ(Events().idleRoutine, idle);
}

class KeyHookTest : public EventWaitTest {
protected:
    const FarPtr hook{0x0200, 0x6000};
    std::vector<Registers> calls;
    const char* next = nullptr;  // typed by the hook after its own wait

    void SetUp() override {
        machine->SetTrap(hook, [this](Registers& regs) {
            calls.push_back(regs);
            // The hook may wait itself; the outer wait goes on with its own options.
            CallAL(Function::AwaitEvent, WaitOption::NoWait);
            if (next) {
                EXPECT_TRUE(Input().PushText(next));
            }
            regs = Registers{};  // nothing it returns reaches the wait
        });
        // The words are the keys a and s, ended by a zero. ES:DI points to the list and BX:DX to
        // the routine.
        FarPtr list = arena->PutWords({0x1E61, 0x1F73, 0x0000});
        Registers r;
        r.es = list.segment;
        r.di = list.offset;
        r.bx = hook.segment;
        r.dx = hook.offset;
        CallAL(Function::RegisterKeyHook, 1, r);
    }
};

TEST_F(KeyHookTest, AHookedKeyIsConsumedWithTheRegistersOfTheContract) {
    ServiceState& s = State();
    s.contextBlock.saveUnderOn = 1;
    s.menuRun.menuTitle = 2;
    s.menuRun.menuItem = 3;
    s.contextBlock.listBox.currentItem = 4;
    s.contextBlock.saveBufferGiven = FarPtr{0x0010, 0x7000};
    s.contextBlock.run.fontSlots[0] = FarPtr{0x0020, 0x7100};
    ASSERT_TRUE(Input().PushText("a"));
    // The hooked a is consumed, so the wait needs this second key, which is not in the list, to
    // return at all.
    next = "b";
    Registers r;
    r.ds = 0x4321;
    EXPECT_EQ(Call(EventFunction, r).ax, 0x3062);

    ASSERT_EQ(calls.size(), 1u);
    const Registers& h = calls[0];
    EXPECT_EQ(h.ax, 0x1E61);
    EXPECT_EQ(h.BH(), 0);  // inputContext of ReadEvent
    EXPECT_EQ(h.BL(), 1);
    // The title, stored as 2, arrives one higher as 3. The list box item below is also passed one
    // higher, 4 as 5, while the menu item stays 3.
    EXPECT_EQ(h.CH(), 3);
    EXPECT_EQ(h.CL(), 3);
    EXPECT_EQ(h.dx, 5);
    EXPECT_EQ(FarPtr(h.di, h.es), s.contextBlock.saveBufferGiven);
    EXPECT_EQ(FarPtr(h.si, h.bp), s.contextBlock.run.fontSlots[0]);
    EXPECT_EQ(h.ds, 0x4321);
    // The hook's own wait used NoWait, so TrackHits here proves that ReadEvent's options were put
    // back.
    EXPECT_EQ(Events().waitOptions, WaitOption::TrackHits);
    EXPECT_EQ(s.contextBlock.saveUnderOn, 1);
}

TEST_F(KeyHookTest, WhileAMenuWaitsAHookedKeyIsDeliveredAsTheNullEvent) {
    ASSERT_TRUE(Input().PushText("s"));
    In().inputContext = InputContextKind::Menu;
    // In the menu context the wait ends with 0 after the hook has run, where the test above went
    // on to the next key. No second key is needed here.
    EXPECT_EQ(ReadEvent(Context()), 0);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].BH(), InputContextKind::Menu);
    EXPECT_EQ(In().inputContext, InputContextKind::Menu) << "survives the hook's own wait";
}

TEST_F(KeyHookTest, SwitchedOffTheHookSeesNothing) {
    CallAL(Function::RegisterKeyHook, 0);
    // This key is in the list registered by SetUp, so it reaches the caller only because
    // subfunction 0 turned the hook off.
    ASSERT_TRUE(Input().PushText("a"));
    EXPECT_EQ(Call(EventFunction).ax, 0x1E61);
    EXPECT_TRUE(calls.empty());
}

}  // namespace
}  // namespace velmor::test
