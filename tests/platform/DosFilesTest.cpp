#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "platform/Clock.h"
#include "platform/DosCalls.h"
#include "platform/DosFiles.h"

namespace velmor {
namespace {

using test::Dos21;
using test::DosPath;
using test::TempFolder;

// A machine with a temporary folder as drive C:, the current drive.
class DosFilesTest : public ::testing::Test {
protected:
    DosFilesTest() : folder("dos-files") {
        test::UseDrive(machine, 2, folder.path());
        scratch = test::Scratch(machine, 0x100);
    }
    Dos& dos() { return machine.dos(); }
    Registers Path(std::uint16_t ax, std::string_view path, Registers regs = {},
                   std::string_view second = {}) {
        return DosPath(machine, ax, scratch, path, regs, second);
    }
    std::uint16_t Open(std::string_view path, std::uint8_t mode = 2) {
        Registers r = Path(static_cast<std::uint16_t>(0x3D00 | mode), path);
        EXPECT_FALSE(r.Carry()) << path << " error " << r.ax;
        return r.ax;
    }
    // Writes the text from the scratch segment's second half.
    Registers Write(std::uint16_t handle, std::string_view text) {
        machine.memory().WriteString(FarPtr{0x800, scratch}, text, false);
        Registers regs;
        regs.bx = handle;
        regs.cx = static_cast<std::uint16_t>(text.size());
        regs.ds = scratch;
        regs.dx = 0x800;
        return Dos21(machine, 0x4000, regs);
    }
    std::string Read(std::uint16_t handle, std::uint16_t count) {
        Registers regs;
        regs.bx = handle;
        regs.cx = count;
        regs.ds = scratch;
        regs.dx = 0x800;
        Registers r = Dos21(machine, 0x3F00, regs);
        if (r.Carry()) return "error " + std::to_string(r.ax);
        return machine.memory().ReadString(FarPtr{0x800, scratch}, r.ax).substr(0, r.ax);
    }
    Registers Handle(std::uint16_t ax, std::uint16_t handle, Registers regs = {}) {
        regs.bx = handle;
        return Dos21(machine, ax, regs);
    }
    Registers Seek(std::uint16_t handle, std::uint8_t from, std::int32_t distance) {
        Registers regs;
        regs.cx = static_cast<std::uint16_t>(static_cast<std::uint32_t>(distance) >> 16);
        regs.dx = static_cast<std::uint16_t>(distance);
        return Handle(static_cast<std::uint16_t>(0x4200 | from), handle, regs);
    }

    TempFolder folder;
    Machine machine;
    std::uint16_t scratch = 0;
};

TEST_F(DosFilesTest, CreateWriteSeekReadAndClose) {
    Registers created = Path(0x3C00, "notes.txt");
    ASSERT_FALSE(created.Carry());
    const std::uint16_t handle = created.ax;
    EXPECT_EQ(handle, 5);  // the first after the standard handles
    EXPECT_EQ(Write(handle, "hello world").ax, 11);
    Registers at = Seek(handle, 0, 0);
    EXPECT_EQ(at.dx << 16 | at.ax, 0);
    EXPECT_EQ(Read(handle, 5), "hello");
    at = Seek(handle, 2, -5);
    EXPECT_FALSE(at.Carry());
    EXPECT_EQ(at.dx << 16 | at.ax, 6);
    EXPECT_EQ(Read(handle, 100), "world");
    EXPECT_EQ(Read(handle, 100), "");  // the end
    at = Seek(handle, 1, -8);
    EXPECT_EQ(at.ax, 3);
    EXPECT_EQ(Seek(handle, 1, -100).ax, DosError::SeekError);
    EXPECT_FALSE(Handle(0x3E00, handle).Carry());
    EXPECT_EQ(folder.Read("NOTES.TXT"), "hello world");
    EXPECT_EQ(Handle(0x3E00, handle).ax, DosError::InvalidHandle);
    EXPECT_EQ(Read(handle, 1), "error 6");
    EXPECT_EQ(dos().files().OpenCount(), 0);

    // Creating again empties it; writing nothing sets the end at the position.
    folder.Write("data.bin", "0123456789");
    const std::uint16_t again = Open("DATA.BIN");
    Seek(again, 0, 4);
    EXPECT_EQ(Write(again, "").ax, 0);
    Handle(0x3E00, again);
    EXPECT_EQ(folder.Read("data.bin"), "0123");
    Handle(0x3E00, Path(0x3C00, "data.bin").ax);
    EXPECT_EQ(folder.Read("data.bin"), "");
}

TEST_F(DosFilesTest, AccessModesAndMissingNames) {
    folder.Write("sub/here.txt", "text");
    const std::uint16_t reading = Open("SUB\\HERE.TXT", 0);
    EXPECT_EQ(Write(reading, "x").ax, DosError::AccessDenied);
    EXPECT_EQ(Read(reading, 4), "text");
    const std::uint16_t writing = Open("sub/here.txt", 1);
    EXPECT_EQ(Read(writing, 4), "error 5");
    EXPECT_EQ(Path(0x3D03, "SUB\\HERE.TXT").ax, DosError::InvalidAccess);
    EXPECT_EQ(Path(0x3D00, "SUB\\GONE.TXT").ax, DosError::FileNotFound);
    EXPECT_EQ(Path(0x3D00, "NOWHERE\\GONE.TXT").ax, DosError::PathNotFound);
    EXPECT_EQ(Path(0x3D00, "SUB").ax, DosError::AccessDenied);  // a folder
    EXPECT_EQ(Path(0x3C00, "SUB").ax, DosError::AccessDenied);
    EXPECT_EQ(Path(0x3C00, "NOWHERE\\NEW.TXT").ax, DosError::PathNotFound);

    // Read-only: no writing, no deleting, until the attribute is taken off.
    Registers readOnly;
    readOnly.cx = 0x01;
    EXPECT_FALSE(Path(0x4301, "SUB\\HERE.TXT", readOnly).Carry());
    EXPECT_EQ(Path(0x4300, "SUB\\HERE.TXT").cx, 0x21);
    EXPECT_EQ(Path(0x3D01, "SUB\\HERE.TXT").ax, DosError::AccessDenied);
    EXPECT_EQ(Path(0x3C00, "SUB\\HERE.TXT").ax, DosError::AccessDenied);
    EXPECT_EQ(Path(0x4100, "SUB\\HERE.TXT").ax, DosError::AccessDenied);
    EXPECT_EQ(Path(0x4300, "SUB").cx, 0x10);
    Registers plain;
    EXPECT_FALSE(Path(0x4301, "SUB\\HERE.TXT", plain).Carry());
    EXPECT_EQ(Path(0x4300, "SUB\\HERE.TXT").cx, 0x20);
    EXPECT_FALSE(Path(0x4100, "SUB\\HERE.TXT").Carry());
    EXPECT_FALSE(std::filesystem::exists(folder / "sub/here.txt"));
    EXPECT_EQ(Path(0x4100, "SUB\\HERE.TXT").ax, DosError::FileNotFound);
    EXPECT_EQ(Path(0x4100, "SUB").ax, DosError::AccessDenied);

    // A file created read-only is written through the handle that made it.
    Registers created = Path(0x3C00, "LOCKED.TXT", readOnly);
    EXPECT_EQ(Write(created.ax, "once").ax, 4);
    EXPECT_EQ(Path(0x4300, "LOCKED.TXT").cx, 0x21);
}

TEST_F(DosFilesTest, HandlesAreSharedDuplicatedAndLimited) {
    const std::uint16_t file = Path(0x3C00, "OUT.TXT").ax;
    Registers copy = Handle(0x4500, file);
    ASSERT_FALSE(copy.Carry());
    Handle(0x3E00, file);
    EXPECT_EQ(Write(copy.ax, "via copy").ax, 8);
    // Standard output made the file: what the program prints lands there.
    std::string printed;
    dos().SetOutputSink([&](std::string_view text) { printed += text; });
    Registers force;
    force.cx = 1;
    EXPECT_FALSE(Handle(0x4600, copy.ax, force).Carry());
    EXPECT_EQ(Write(1, ", printed").ax, 9);
    Handle(0x3E00, copy.ax);
    EXPECT_EQ(dos().files().OpenCount(), 1);
    Handle(0x3E00, 1);
    EXPECT_EQ(dos().files().OpenCount(), 0);
    EXPECT_EQ(folder.Read("OUT.TXT"), "via copy, printed");
    EXPECT_EQ(printed, "");
    EXPECT_EQ(Handle(0x4500, 19).ax, DosError::InvalidHandle);
    force.cx = 20;
    EXPECT_EQ(Handle(0x4600, 0, force).ax, DosError::InvalidHandle);

    // 20 handles a program: 4 standard ones left open, 16 files.
    folder.Write("MANY.TXT", "");
    for (int i = 0; i < 16; ++i) EXPECT_FALSE(Path(0x3D00, "MANY.TXT").Carry()) << i;
    EXPECT_EQ(Path(0x3D00, "MANY.TXT").ax, DosError::TooManyOpenFiles);
    EXPECT_EQ(dos().files().OpenCount(), 16);
}

TEST_F(DosFilesTest, ProgramsInheritHandlesAndTheirEndClosesThem) {
    folder.Write("SHARED.TXT", "from the parent");
    const std::uint16_t shared = Open("SHARED.TXT", 0);
    const std::uint16_t hidden = Open("SHARED.TXT", 0x80);  // not inherited
    std::string seen;
    dos().RegisterProgram("C:\\CHILD.COM", [&](ProgramContext&) {
        seen = Read(shared, 4);
        seen.append(1, '|').append(Read(hidden, 4));
        Path(0x3C00, "LEFT.TXT");  // left open on purpose
        Open("SHARED.TXT");
        EXPECT_EQ(dos().files().OpenCount(), 4);
        return 0;
    });
    EXPECT_EQ(dos().StartProgram("CHILD.COM"), 0);
    EXPECT_EQ(seen, "from|error 6");
    EXPECT_EQ(dos().files().OpenCount(), 2);
    EXPECT_EQ(Read(shared, 100), " the parent");  // the child moved the shared position
}

TEST_F(DosFilesTest, DeviceInformationAndStamps) {
    EXPECT_EQ(Handle(0x4400, 0).dx, 0x80D3);
    EXPECT_EQ(Handle(0x4400, 1).dx & 0x83, 0x82 | 0x01);
    EXPECT_EQ(Handle(0x4400, 4).dx & 0x80, 0x80);
    const std::uint16_t file = Path(0x3C00, "STAMP.TXT").ax;
    EXPECT_EQ(Handle(0x4400, file).dx, 0x0040 | 2);  // C:, nothing written yet
    Write(file, "x");
    EXPECT_EQ(Handle(0x4400, file).dx, 2);
    EXPECT_EQ(Handle(0x4400, 9).ax, DosError::InvalidHandle);
    Registers set = Handle(0x4401, file);
    EXPECT_TRUE(set.Carry());
    EXPECT_EQ(set.ax, DosError::InvalidFunction);

    // 15 June 2001, 13:45:30.
    Registers stamp;
    stamp.dx = (21 << 9) | (6 << 5) | 15;
    stamp.cx = (13 << 11) | (45 << 5) | 15;
    EXPECT_FALSE(Handle(0x5701, file, stamp).Carry());
    Registers got = Handle(0x5700, file);
    EXPECT_EQ(got.dx, stamp.dx);
    EXPECT_EQ(got.cx, stamp.cx);
    Handle(0x3E00, file);
    struct stat info {};
    ASSERT_EQ(::stat((folder / "STAMP.TXT").c_str(), &info), 0);
    EXPECT_EQ(DosStamp(info.st_mtime), std::uint32_t{stamp.dx} << 16 | stamp.cx);
    const std::uint16_t again = Open("STAMP.TXT", 0);
    got = Handle(0x5700, again);
    EXPECT_EQ(got.dx, stamp.dx);
    EXPECT_EQ(got.cx, stamp.cx);
    EXPECT_EQ(Handle(0x5700, 0).ax, DosError::InvalidHandle);
}

TEST_F(DosFilesTest, FoldersAreMadeChangedAndRemoved) {
    EXPECT_FALSE(Path(0x3900, "WORK").Carry());
    EXPECT_TRUE(std::filesystem::is_directory(folder / "WORK"));
    EXPECT_EQ(Path(0x3900, "WORK").ax, DosError::AccessDenied);
    EXPECT_EQ(Path(0x3900, "NO\\WORK").ax, DosError::PathNotFound);
    EXPECT_FALSE(Path(0x3B00, "\\work\\").Carry());
    EXPECT_EQ(Dos21(machine, 0x1900).AL(), 2);
    Registers where;
    where.ds = scratch;
    where.si = 0x400;
    EXPECT_FALSE(Dos21(machine, 0x4700, where).Carry());
    EXPECT_EQ(machine.memory().ReadString(FarPtr{0x400, scratch}), "WORK");
    where.dx = 3;  // C: named
    Dos21(machine, 0x4700, where);
    EXPECT_EQ(machine.memory().ReadString(FarPtr{0x400, scratch}), "WORK");
    where.dx = 4;  // D: does not exist
    EXPECT_EQ(Dos21(machine, 0x4700, where).ax, DosError::BadDrive);

    Handle(0x3E00, Path(0x3C00, "INSIDE.TXT").ax);
    EXPECT_TRUE(std::filesystem::exists(folder / "WORK" / "INSIDE.TXT"));
    EXPECT_EQ(Path(0x3A00, "C:\\WORK").ax, DosError::CurrentDirectory);
    EXPECT_EQ(Path(0x3B00, "MISSING").ax, DosError::PathNotFound);
    EXPECT_FALSE(Path(0x3B00, "..").Carry());
    EXPECT_EQ(Path(0x3A00, "WORK").ax, DosError::AccessDenied);  // not empty
    EXPECT_FALSE(Path(0x4100, "WORK\\INSIDE.TXT").Carry());
    EXPECT_FALSE(Path(0x3A00, "WORK").Carry());
    EXPECT_FALSE(std::filesystem::exists(folder / "WORK"));
    EXPECT_EQ(Path(0x3A00, "WORK").ax, DosError::PathNotFound);

    // Changing the folder of another drive leaves the current drive alone.
    TempFolder other("dos-files-d");
    std::filesystem::create_directory(other / "DEEP");
    dos().MapDrive('D', other.path());
    EXPECT_FALSE(Path(0x3B00, "D:\\DEEP").Carry());
    EXPECT_EQ(Dos21(machine, 0x1900).AL(), 2);
    where.dx = 4;
    Dos21(machine, 0x4700, where);
    EXPECT_EQ(machine.memory().ReadString(FarPtr{0x400, scratch}), "DEEP");
}

TEST_F(DosFilesTest, RenameMovesFilesAndFoldersOnOneDrive) {
    folder.Write("old.txt", "content");
    folder.Write("taken.txt", "");
    std::filesystem::create_directory(folder / "box");
    EXPECT_FALSE(Path(0x5600, "OLD.TXT", {}, "BOX\\NEW.TXT").Carry());
    EXPECT_EQ(folder.Read("box/NEW.TXT"), "content");
    EXPECT_EQ(Path(0x5600, "BOX\\NEW.TXT", {}, "TAKEN.TXT").ax, DosError::AccessDenied);
    EXPECT_EQ(Path(0x5600, "OLD.TXT", {}, "X.TXT").ax, DosError::FileNotFound);
    EXPECT_EQ(Path(0x5600, "BOX\\NEW.TXT", {}, "NONE\\X.TXT").ax, DosError::PathNotFound);
    EXPECT_FALSE(Path(0x5600, "BOX", {}, "CRATE").Carry());
    EXPECT_TRUE(std::filesystem::exists(folder / "CRATE" / "NEW.TXT"));
    TempFolder other("dos-files-e");
    dos().MapDrive('E', other.path());
    EXPECT_EQ(Path(0x5600, "CRATE\\NEW.TXT", {}, "E:\\NEW.TXT").ax, DosError::NotSameDevice);
}

TEST_F(DosFilesTest, FindWalksTheFolderInOrder) {
    folder.Write("b.txt", "bb");
    folder.Write("A.TXT", "a");
    folder.Write("c.dat", "");
    folder.Write("a long name.txt", "");  // not a DOS name: not found
    folder.Write("sub/inner.txt", "");
    auto names = [&](std::string_view pattern, std::uint16_t attributes) {
        std::string found;
        Registers regs;
        regs.cx = attributes;
        Registers r = Path(0x4E00, pattern, regs);
        while (!r.Carry()) {
            FarPtr dta = dos().Dta();
            found += machine.memory().ReadString(dta.Advanced(0x1E), 13) + " ";
            r = Dos21(machine, 0x4F00);
        }
        return found + std::to_string(r.ax);
    };
    EXPECT_EQ(names("*.TXT", 0), "A.TXT B.TXT 18");
    EXPECT_EQ(names("*.*", 0), "A.TXT B.TXT C.DAT 18");
    EXPECT_EQ(names("c:\\*.*", 0x10), "A.TXT B.TXT C.DAT SUB 18");
    EXPECT_EQ(names("?.*", 0x10), "A.TXT B.TXT C.DAT 18");
    EXPECT_EQ(names("SUB\\*.*", 0x10), ". .. INNER.TXT 18");
    EXPECT_EQ(names("C:*.DAT", 0), "C.DAT 18");
    EXPECT_EQ(names("*.EXE", 0), "18");
    EXPECT_EQ(names("NONE\\*.*", 0), "3");
    EXPECT_EQ(names("SUB\\", 0), "18");

    // The DTA as a program reads it: the DTA set by 1Ah, attributes, stamp, size, name.
    Registers setDta;
    setDta.ds = scratch;
    setDta.dx = 0x600;
    Dos21(machine, 0x1A00, setDta);
    Registers getDta = Dos21(machine, 0x2F00);
    EXPECT_EQ(getDta.es, scratch);
    EXPECT_EQ(getDta.bx, 0x600);
    Registers first = Path(0x4E00, "B.*");
    ASSERT_FALSE(first.Carry());
    Memory& memory = machine.memory();
    const FarPtr dta{0x600, scratch};
    EXPECT_EQ(memory.Read8(dta.Advanced(0x15)), 0x20);
    EXPECT_EQ(memory.Read16(dta.Advanced(0x1A)), 2);
    EXPECT_EQ(memory.Read16(dta.Advanced(0x1C)), 0);
    EXPECT_GE(memory.Read16(dta.Advanced(0x18)) >> 9, 40);  // 2020 or later
    EXPECT_EQ(memory.ReadString(dta.Advanced(0x1E)), "B.TXT");

    // Two searches at once, each in its own DTA.
    Path(0x4E00, "*.TXT");
    setDta.dx = 0x700;
    Dos21(machine, 0x1A00, setDta);
    Path(0x4E00, "*.DAT");
    EXPECT_EQ(Dos21(machine, 0x4F00).ax, DosError::NoMoreFiles);
    setDta.dx = 0x600;
    Dos21(machine, 0x1A00, setDta);
    EXPECT_FALSE(Dos21(machine, 0x4F00).Carry());
    EXPECT_EQ(memory.ReadString(dta.Advanced(0x1E)), "B.TXT");
}

TEST_F(DosFilesTest, DateAndTimeRunFromTheBootDateByTheTicks) {
    Registers date = Dos21(machine, 0x2A00);
    EXPECT_EQ(date.cx, 1993);
    EXPECT_EQ(date.DH(), 1);
    EXPECT_EQ(date.DL(), 1);
    EXPECT_EQ(date.AL(), 5);  // a Friday
    Registers time = Dos21(machine, 0x2C00);
    EXPECT_EQ(time.cx, 0);
    EXPECT_EQ(time.dx, 0);

    machine.clock().Advance((13ull * 3600 + 5 * 60 + 7) * 1'000'000 + 500'000);
    time = Dos21(machine, 0x2C00);
    EXPECT_EQ(time.CH(), 13);
    EXPECT_EQ(time.CL(), 5);
    EXPECT_EQ(time.DH(), 7);
    EXPECT_NEAR(time.DL(), 50, 6);  // in steps of a tick

    dos().SetBootDate(2000, 2, 28);
    machine.clock().Advance(11ull * 3600 * 1'000'000);  // past midnight
    date = Dos21(machine, 0x2A00);
    EXPECT_EQ(date.cx, 2000);
    EXPECT_EQ(date.DH(), 2);
    EXPECT_EQ(date.DL(), 29);
    EXPECT_EQ(date.AL(), 2);  // a Tuesday
}

TEST_F(DosFilesTest, FreeSpaceAndTheBreakFlag) {
    Registers space = Dos21(machine, 0x3600);
    EXPECT_EQ(space.ax, 64);
    EXPECT_EQ(space.cx, 512);
    EXPECT_GT(space.dx, 0);
    EXPECT_LE(space.bx, space.dx);
    Registers a;
    a.dx = 1;
    EXPECT_EQ(Dos21(machine, 0x3600, a).ax, 0xFFFF);

    EXPECT_EQ(Dos21(machine, 0x3300).DL(), 0);
    Registers on;
    on.dx = 1;
    Dos21(machine, 0x3301, on);
    EXPECT_EQ(Dos21(machine, 0x3300).DL(), 1);
    EXPECT_EQ(Dos21(machine, 0x3306).AL(), 0xFF);
}

TEST_F(DosFilesTest, UnsupportedFunctionsFailAndAreNamedOnce) {
    std::vector<std::string> heard;
    dos().SetUnsupportedHook([&](const std::string& name) { heard.push_back(name); });
    for (std::uint16_t ax : {0x5B00, 0x5B00, 0x4405, 0x6C00, 0x4B05}) {
        Registers r = Dos21(machine, ax);
        EXPECT_TRUE(r.Carry()) << std::hex << ax;
        EXPECT_EQ(r.ax, DosError::InvalidFunction) << std::hex << ax;
    }
    const std::vector<std::string> expected = {"INT 21h function 5Bh", "INT 21h function 44h 05h",
                                               "INT 21h function 6Ch", "INT 21h function 4Bh 05h"};
    EXPECT_EQ(dos().UnsupportedFunctions(), expected);
    EXPECT_EQ(heard, expected);
}

}  // namespace
}  // namespace velmor
