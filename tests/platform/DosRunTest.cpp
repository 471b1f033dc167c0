#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/DosCalls.h"

namespace velmor {
namespace {

using test::TempFolder;

// Real programs from tests/platform/dos_*.asm, run on the CPU from a drive.
class DosRunTest : public ::testing::Test {
protected:
    DosRunTest() : folder("dos-run") {
        test::UseDrive(machine, 2, folder.path());
        machine.dos().SetOutputSink([this](std::string_view text) { output += text; });
    }
    void Install(const std::string& program, const std::string& name) {
        std::filesystem::copy_file(std::filesystem::path(VELMOR_ASM_DIR) / (program + ".bin"),
                                   folder / name);
    }
    Dos& dos() { return machine.dos(); }

    TempFolder folder;
    Machine machine;
    std::string output;
};

TEST_F(DosRunTest, ComProgramPrintsWritesAFileAndReturns) {
    Install("dos_hello", "HELLO.COM");
    const auto blocks = dos().arena().Blocks();
    EXPECT_EQ(dos().StartProgram("C:\\HELLO.COM", " one two"), 0);
    EXPECT_EQ(dos().ReturnCode(), 0);
    EXPECT_EQ(output, "hello from a .COM\r\n one two");
    EXPECT_EQ(folder.Read("OUT.TXT"), "hello from a .COM\r\n");
    EXPECT_EQ(dos().arena().Blocks(), blocks);
    EXPECT_EQ(dos().files().OpenCount(), 0);
}

TEST_F(DosRunTest, ExeIsRelocatedAndEndsWithItsCode) {
    Install("dos_reloc", "RELOC.EXE");
    EXPECT_EQ(dos().StartProgram("RELOC.EXE"), 0);
    EXPECT_EQ(output, "relocated\r\n");
    EXPECT_EQ(dos().ReturnCode(), 7);
}

TEST_F(DosRunTest, RealProgramStartsARealChild) {
    Install("dos_reloc", "RELOC.EXE");
    Install("dos_parent", "PARENT.COM");
    const auto blocks = dos().arena().Blocks();
    EXPECT_EQ(dos().StartProgram("PARENT.COM"), 0);
    EXPECT_EQ(output, "relocated\r\n");
    EXPECT_EQ(dos().ReturnCode(), 8);
    EXPECT_EQ(dos().arena().Blocks(), blocks);
    EXPECT_EQ(dos().ProgramDepth(), 0);
}

TEST_F(DosRunTest, FaultingProgramEndsAndIsReleased) {
    folder.Write("BAD.COM", "\x0F\x0B");  // an invalid opcode
    const auto blocks = dos().arena().Blocks();
    const auto vector21 = machine.Vector(0x21);
    EXPECT_THROW(dos().StartProgram("BAD.COM"), MachineFault);
    EXPECT_EQ(dos().arena().Blocks(), blocks);
    EXPECT_EQ(dos().CurrentPsp(), dos().RootPsp());
    EXPECT_EQ(machine.Vector(0x21), vector21);
}

TEST_F(DosRunTest, ResidentProgramKeepsItsHandler) {
    Install("dos_resident", "TSR.COM");
    EXPECT_EQ(dos().StartProgram("TSR.COM"), 0);
    EXPECT_EQ(dos().ReturnCode(), 0x0305);
    const FarPtr handler = machine.Vector(0x60);
    auto block = dos().arena().FindAllocated(handler.segment);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->sizeParagraphs, 0x12);
    Registers regs;
    machine.Interrupt(0x60, regs);
    EXPECT_EQ(regs.ax, 0x1234);
}

}  // namespace
}  // namespace velmor
