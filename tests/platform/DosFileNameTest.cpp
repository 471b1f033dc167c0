/*
 * Checks how DOS file names are read, from raw text to a host file. ParseFileName, reached
 * directly or through INT 21h function 29h, splits text into the fixed fields of a file control
 * block. CanonicalDosPath turns a path and a current directory into a full upper-case path, or
 * into nothing if it names no file. HostPath goes on from there to a path in the folder mapped to
 * the drive, using a real directory tree made for the test.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "platform/DosCalls.h"
#include "platform/DosFileName.h"

namespace velmor {
namespace {

using test::Dos21;

// control goes into AL and result comes back in it. consumed is how far SI moves, counting skipped
// blanks: "  file" gives 6.
struct ParseCase {
    const char* text;
    std::uint8_t control;
    std::uint8_t drive;
    const char* nameAndExtension;  // the 11 bytes after the drive
    std::uint8_t result;
    int consumed;
};

// GoogleTest prints a failing parameter through this operator, which it finds because it is in the
// same namespace as ParseCase.
std::ostream& operator<<(std::ostream& out, const ParseCase& c) {
    return out << '"' << c.text << "\" control " << int(c.control);
}

class ParseFileNameTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseFileNameTest, FillsTheControlBlockThroughFunction29h) {
    const ParseCase& c = GetParam();
    Machine machine;
    const FarPtr text{0x0100, 0x2000}, fcb{0x0000, 0x3000};
    machine.memory().WriteString(text, c.text);
    // The hex escape ends at the first Z, which is no hex digit, so this is one drive byte and
    // eleven Zs.
    machine.memory().WriteString(fcb, "\x7FZZZZZZZZZZZ", false);  // shows what is left alone
    Registers regs;
    regs.ds = text.segment;
    regs.si = text.offset;
    regs.es = fcb.segment;
    regs.di = fcb.offset;
    Registers r = Dos21(machine, static_cast<std::uint16_t>(0x2900 | c.control), regs);
    EXPECT_EQ(r.AL(), c.result);
    EXPECT_EQ(r.si, text.offset + c.consumed);
    EXPECT_EQ(r.di, fcb.offset);
    EXPECT_EQ(r.es, fcb.segment);
    EXPECT_EQ(machine.memory().Read8(fcb), c.drive);
    std::string fields;
    for (int i = 1; i < 12; ++i)
        fields += static_cast<char>(machine.memory().Read8(fcb.Advanced(i)));
    EXPECT_EQ(fields, c.nameAndExtension);
}

// Result 1 means wildcards, with * widened to question marks, and FFh a drive that does not exist,
// though the name is still filled in. Long parts are cut to 8 and 3 characters but consumed whole,
// hence 17 for "verylongname.text". Blanks and tabs are skipped in any case, while ";" needs
// SkipSeparators. Control 0Eh keeps the old drive, name or extension where the text has none:
// "name" replaces the name and leaves 7Fh and ZZZ.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseFileNameTest,
    ::testing::Values(ParseCase{"a:clipbrd.exe", 0, 1, "CLIPBRD EXE", 0, 13},
                      ParseCase{"  file", 0, 0, "FILE       ", 0, 6},
                      ParseCase{"\tfile.c other", 0, 0, "FILE    C  ", 0, 7},
                      ParseCase{"*.txt", 0, 0, "????????TXT", 1, 5},
                      ParseCase{"f?o.*", 0, 0, "F?O     ???", 1, 5},
                      ParseCase{"x:foo", 0, 24, "FOO        ", 0xFF, 5},
                      ParseCase{"verylongname.text rest", 0, 0, "VERYLONGTEX", 0, 17},
                      ParseCase{"", 0, 0, "           ", 0, 0},
                      ParseCase{"\r", 0, 0, "           ", 0, 0},
                      ParseCase{";file", 0, 0, "           ", 0, 0},
                      ParseCase{";file", ParseControl::SkipSeparators, 0, "FILE       ", 0, 5},
                      ParseCase{"", 0x0E, 0x7F, "ZZZZZZZZZZZ", 0, 0},
                      ParseCase{"name", 0x0E, 0x7F, "NAME    ZZZ", 0, 4}));

TEST(DosFileName, ParseStopsAtTheEndOfTheSegment) {
    Machine machine;
    const FarPtr text{0x0000, 0x2000}, fcb{0x0000, 0x4000};
    for (std::uint32_t i = 0; i < MaxParseText; ++i) {
        machine.memory().Write8(FarPtr{static_cast<std::uint16_t>(i), 0x2000}, ' ');
    }
    // The text is blank as far as the limit, with no name or end mark, and the parse still has to
    // return with an empty name.
    FileNameParse outcome = ParseFileName(machine.memory(), text, fcb, 0, 1);
    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(machine.memory().Read8(fcb.Advanced(1)), ' ');
}

TEST(DosFileName, CanonicalPaths) {
    struct Case {
        const char* path;
        const char* directory;
        const char* canonical;  // nullptr: no file
    };
    // A leading ".." at the root stays there, so three of them from \VELMOR give A:\X.EXE. A path
    // that ends at the root names no file, and neither does one with a wildcard.
    const Case cases[] = {
        {"a:/velmor/system/clipbrd.exe", "\\", "A:\\VELMOR\\SYSTEM\\CLIPBRD.EXE"},
        {"clipbrd.exe", "\\VELMOR\\SYSTEM", "A:\\VELMOR\\SYSTEM\\CLIPBRD.EXE"},
        {"..\\..\\..\\x.exe", "\\VELMOR", "A:\\X.EXE"},
        {"b:\\dir\\.\\x", "\\", "B:\\DIR\\X"},
        {"A:\\", "\\", nullptr},
        {"A:\\X\\..", "\\", nullptr},
        {"", "\\", nullptr},
        {"A:\\F*.EXE", "\\", nullptr},
        {"A:\\...\\X", "\\", nullptr},
        {"1:\\X", "\\", nullptr},
    };
    for (const Case& c : cases) {
        auto canonical = CanonicalDosPath(c.path, 0, c.directory);
        if (c.canonical == nullptr) {
            EXPECT_FALSE(canonical) << c.path << " gave " << canonical.value_or("");
        } else {
            // The stand-by text makes a missing path fail as a plain mismatch.
            EXPECT_EQ(canonical.value_or("(none)"), c.canonical) << c.path;
        }
    }
}

TEST(DosFileName, HostPathsStayInsideTheDrivesFolder) {
    namespace fs = std::filesystem;
    // The process id keeps test runs at the same time out of each other's folders.
    const fs::path base =
        fs::path(::testing::TempDir()) / ("velmor-dos-drive-" + std::to_string(::getpid()));
    fs::remove_all(base);
    const fs::path drive = base / "drive";
    fs::create_directories(drive / "velmor");
    std::ofstream(drive / "velmor" / "clipbrd.exe") << "x";
    fs::create_directories(base / "outside");
    std::ofstream(base / "outside" / "secret.txt") << "x";
    std::error_code error;
    // The error_code form does not throw where links cannot be made; the link check below is then
    // left out.
    fs::create_directory_symlink(base / "outside", drive / "link", error);

    Machine machine;
    Dos& dos = machine.dos();
    EXPECT_FALSE(dos.HostPath("A:\\VELMOR\\CLIPBRD.EXE"));  // A: has no folder yet
    dos.MapDrive('a', drive);
    // The temporary folder may itself be reached through a link, so the expected paths start from
    // the resolved one.
    const fs::path root = fs::weakly_canonical(drive);
    // Existing names are matched without regard to case and come back in the host's spelling,
    // while a new name such as NEW.TXT keeps the caller's.
    EXPECT_EQ(dos.HostPath("a:\\velmor\\clipbrd.exe"), root / "velmor" / "clipbrd.exe");
    EXPECT_EQ(dos.HostPath("A:\\VELMOR\\NEW.TXT"), root / "velmor" / "NEW.TXT");
    // ".." cannot climb above the drive's root, so it stays inside the folder.
    EXPECT_EQ(dos.HostPath("A:\\..\\..\\OUTSIDE\\SECRET.TXT"), root / "OUTSIDE" / "SECRET.TXT");
    EXPECT_FALSE(dos.HostPath("A:\\VELMOR\\*.EXE"));
    if (!error) {
        EXPECT_FALSE(dos.HostPath("A:\\LINK\\SECRET.TXT"));  // a link out of the folder
    }
    EXPECT_FALSE(dos.HostPath("C:\\X.TXT"));
    // Removes the link itself and does not follow it. The EXPECT checks let the test go on after a
    // failure, so the clean-up is still reached.
    fs::remove_all(base);
}

}  // namespace
}  // namespace velmor
