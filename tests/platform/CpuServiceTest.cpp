// A 16-bit client calling the service with INT F3h: the register contract
// through the real interrupt, and a 16-bit idle routine that the service's
// event wait calls on the client's own stack.

#include "AsmProgram.h"
#include "platform/HostInput.h"
#include "support/ServiceTest.h"

namespace velmor::test {
namespace {

enum ClientRoutine { GetStatus, AwaitWithIdle, IdleState, AwaitWithHook, HookState };

constexpr std::uint16_t CodeSegment = 0x7000;

class CpuServiceTest : public ServiceTest {
protected:
    Registers Call16(ClientRoutine routine) {
        Registers regs;
        regs.ss = 0x7800, regs.sp = 0x1000;
        return program.Call(routine, regs);
    }
    AsmProgram program{*machine, "cpu_client", CodeSegment};
};

TEST_F(CpuServiceTest, AServiceCallFrom16BitCodeKeepsDsAndEsAndReturnsInTheNamedRegisters) {
    State().statusCode = 0x05;
    const Registers out = Call16(GetStatus);
    EXPECT_EQ(out.bx, 1) << "DS and ES came back from INT F3h as they went in";
    EXPECT_EQ(out.AL(), 0x05);
    EXPECT_EQ(State().statusCode, 0) << "read and cleared";
    EXPECT_EQ(out.sp, 0x1000);
}

TEST_F(CpuServiceTest, TheEventWaitCalls16BitIdleRoutinesUntilTheKeyComes) {
    machine->input().PushPauseMs(100);
    ASSERT_TRUE(machine->input().PushText("q"));
    const Registers out = Call16(AwaitWithIdle);
    EXPECT_EQ(out.ax, 0x1071);
    EXPECT_EQ(out.dx, 0x1357) << "DS back from the wait";
    const FarPtr state = program.Entry(IdleState);
    EXPECT_GE(memory().Read16(state), 2) << "the idle routine ran on idle passes";
    EXPECT_EQ(memory().Read16(state.Advanced(2)), 0x1357) << "with the client's DS";
    EXPECT_EQ(out.sp, 0x1000);
}

TEST_F(CpuServiceTest, A16BitKeyHookTakesItsKeyAndMayCallTheServiceItself) {
    ASSERT_TRUE(machine->input().PushText("ab"));
    const Registers out = Call16(AwaitWithHook);
    EXPECT_EQ(out.ax, 0x3062) << "the hooked key was consumed, the next one delivered";
    const FarPtr state = program.Entry(HookState);
    EXPECT_EQ(memory().Read16(state), 0x1E61);
    EXPECT_EQ(memory().Read16(state.Advanced(2)) >> 8, 0x46)
        << "the hook's own service call returned to it";
    EXPECT_EQ(out.sp, 0x1000);
}

}  // namespace
}  // namespace velmor::test
