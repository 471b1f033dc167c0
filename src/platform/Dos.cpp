/*
 * Connects the DOS interrupts to native code and turns DOS paths into host paths. Boot points the
 * vectors at traps, and Int21 then picks the work by AH, passing values in the caller's registers
 * and drawing on the memory arena, the vector table and the current drive and program. Paths go
 * through CanonicalPath, which applies the current drive and directories, before HostPath looks
 * them up under the folder set by MapDrive.
 */
#include "platform/Dos.h"

#include <system_error>

#include "platform/DosFileName.h"
#include "platform/Machine.h"

namespace velmor {

namespace {

std::string UpperAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

// Whether path lies strictly inside folder (both in canonical form).
bool IsInside(const std::filesystem::path& path, const std::filesystem::path& folder) {
    // The comparison goes by path components: for folder /d, the path /d/a gives a, /dx gives
    // ../dx and /d itself gives a dot. A sibling that merely shares the prefix is therefore
    // outside.
    std::filesystem::path relative = path.lexically_relative(folder);
    return !relative.empty() && relative != "." && *relative.begin() != "..";
}

}  // namespace

Dos::Dos(Machine& machine) : machine_(machine), memory_(machine) {
    currentDirectory_.fill("\\");
}

Dos::~Dos() = default;

// The traps capture this object, so it must outlive every vector that can reach them.
void Dos::Boot() {
    memory_.Format();
    machine_.SetVector(
        0x20, machine_.AddRomTrap([this](Registers&) { Terminate(0, Termination::Normal, 0); }));
    machine_.SetVector(0x21, machine_.AddRomTrap([this](Registers& regs) { Int21(regs); }));
    // INT 27h counts bytes and Terminate counts paragraphs, so DX is rounded up: 101h bytes keep
    // 17 paragraphs. The sum is made in 32 bits, so FFFFh gives 4,096 and does not wrap to 0.
    machine_.SetVector(0x27, machine_.AddRomTrap([this](Registers& regs) {
        Terminate(0, Termination::Resident, (std::uint32_t{regs.dx} + 15) >> 4);
    }));
    BootRootProgram();
}

void Dos::Int21(Registers& regs) {
    // Touches only AX and the carry flag, which leaves BX free for the memory functions to report
    // the largest block.
    auto fail = [&](std::uint16_t error) {
        regs.ax = error;
        regs.SetCarry(true);
    };
    switch (regs.AH()) {
        case 0x0E:
            if (DriveExists(regs.DL())) currentDrive_ = regs.DL();
            regs.SetAL(DriveCount);
            break;
        case 0x19:
            regs.SetAL(static_cast<std::uint8_t>(currentDrive_));
            break;
        case 0x25:
            machine_.SetVector(regs.AL(), FarPtr{regs.dx, regs.ds});
            break;
        case 0x29:
            Parse(regs);
            break;
        case 0x30:
            regs.ax = 0x0005;  // 5.0: major version in AL
            regs.bx = 0;
            regs.cx = 0;
            break;
        // Terminate leaves by an exception, so control does not run on into the next case; the
        // same holds for 4Ch below.
        case 0x31:
            Terminate(regs.AL(), Termination::Resident, regs.dx);
        case 0x35: {
            FarPtr vector = machine_.Vector(regs.AL());
            regs.es = vector.segment;
            regs.bx = vector.offset;
            break;
        }
        case 0x48: {
            DosMemory::Result result = memory_.Allocate(regs.bx, currentPsp_);
            if (result.error != 0) {
                fail(result.error);
                regs.bx = result.largest;
            } else {
                regs.ax = result.segment;
                regs.SetCarry(false);
            }
            break;
        }
        case 0x49:
            if (std::uint16_t error = memory_.Release(regs.es); error != 0) {
                fail(error);
            } else {
                regs.SetCarry(false);
            }
            break;
        case 0x4A: {
            DosMemory::Result result = memory_.Resize(regs.es, regs.bx);
            if (result.error != 0) {
                fail(result.error);
                regs.bx = result.largest;
            } else {
                regs.SetCarry(false);
            }
            break;
        }
        case 0x4B:
            Exec(regs);
            break;
        case 0x4C:
            Terminate(regs.AL(), Termination::Normal, 0);
        case 0x4D:
            regs.ax = returnCode_;
            regs.SetCarry(false);
            break;
        case 0x51:
        case 0x62:
            regs.bx = currentPsp_;
            break;
        default:
            fail(DosError::InvalidFunction);
            break;
    }
}

void Dos::Parse(Registers& regs) {
    FileNameParse outcome = ParseFileName(machine_.memory(), FarPtr{regs.si, regs.ds},
                                          FarPtr{regs.di, regs.es}, regs.AL(), driveMask_);
    regs.SetAL(outcome.result);
    regs.si = outcome.end.offset;
}

void Dos::MapDrive(char letter, std::filesystem::path folder) {
    int drive = UpperAscii(std::string(1, letter))[0] - 'A';
    if (drive < 0 || drive >= DriveCount) return;
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(folder, error);
    // Making the path absolute now ties it to the present working directory, so a later change of
    // that directory does not move the drive.
    driveFolders_[drive] = error ? folder : absolute;
    driveMask_ |= 1u << drive;
}

bool Dos::SetCurrentDirectory(std::string_view path) {
    int drive = currentDrive_;
    std::string_view rest = path;
    if (rest.size() >= 2 && rest[1] == ':') {
        drive = UpperAscii(std::string(1, rest[0]))[0] - 'A';
        rest.remove_prefix(2);
    }
    if (!DriveExists(drive)) return false;
    std::string directory = "\\";
    if (!rest.empty() && rest != "\\" && rest != "/") {
        auto canonical = CanonicalPath(path);
        if (!canonical) return false;
        // The canonical form is like C:\GAMES; dropping two characters leaves \GAMES, the same
        // shape as the root directory the constructor fills in.
        directory = canonical->substr(2);
    }
    // Nothing is stored before this point, so a refused path leaves the drive and its directory as
    // they were.
    currentDrive_ = drive;
    currentDirectory_[drive] = directory;
    return true;
}

std::optional<std::string> Dos::CanonicalPath(std::string_view path) const {
    // This first pass serves to learn the drive. With A: current and C: in \GAMES, C:FOO is then
    // resolved again, to C:\GAMES\FOO.
    auto canonical = CanonicalDosPath(path, currentDrive_, currentDirectory_[currentDrive_]);
    if (!canonical) return std::nullopt;
    // A relative path on another drive is relative to that drive's directory.
    int drive = (*canonical)[0] - 'A';
    if (drive != currentDrive_) {
        canonical = CanonicalDosPath(path, drive, currentDirectory_[drive]);
    }
    if (!canonical || !DriveExists(drive)) return std::nullopt;
    return canonical;
}

std::optional<std::filesystem::path> Dos::HostPath(std::string_view path) const {
    auto canonical = CanonicalPath(path);
    if (!canonical) return std::nullopt;
    auto folder = driveFolders_.find((*canonical)[0] - 'A');
    if (folder == driveFolders_.end()) return std::nullopt;

    std::error_code error;
    std::filesystem::path root = std::filesystem::weakly_canonical(folder->second, error);
    if (error) return std::nullopt;
    std::filesystem::path host = root;
    for (const std::string& component : DosPathComponents(*canonical)) {
        std::filesystem::path next = host / component;
        // An exact match wins, and the folder is searched only without one, comparing upper-cased
        // host names with the DOS component.
        if (!std::filesystem::exists(next, error)) {
            // Host names keep their case; DOS names are upper case.
            for (const auto& entry : std::filesystem::directory_iterator(host, error)) {
                if (UpperAscii(entry.path().filename().string()) == component) {
                    next = entry.path();
                    break;
                }
            }
        }
        host = next;
    }
    // Links are resolved after all the names are joined, so that one leading out of the folder
    // shows up in the comparison with root, which was made canonical in the same way.
    std::filesystem::path resolved = std::filesystem::weakly_canonical(host, error);
    if (error || !IsInside(resolved, root)) return std::nullopt;
    return resolved;
}

}  // namespace velmor
