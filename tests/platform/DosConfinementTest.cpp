#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/DosCalls.h"

namespace velmor {
namespace {

namespace fs = std::filesystem;
using test::Dos21;
using test::DosPath;
using test::TempFolder;

// Names a hostile program might try. Whatever the function, none reaches
// anything outside the drive's folder: each is refused with the error given,
// or (0) stays inside the folder.
struct HostileCase {
    const char* what;
    std::uint16_t ax;  // the function
    std::string path;
    std::uint16_t error;
    std::string second = {};  // 56h: the new name
};

std::ostream& operator<<(std::ostream& out, const HostileCase& c) {
    return out << c.what << ": AX=" << std::hex << c.ax << " \"" << c.path << "\"";
}

// base/outside/secret.txt is the file to protect; base/drive is C:, holding
// real.txt, a link to it, and links that lead out of the folder.
class DosConfinementTest : public ::testing::Test {
protected:
    DosConfinementTest() : base("dos-confinement") {
        base.Write("outside/secret.txt", "secret");
        base.Write("drive/real.txt", "real");
        fs::create_directory(base / "drive/sub");
        fs::create_directory_symlink(base / "outside", base / "drive/out");
        fs::create_symlink(base / "outside/secret.txt", base / "drive/leak.txt");
        fs::create_symlink(base / "outside/planted.txt", base / "drive/dangle.txt");
        fs::create_symlink(base / "drive/real.txt", base / "drive/inner.txt");
        test::UseDrive(machine, 2, base / "drive");
        scratch = test::Scratch(machine, 0x40);
    }

    std::set<std::string> Outside() {
        std::set<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(base / "outside"))
            names.insert(entry.path().lexically_relative(base / "outside").string());
        return names;
    }

    TempFolder base;
    Machine machine;
    std::uint16_t scratch = 0;
};

TEST_F(DosConfinementTest, HostileNamesNeverLeaveTheDrive) {
    using E = DosError;
    const std::string secret = (base / "outside/secret.txt").string();
    const HostileCase cases[] = {
        {"dot-dot stays at the root", 0x3D00, "..\\..\\SECRET.TXT", E::FileNotFound},
        {"dot-dot climbs to the root", 0x3D00, "C:\\..\\OUTSIDE\\SECRET.TXT", E::PathNotFound},
        {"dot-dot creates at the root", 0x3C00, "SUB\\..\\..\\..\\UP.TXT", 0},
        {"absolute host path", 0x3D00, secret, E::PathNotFound},
        {"absolute host path, backslashes", 0x3D00, "\\..\\outside\\secret.txt", E::PathNotFound},
        {"link to a folder outside", 0x3D00, "OUT\\SECRET.TXT", E::AccessDenied},
        {"create through a folder link", 0x3C00, "OUT\\NEW.TXT", E::AccessDenied},
        {"folder through a link", 0x3900, "OUT\\MADE", E::AccessDenied},
        {"change into a link", 0x3B00, "OUT", E::PathNotFound},
        {"find through a link", 0x4E00, "OUT\\*.*", E::AccessDenied},
        {"link to a file outside", 0x3D00, "LEAK.TXT", E::AccessDenied},
        {"delete through a link", 0x4100, "LEAK.TXT", E::AccessDenied},
        {"attributes through a link", 0x4301, "LEAK.TXT", E::AccessDenied},
        {"rename a link", 0x5600, "LEAK.TXT", E::AccessDenied, "MINE.TXT"},
        {"rename out", 0x5600, "REAL.TXT", E::AccessDenied, "OUT\\STOLEN.TXT"},
        {"link that leads nowhere", 0x3C00, "DANGLE.TXT", E::AccessDenied},
        {"link inside the folder", 0x3D00, "INNER.TXT", 0},
        {"console device", 0x3C00, "CON", E::AccessDenied},
        {"null device with extension", 0x3C00, "nul.txt", E::AccessDenied},
        {"printer device in a folder", 0x3D00, "SUB\\PRN", E::AccessDenied},
        {"serial device", 0x3C00, "COM1.DAT", E::AccessDenied},
        {"parallel device", 0x3900, "LPT1", E::AccessDenied},
        {"clock device", 0x3C00, "CLOCK$", E::AccessDenied},
        {"device as a folder", 0x3C00, "AUX\\X.TXT", E::AccessDenied},
        {"over-long path", 0x3C00, std::string(129, 'A'), E::PathNotFound},
        {"long but allowed", 0x3C00, "SUB\\" + std::string(8, 'L') + ".TXT", 0},
        {"name over 8", 0x3C00, "TOOLONGNAME.TXT", E::PathNotFound},
        {"extension over 3", 0x3C00, "FILE.TEXT", E::PathNotFound},
        {"two dots", 0x3C00, "A.B.C", E::PathNotFound},
        {"folder name over 8", 0x3900, "VERYLONGDIR", E::PathNotFound},
        {"wildcard", 0x3C00, "*.TXT", E::PathNotFound},
        {"question mark", 0x3D00, "RE?L.TXT", E::PathNotFound},
        {"pipe", 0x3C00, "A|B.TXT", E::PathNotFound},
        {"control character", 0x3C00, "A\x01.TXT", E::PathNotFound},
        {"colon inside", 0x3C00, "SUB\\C:X", E::PathNotFound},
        {"trailing backslash", 0x3C00, "SUB\\", E::PathNotFound},
        {"drive that does not exist", 0x3C00, "Q:\\X.TXT", E::PathNotFound},
        {"drive with no folder", 0x3C00, "A:\\X.TXT", E::FileNotFound},
        {"three dots", 0x3D00, "...\\SECRET.TXT", E::PathNotFound},
        {"NUL ends the name", 0x3C00, std::string("CUT.TXT\0..\\..\\outside\\x", 24), 0},
    };
    const std::string realBefore = base.Read("drive/real.txt");
    for (const HostileCase& c : cases) {
        Registers regs;
        Registers r = DosPath(machine, c.ax, scratch, c.path, regs, c.second);
        if (c.error == 0) {
            EXPECT_FALSE(r.Carry()) << c << " error " << r.ax;
        } else {
            EXPECT_TRUE(r.Carry()) << c;
            EXPECT_EQ(r.ax, c.error) << c;
        }
        if (!r.Carry() && (c.ax == 0x3C00 || c.ax == 0x3D00)) {
            Registers close;
            close.bx = r.ax;
            Dos21(machine, 0x3E00, close);
        }
    }
    EXPECT_EQ(Outside(), (std::set<std::string>{"secret.txt"}));
    EXPECT_EQ(base.Read("outside/secret.txt"), "secret");
    EXPECT_EQ(base.Read("drive/real.txt"), realBefore);
    EXPECT_TRUE(fs::exists(base / "drive/UP.TXT"));
    EXPECT_TRUE(fs::exists(base / "drive/CUT.TXT"));
    EXPECT_EQ(machine.dos().CurrentDrive(), 2);
}

TEST_F(DosConfinementTest, HostPathsRefuseWhatTheMemoryCannotHold) {
    Dos& dos = machine.dos();
    EXPECT_FALSE(dos.HostPath(std::string("REAL.TXT\0/../../outside", 23)));
    EXPECT_FALSE(dos.HostPath("C:\\OUT"));
    EXPECT_FALSE(dos.HostPath("C:\\DANGLE.TXT"));
    EXPECT_EQ(dos.HostPath("c:/inner.txt"), fs::canonical(base / "drive/real.txt"));
    EXPECT_EQ(dos.ResolveHostFolder("C:\\").path, fs::canonical(base / "drive"));
    EXPECT_EQ(dos.ResolveHostFolder("C:\\SUB\\..").path, fs::canonical(base / "drive"));
    EXPECT_FALSE(dos.SetCurrentDirectory("C:\\OUT"));
}

TEST_F(DosConfinementTest, FindListsNothingThatLeadsOut) {
    std::string found;
    Registers all;
    all.cx = 0x10;
    Registers r = DosPath(machine, 0x4E00, scratch, "*.*", all);
    while (!r.Carry()) {
        found += machine.memory().ReadString(machine.dos().Dta().Advanced(0x1E), 13) + " ";
        r = Dos21(machine, 0x4F00);
    }
    EXPECT_EQ(found, "INNER.TXT REAL.TXT SUB ");
}

}  // namespace
}  // namespace velmor
