/*
 * Tests RunProgram, which lets a client start a DOS program from inside the service and get its
 * own context back afterwards. SetCommandTail stores the tail first; RunProgram then saves the
 * context, hands DOS a parameter block in the service's image, and on return, or after a failed
 * start, restores the context and empties the tail. Saved contexts are counted by execSavedTop,
 * which has to be 0 again once the outermost call is over. The programs are registered lambdas
 * that call the same service as their parent, so what they change outside the ContextBlock stays
 * changed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/Client.h"
#include "core/Installation.h"
#include "core/ServiceProgram.h"
#include "platform/DosMemory.h"
#include "programs/ProgramArea.h"
#include "programs/ProgramsTest.h"

namespace velmor::test {
namespace {

class ChildProgramTest : public ProgramsTest {
protected:
    // A sum over the bytes of a character cell in all four planes.
    std::uint32_t CellPlanes(int row, int column) {
        std::uint32_t sum = 0;
        for (int line = 0; line < 8; ++line) {
            // A line is 80 bytes and a character row 8 lines: row 3, column 4 starts at 24 * 80 +
            // 4 = 1924. Multiplying by 31 before each addition makes the order count, so bytes
            // that merely change places between planes or lines can still alter the sum.
            const auto offset = static_cast<std::uint16_t>((row * 8 + line) * 80 + column);
            for (int plane = 0; plane < 4; ++plane) sum = sum * 31 + Plane(plane, offset);
        }
        return sum;
    }
};

// Takes the drive byte and the 11 name characters from the child's PSP. The bytes are appended one
// by one because the drive byte may be 0, which would end a zero-terminated read at once.
std::string FcbName(Memory& memory, std::uint16_t psp, std::uint16_t offset) {
    std::string name;
    for (int i = 0; i < 12; ++i) {
        name +=
            static_cast<char>(memory.Read8(FarPtr{static_cast<std::uint16_t>(offset + i), psp}));
    }
    return name;
}

TEST_F(ChildProgramTest, CommandTailKeepsAtMost129Characters) {
    struct Case {
        std::string text;
        std::size_t stored;
    };
    const std::vector<Case> cases{
        {"", 0}, {"a b", 3}, {std::string(129, 'x'), 129}, {std::string(200, 'y'), 129}};
    for (const Case& c : cases) {
        SetCommandTail(c.text);
        const auto& tail = State().programs.commandTail;
        // The tail is a length byte, the text and a carriage return that the length leaves out.
        // 200 characters are cut to 129, which puts the 0x0D at index 130; an empty tail has it at
        // index 1.
        EXPECT_EQ(tail[0], c.stored) << c.text.size() << " characters";
        EXPECT_EQ(CommandTailText(), c.text.substr(0, c.stored));
        EXPECT_EQ(tail[1 + c.stored], 0x0D) << c.text.size() << " characters";
    }
}

// The same child runs twice. Its opening test for colour 0x0A must hold the second time too,
// although its first run reset the service, so that test also covers the restored context.
TEST_F(ChildProgramTest, ChildGetsTailAndFcbsAndParentGetsItsContextBack) {
    OpenGraphicsScreen();
    std::vector<std::string> tails;
    std::string fcb1, fcb2;
    Register("A:\\TOOLS\\PAINT.EXE", [&](ProgramContext& program) {
        tails.push_back(program.commandTail);
        fcb1 = FcbName(program.machine.memory(), program.psp, 0x5C);
        fcb2 = FcbName(program.machine.memory(), program.psp, 0x6C);
        // The child sees the state its parent left, changes it and draws.
        EXPECT_EQ(service->State().contextBlock.run.drawColour, 0x0A);
        Machine& m = program.machine;
        CallService(m, Function::ResetService);       // colour, Polarity, clip windows
        CallService(m, Function::ElementColoursOff);  // element colours off
        Registers glyph;
        glyph.bx = 0x0202;  // glyph size 2 x 2
        CallService(m, Function::SetGlyphSize, glyph);
        EXPECT_EQ(service->State().contextBlock.run.glyphCellWidth, 2);
        EXPECT_EQ(service->State().contextBlock.elementColoursOn, 0);
        Registers draw;
        draw.SetBH(3);
        draw.SetBL(4);
        draw.SetCL('A');
        CallService(m, Function::DrawCharacter, draw);
        service->State().statusCode = 0x22;
        return 0;
    });
    MarkContext();
    // Taken before the start, so the later difference can only come from the character the child
    // drew.
    const std::uint32_t before = CellPlanes(3, 4);
    SetCommandTail("  first.txt b:second.doc third");
    Registers out = RunProgram("A:\\TOOLS\\PAINT.EXE");
    EXPECT_EQ(out.bx, 0);
    EXPECT_EQ(out.cx, 0);
    ExpectContextMarked();
    const CommandListRun& run = State().contextBlock.run;
    EXPECT_EQ(State().contextBlock.elementColoursOn, 1);
    EXPECT_EQ(run.glyphCellWidth, 1);
    EXPECT_EQ(run.glyphCellHeight, 1);
    // Restoring the stored colour is not enough: the VGA's map mask has to follow it.
    EXPECT_EQ(vga().Seq(SeqRegister::MapMask), 0x0A);  // at rest on the drawing colour
    // Outside the ContextBlock: what the child left stays, on screen and in the state.
    EXPECT_NE(CellPlanes(3, 4), before);
    EXPECT_EQ(State().statusCode, 0x22);
    EXPECT_EQ(State().textRow, 3);
    EXPECT_EQ(State().textColumn, 4);
    // The length 12 is given because the text starts with a zero byte and would otherwise come out
    // empty. Drive 0 is the default and 2 is B:; names are in capitals, padded with blanks to 8
    // and 3. The third word of the tail gets no FCB.
    EXPECT_EQ(fcb1, std::string("\0FIRST   TXT", 12));
    EXPECT_EQ(fcb2, std::string("\x02SECOND  DOC", 12));

    // The tail was used up: the next start passes an empty one.
    EXPECT_EQ(State().programs.commandTail[0], 0);
    EXPECT_EQ(RunProgram("A:\\TOOLS\\PAINT.EXE").bx, 0);
    ASSERT_EQ(tails.size(), 2u);
    EXPECT_EQ(tails[0], "  first.txt b:second.doc third");
    EXPECT_EQ(tails[1], "");
    EXPECT_EQ(fcb1, std::string("\0           ", 12));
    EXPECT_EQ(State().programs.execSavedTop, 0);
}

// A failed start gives the DOS error in both BX and CX. It still uses up the tail and gives back
// the saved context's place, just as a completed run does.
TEST_F(ChildProgramTest, MissingProgramReturnsDosErrorAndRestoresTheContext) {
    MarkContext();
    SetCommandTail("unused");
    Registers in;
    in.dx = 0x1234;
    Registers out = RunProgram(ProgramRecord("A:\\NOWHERE\\GONE.EXE"), in);
    EXPECT_EQ(out.bx, DosError::FileNotFound);
    EXPECT_EQ(out.cx, DosError::FileNotFound);
    ExpectContextMarked();
    EXPECT_EQ(State().statusCode, 0);  // a failed start is no failure of the service
    EXPECT_EQ(State().programs.commandTail[0], 0);
    EXPECT_EQ(State().programs.execSavedTop, 0);
}

TEST_F(ChildProgramTest, AtMostFiveChildProgramsRunInsideOneAnother) {
    const FarPtr self = ProgramRecord("A:\\NEST.EXE");
    std::vector<std::uint16_t> results;  // innermost first
    std::vector<std::uint16_t> savedTops;
    // The program starts itself without counting, so only the service's refusal ends the
    // recursion. Each level adds 4 to execSavedTop, up to 20 for five. The sixth start gets
    // NoMemory and never enters the lambda, hence five entries in each list; results are added on
    // the way out, so the refusal comes first.
    Register("A:\\NEST.EXE", [&](ProgramContext& program) {
        savedTops.push_back(service->State().programs.execSavedTop);
        Registers regs = program.regs;
        regs.bp = self.segment;
        regs.si = self.offset;
        CallService(program.machine, Function::RunProgram, regs);
        results.push_back(regs.bx);
        return 0;
    });
    EXPECT_EQ(RunProgram(self).bx, 0);
    EXPECT_EQ(savedTops, (std::vector<std::uint16_t>{4, 8, 12, 16, 20}));
    EXPECT_EQ(results, (std::vector<std::uint16_t>{DosError::NoMemory, 0, 0, 0, 0}));
    EXPECT_EQ(State().programs.execSavedTop, 0);
    EXPECT_EQ(machine->dos().ProgramDepth(), 0);
}

TEST_F(ChildProgramTest, ChildsCallsAreOrdinaryServiceCalls) {
    // A child that starts its own child: the grandchild's tail is its own.
    std::string grandchildTail;
    Register("A:\\INNER.EXE", [&](ProgramContext& program) {
        grandchildTail = program.commandTail;
        return 0;
    });
    const FarPtr inner = ProgramRecord("A:\\INNER.EXE");
    const FarPtr innerTail = arena->PutString("from the child");
    Register("A:\\OUTER.EXE", [&](ProgramContext& program) {
        Registers regs = program.regs;
        regs.si = innerTail.segment;
        regs.di = innerTail.offset;
        CallService(program.machine, Function::SetCommandTail, regs);
        // SI changes its meaning between the two calls: it is the tail's segment for
        // SetCommandTail, but the offset of the program name, with its segment in BP, for
        // RunProgram.
        regs.bp = inner.segment;
        regs.si = inner.offset;
        CallService(program.machine, Function::RunProgram, regs);
        // The inner start's result becomes the outer program's exit code, so the 0 in ReturnCode's
        // low byte shows that the grandchild was started too.
        return regs.bx;
    });
    SetCommandTail("from the parent");
    EXPECT_EQ(RunProgram("A:\\OUTER.EXE").bx, 0);
    EXPECT_EQ(grandchildTail, "from the child");
    EXPECT_EQ(machine->dos().ReturnCode() & 0xFF, 0);
}

TEST_F(ChildProgramTest, TheServiceCannotRemoveItselfFromInsideItsOwnChild) {
    // The removal run is the service's own program started as a child: the
    // copy it would remove is the one still running RunProgram.
    const std::uint16_t image = service->Segment();
    const FarPtr entry = machine->Vector(0xF3);
    const FarPtr keyboard = machine->Vector(0x09);
    MarkContext();
    SetCommandTail("OFF");
    Registers out = RunProgram(ServiceProgramPath);
    EXPECT_EQ(out.bx, 0);  // the removal run ran, and refused
    // BX = 0 says only that the program was started and ended; the refusal shows in its exit code.
    EXPECT_EQ(machine->dos().ReturnCode() & 0xFF, NothingToRemoveExitCode);
    ExpectContextMarked();
    EXPECT_EQ(State().programs.execSavedTop, 0);
    EXPECT_EQ(FindInstalledCopy(*machine), service);
    EXPECT_EQ(machine->Vector(0xF3), entry);
    EXPECT_EQ(machine->Vector(0x09), keyboard);
    EXPECT_TRUE(machine->dos().arena().FindAllocated(image).has_value());
    Registers cursor;
    cursor.bx = 0x0102;
    Call(Function::SetGlyphSize, cursor);  // the copy still serves its clients
    EXPECT_EQ(State().contextBlock.run.glyphCellWidth, 2);
}

TEST_F(ChildProgramTest, DosIsHandedTheParameterBlockInTheServicesImage) {
    Registers seen;
    Register("A:\\PEEK.EXE", [](ProgramContext&) { return 0; });
    FarPtr previous = machine->Vector(0x21);
    FarPtr hook = machine->AddRomTrap([&](Registers& regs) {
        // Copied before the call is passed on, since DOS may change the registers. Only 4B00h is
        // kept, so other DOS calls cannot overwrite the record.
        if (regs.ax == 0x4B00) seen = regs;
        machine->CallFar(previous, regs);
    });
    machine->SetVector(0x21, hook);
    SetCommandTail("x");
    RunProgram("A:\\PEEK.EXE");
    // The hook refers to locals of this test, so the old vector goes back once the run is over.
    machine->SetVector(0x21, previous);

    const std::uint16_t image = service->Segment();
    EXPECT_EQ(seen.es, image);
    EXPECT_EQ(seen.bx, ProgramArea::ExecBlock);
    const FarPtr block{ProgramArea::ExecBlock, image};
    // The block starts with the environment segment, where 0 lets the child inherit its parent's.
    // Three far pointers of 4 bytes follow at 2, 6 and 10: tail, first FCB, second FCB. All of
    // them must point into the service's image, not into the client's memory.
    EXPECT_EQ(memory().Read16(block), 0);
    EXPECT_EQ(memory().ReadFarPtr(block.Advanced(2)), (FarPtr{ProgramArea::CommandTail, image}));
    EXPECT_EQ(memory().ReadFarPtr(block.Advanced(6)), (FarPtr{ProgramArea::Fcb1, image}));
    EXPECT_EQ(memory().ReadFarPtr(block.Advanced(10)), (FarPtr{ProgramArea::Fcb2, image}));
    EXPECT_EQ(memory().ReadString(FarPtr{seen.dx, seen.ds}), "A:\\PEEK.EXE");
}

}  // namespace
}  // namespace velmor::test
