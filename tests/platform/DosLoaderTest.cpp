#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/DosCalls.h"
#include "platform/DosLoader.h"

namespace velmor {
namespace {

using test::Dos21;
using test::TempFolder;

using Bytes = std::vector<std::uint8_t>;

void PutWord(Bytes& bytes, std::size_t at, std::uint16_t value) {
    if (bytes.size() < at + 2) bytes.resize(at + 2);
    bytes[at] = static_cast<std::uint8_t>(value);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// An .EXE of 3 header paragraphs and a 40h-byte module (byte i of the file is
// i) with two relocated words: module offset 02h (entry 0000:0002, 1111h) and
// 20h (entry 0001:0010, 0002h).
struct ExeFields {
    std::uint16_t minExtra = 0x10, maxExtra = 0x20;
    std::uint16_t headerParagraphs = 3;
    std::uint16_t secondRelocationSegment = 0x0001;
};

Bytes MakeExe(const ExeFields& fields = {}) {
    Bytes file(0x70, 0);
    for (std::size_t i = 0x30; i < file.size(); ++i) file[i] = static_cast<std::uint8_t>(i);
    file[0] = 'M';
    file[1] = 'Z';
    PutWord(file, 0x02, 0x70);  // bytes in the only page
    PutWord(file, 0x04, 1);
    PutWord(file, 0x06, 2);
    PutWord(file, 0x08, fields.headerParagraphs);
    PutWord(file, 0x0A, fields.minExtra);
    PutWord(file, 0x0C, fields.maxExtra);
    PutWord(file, 0x0E, 0x0003);  // SS
    PutWord(file, 0x10, 0x0100);  // SP
    PutWord(file, 0x14, 0x0004);  // IP
    PutWord(file, 0x16, 0x0001);  // CS
    PutWord(file, 0x18, 0x001C);  // the relocation table
    PutWord(file, 0x1C, 0x0002);
    PutWord(file, 0x1E, 0x0000);
    PutWord(file, 0x20, 0x0010);
    PutWord(file, 0x22, fields.secondRelocationSegment);
    PutWord(file, 0x30 + 0x02, 0x1111);
    PutWord(file, 0x30 + 0x20, 0x0002);
    return file;
}

std::string Text(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

class DosLoaderTest : public ::testing::Test {
protected:
    DosLoaderTest() : folder("dos-loader") {
        test::UseDrive(machine, 2, folder.path());
        scratch = test::Scratch(machine, 0x40);
    }
    Dos& dos() { return machine.dos(); }
    Memory& memory() { return machine.memory(); }

    // 4Bh with AL = how: the parameter block at scratch:0200h (the overlay's
    // two words when how is 3), the path at 0300h, FCB 1 at 0280h.
    Registers Load(std::uint8_t how, std::string_view path, std::uint16_t overlaySegment = 0,
                   std::uint16_t factor = 0, std::uint8_t fcbDrive = 0) {
        const FarPtr block{0x200, scratch};
        for (int i = 0; i < 0x16; ++i) memory().Write8(block.Advanced(i), 0);
        if (how == 3) {
            memory().Write16(block, overlaySegment);
            memory().Write16(block.Advanced(2), factor);
        } else {
            memory().Write8(FarPtr{0x280, scratch}, fcbDrive);
            memory().WriteFarPtr(block.Advanced(6), FarPtr{0x280, scratch});
        }
        memory().WriteString(FarPtr{0x300, scratch}, path);
        Registers regs;
        regs.ds = scratch;
        regs.dx = 0x300;
        regs.es = scratch;
        regs.bx = 0x200;
        return Dos21(machine, static_cast<std::uint16_t>(0x4B00 | how), regs);
    }
    FarPtr BlockPointer(int at) {
        return memory().ReadFarPtr(FarPtr{static_cast<std::uint16_t>(0x200 + at), scratch});
    }
    Bytes Read(FarPtr at, std::size_t count) {
        Bytes bytes(count);
        memory().ReadBlock(at, bytes);
        return bytes;
    }
    void WriteFile(const std::string& name, const Bytes& bytes) { folder.Write(name, Text(bytes)); }

    TempFolder folder;
    Machine machine;
    std::uint16_t scratch = 0;
};

TEST_F(DosLoaderTest, ComImageIsPlacedBehindItsSegmentPrefix) {
    Bytes image(300);
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 7);
    WriteFile("prog.com", image);
    Registers r = Load(1, "PROG.COM", 0, 0, 17);  // FCB 1 names Q:, which does not exist
    ASSERT_FALSE(r.Carry()) << r.ax;
    const FarPtr entry = BlockPointer(0x12), stack = BlockPointer(0x0E);
    const std::uint16_t psp = entry.segment;
    EXPECT_EQ(entry.offset, 0x100);
    EXPECT_EQ(stack, (FarPtr{0xFFFC, psp}));
    EXPECT_EQ(memory().Read16(stack), 0x00FF);         // AX: FCB 1's drive is bad, FCB 2's good
    EXPECT_EQ(memory().Read16(stack.Advanced(2)), 0);  // a near return reaches PSP:0
    EXPECT_EQ(Read(FarPtr{0x100, psp}, image.size()), image);
    EXPECT_EQ(memory().Read16(FarPtr{0x00, psp}), 0x20CD);
    EXPECT_EQ(memory().Read16(FarPtr{0x16, psp}), dos().RootPsp());
    EXPECT_EQ(dos().arena().FindAllocated(psp)->sizeParagraphs, Dos::DefaultProgramParagraphs);
    const std::uint16_t env = memory().Read16(FarPtr{0x2C, psp});
    const std::string environment = Text(Read(FarPtr{0, env}, 40));
    EXPECT_NE(environment.find(std::string("\x01\0C:\\PROG.COM\0", 14)), std::string::npos);
    EXPECT_EQ(dos().CurrentPsp(), dos().RootPsp());  // loaded, not started
    EXPECT_EQ(memory().Read8(FarPtr{0x18, psp}), DosFileTable::ConsoleEntry);

    // A program that loads another and ends takes the loaded one with it.
    const auto blocks = dos().arena().Blocks();
    dos().RegisterProgram("C:\\LOADER.EXE", [&](ProgramContext&) {
        EXPECT_FALSE(Load(1, "PROG.COM").Carry());
        return 0;
    });
    EXPECT_EQ(dos().StartProgram("LOADER.EXE"), 0);
    EXPECT_EQ(dos().arena().Blocks(), blocks);
}

TEST_F(DosLoaderTest, ExeIsRelocatedWithItsHeadersSizes) {
    const Bytes file = MakeExe();
    WriteFile("TOOL.EXE", file);
    Registers r = Load(1, "C:\\TOOL.EXE");
    ASSERT_FALSE(r.Carry()) << r.ax;
    const FarPtr entry = BlockPointer(0x12), stack = BlockPointer(0x0E);
    const auto load = static_cast<std::uint16_t>(entry.segment - 1);
    const auto psp = static_cast<std::uint16_t>(load - 0x10);
    EXPECT_EQ(entry, (FarPtr{0x0004, static_cast<std::uint16_t>(load + 1)}));
    EXPECT_EQ(stack, (FarPtr{0x00FE, static_cast<std::uint16_t>(load + 3)}));
    EXPECT_EQ(memory().Read16(FarPtr{0x02, load}), 0x1111 + load);
    EXPECT_EQ(memory().Read16(FarPtr{0x20, load}), 0x0002 + load);
    Bytes module(file.begin() + 0x30, file.end());
    PutWord(module, 0x02, static_cast<std::uint16_t>(0x1111 + load));
    PutWord(module, 0x20, static_cast<std::uint16_t>(0x0002 + load));
    EXPECT_EQ(Read(FarPtr{0, load}, module.size()), module);
    EXPECT_EQ(dos().arena().FindAllocated(psp)->sizeParagraphs, 0x10 + 4 + 0x20);
    EXPECT_EQ(memory().Read16(FarPtr{0x02, psp}), psp + 0x34);

    // FFFFh extra paragraphs: all there is; a minimum beyond memory fails.
    WriteFile("ALL.EXE", MakeExe({.minExtra = 0x10, .maxExtra = 0xFFFF}));
    const std::uint16_t largest = dos().arena().LargestFree();
    ASSERT_FALSE(Load(1, "ALL.EXE").Carry());
    const std::uint16_t all = static_cast<std::uint16_t>(BlockPointer(0x12).segment - 0x11);
    EXPECT_GE(dos().arena().FindAllocated(all)->sizeParagraphs, largest - 0x20);
    EXPECT_EQ(dos().arena().LargestFree(), 0);
    WriteFile("HUGE.EXE", MakeExe({.minExtra = 0xA000, .maxExtra = 0xFFFF}));
    EXPECT_EQ(Load(1, "HUGE.EXE").ax, DosError::NoMemory);
}

TEST_F(DosLoaderTest, BrokenImagesAreRefused) {
    struct Case {
        const char* name;
        Bytes file;
        std::uint16_t error;
    };
    Bytes shortHeader = {'M', 'Z', 0, 0, 1, 0};
    Bytes bigHeader = MakeExe({.headerParagraphs = 0x10});
    Bytes wildRelocation = MakeExe({.secondRelocationSegment = 0x0100});
    Bytes tooBig(0xFF00, 0x90);
    const Case cases[] = {
        {"SHORT.EXE", shortHeader, DosError::BadFormat},
        {"BIGHEAD.EXE", bigHeader, DosError::BadFormat},
        {"WILD.EXE", wildRelocation, DosError::BadFormat},
        {"BIG.COM", tooBig, DosError::NoMemory},
    };
    const auto blocks = dos().arena().Blocks();
    for (const Case& c : cases) {
        WriteFile(c.name, c.file);
        for (std::uint8_t how : {0, 1}) {
            Registers r = Load(how, c.name);
            EXPECT_TRUE(r.Carry()) << c.name;
            EXPECT_EQ(r.ax, c.error) << c.name << " AL=" << int(how);
        }
    }
    EXPECT_EQ(Load(0, "NONE.COM").ax, DosError::FileNotFound);
    EXPECT_EQ(Load(0, "NONE\\X.COM").ax, DosError::PathNotFound);
    std::filesystem::create_directory(folder / "DIR.COM");
    EXPECT_EQ(Load(0, "DIR.COM").ax, DosError::AccessDenied);
    EXPECT_EQ(dos().arena().Blocks(), blocks);
    EXPECT_EQ(dos().files().OpenCount(), 0);
}

TEST_F(DosLoaderTest, OverlaysLoadWhereTheyAreToldWithoutAllocating) {
    WriteFile("PART.EXE", MakeExe());
    WriteFile("PART.BIN", {1, 2, 3, 4});
    Registers area;
    area.bx = 0x20;
    const std::uint16_t at = Dos21(machine, 0x4800, area).ax;
    const auto blocks = dos().arena().Blocks();
    ASSERT_FALSE(Load(3, "PART.EXE", at, 0x1234).Carry());
    EXPECT_EQ(memory().Read16(FarPtr{0x02, at}), 0x1111 + 0x1234);
    EXPECT_EQ(memory().Read16(FarPtr{0x20, at}), 0x0002 + 0x1234);
    EXPECT_EQ(memory().Read8(FarPtr{0x24, at}), 0x54);
    ASSERT_FALSE(Load(3, "PART.BIN", at, 0x1234).Carry());
    EXPECT_EQ(Read(FarPtr{0, at}, 5), (Bytes{1, 2, 3, 4, 0x34}));
    EXPECT_EQ(dos().arena().Blocks(), blocks);
    EXPECT_EQ(Load(3, "PART.EXE", 0x9FFF).ax, DosError::NoMemory);
}

TEST_F(DosLoaderTest, NativeProgramWinsAtItsPath) {
    WriteFile("BOTH.COM", {0xCD, 0x20});
    int runs = 0;
    dos().RegisterProgram("C:\\BOTH.COM", [&](ProgramContext&) { return ++runs; });
    EXPECT_EQ(dos().StartProgram("C:\\BOTH.COM"), 0);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(Load(1, "BOTH.COM").ax, DosError::BadFormat);
    EXPECT_EQ(Load(3, "BOTH.COM", 0x5000).ax, DosError::BadFormat);
}

}  // namespace
}  // namespace velmor
