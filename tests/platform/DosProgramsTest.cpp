/*
 * Runs host functions as DOS programs and checks what they see, what their end gives back and what
 * stays when they remain resident. A program is registered under a path, then started either
 * directly with StartProgram or through function 4Bh, which reads its path and parameter block
 * from emulated memory. Many tests take a snapshot of the block list, and some of the vector
 * table, before the start and compare it afterwards. Blocks a test needs for itself must therefore
 * be allocated before the snapshot. Function 4Dh is read after a program's end to learn its return
 * code and manner of ending.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <stdexcept>

#include "platform/DosCalls.h"

namespace velmor {
namespace {

using test::Dos21;
using test::Exec;
using test::Int;

struct Flag : Resident {
    explicit Flag(bool& destroyed) : destroyed_(destroyed) {}
    ~Flag() override { destroyed_ = true; }
    bool& destroyed_;
};

// Copies the whole interrupt table so that two moments can be compared with ==. The counter is an
// int because an 8-bit one would wrap from 255 to 0 and the loop would not end.
std::array<FarPtr, 256> Vectors(Machine& machine) {
    std::array<FarPtr, 256> vectors;
    for (int v = 0; v < 256; ++v) vectors[v] = machine.Vector(static_cast<std::uint8_t>(v));
    return vectors;
}

// Takes a fixed count rather than stopping at a zero byte, since environments and file control
// blocks have zeros in the middle.
std::string Bytes(Memory& memory, FarPtr at, int count) {
    std::string text(static_cast<std::size_t>(count), '\0');
    for (int i = 0; i < count; ++i) text[i] = static_cast<char>(memory.Read8(at.Advanced(i)));
    return text;
}

class DosProgramsTest : public ::testing::Test {
protected:
    Dos& dos() { return machine.dos(); }
    std::vector<DosMemory::Block> Blocks() { return dos().arena().Blocks(); }
    // A block of the shell's own, for paths and parameter blocks.
    std::uint16_t ShellArea() {
        Registers regs;
        regs.bx = 0x40;
        return Dos21(machine, 0x4800, regs).ax;
    }

    Machine machine;
};

TEST_F(DosProgramsTest, MissingProgramFailsWithTwoAndChangesNothing) {
    dos().RegisterProgram("A:\\VELMOR\\SYSTEM\\CLIPBRD.EXE", [](ProgramContext&) { return 0; });
    const std::uint16_t area = ShellArea();
    const auto blocks = Blocks();
    const auto vectors = Vectors(machine);
    // A wrong name, a wrong directory, and a bare name that is looked up in the current directory.
    // The program in SYSTEM must not be found by its file name alone.
    for (const char* path :
         {"A:\\VELMOR\\SYSTEM\\RUNAUTIL.EXE", "A:\\CLIPBRD.EXE", "CLIPBRD.EXE"}) {
        Registers r = Exec(machine, area, path);
        EXPECT_TRUE(r.Carry()) << path;
        EXPECT_EQ(r.ax, DosError::FileNotFound) << path;
        // A failed start must hand DS and BX back intact, because the caller still needs them to
        // reach its own data.
        EXPECT_EQ(r.ds, area);
        EXPECT_EQ(r.bx, 0x200);
        EXPECT_EQ(Blocks(), blocks) << path;
        EXPECT_EQ(Vectors(machine), vectors) << path;
    }
    EXPECT_EQ(dos().CurrentPsp(), dos().RootPsp());
    EXPECT_EQ(dos().StartProgram("Q:\\NOWHERE.EXE"), DosError::PathNotFound);
}

TEST_F(DosProgramsTest, PathsMatchWhateverTheirCaseAndSlashes) {
    int runs = 0;
    // The program returns 1, 2, 3 and so on, yet StartProgram must give 0 each time: its result
    // tells whether the start worked and is not the program's return code.
    dos().RegisterProgram("a:/velmor/system/clipbrd.exe", [&](ProgramContext&) { return ++runs; });
    // The last two paths have no drive, and the last has no leading slash either, so it resolves
    // from the root, the current directory at this point.
    for (const char* path :
         {"A:\\VELMOR\\SYSTEM\\CLIPBRD.EXE", "a:/Velmor/System/Clipbrd.Exe",
          "\\velmor\\..\\velmor\\.\\system\\\\clipbrd.exe", "velmor/system/clipbrd.exe"}) {
        EXPECT_EQ(dos().StartProgram(path), 0) << path;
    }
    EXPECT_TRUE(dos().SetCurrentDirectory("A:\\VELMOR"));
    EXPECT_EQ(dos().StartProgram("system\\clipbrd.exe"), 0);
    EXPECT_EQ(runs, 5);
}

TEST_F(DosProgramsTest, ProgramSeesItsSegmentPrefixEnvironmentAndTail) {
    bool ran = false;
    dos().RegisterProgram(
        "A:\\VELMOR\\TOOL.EXE",
        [&](ProgramContext& context) {
            ran = true;
            Memory& memory = context.machine.memory();
            const std::uint16_t psp = context.psp;
            EXPECT_EQ(context.regs.cs, psp);
            EXPECT_EQ(context.regs.ds, psp);
            EXPECT_EQ(context.regs.es, psp);
            EXPECT_EQ(context.regs.ss, psp);
            EXPECT_EQ(context.machine.dos().CurrentPsp(), psp);
            // Stored as the bytes CD 20, which read as the little-endian word 0x20CD.
            EXPECT_EQ(memory.Read16(FarPtr{0, psp}), 0x20CD);  // INT 20h
            // The word at offset 2 is the first segment past the program's memory. The size
            // registered below is 0x100 paragraphs, hence psp + 0x100.
            EXPECT_EQ(memory.Read16(FarPtr{2, psp}), psp + 0x100);
            EXPECT_EQ(memory.Read16(FarPtr{0x16, psp}), context.machine.dos().RootPsp());
            EXPECT_EQ(memory.Read16(FarPtr{0x2C, psp}), context.environment);

            // The environment lies directly below the program's block, close enough
            // for a search downwards from the PSP of at most 32 paragraphs.
            auto env = context.machine.dos().arena().FindAllocated(context.environment);
            EXPECT_TRUE(env);
            EXPECT_EQ(env->owner, psp);
            // The extra 1 is the header of the program's own block, which lies between the end of
            // the environment and the PSP.
            EXPECT_EQ(context.environment + env->sizeParagraphs + 1, psp);
            EXPECT_LE(psp - context.environment, 32);
            // The length is given because the text holds zeros. PATH with its zero and the empty
            // string that ends the list take 10 bytes, the count word 2, and the program's path
            // with its zero 19, which makes 31.
            const std::string expected =
                std::string("PATH=A:\\\0\0\x01\0A:\\VELMOR\\TOOL.EXE\0", 31);
            EXPECT_EQ(Bytes(memory, FarPtr{0, context.environment}, 31), expected);

            EXPECT_EQ(context.commandTail, " a:file.txt *.doc");
            // The count covers the leading space but not the carriage return, so 17 characters are
            // counted and 18 bytes are compared on the next line.
            EXPECT_EQ(memory.Read8(FarPtr{0x80, psp}), 17);
            EXPECT_EQ(Bytes(memory, FarPtr{0x81, psp}, 18), " a:file.txt *.doc\r");
            // Drive A: is 1 here, and the name is padded to eight characters. The literal is split
            // because F is a hex digit and would otherwise become part of the \x01 escape.
            EXPECT_EQ(Bytes(memory, FarPtr{0x5C, psp}, 12),
                      "\x01"
                      "FILE    TXT");
            // The second name has no drive, which gives 0, and its star is spread out to eight
            // question marks. The explicit length keeps the leading zero.
            EXPECT_EQ(Bytes(memory, FarPtr{0x6C, psp}, 12), std::string("\0????????DOC", 12));
            return 0;
        },
        0x100);
    EXPECT_EQ(dos().StartProgram("A:\\VELMOR\\TOOL.EXE", " a:file.txt *.doc"), 0);
    EXPECT_TRUE(ran);
}

TEST_F(DosProgramsTest, LongTailIsCutToWhatTheSegmentPrefixHolds) {
    std::string seen;
    dos().RegisterProgram("A:\\T.COM", [&](ProgramContext& context) {
        seen = context.commandTail;
        // Offset 0xFF is the last byte of the 256-byte prefix. Text from 0x81 with its carriage
        // return there leaves room for 126 characters.
        EXPECT_EQ(context.machine.memory().Read8(FarPtr{0xFF, context.psp}), 0x0D);
        return 0;
    });
    const std::uint16_t area = ShellArea();
    machine.memory().Write8(FarPtr{0x210, area}, 200);  // a count no tail can have
    Registers regs;
    regs.ds = area;
    regs.dx = 0x300;
    regs.es = area;
    regs.bx = 0x200;
    machine.memory().WriteString(FarPtr{0x300, area}, "A:\\T.COM");
    // Word 0 of the parameter block is the environment segment, where 0 means a copy of the
    // caller's. The far pointer at offset 2 leads to the tail's count byte, not to its first
    // character.
    machine.memory().Write16(FarPtr{0x200, area}, 0);
    machine.memory().WriteFarPtr(FarPtr{0x202, area}, FarPtr{0x210, area});
    EXPECT_FALSE(Dos21(machine, 0x4B00, regs).Carry());
    EXPECT_EQ(seen.size(), Dos::MaxTailLength);
}

// Each way of ending: returning, INT 21h 4Ch, INT 20h.
TEST_F(DosProgramsTest, ProgramEndReleasesItsMemoryAndLeavesTheCallerIntact) {
    struct Ending {
        const char* name;
        std::function<int(ProgramContext&)> end;
        std::uint16_t returnCode;  // as function 4Dh gives it
    };
    // Function 4Dh gives the code in AL and the manner of ending in AH, 0 for a normal end. Only
    // the low byte of a returned value counts, so 0x105 reads back as 0x0005.
    const std::vector<Ending> endings = {
        {"return", [](ProgramContext&) { return 0x105; }, 0x0005},
        {"4Ch", [](ProgramContext& c) -> int { c.Exit(7); }, 0x0007},
        {"20h",
         [](ProgramContext& c) -> int {
             // Does not come back to the lambda, so the 99 below must not turn up as the return
             // code. INT 20h carries no code and gives 0.
             Int(c.machine, 0x20, c.regs);
             return 99;
         },
         0x0000},
    };
    const std::uint16_t area = ShellArea();
    machine.memory().WriteString(FarPtr{0x100, area}, "caller's data");
    const FarPtr callerHandler = machine.Vector(0x60);
    for (const auto& [name, ending, returnCode] : endings) {
        // Each round registers the same path again, and the new function has to replace the
        // previous one. The init-capture gives the stored program its own copy of the ending.
        dos().RegisterProgram("A:\\PROG.EXE", [&, ending = ending](ProgramContext& context) {
            Registers regs;
            regs.bx = 0x20;
            Registers block = Dos21(context.machine, 0x4800, regs);
            EXPECT_FALSE(block.Carry());
            FarPtr handler{0x0400, context.psp};
            context.machine.SetTrap(handler, [](Registers&) {});
            context.machine.SetVector(0x60, handler);  // hooked and never given back
            context.machine.memory().WriteString(FarPtr{0, block.ax}, "scratch");
            return ending(context);
        });
        // Taken after ShellArea, so the caller's block is in both lists. The program's block, its
        // environment and the block it allocates must all be gone for the lists to match.
        const auto blocks = Blocks();
        const auto vectors = Vectors(machine);
        Registers r = Exec(machine, area, "A:\\PROG.EXE");
        EXPECT_FALSE(r.Carry()) << name;
        EXPECT_EQ(Blocks(), blocks) << name;
        // The whole table has to match, so ending the program must undo its hook on vector 60h.
        // Otherwise the vector would point into released memory.
        EXPECT_EQ(Vectors(machine), vectors) << name;
        EXPECT_EQ(machine.Vector(0x60), callerHandler) << name;
        EXPECT_EQ(machine.memory().ReadString(FarPtr{0x100, area}), "caller's data") << name;
        EXPECT_EQ(Dos21(machine, 0x4D00).ax, returnCode) << name;
        EXPECT_EQ(dos().CurrentPsp(), dos().RootPsp()) << name;
        EXPECT_EQ(dos().ProgramDepth(), 0) << name;
    }
}

TEST_F(DosProgramsTest, StayingResidentKeepsTheBlockTrapsAndHostObject) {
    bool destroyed = false;
    std::uint16_t psp = 0, environment = 0, extra = 0;
    int serviceCalls = 0;
    dos().RegisterProgram("A:\\VELMOR\\SERVICE.EXE", [&](ProgramContext& context) -> int {
        psp = context.psp;
        environment = context.environment;
        Registers regs;
        regs.bx = 0x10;
        // Allocated while the program runs and never released by it. A resident end must leave
        // such a block in place, unlike the normal end tested above.
        extra = Dos21(context.machine, 0x4800, regs).ax;
        FarPtr entry{0x0200, psp};
        context.machine.SetTrap(entry, [&](Registers&) { ++serviceCalls; });
        // Function 25h with AL = F3h sets that vector to DS:DX. The hook must survive a resident
        // end, as the call through INT F3h checks later.
        regs.ax = 0x25F3;
        regs.ds = entry.segment;
        regs.dx = entry.offset;
        Int(context.machine, 0x21, regs);
        context.machine.KeepResident(psp, std::make_shared<Flag>(destroyed));
        // Environment text that looks like block headers at paragraph starts.
        context.machine.memory().Write8(FarPtr{16, environment}, 'M');
        context.machine.memory().Write8(FarPtr{32, environment}, 'Z');
        context.StayResident(0x0301);  // rounds up to 31h paragraphs
    });
    ASSERT_EQ(dos().StartProgram("A:\\VELMOR\\SERVICE.EXE"), 0);
    // AH = 3 is the mark of a resident end, and the code in AL is 0.
    EXPECT_EQ(Dos21(machine, 0x4D00).ax, 0x0300);  // resident end, code 0
    EXPECT_EQ(dos().arena().FindAllocated(psp)->sizeParagraphs, 0x31);
    EXPECT_TRUE(dos().arena().FindAllocated(extra));
    EXPECT_TRUE(dos().arena().FindAllocated(environment));
    ASSERT_NE(machine.FindResident(psp), nullptr);
    Int(machine, 0xF3, Registers{});
    EXPECT_EQ(serviceCalls, 1);

    // Removal: release the image, then find the environment by trying segments
    // downwards from the PSP; only a real block start counts.
    Registers regs;
    regs.es = psp;
    EXPECT_FALSE(Dos21(machine, 0x4900, regs).Carry());
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(machine.HasTrap(FarPtr{0x0200, psp}));
    int tries = 0;
    std::uint16_t found = 0;
    // Tries at most 32 segments, and 0 stands for nothing found. The segment is saved in found
    // before the loop header steps it down once more.
    for (auto segment = static_cast<std::uint16_t>(psp - 1); tries < 32 && found == 0;
         --segment, ++tries) {
        regs.es = segment;
        if (!Dos21(machine, 0x4900, regs).Carry()) found = segment;
    }
    EXPECT_EQ(found, environment);
    EXPECT_FALSE(dos().arena().Blocks().empty());
}

TEST_F(DosProgramsTest, ProgramsStartProgramsAndTheDepthIsBounded) {
    int deepest = 0;
    // Each level starts the same program again until a start is refused. The innermost then
    // returns 1, and every level above reads that 1 through function 4Dh and returns 1 in turn.
    std::function<int(ProgramContext&)> recurse = [&](ProgramContext& context) {
        deepest = std::max(deepest, context.machine.dos().ProgramDepth());
        // Offset 0x400 lies inside the 0x80 paragraphs (0x800 bytes) registered for each level. A
        // nested run has its own block, so the text must still be there after it ends.
        context.machine.memory().WriteString(FarPtr{0x400, context.psp}, "mine");
        Registers r = Exec(context.machine, context.psp, "A:\\NEST.EXE");
        if (r.Carry()) {
            EXPECT_EQ(r.ax, DosError::NoMemory);
            return 1;
        }
        EXPECT_EQ(Dos21(context.machine, 0x4D00).ax, 1);
        EXPECT_EQ(context.machine.memory().ReadString(FarPtr{0x400, context.psp}), "mine");
        EXPECT_EQ(context.machine.dos().CurrentPsp(), context.psp);
        return 1;
    };
    dos().RegisterProgram("A:\\NEST.EXE", recurse, 0x80);
    const auto blocks = Blocks();
    EXPECT_EQ(dos().StartProgram("A:\\NEST.EXE"), 0);
    // The depth bound must be what stops the recursion, and the caller sees it as the error for
    // too little memory.
    EXPECT_EQ(deepest, Dos::MaxProgramDepth);
    EXPECT_EQ(Blocks(), blocks);
}

TEST_F(DosProgramsTest, ForeignExceptionPassesAndStillEndsTheProgram) {
    dos().RegisterProgram("A:\\BAD.EXE", [](ProgramContext& context) -> int {
        Registers regs;
        regs.bx = 0x10;
        Dos21(context.machine, 0x4800, regs);
        // Leaves through the DOS layer as an ordinary C++ exception. Unwinding must still release
        // the program's memory, restore the shell as the current program and bring the depth back
        // to 0.
        throw std::runtime_error("gone");
    });
    const auto blocks = Blocks();
    EXPECT_THROW(dos().StartProgram("A:\\BAD.EXE"), std::runtime_error);
    EXPECT_EQ(Blocks(), blocks);
    EXPECT_EQ(dos().CurrentPsp(), dos().RootPsp());
    EXPECT_EQ(dos().ProgramDepth(), 0);
}

TEST_F(DosProgramsTest, ProgramThatDoesNotFitFailsWithEight) {
    dos().RegisterProgram(
        "A:\\HUGE.EXE", [](ProgramContext&) { return 0; }, 0xFFF0);
    // The list must be unchanged afterwards, so anything allocated before the failure, such as an
    // environment, has to be given back.
    const auto blocks = Blocks();
    EXPECT_EQ(dos().StartProgram("A:\\HUGE.EXE"), DosError::NoMemory);
    EXPECT_EQ(Blocks(), blocks);
}

TEST_F(DosProgramsTest, EndingWithNoProgramRunningIsAFault) {
    // Only the shell is there, and it has no caller to return to. The fault is thrown to the host
    // rather than reported through carry.
    EXPECT_THROW(Dos21(machine, 0x4C00), MachineFault);
    EXPECT_THROW(Int(machine, 0x27, Registers{}), MachineFault);
}

TEST_F(DosProgramsTest, SmallFunctions) {
    Registers version = Dos21(machine, 0x3000);
    EXPECT_EQ(version.AL(), 5);
    EXPECT_EQ(version.AH(), 0);

    Registers set;
    set.ds = 0x1234;
    set.dx = 0x5678;
    // Function 25h merely stores the address, so it need not lead to a trap as long as nobody
    // raises INT F3h. Function 35h gives it back in ES:BX.
    Dos21(machine, 0x25F3, set);
    Registers get = Dos21(machine, 0x35F3);
    EXPECT_EQ(get.es, 0x1234);
    EXPECT_EQ(get.bx, 0x5678);

    EXPECT_EQ(Dos21(machine, 0x1900).AL(), 0);
    Registers select;
    select.dx = 5;  // F: does not exist
    // Drives count from 0, so 5 is F:. Function 0Eh returns the number of drives even when the
    // choice is refused, so the current drive has to be read back to see that it is still A:.
    EXPECT_EQ(Dos21(machine, 0x0E00, select).AL(), Dos::DriveCount);
    EXPECT_EQ(Dos21(machine, 0x1900).AL(), 0);
    EXPECT_EQ(Dos21(machine, 0x6200).bx, dos().RootPsp());

    Registers unknown = Dos21(machine, 0x7700);
    EXPECT_TRUE(unknown.Carry());
    EXPECT_EQ(unknown.ax, DosError::InvalidFunction);
}

}  // namespace
}  // namespace velmor
