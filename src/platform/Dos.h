#pragma once
// The disk operating system as the machine's programs see it: INT 21h (function
// in AH), INT 20h and INT 27h, installed as native traps at boot.
//
//   0Eh  select drive (DL; AL = 26 drives)    19h  current drive (AL, 0 = A:)
//   25h  set vector AL to DS:DX               35h  get vector AL into ES:BX
//   29h  parse file name (DS:SI text, ES:DI FCB, AL control; see DosFileName.h)
//   30h  version: AL = 5, AH = 0, BX = CX = 0
//   31h  stay resident (AL code, DX paragraphs kept)
//   48h  allocate BX paragraphs: AX = segment; failure: carry, AX = 8, BX = largest
//   49h  release block ES; carry with AX = 9 when no allocated block starts there
//   4Ah  resize block ES to BX paragraphs; failure: carry, AX = 8, BX = largest
//   4Bh  AL = 0: load and execute DS:DX with the parameter block at ES:BX
//   4Ch  exit with code AL                    4Dh  AL = last code, AH = how it ended
//   51h, 62h  BX = the running program's segment prefix
// Any other function: carry set, AX = 1. Failures set the carry flag with the
// DOS error code in AX (DosError); successes clear it.
//
// Programs. The machine's programs are native C++ callables registered under a
// DOS path. Function 4Bh finds the program by its canonical path (upper case,
// "/" and "\" equal, relative to the current drive and directory), then:
//   - allocates the environment block (a copy of the caller's environment or of
//     the one the parameter block names, then a word 1 and the program's path;
//     at most MaxEnvironmentParagraphs, so it lies within 32 paragraphs below
//     the program segment prefix, which sits directly above it);
//   - allocates the program's block (its registered size) and builds the
//     program segment prefix (PSP) at its start:
//       00h INT 20h   02h segment just past the block   0Ah-15h vectors 22h-24h
//       16h parent PSP   18h handle table   2Ch environment segment
//       50h INT 21h, RETF   5Ch, 6Ch the two FCBs of the parameter block
//       80h command tail: count (at most 126), text, carriage return
//   - calls the program with a ProgramContext.
// Parameter block (14 bytes): word environment segment (0 = the caller's), far
// pointers to the command tail, FCB 1 and FCB 2 (a null FCB pointer gives a
// blank FCB, a null tail pointer an empty tail).
//
// A program ends by returning its exit code (the low byte counts), by INT 21h
// 4Ch, by INT 20h, or stays resident by INT 27h (DX = bytes kept, counted from
// the PSP) or INT 21h 31h (DX = paragraphs kept). The ending functions never
// return: they throw a platform-internal exception that the program's own
// 4Bh catches; it never leaves 4Bh, and a native program must let it pass (a
// catch (...) must rethrow). An ordinary end releases every block the program
// owns, which drops its host object and its traps, and puts back every vector
// that led into the released memory. A resident end shrinks the PSP block to
// what is kept (at least the PSP itself) and keeps the program's other blocks,
// its traps, its vectors and its host object (Machine::KeepResident). Any other
// exception that leaves a program (a starved input script, a nested run's
// return) ends it in the ordinary way on its way through.
//
// Drives. A: always exists; MapDrive gives a drive a host folder. HostPath
// turns a DOS path into a host path that cannot leave the drive's folder.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/DosMemory.h"
#include "platform/FarPtr.h"
#include "platform/Registers.h"

namespace velmor {

class Machine;

// What a native program receives when 4Bh starts it.
struct ProgramContext {
    Machine& machine;
    std::uint16_t psp;          // the program segment prefix, start of the program's block
    std::uint16_t environment;  // the environment block, directly below the PSP's block
    std::string commandTail;    // the tail's text, without count and carriage return
    Registers regs;             // CS = DS = ES = SS = psp, IP = 100h, SP at the block's top

    // INT 21h 4Ch with AL = code.
    [[noreturn]] void Exit(std::uint8_t code);
    // INT 27h with DX = bytesKept, counted from the start of the PSP.
    [[noreturn]] void StayResident(std::uint16_t bytesKept);
};

// Returns the exit code (its low byte).
using NativeProgram = std::function<int(ProgramContext&)>;

enum class Termination : std::uint8_t { Normal = 0, Resident = 3 };

class Dos {
public:
    static constexpr std::uint16_t DefaultProgramParagraphs = 0x1000;  // 64 KiB
    static constexpr std::uint16_t PspParagraphs = 0x10;
    static constexpr int MaxProgramDepth = 16;
    static constexpr std::uint16_t MaxEnvironmentParagraphs = 30;
    static constexpr std::size_t MaxEnvironmentBytes = 0x8000;  // the most an environment reads
    static constexpr std::size_t MaxPathLength = 128;
    static constexpr std::size_t MaxTailLength = 126;
    static constexpr int DriveCount = 26;

    explicit Dos(Machine& machine);
    ~Dos();
    Dos(const Dos&) = delete;
    Dos& operator=(const Dos&) = delete;

    // Formats memory, builds the root program (the host's shell, whose
    // environment holds PATH=A:\) and installs the vectors.
    void Boot();

    // Registers a program under a DOS path (drive letter included, or relative
    // to the current drive and directory). sizeParagraphs is its block,
    // PSP included (at least PspParagraphs).
    void RegisterProgram(std::string_view path, NativeProgram program,
                         std::uint16_t sizeParagraphs = DefaultProgramParagraphs);
    // The host's shell starting a program: builds the command tail, the FCBs of
    // its first two words and the parameter block in a block of its own, and
    // calls INT 21h 4Bh through the vector table. 0 when the program ran (its
    // code is in ReturnCode()), otherwise the DOS error code.
    std::uint16_t StartProgram(std::string_view path, std::string_view tail = {});

    std::uint16_t CurrentPsp() const { return currentPsp_; }
    std::uint16_t RootPsp() const { return rootPsp_; }
    int ProgramDepth() const { return depth_; }
    // AL = exit code, AH = Termination of the last program that ended.
    std::uint16_t ReturnCode() const { return returnCode_; }

    // Drive letter ('A'..'Z', either case) to host folder.
    void MapDrive(char letter, std::filesystem::path folder);
    bool DriveExists(int drive) const {
        return drive >= 0 && drive < DriveCount && ((driveMask_ >> drive) & 1) != 0;
    }
    int CurrentDrive() const { return currentDrive_; }
    // "X:\DIR": the current drive and its directory for relative paths.
    bool SetCurrentDirectory(std::string_view path);
    std::optional<std::string> CanonicalPath(std::string_view path) const;
    // The host file or folder a DOS path names, found case-insensitively; a
    // name that does not exist keeps the DOS spelling. Nothing when the drive
    // has no folder or the path would lead outside it (through a link).
    std::optional<std::filesystem::path> HostPath(std::string_view path) const;

    DosMemory& arena() { return memory_; }

private:
    struct ProgramEntry {
        NativeProgram program;
        std::uint16_t sizeParagraphs;
    };
    struct ExecRequest;

    void BootRootProgram();
    void Int21(Registers& regs);
    void Parse(Registers& regs);
    void Exec(Registers& regs);
    std::uint16_t Run(const ProgramEntry& entry, const std::string& path,
                      const ExecRequest& request);
    void EndProgram(std::uint16_t psp, std::uint16_t parent, Termination how,
                    std::uint32_t keepParagraphs, const std::array<FarPtr, 256>& vectorsBefore);
    [[noreturn]] void Terminate(std::uint8_t code, Termination how, std::uint32_t keepParagraphs);
    void BuildPsp(std::uint16_t psp, std::uint16_t parent, std::uint16_t sizeParagraphs,
                  std::uint16_t environment, const ExecRequest& request);

    Machine& machine_;
    DosMemory memory_;
    std::map<std::string, ProgramEntry> programs_;
    std::map<int, std::filesystem::path> driveFolders_;
    std::uint32_t driveMask_ = 1;  // A:
    int currentDrive_ = 0;
    std::array<std::string, DriveCount> currentDirectory_;
    std::uint16_t rootPsp_ = 0;
    std::uint16_t currentPsp_ = 0;
    int depth_ = 0;
    std::uint16_t returnCode_ = 0;
};

}  // namespace velmor
