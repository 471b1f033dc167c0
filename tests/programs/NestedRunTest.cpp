/*
 * Drives nested client runs through the service: RegisterEntry plants C++ code as a trap at the
 * client's entry address and registers that address, and EnterReentryPoint then runs the code as
 * if it were the client's. The code ends its run either through LeaveNestedRun, whose call does
 * not come back to it, or by simply returning. In both cases control resumes in the
 * EnterReentryPoint call that started the run. The tests compare the registers on each side of
 * that switch and check that the ContextBlock and the depth count are back afterwards. Since
 * RegisterEntry resets the service, MarkContext has to follow it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "client/Client.h"
#include "core/Installation.h"
#include "core/ServiceProgram.h"
#include "programs/NestedRuns.h"
#include "programs/ProgramsTest.h"

namespace velmor::test {
namespace {

constexpr std::uint16_t ClientData = 0x6000;
constexpr std::uint16_t ClientStack = 0x7000;
constexpr std::uint16_t ClientStackTop = 0xFFF0;

class NestedRunTest : public ProgramsTest {
protected:
    // The offset is nonzero because a zero reentryPoint.offset is what a test below reads as "no
    // point registered".
    NestedRunTest() {
        // The client's main code, where its nested runs start.
        entry = FarPtr{0x0010, arena->Alloc(0x20).segment};
    }

    // ResetWithReentry with the client's entry, data segment and stack.
    void RegisterEntry(std::function<void(Registers&)> code) {
        // The machine keeps the code beyond this call, so whatever a lambda captures by reference
        // must outlive the last entry of the test.
        machine->SetTrap(entry, std::move(code));
        Registers regs;
        regs.cx = entry.offset;
        regs.bx = entry.segment;
        regs.dx = ClientData;
        regs.di = ClientStack;
        regs.si = ClientStackTop;
        Call(Function::ResetWithReentry, regs);
    }

    // LeaveNestedRun from the running code, handing back CX.
    void Leave(const Registers& running, std::uint16_t cx) {
        // Works on a copy of the running registers, so the nested stack and segments go along
        // unchanged and CX is the value the entering call should see.
        Registers regs = running;
        regs.cx = cx;
        CallService(*machine, Function::LeaveNestedRun, regs);
        ADD_FAILURE() << "LeaveNestedRun returned to its caller";
    }

    ReentryRecord& Reentry() { return State().programs.reentry; }

    FarPtr entry;
};

TEST_F(NestedRunTest, WithoutRegisteredPointNothingIsEntered) {
    Registers in;
    in.cx = 0x1234;
    in.di = 0x5678;
    Registers out = Call(Function::EnterReentryPoint, in);
    EXPECT_EQ(out.AL(), 1);
    // AL holds the result, so it is cleared here, and AH keeps the function number the call put
    // there. With both evened out, the comparison proves that the other registers came back
    // untouched.
    out.SetAL(0);
    in.SetAH(Number(Function::EnterReentryPoint));
    EXPECT_EQ(out, in);
    EXPECT_EQ(Reentry().reentryDepth, 0);
}

TEST_F(NestedRunTest, LeaveReturnsToTheEnteringCallWithItsContext) {
    Registers seen;
    // Set only if LeaveNestedRun came back to the code that called it.
    bool ranOn = false;
    RegisterEntry([&](Registers& regs) {
        seen = regs;
        // Two kinds of state are changed here: drawColour and normalPolarity belong to the
        // ContextBlock and must be undone by leaving, while statusCode and textRow lie outside it
        // and must keep the nested run's values.
        State().contextBlock.run.drawColour = 0x03;
        State().contextBlock.run.normalPolarity = 1;
        State().statusCode = 0x21;
        State().textRow = 5;
        Registers leave = regs;
        leave.cx = 0x1111;
        leave.dx = 0x2222;
        leave.si = 0x3333;
        leave.bp = 0x4444;
        CallService(*machine, Function::LeaveNestedRun, leave);
        ranOn = true;
    });
    MarkContext();

    Registers in;
    in.cx = 0xA1;
    in.dx = 0xA2;
    in.si = 0xA3;
    in.di = 0xA4;
    in.bp = 0xA5;
    in.ds = 0x1234;
    in.es = 0x2345;
    in.ss = 0x3456;
    in.sp = 0x0400;
    in.flags = 0x0603;  // carry and direction set, as a client may leave them
    Registers out = Call(Function::EnterReentryPoint, in);

    // What the entered code received.
    EXPECT_EQ((FarPtr{seen.ip, seen.cs}), entry);
    // DS, SS and SP come from the registration, AX and BX from the service, and the remaining
    // registers from the caller of EnterReentryPoint.
    EXPECT_EQ(seen.ds, ClientData);
    EXPECT_EQ(seen.ss, ClientStack);
    EXPECT_EQ(seen.sp, ClientStackTop);
    EXPECT_EQ(seen.ax, 0);
    EXPECT_EQ(seen.bx, 0);
    EXPECT_EQ(seen.es, 0x2345);
    EXPECT_EQ(seen.cx, 0xA1);
    EXPECT_EQ(seen.dx, 0xA2);
    EXPECT_EQ(seen.si, 0xA3);
    EXPECT_EQ(seen.di, 0xA4);
    EXPECT_EQ(seen.bp, 0xA5);
    // The caller's SP and SS are kept in the record, since the nested run moves to another stack.
    EXPECT_EQ(Reentry().reentrySaved[0], 0x0400);
    EXPECT_EQ(Reentry().reentrySaved[1], 0x3456);

    // What the caller of 84h gets back.
    EXPECT_FALSE(ranOn);
    // CX, DX, SI and BP travel out of the nested run, whereas DS, ES and the flags are the
    // caller's own from before the entry.
    EXPECT_EQ(out.cx, 0x1111);
    EXPECT_EQ(out.dx, 0x2222);
    EXPECT_EQ(out.si, 0x3333);
    EXPECT_EQ(out.bp, 0x4444);
    EXPECT_EQ(out.ax, 0);
    EXPECT_EQ(out.bx, 0);
    EXPECT_EQ(out.ds, 0x1234);
    EXPECT_EQ(out.es, 0x2345);
    EXPECT_EQ(out.flags, 0x0603);
    ExpectContextMarked();
    EXPECT_EQ(State().statusCode, 0x21);
    EXPECT_EQ(State().textRow, 5);
    EXPECT_EQ(Reentry().reentryDepth, 0);
    EXPECT_EQ(std::string(machine->RunningFunction()), "the host");

    // The point stays registered: the next entry works the same way.
    seen = {};
    EXPECT_EQ(Call(Function::EnterReentryPoint, in).cx, 0x1111);
    EXPECT_EQ(seen.ds, ClientData);
}

// Each entered level records its registers and enters again until the service refuses, then the
// levels leave one after another from the inside out. Every level hands back its own number in CX,
// which shows whose return reached whom.
TEST_F(NestedRunTest, EightRunsNestOnStacksOfTheirOwnAndTheNinthIsRefused) {
    std::vector<Registers> entries;
    std::vector<Registers> innerReturns;
    std::uint8_t refusal = 0;
    RegisterEntry([&](Registers& regs) {
        const std::uint16_t level = static_cast<std::uint16_t>(entries.size());
        entries.push_back(regs);
        Registers back = regs;
        CallService(*machine, Function::EnterReentryPoint, back);
        // Only the innermost run still sees the full depth after its inner call, because that call
        // was refused. For the others the inner run has ended and the depth has dropped by one.
        if (Reentry().reentryDepth == MaxNestedRuns) {
            refusal = back.AL();
        } else {
            innerReturns.push_back(back);
        }
        Leave(regs, level);
    });
    Registers in;
    in.ss = 0x3456;
    in.sp = 0x0400;
    Registers out = Call(Function::EnterReentryPoint, in);

    ASSERT_EQ(entries.size(), MaxNestedRuns);
    EXPECT_EQ(refusal, 2);
    for (std::size_t level = 0; level < entries.size(); ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        // AX and BX carry four times the depth at entry: 0 for the first run, 4 for the second, 28
        // for the eighth.
        EXPECT_EQ(entries[level].ax, 4 * level);
        EXPECT_EQ(entries[level].bx, 4 * level);
        EXPECT_EQ(entries[level].ss, ClientStack);
        // Below the first level, a run starts below what its caller keeps.
        const std::uint16_t sp =
            level == 0 ? ClientStackTop
                       : static_cast<std::uint16_t>(entries[level - 1].sp - SuspendedFrameBytes);
        EXPECT_EQ(entries[level].sp, sp);
    }
    // Innermost first: level 6 got back from level 7 with depth 7, and so on.
    ASSERT_EQ(innerReturns.size(), MaxNestedRuns - 1u);
    for (std::size_t i = 0; i < innerReturns.size(); ++i) {
        // With eight levels, i = 0 is level 6, which got CX 7 and AX 28 from level 7; i = 6 is
        // level 0, which got CX 1 and AX 4.
        const std::size_t level = MaxNestedRuns - 2 - i;
        EXPECT_EQ(innerReturns[i].cx, level + 1);
        EXPECT_EQ(innerReturns[i].ax, 4 * (level + 1));
        EXPECT_EQ(innerReturns[i].bx, 4 * (level + 1));
    }
    EXPECT_EQ(out.cx, 0);
    EXPECT_EQ(out.ax, 0);
    EXPECT_EQ(Reentry().reentryDepth, 0);
}

TEST_F(NestedRunTest, LeaveAtDepthZeroOnlyUnregistersThePoint) {
    RegisterEntry([](Registers&) { ADD_FAILURE() << "entered after the point was dropped"; });
    Registers keep;
    keep.SetDH(1);
    Call(Function::ResetKeepingScreen, keep);  // keepScreen
    Registers in;
    in.cx = 0x0102;
    // At depth zero there is no run to end, so this call does return to its caller, with CX
    // intact.
    Registers out = Call(Function::LeaveNestedRun, in);
    EXPECT_EQ(out.cx, 0x0102);
    EXPECT_EQ(Reentry().reentryPoint.offset, 0);
    EXPECT_EQ(Call(Function::EnterReentryPoint).AL(), 1);
}

// Returning from the entry code counts as leaving: CX and BP as the code left them reach the
// caller, and the ContextBlock is restored just the same.
TEST_F(NestedRunTest, CodeThatReturnsWithoutLeavingEndsItsRun) {
    RegisterEntry([&](Registers& regs) {
        State().contextBlock.run.drawColour = 0x01;
        regs.cx = 0x0C0C;
        regs.bp = 0x0B0B;
    });
    MarkContext();
    Registers out = Call(Function::EnterReentryPoint);
    EXPECT_EQ(out.cx, 0x0C0C);
    EXPECT_EQ(out.bp, 0x0B0B);
    EXPECT_EQ(out.ax, 0);
    EXPECT_EQ(Reentry().reentryDepth, 0);
    ExpectContextMarked();
}

TEST_F(NestedRunTest, LeavingFromInsideAChildProgramEndsTheChild) {
    // Taken before the child starts, to show at the end that the child's memory was given back
    // although the child never returned.
    const auto blocks = machine->dos().arena().Blocks();
    bool childRanOn = false;
    Register("A:\\CHILD.EXE", [&](ProgramContext& program) {
        EXPECT_EQ(machine->dos().ProgramDepth(), 1);
        State().contextBlock.run.drawColour = 0x02;
        // Leaves with the child's registers, so two things must unwind at once: the child program
        // and the nested run that started it.
        Leave(program.regs, 0x77);
        childRanOn = true;
        return 0;
    });
    const FarPtr child = ProgramRecord("A:\\CHILD.EXE");
    RegisterEntry([&](Registers& regs) {
        Registers start = regs;
        start.bp = child.segment;
        start.si = child.offset;
        CallService(*machine, Function::RunProgram, start);
        ADD_FAILURE() << "the child's start returned";
    });
    MarkContext();
    SetCommandTail("for the child");
    Registers out = Call(Function::EnterReentryPoint);
    EXPECT_FALSE(childRanOn);
    EXPECT_EQ(out.cx, 0x77);
    ExpectContextMarked();
    EXPECT_EQ(Reentry().reentryDepth, 0);
    EXPECT_EQ(State().programs.execSavedTop, 0);
    // The first byte of the tail is its length, so zero means the text set for the child is gone.
    EXPECT_EQ(State().programs.commandTail[0], 0);
    EXPECT_EQ(machine->dos().ProgramDepth(), 0);
    EXPECT_EQ(machine->dos().arena().Blocks(), blocks);
}

TEST_F(NestedRunTest, RemovalStartedInsideANestedRunIsRefused) {
    // The client's main code runs inside EnterReentryPoint: the copy it would
    // remove is still running that call.
    std::uint16_t removal = 0xFFFF;
    RegisterEntry([&](Registers& regs) {
        // The exit code is masked to its low byte, so the initial FFFFh can't match and a removal
        // program that failed to start would show.
        if (machine->dos().StartProgram(ServiceProgramPath, "OFF") == 0)
            removal = machine->dos().ReturnCode() & 0xFF;
        regs.cx = 0x0C0C;
    });
    const FarPtr entryVector = machine->Vector(0xF3);
    EXPECT_EQ(Call(Function::EnterReentryPoint).cx, 0x0C0C);
    EXPECT_EQ(removal, NothingToRemoveExitCode);
    EXPECT_EQ(FindInstalledCopy(*machine), service);
    EXPECT_EQ(machine->Vector(0xF3), entryVector);
    EXPECT_EQ(Reentry().reentryDepth, 0);
}

}  // namespace
}  // namespace velmor::test
