#pragma once
// The disk operating system as the machine's programs see it: INT 21h (function
// in AH), INT 20h, INT 23h and INT 27h, installed as native traps at boot.
// Successes clear the carry flag; failures set it with the DOS error code in AX
// (DosError). Any other function (and subfunction): carry set, AX = 1, and its
// name ("INT 21h function 5Bh") is reported once (UnsupportedFunctions).
//
// Console (DosConsole.cpp). Input comes through INT 16h, so a program's own
// keyboard hook is honoured; an extended key reads as 0 and then its scan
// code. Output goes through INT 10h 0Eh to the screen (tabs to the next
// multiple of 8) and, byte for byte, to the host's output sink when one is set.
// Ctrl-C (03h) read by 01h, 08h, 0Ah or from the CON handle echoes "^C" and a
// new line and raises INT 23h, whose DOS handler ends the running program.
//   01h  read a key with echo into AL        02h  write DL
//   06h  DL = FFh: AL = a waiting key (zero flag clear) or zero flag set and
//        AL = 0; any other DL: write DL     07h, 08h  read a key into AL, no echo
//   09h  write the text at DS:DX up to "$"
//   0Ah  read a line into DS:DX: byte 0 the room (with the carriage return),
//        byte 1 the count typed (without it), then the text and 0Dh; backspace
//        erases, Esc clears the line, the key that does not fit beeps
//   0Bh  AL = FFh when a key is waiting, else 0
//   0Ch  empties the key buffer, then runs function AL (01h, 06h, 07h, 08h, 0Ah)
//
// System (Dos.cpp).
//   0Eh  select drive (DL; AL = 26 drives)    19h  current drive (AL, 0 = A:)
//   1Ah  set the disk transfer area (DTA) to DS:DX  2Fh  ES:BX = the DTA
//   25h  set vector AL to DS:DX               35h  get vector AL into ES:BX
//   29h  parse file name (DS:SI text, ES:DI FCB, AL control; see DosFileName.h)
//   2Ah  date: CX year, DH month, DL day, AL day of the week (0 = Sunday)
//   2Ch  time: CH hours, CL minutes, DH seconds, DL hundredths
//        The date and time run from the boot date (SetBootDate; 1 January 1993
//        by default) at midnight by the timer's ticks, as INT 1Ah counts them,
//        so deterministic runs read the same times on every run.
//   30h  version: AL = 5, AH = 0, BX = CX = 0
//   33h  AL = 0: DL = the Ctrl-Break checking flag; AL = 1: set it from DL
//        (kept, not used: the console always checks)
//   48h  allocate BX paragraphs: AX = segment; failure: carry, AX = 8, BX = largest
//   49h  release block ES; carry with AX = 9 when no allocated block starts there
//   4Ah  resize block ES to BX paragraphs; failure: carry, AX = 8, BX = largest
//   50h  set the running program's segment prefix to BX
//   51h, 62h  BX = the running program's segment prefix
//
// Folders and files (DosFolders.cpp, DosFiles.cpp). Paths are zero-terminated
// at DS:DX (56h: the new name at ES:DI), at most 128 characters.
//   39h  make folder   3Ah  remove folder (empty, not current)   3Bh  change folder
//   36h  free space of drive DL (0 = current, 1 = A:): AX = 64 sectors a
//        cluster, BX = free clusters, CX = 512 bytes a sector, DX = all
//        clusters, both at most FFFEh (2 GiB); AX = FFFFh for a drive with no
//        folder
//   47h  DS:SI = the current folder of drive DL (0 = current, 1 = A:), 64
//        bytes, without drive and leading backslash
//   3Ch  create or truncate DS:DX with attributes CX: AX = handle (read/write)
//   3Dh  open DS:DX, AL = access (0 read, 1 write, 2 both) | 80h no-inherit
//   3Eh  close handle BX
//   3Fh  read CX bytes from BX into DS:DX: AX = bytes read (0 at the end);
//        from CON: one line typed as 0Ah reads it, then CR LF, given out
//        across as many reads as it takes
//   40h  write CX bytes from DS:DX to BX: AX = bytes written; CX = 0
//        truncates or extends the file at its position
//   41h  delete file DS:DX
//   42h  move the position of BX: AL = 0 from the start, 1 from here, 2 from
//        the end, by CX:DX (signed for 1 and 2): DX:AX = the new position
//   43h  AL = 0: CX = attributes of DS:DX; AL = 1: set them to CX (read-only
//        01h is the host's write permission; hidden, system, archive are
//        accepted and not kept)
//   44h  AL = 0: DX = information of handle BX: a device has bit 7 and
//        bits 0 (console input), 1 (console output); a file has its drive
//        (0 = A:) in bits 0-5 and bit 6 while nothing has been written to it
//   45h  AX = a new handle for what BX leads to   46h  handle CX leads where BX does
//   4Eh  find the first name matching DS:DX ("?" and "*" in the last part)
//        with attributes CX (10h folders too; hidden and system files are
//        always found, as the host has none): fills the DTA; AX = 18 when
//        none is left   4Fh  the next one, from the DTA
//   56h  rename DS:DX to ES:DI (on the same drive; files and folders)
//   57h  AL = 0: CX = time, DX = date of handle BX; AL = 1: set them
// Find's 43-byte DTA: 00h 21 bytes that 4Fh reads (drive, pattern in FCB
// form, attributes, entry number, search number), 15h attributes, 16h time,
// 18h date, 1Ah size (dword), 1Eh name ("NAME.EXT", zero-terminated). Names
// come in the host folder's sorted order; host names that are not DOS names
// are not found.
//
// Drives (DosDrives.cpp). A: always exists; MapDrive gives a drive a host
// folder. A DOS path leads to a host file only inside that folder, found
// case-insensitively (a new name takes the DOS spelling). Refused, with the
// error in brackets: a name that is not a DOS name (over 8.3, more than 128
// characters, a NUL in a host's path, wildcards) [3]; a device name, a link
// that leads out of the folder or leads nowhere [5]. A drive with no folder
// (one that only holds native programs) has no files [2].
// ".." at the root stays at the root, as DOS has it.
//
// Programs (DosPrograms.cpp, DosLoader.cpp). 4Bh finds the program by its
// canonical path (upper case, "/" and "\" equal, relative to the current drive
// and directory). A native program registered by the host at the path wins;
// otherwise the file on the mapped drive is loaded: an MZ header makes it an
// .EXE, anything else is a .COM image.
//   4Bh  DS:DX = path, ES:BX = parameter block (14 bytes): word environment
//        segment (0 = the caller's), far pointers to the command tail, FCB 1
//        and FCB 2 (a null FCB pointer gives a blank FCB, a null tail pointer
//        an empty tail). AL = 0 loads and runs the program and returns when it
//        has ended; AL = 1 loads it without running it and fills the block's
//        0Eh SS:SP (the start AX on top of that stack) and 12h CS:IP (the
//        caller makes its segment prefix current with 50h to run it); AL = 3
//        loads an overlay: the block is word load segment, word relocation
//        factor; no memory is allocated and no segment prefix built.
//   4Ch  exit with code AL                    4Dh  AL = last code, AH = how it ended
//   31h  stay resident (AL code, DX paragraphs kept)
// Loading and running:
//   - the environment block: a copy of the caller's environment or of the one
//     the parameter block names, then a word 1 and the program's path; at most
//     MaxEnvironmentParagraphs, so it lies within 32 paragraphs below the
//     program segment prefix, which sits directly above it;
//   - the program's block: a native program's registered size; a .COM file
//     64 KiB (less when no more is free, at least the image and 256 bytes of
//     stack); an .EXE its image with its header's maximum extra paragraphs
//     (FFFFh: the largest block there is), at least the minimum;
//   - the program segment prefix (PSP) at the block's start:
//       00h INT 20h   02h segment just past the block   0Ah-15h vectors 22h-24h
//       16h parent PSP   18h handle table   2Ch environment segment
//       32h handle count  34h handle table pointer
//       50h INT 21h, RETF   5Ch, 6Ch the two FCBs of the parameter block
//       80h command tail: count (at most 126), text, carriage return
//     the DTA is PSP:80h while the program runs;
//   - a .COM image at PSP:100h, CS = DS = ES = SS = PSP, IP = 100h, SP at the
//     top of the block (at most FFFEh) with a word 0 on it, so a near return
//     ends the program through PSP:0; an .EXE image (header dropped) at PSP +
//     10h with its relocations added, CS:IP and SS:SP from the header,
//     DS = ES = PSP. AL and AH are FFh when FCB 1 or FCB 2 names a drive that
//     does not exist, else 0. A file that is not a sound image (a header
//     larger than the file, a relocation outside the image) fails with 11;
//   - a native program is called with a ProgramContext; a real program runs on
//     the CPU through Machine::CallFar.
//
// A program ends by returning (a native program's code, the low byte counts),
// by INT 21h 4Ch or 00h, by INT 20h, or stays resident by INT 27h (DX = bytes
// kept, counted from the PSP) or INT 21h 31h (DX = paragraphs kept). The ending
// functions never return: they throw a platform-internal exception that the
// program's own 4Bh catches; it never leaves 4Bh, and a native program must let
// it pass (a catch (...) must rethrow). An ordinary end closes the program's
// handles, releases every block it owns (and those of programs it loaded with
// 4Bh 01h), which drops its host object and its traps, and puts back every
// vector that led into the released memory. A resident end shrinks the PSP
// block to what is kept (at least the PSP itself) and keeps the program's other
// blocks, its handles, its traps, its vectors and its host object
// (Machine::KeepResident). Any other exception that leaves a program (a
// starved input script, a nested run's return, a fault of the CPU) ends it in
// the ordinary way on its way through.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DosFiles.h"
#include "platform/DosMemory.h"
#include "platform/FarPtr.h"
#include "platform/Registers.h"

namespace velmor {

class Machine;
struct ProgramImage;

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

enum class Termination : std::uint8_t { Normal = 0, CtrlC = 1, Resident = 3 };

// A DOS path resolved to the host: error 0 and the host path, or the DOS error.
struct HostName {
    std::uint16_t error = 0;
    std::filesystem::path path;
    int drive = 0;  // 0 = A:
};

class Dos {
public:
    static constexpr std::uint16_t DefaultProgramParagraphs = 0x1000;  // 64 KiB
    static constexpr std::uint16_t PspParagraphs = 0x10;
    static constexpr int MaxProgramDepth = 16;
    static constexpr std::uint16_t MaxEnvironmentParagraphs = 30;
    static constexpr std::size_t MaxEnvironmentBytes = 0x8000;  // the most an environment reads
    static constexpr std::size_t MaxPathLength = 128;
    static constexpr std::size_t MaxFolderLength = 64;  // function 47h's buffer
    static constexpr std::size_t MaxTailLength = 126;
    static constexpr int DriveCount = 26;

    explicit Dos(Machine& machine);
    ~Dos();
    Dos(const Dos&) = delete;
    Dos& operator=(const Dos&) = delete;

    // Formats memory, opens the standard devices, builds the root program (the
    // host's shell, whose environment holds PATH=A:\) and installs the vectors.
    void Boot();
    // For Machine::Snapshot: DOS's state as it is now, as a call that puts it
    // back. No host file may be open (the standard devices are).
    std::function<void()> KeepState();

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
    FarPtr Dta() const { return dta_; }

    // Every byte written to the console (CON), as it is written, for a host
    // that shows the machine's standard output.
    void SetOutputSink(std::function<void(std::string_view)> sink) {
        outputSink_ = std::move(sink);
    }
    // The functions programs called that this DOS does not have, each named
    // once, in the order they were first called; the hook hears each as it
    // is added.
    const std::vector<std::string>& UnsupportedFunctions() const { return unsupported_; }
    void SetUnsupportedHook(std::function<void(const std::string&)> hook) {
        unsupportedHook_ = std::move(hook);
    }
    void SetBootDate(int year, int month, int day);

    // Drive letter ('A'..'Z', either case) to host folder.
    void MapDrive(char letter, std::filesystem::path folder);
    bool DriveExists(int drive) const {
        return drive >= 0 && drive < DriveCount && ((driveMask_ >> drive) & 1) != 0;
    }
    int CurrentDrive() const { return currentDrive_; }
    // "X:\DIR": the current drive and its directory for relative paths. A
    // mapped drive's folder must exist.
    bool SetCurrentDirectory(std::string_view path);
    std::optional<std::string> CanonicalPath(std::string_view path) const;
    // The host file or folder a DOS path names (see Drives above); nothing
    // when it is refused.
    std::optional<std::filesystem::path> HostPath(std::string_view path) const;
    HostName ResolveHost(std::string_view path) const;
    // The same for a folder: the root ("A:\") and trailing "\" allowed.
    HostName ResolveHostFolder(std::string_view path) const;

    DosMemory& arena() { return memory_; }
    DosFileTable& files() { return files_; }

private:
    struct ProgramEntry {
        NativeProgram program;
        std::uint16_t sizeParagraphs;
    };
    struct ExecRequest;
    struct Launch;
    struct FunctionEntry;
    static const std::array<FunctionEntry, 256>& FunctionTable();

    // Dos.cpp
    void Int21(Registers& regs);
    void Unsupported(const Registers& regs);
    void GetDate(Registers& regs);
    void GetTime(Registers& regs);
    void Parse(Registers& regs);
    void BreakFlag(Registers& regs);
    void SelectDrive(Registers& regs);
    void SetVector(Registers& regs);
    void GetVector(Registers& regs);
    std::uint16_t Allocate(Registers& regs);
    std::uint16_t Resize(Registers& regs);
    // DosDrives.cpp
    std::optional<std::string> ReadPath(FarPtr at) const;
    // The zero-terminated path at at, resolved (a file, or a folder).
    HostName ResolveAt(FarPtr at, bool folder) const;
    HostName Resolve(std::optional<std::string> canonical, bool folder) const;
    // DosConsole.cpp
    void ConsoleOut(std::uint8_t c);
    void ConsoleText(std::string_view text);
    bool ConsoleKeyWaiting();
    std::uint8_t ConsoleIn(bool echo, bool checkBreak);
    void ReadLine(FarPtr buffer);
    std::string ReadLineText(std::size_t room);
    void CtrlC();
    void ConsoleInput(Registers& regs);
    void ConsoleOutput(Registers& regs);
    void DirectConsole(Registers& regs);
    void WriteDollarText(Registers& regs);
    void BufferedInput(Registers& regs);
    void InputStatus(Registers& regs);
    void FlushAndInput(Registers& regs);
    std::uint16_t ReadConsoleHandle(FarPtr buffer, std::uint16_t count);
    // DosFiles.cpp
    FarPtr HandleTable(std::uint16_t psp, std::uint16_t& count);
    int EntryOf(std::uint16_t handle);
    std::uint16_t NewHandle(int entry, std::uint16_t& handle);
    void InheritHandles(std::uint16_t psp, std::uint16_t parent);
    void CloseHandles(std::uint16_t psp);
    std::uint16_t OpenHost(const HostName& host, int flags, std::uint8_t mode,
                           std::uint16_t& handle);
    std::uint16_t CreateFile(Registers& regs);
    std::uint16_t OpenFileHandle(Registers& regs);
    std::uint16_t CloseFile(Registers& regs);
    std::uint16_t ReadFile(Registers& regs);
    std::uint16_t WriteFile(Registers& regs);
    std::uint16_t DeleteFile(Registers& regs);
    std::uint16_t Seek(Registers& regs);
    std::uint16_t Ioctl(Registers& regs);
    std::uint16_t DuplicateHandle(Registers& regs);
    std::uint16_t ForceDuplicate(Registers& regs);
    std::uint16_t FileStamp(Registers& regs);
    // DosFolders.cpp
    std::uint16_t MakeFolder(Registers& regs);
    std::uint16_t RemoveFolder(Registers& regs);
    std::uint16_t ChangeFolder(Registers& regs);
    std::uint16_t CurrentFolder(Registers& regs);
    std::uint16_t FreeSpace(Registers& regs);
    std::uint16_t Attributes(Registers& regs);
    std::uint16_t Rename(Registers& regs);
    std::uint16_t FindFirst(Registers& regs);
    std::uint16_t FindNext(Registers& regs);
    std::uint16_t FindFrom(FarPtr dta, std::uint16_t search, std::uint16_t index);
    struct FoundName;
    // The names in the folder matching pattern (FCB form) and the attributes,
    // in the host's sorted order, "." and ".." first below the root.
    std::vector<FoundName> ListFolder(const HostName& folder, const std::array<char, 11>& pattern,
                                      std::uint8_t wanted) const;
    // DosPrograms.cpp
    void BootRootProgram();
    void Exec(Registers& regs);
    void ReadExecRequest(Registers& regs, ExecRequest& request);
    std::uint16_t Prepare(const std::string& path, std::uint16_t minParagraphs,
                          std::uint16_t maxParagraphs, const ExecRequest& request, Launch& launch);
    std::uint16_t Run(Launch& launch, const NativeProgram& program);
    void EndProgram(std::uint16_t psp, std::uint16_t parent, Termination how,
                    std::uint32_t keepParagraphs, const std::array<FarPtr, 256>& vectorsBefore);
    [[noreturn]] void Terminate(std::uint8_t code, Termination how, std::uint32_t keepParagraphs);
    void BuildPsp(std::uint16_t psp, std::uint16_t parent, std::uint16_t sizeParagraphs,
                  std::uint16_t environment, const ExecRequest& request);
    // DosLoader.cpp
    std::uint16_t ExecFile(std::uint8_t how, const std::string& path, Registers& regs,
                           const ExecRequest& request);
    std::uint16_t LoadOverlay(const ProgramImage& image, Registers& regs);
    void StartImage(const ProgramImage& image, Launch& launch);

    Machine& machine_;
    DosMemory memory_;
    DosFileTable files_;
    std::map<std::string, ProgramEntry> programs_;
    std::map<int, std::filesystem::path> driveFolders_;
    std::uint32_t driveMask_ = 1;  // A:
    int currentDrive_ = 0;
    std::array<std::string, DriveCount> currentDirectory_;
    std::uint16_t rootPsp_ = 0;
    std::uint16_t currentPsp_ = 0;
    std::vector<std::uint16_t> running_;  // the PSPs of the programs 4Bh runs, innermost last
    std::map<std::uint16_t, std::uint16_t> loadedOnly_;  // 4Bh 01h: PSP -> the loader's PSP
    int depth_ = 0;
    std::uint16_t returnCode_ = 0;
    FarPtr dta_;
    bool breakChecking_ = false;    // kept for 33h; the console checks for Ctrl-C either way
    std::uint8_t pendingScan_ = 0;  // the second byte of an extended key
    std::string conInput_;          // what a read of CON has left of its line
    // The names the latest searches (4Eh) found, as the folder held them then,
    // by search number modulo the count; a DTA whose number's slot was taken
    // since finds nothing more.
    struct FoundName {
        std::string name;
        std::uint8_t attributes;
        std::uint32_t stamp;
        std::uint32_t size;
    };
    struct Search {
        std::uint16_t number = 0;
        std::vector<FoundName> names;
    };
    std::array<Search, 64> searches_;
    std::uint16_t nextSearch_ = 1;
    int bootDays_ = 0;  // days from 1 January 1980 to the boot date
    std::function<void(std::string_view)> outputSink_;
    std::vector<std::string> unsupported_;
    std::function<void(const std::string&)> unsupportedHook_;
};

}  // namespace velmor
