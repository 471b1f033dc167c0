/*
 * Tests the service's two accessories, the clipboard program and the utility, from the menu text
 * to the registers and result codes a client gets back. Programs registered under a path are
 * lambdas that record what reached them. A clipboard request takes one of two ways: without a host
 * the service starts the clipboard program, which fetches the stored request and hands back a
 * reply through service calls; with a host the request goes to interrupt F1 and no program runs.
 * Several tests mark the context first and let the program or host change the drawing colour, so
 * the closing comparison shows that the service restored it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/Client.h"
#include "platform/DosMemory.h"
#include "programs/ProgramArea.h"
#include "programs/ProgramsTest.h"

namespace velmor::test {
namespace {

constexpr const char* ClipboardPath = "A:\\VELMOR\\system\\clipbrd.exe";
constexpr const char* UtilityPath = "A:\\VELMOR\\system\\runautil.exe";

class AccessoryTest : public ProgramsTest {
protected:
    // Reads the path where the service builds it, in its own segment. The text stays there after a
    // start, even a failed one, so it can be read once the call is over.
    std::string AccessoryPathText() {
        return memory().ReadString(FarPtr{ProgramArea::AccessoryPath, service->Segment()},
                                   ProgramArea::AccessoryPathBytes);
    }

    // A DOS whose load-and-execute fails with `error`; everything else as before.
    void FailStartsWith(std::uint16_t error) {
        // The old vector is captured by value so that calls other than 4Bh can be passed on.
        // Repeated use stacks the traps, but the newest one answers 4Bh itself, so only the latest
        // error is seen.
        const FarPtr previous = machine->Vector(0x21);
        machine->SetVector(0x21, machine->AddRomTrap([this, previous, error](Registers& regs) {
            if (regs.AH() != 0x4B) return machine->CallFar(previous, regs);
            regs.ax = error;
            regs.SetCarry(true);
        }));
    }

    // The handler goes in before the service is told of a host, so a request that follows has
    // something to reach.
    void InstallHost(std::function<void(Registers&)> host) {
        machine->SetVector(0xF1, machine->AddRomTrap(std::move(host)));
        Call(Function::SetHostPresent);
    }
};

// Two entries of 25 bytes, each 24 characters and a zero, fill offsets 0 to 49. The buffer has 52
// bytes of 0xEE, so byte 50 still holding 0xEE shows that the second entry ends where it should.
TEST_F(AccessoryTest, MenuFillsExactlyFiftyBytes) {
    FarPtr buffer = arena->Put(std::vector<std::uint8_t>(52, 0xEE));
    Registers in;
    in.es = buffer.segment;
    in.si = buffer.offset;
    EXPECT_EQ(Call(Function::GetAccessoryMenu, in).AL(), 2);
    EXPECT_EQ(memory().ReadString(buffer, 25), " Clipboard              ");
    EXPECT_EQ(memory().ReadString(buffer.Advanced(25), 25), " Run a Utility          ");
    EXPECT_EQ(memory().Read8(buffer.Advanced(24)), 0);
    EXPECT_EQ(memory().Read8(buffer.Advanced(49)), 0);
    EXPECT_EQ(memory().Read8(buffer.Advanced(50)), 0xEE);
}

TEST_F(AccessoryTest, NoSuchAccessoryRunsNothing) {
    int runs = 0;
    Register(ClipboardPath, [&](ProgramContext&) { return ++runs; });
    Register(UtilityPath, [&](ProgramContext&) { return ++runs; });
    // The numbers lie around the valid ones, 1 and 2. Both programs are registered, so a wrong
    // start would raise the count instead of failing as a missing file. CX comes back unchanged
    // here, whereas a clipboard request sets it.
    for (std::uint8_t number : {0, 3, 0xFF}) {
        Registers in;
        in.cx = 0x4321;
        Registers out = CallAL(Function::RunAccessory, number, in);
        EXPECT_EQ(out.AL(), 1) << int(number);
        EXPECT_EQ(out.cx, 0x4321) << int(number);
    }
    EXPECT_EQ(runs, 0);
}

TEST_F(AccessoryTest, UtilityPathComesFromTheConfigurationAndGetsTheTail) {
    std::string tail;
    Register("C:\\TOOLS\\SYSTEM\\RUNAUTIL.EXE", [&](ProgramContext& program) {
        tail = program.commandTail;
        // Changed on purpose: ExpectContextMarked at the end holds only if the service puts the
        // parent's colour back.
        State().contextBlock.run.drawColour = 0x01;
        return 0;
    });
    Registers drive;
    drive.SetDL('C');
    // Configure 4 takes the drive letter in DL and Configure 5 the folder at ES:SI. The service
    // puts "system\runautil.exe" behind them, and the program registered in capitals is still
    // found, so the lookup ignores case.
    CallAL(Function::Configure, 4, drive);
    Registers path;
    FarPtr text = arena->PutString("\\TOOLS\\");
    path.es = text.segment;
    path.si = text.offset;
    CallAL(Function::Configure, 5, path);

    MarkContext();
    SetCommandTail("notes.txt");
    Registers in;
    in.bx = 0x0B0B;
    in.dx = 0x0D0D;
    Registers out = CallAL(Function::RunAccessory, 2, in);
    EXPECT_EQ(out.AL(), 0);
    EXPECT_EQ(out.bx, 0x0B0B);
    EXPECT_EQ(out.dx, 0x0D0D);
    EXPECT_EQ(tail, "notes.txt");
    EXPECT_EQ(AccessoryPathText(), "C:\\TOOLS\\system\\runautil.exe");
    ExpectContextMarked();
}

TEST_F(AccessoryTest, UtilityStartFailuresMapToResultCodes) {
    // DOS errors 1, 2 and 3 give result 2, error 8 (not enough memory) gives 4, and 4, 5 and 0x12
    // give 3.
    struct Case {
        std::uint16_t dosError;
        std::uint8_t result;
    };
    for (Case c :
         {Case{1, 2}, Case{2, 2}, Case{3, 2}, Case{8, 4}, Case{4, 3}, Case{5, 3}, Case{0x12, 3}}) {
        FailStartsWith(c.dosError);
        EXPECT_EQ(CallAL(Function::RunAccessory, 2).AL(), c.result) << "DOS error " << c.dosError;
    }
}

TEST_F(AccessoryTest, PathTooLongForItsAreaIsNotStarted) {
    int runs = 0;
    // Drive 2 + folder 58 + "SYSTEM\" 7 + file name 12 + closing zero 1 = 80 bytes, one more than
    // fits. The program is registered under this very path, so a run count of 0 means that the
    // start was not tried.
    const std::string folder = "\\" + std::string(56, 'D') + "\\";  // 58 characters
    Register("A:" + folder + "SYSTEM\\RUNAUTIL.EXE", [&](ProgramContext&) { return ++runs; });
    const FarPtr image{ProgramArea::AccessoryPath, service->Segment()};
    // The first byte behind the path area, compared again after the call to show that the long
    // path did not run over it.
    const std::uint8_t after = memory().Read8(image.Advanced(ProgramArea::AccessoryPathBytes));
    FarPtr text = arena->PutString(folder);
    Registers path;
    path.es = text.segment;
    path.si = text.offset;
    CallAL(Function::Configure, 5, path);
    SetCommandTail("kept");

    EXPECT_EQ(CallAL(Function::RunAccessory, 2).AL(), 2);  // as DOS answers a path it cannot find
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(memory().Read8(image.Advanced(ProgramArea::AccessoryPathBytes)), after);
    // A refused path leaves the command tail in place, unlike a start handed to DOS, which uses it
    // up.
    EXPECT_EQ(CommandTailText(), "kept");

    // One character less fits: 2 + 57 + 7 + 12 + 1 = 79 bytes.
    text = arena->PutString(folder.substr(1));
    path.si = text.offset;
    path.es = text.segment;
    CallAL(Function::Configure, 5, path);
    Register("A:" + folder.substr(1) + "SYSTEM\\RUNAUTIL.EXE",
             [&](ProgramContext&) { return ++runs; });
    EXPECT_EQ(CallAL(Function::RunAccessory, 2).AL(), 0);
    EXPECT_EQ(runs, 1);
}

TEST_F(AccessoryTest, ClipboardProgramReadsTheRequestAndReplies) {
    const FarPtr clientData = arena->PutString("clipped text");
    Registers request;
    std::string seenText;
    Register(ClipboardPath, [&](ProgramContext& program) {
        request = program.regs;
        CallService(program.machine, Function::GetClipboardRequest, request);
        // The request carries the client's own DS:SI, so the program reads the text straight from
        // the client's memory.
        seenText = program.machine.memory().ReadString(FarPtr{request.si, request.ds});
        State().contextBlock.run.drawColour = 0x05;
        Registers reply = program.regs;
        reply.ax = 0x0034;  // AH is SetClipboardReply's own number
        reply.bx = 0x5678;
        // A value that must not arrive: the client gets CX = 0 for success, and the stored request
        // keeps its 0x0033.
        reply.cx = 0xCCCC;
        reply.dx = 0x9ABC;
        CallService(program.machine, Function::SetClipboardReply, reply);
        return 0;
    });
    MarkContext();
    Registers in;
    in.ax = 0x0011;
    in.bx = 0x0722;
    in.cx = 0x0033;
    in.dx = 0x0044;
    in.di = 0x0055;
    in.si = clientData.offset;
    in.bp = 0x0066;
    in.ds = clientData.segment;
    in.es = 0x2345;
    Registers out = Call(Function::ClipboardRequest, in);

    EXPECT_EQ(request.ax, 0x3911);  // AH still holds the client's function number
    EXPECT_EQ(request.bx, 0x0722);
    EXPECT_EQ(request.cx, 0x0033);
    EXPECT_EQ(request.dx, 0x0044);
    EXPECT_EQ(request.di, 0x0055);
    EXPECT_EQ(request.si, clientData.offset);
    EXPECT_EQ(request.ds, clientData.segment);
    EXPECT_EQ(request.es, 0x2345);
    EXPECT_EQ(seenText, "clipped text");

    EXPECT_EQ(out.ax, 0x3B34);
    EXPECT_EQ(out.bx, 0x5678);
    EXPECT_EQ(out.cx, 0);
    EXPECT_EQ(out.dx, 0x9ABC);
    EXPECT_EQ(out.bp, 0x0066);
    EXPECT_EQ(out.ds, clientData.segment);
    EXPECT_EQ(out.es, 0x2345);
    // The reply replaced only AX, BX and DX of the stored request.
    EXPECT_EQ(State().programs.clipboardRequest,
              (std::array<std::uint16_t, 8>{0x3B34, 0x5678, 0x0033, 0x9ABC, 0x0055,
                                            clientData.offset, clientData.segment, 0x2345}));
    ExpectContextMarked();
}

// With no program registered the DOS error comes back in CX, AX is 0x0601 and BH is 6, while BL
// keeps the caller's 0xBB. RunAccessory 1 reports the same failure as 5, not as the 2 that a
// missing utility gives.
TEST_F(AccessoryTest, ClipboardRequestWithoutTheProgramFails) {
    Registers in;
    in.ax = 0x00AA;
    in.bx = 0x07BB;
    Registers out = Call(Function::ClipboardRequest, in);
    EXPECT_EQ(out.cx, DosError::FileNotFound);
    EXPECT_EQ(out.ax, 0x0601);
    EXPECT_EQ(out.BH(), 6);
    EXPECT_EQ(out.BL(), 0xBB);
    EXPECT_EQ(AccessoryPathText(), ClipboardPath);
    EXPECT_EQ(CallAL(Function::RunAccessory, 1).AL(), 5);
}

TEST_F(AccessoryTest, RunAccessoryOneIsAClipboardRequest) {
    Registers request;
    Register(ClipboardPath, [&](ProgramContext& program) {
        request = program.regs;
        CallService(program.machine, Function::GetClipboardRequest, request);
        Registers reply = program.regs;
        reply.ax = 0x0101;
        reply.bx = 0x0202;
        reply.dx = 0x0303;
        CallService(program.machine, Function::SetClipboardReply, reply);
        return 0;
    });
    Registers in;
    in.bx = 0x99BB;
    in.cx = 0x0C0C;
    Registers out = CallAL(Function::RunAccessory, 1, in);
    // RunAccessory makes up the request itself: AL becomes 0x1F and BH 4, while BL and CX come
    // from the caller, so BX 0x99BB turns into 0x04BB. On the way back its result code 0 replaces
    // the reply's AL of 1, but AH, BX and DX are the reply's.
    EXPECT_EQ(request.ax, 0x381F);
    EXPECT_EQ(request.BH(), 4);
    EXPECT_EQ(request.BL(), 0xBB);
    EXPECT_EQ(request.cx, 0x0C0C);
    EXPECT_EQ(out.AL(), 0);
    EXPECT_EQ(out.AH(), 0x3B);
    EXPECT_EQ(out.bx, 0x0202);
    EXPECT_EQ(out.cx, 0);
    EXPECT_EQ(out.dx, 0x0303);
}

TEST_F(AccessoryTest, WithAHostRequestsGoToInterruptF1) {
    Register(ClipboardPath, [](ProgramContext&) {
        ADD_FAILURE() << "the clipboard program ran although a host is present";
        return 0;
    });
    EXPECT_EQ(Call(Function::GetHostPresent).AL(), 0);
    std::vector<Registers> seen;
    InstallHost([&](Registers& regs) {
        seen.push_back(regs);
        State().contextBlock.run.drawColour = 0x07;
        State().altTap = 1;
        regs.ax = 0x5AA5;
        regs.bx = 0x1122;
        regs.cx = 0x7777;
        regs.dx = 0x3344;
        regs.si = 0x5566;
        regs.di = 0x7788;
        regs.bp = 0x99AA;
        // The host's DS and ES are dropped and the client's own come back; SI, DI and BP are
        // passed on as the host left them.
        regs.ds = 0x0BAD;
        regs.es = 0x0BAD;
    });
    EXPECT_EQ(Call(Function::GetHostPresent).AL(), 1);
    Call(Function::ResetService);  // a reset keeps the host
    EXPECT_EQ(Call(Function::GetHostPresent).AL(), 1);

    MarkContext();
    Registers in;
    in.ax = 0x0042;
    in.bx = 0x0901;
    in.cx = 0x0003;
    in.dx = 0x0004;
    in.si = 0x0005;
    in.di = 0x0006;
    in.bp = 0x0007;
    in.ds = 0x1234;
    in.es = 0x2345;
    Registers out = Call(Function::ClipboardRequest, in);
    ASSERT_EQ(seen.size(), 1u);
    // The host finds the request's BH in AH: AX 0x0042 with BX 0x0901 arrives as 0x0942.
    EXPECT_EQ(seen[0].ax, 0x0942);
    EXPECT_EQ(seen[0].bx, 0x0901);
    EXPECT_EQ(seen[0].cx, 0x0003);
    EXPECT_EQ(seen[0].dx, 0x0004);
    EXPECT_EQ(seen[0].si, 0x0005);
    EXPECT_EQ(seen[0].di, 0x0006);
    EXPECT_EQ(seen[0].bp, 0x0007);
    EXPECT_EQ(seen[0].ds, 0x1234);
    EXPECT_EQ(seen[0].es, 0x2345);

    EXPECT_EQ(out.ax, 0x5AA5);
    EXPECT_EQ(out.bx, 0x5A22);  // BH = the host's AH
    EXPECT_EQ(out.cx, 0);
    EXPECT_EQ(out.dx, 0x3344);
    EXPECT_EQ(out.si, 0x5566);
    EXPECT_EQ(out.di, 0x7788);
    EXPECT_EQ(out.bp, 0x99AA);
    EXPECT_EQ(out.ds, 0x1234);
    EXPECT_EQ(out.es, 0x2345);
    ExpectContextMarked();

    // RunAccessory 1 asks the host too, and a host's answer is always success.
    out = CallAL(Function::RunAccessory, 1);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].AH(), 4);
    EXPECT_EQ(seen[1].AL(), 0x1F);
    // The host answers AX = 0x5AA5 again, yet AL is 0: its value is not taken for a result code.
    EXPECT_EQ(out.AL(), 0);
}

TEST_F(AccessoryTest, SparePairIsStored) {
    Registers in;
    in.bx = 0xBEEF;
    in.cx = 0xCAFE;
    Registers out = Call(Function::SetSparePair, in);
    EXPECT_EQ(out.bx, 0xBEEF);
    EXPECT_EQ(State().programs.sparePair, (std::array<std::uint16_t, 2>{0xBEEF, 0xCAFE}));
}

}  // namespace
}  // namespace velmor::test
