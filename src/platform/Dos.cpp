// INT 21h: the table of functions, and the small system functions (vectors,
// version, date and time, memory, the program segment prefix).

#include "platform/Dos.h"

#include <algorithm>

#include "platform/Bios.h"
#include "platform/Clock.h"
#include "platform/DosFileName.h"
#include "platform/KeptState.h"
#include "platform/Machine.h"

namespace velmor {

namespace {

constexpr int DaysPerWeek = 7;
// Weekdays count from Sunday as 0, the form in which GetDate returns them in AL.
constexpr int EpochWeekday = 2;  // 1 January 1980 was a Tuesday

bool IsLeap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}
int DaysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : days[month - 1];
}

}  // namespace

// A function either leaves the flags to itself (plain) or returns 0 or a DOS
// error (checked), which sets the carry flag and AX.
struct Dos::FunctionEntry {
    // At most one of the two is set for a function; with both null, Int21 treats the function as
    // unsupported.
    void (Dos::*plain)(Registers&) = nullptr;
    std::uint16_t (Dos::*checked)(Registers&) = nullptr;
};

// Built once, on the first call, and indexed by AH, so its 256 entries cover all values. Functions
// that Int21 answers in its own switch are absent here, and a handler entered for one of them
// would never be reached.
const std::array<Dos::FunctionEntry, 256>& Dos::FunctionTable() {
    static const std::array<FunctionEntry, 256> table = [] {
        std::array<FunctionEntry, 256> t{};
        auto plain = [&](int f, void (Dos::*h)(Registers&)) { t[f].plain = h; };
        auto checked = [&](int f, std::uint16_t (Dos::*h)(Registers&)) { t[f].checked = h; };
        plain(0x01, &Dos::ConsoleInput);
        plain(0x02, &Dos::ConsoleOutput);
        plain(0x06, &Dos::DirectConsole);
        plain(0x07, &Dos::ConsoleInput);
        plain(0x08, &Dos::ConsoleInput);
        plain(0x09, &Dos::WriteDollarText);
        plain(0x0A, &Dos::BufferedInput);
        plain(0x0B, &Dos::InputStatus);
        plain(0x0C, &Dos::FlushAndInput);
        plain(0x0E, &Dos::SelectDrive);
        plain(0x25, &Dos::SetVector);
        plain(0x29, &Dos::Parse);
        plain(0x2A, &Dos::GetDate);
        plain(0x2C, &Dos::GetTime);
        plain(0x33, &Dos::BreakFlag);
        plain(0x35, &Dos::GetVector);
        plain(0x4B, &Dos::Exec);
        checked(0x39, &Dos::MakeFolder);
        checked(0x36, &Dos::FreeSpace);
        checked(0x3A, &Dos::RemoveFolder);
        checked(0x3B, &Dos::ChangeFolder);
        checked(0x3C, &Dos::CreateFile);
        checked(0x3D, &Dos::OpenFileHandle);
        checked(0x3E, &Dos::CloseFile);
        checked(0x3F, &Dos::ReadFile);
        checked(0x40, &Dos::WriteFile);
        checked(0x41, &Dos::DeleteFile);
        checked(0x42, &Dos::Seek);
        checked(0x43, &Dos::Attributes);
        checked(0x44, &Dos::Ioctl);
        checked(0x45, &Dos::DuplicateHandle);
        checked(0x46, &Dos::ForceDuplicate);
        checked(0x47, &Dos::CurrentFolder);
        checked(0x48, &Dos::Allocate);
        checked(0x4A, &Dos::Resize);
        checked(0x4E, &Dos::FindFirst);
        checked(0x4F, &Dos::FindNext);
        checked(0x56, &Dos::Rename);
        checked(0x57, &Dos::FileStamp);
        return t;
    }();
    return table;
}

Dos::Dos(Machine& machine) : machine_(machine), memory_(machine) {
    currentDirectory_.fill("\\");
    SetBootDate(1993, 1, 1);
}

Dos::~Dos() = default;

std::function<void()> Dos::KeepState() {
    // Everything but the machine and the arena, whose state lies in memory.
    auto fields = KeepFields([this] {
        // State added to the class must join this list, or restoring a snapshot would leave it at
        // its later value.
        return std::tie(programs_, driveFolders_, driveMask_, currentDrive_, currentDirectory_,
                        rootPsp_, currentPsp_, running_, loadedOnly_, depth_, returnCode_, dta_,
                        breakChecking_, pendingScan_, conInput_, searches_, nextSearch_, bootDays_,
                        outputSink_, unsupported_, unsupportedHook_);
    });
    // The open files are kept at the same moment as the fields, and the returned call puts both
    // back together.
    return [fields = std::move(fields), files = files_.KeepState()] {
        files();
        fields();
    };
}

void Dos::Boot() {
    memory_.Format();
    machine_.SetVector(
        0x20, machine_.AddRomTrap([this](Registers&) { Terminate(0, Termination::Normal, 0); }));
    machine_.SetVector(0x21, machine_.AddRomTrap([this](Registers& regs) { Int21(regs); }));
    // Ctrl-C ends the running program; with none running (the host's shell) it is ignored.
    machine_.SetVector(0x23, machine_.AddRomTrap([this](Registers&) {
        if (depth_ > 0) Terminate(0, Termination::CtrlC, 0);
    }));
    machine_.SetVector(0x27, machine_.AddRomTrap([this](Registers& regs) {
        // DX counts bytes here, so it is rounded up to 16-byte paragraphs: 0101h gives 17. The sum
        // is made in 32 bits because FFFFh + 15 would wrap in 16; it gives 1000h paragraphs.
        Terminate(0, Termination::Resident, (std::uint32_t{regs.dx} + 15) >> 4);
    }));
    BootRootProgram();
}

// Answers the simplest functions in the switch and sends the others through the table. The cases
// that call Terminate have neither break nor return, so they rely on it not coming back; otherwise
// control would run into the next case.
void Dos::Int21(Registers& regs) {
    switch (regs.AH()) {
        case 0x00:
            Terminate(0, Termination::Normal, 0);
        case 0x19:
            regs.SetAL(static_cast<std::uint8_t>(currentDrive_));
            return;
        case 0x1A:
            // FarPtr takes the offset first, then the segment.
            dta_ = FarPtr{regs.dx, regs.ds};
            return;
        case 0x2F:
            regs.es = dta_.segment;
            regs.bx = dta_.offset;
            return;
        case 0x30:
            regs.ax = 0x0005;  // 5.0: major version in AL
            regs.bx = 0;
            regs.cx = 0;
            return;
        case 0x31:
            // DX is already in paragraphs for this function, unlike INT 27h, which passes bytes.
            Terminate(regs.AL(), Termination::Resident, regs.dx);
        case 0x49:
            if (std::uint16_t error = memory_.Release(regs.es); error != 0) {
                regs.ax = error;
                regs.SetCarry(true);
            } else {
                regs.SetCarry(false);
            }
            return;
        case 0x4C:
            Terminate(regs.AL(), Termination::Normal, 0);
        case 0x4D:
            regs.ax = returnCode_;
            regs.SetCarry(false);
            return;
        case 0x50:
            // This also changes the owner that Allocate gives to new blocks.
            currentPsp_ = regs.bx;
            return;
        case 0x51:
        case 0x62:
            regs.bx = currentPsp_;
            return;
        default:
            break;
    }
    const FunctionEntry& entry = FunctionTable()[regs.AH()];
    if (entry.plain != nullptr) {
        (this->*entry.plain)(regs);
    } else if (entry.checked != nullptr) {
        // AX is replaced on failure alone; after a success it holds whatever the handler left
        // there, such as the segment from Allocate.
        if (std::uint16_t error = (this->*entry.checked)(regs); error != 0) {
            regs.ax = error;
            regs.SetCarry(true);
        } else {
            regs.SetCarry(false);
        }
    } else {
        // The call is recorded for the host, while the program gets an ordinary DOS error and can
        // carry on.
        Unsupported(regs);
        regs.ax = DosError::InvalidFunction;
        regs.SetCarry(true);
    }
}

// Notes a missing function once, however often it is called, and tells the hook the first time. A
// function absent from the table is named by AH alone, so its calls with different AL share one
// entry; a known one, such as 33h, gets an entry for each unknown AL.
void Dos::Unsupported(const Registers& regs) {
    std::string name = "INT 21h function " + Machine::Hex(regs.AH());
    // The functions with subfunctions in AL name the subfunction too.
    if (FunctionTable()[regs.AH()].plain || FunctionTable()[regs.AH()].checked)
        name.append(1, ' ').append(Machine::Hex(regs.AL()));
    if (std::find(unsupported_.begin(), unsupported_.end(), name) == unsupported_.end()) {
        unsupported_.push_back(name);
        if (unsupportedHook_) unsupportedHook_(name);
    }
}

// Stores the date as days since 1 January 1980, which is day 0. For 1 January 1993 that is 13 *
// 365 plus 4 leap days, 4,749. A year before 1980 would add no days for the years.
void Dos::SetBootDate(int year, int month, int day) {
    int days = 0;
    for (int y = 1980; y < year; ++y) days += IsLeap(y) ? 366 : 365;
    for (int m = 1; m < month; ++m) days += DaysInMonth(year, m);
    bootDays_ = days + day - 1;
}

void Dos::GetDate(Registers& regs) {
    // Boot counts as midnight, so the date moves on after each full day of ticks.
    int days = bootDays_ + static_cast<int>(machine_.clock().Ticks() / Bios::TicksPerDay);
    // For day 4,749 this is 4,751 % 7 = 5, a Friday. It must come before the loops below, which
    // use up days.
    regs.SetAL(static_cast<std::uint8_t>((days + EpochWeekday) % DaysPerWeek));
    // Whole years and then whole months are taken off until the rest lies within one month; that
    // rest counts from 0, hence the + 1 for DL.
    int year = 1980;
    while (days >= (IsLeap(year) ? 366 : 365)) days -= IsLeap(year++) ? 366 : 365;
    int month = 1;
    while (days >= DaysInMonth(year, month)) days -= DaysInMonth(year, month++);
    regs.cx = static_cast<std::uint16_t>(year);
    regs.SetDH(static_cast<std::uint8_t>(month));
    regs.SetDL(static_cast<std::uint8_t>(days + 1));
}

void Dos::GetTime(Registers& regs) {
    std::uint64_t ticks = machine_.bios().TickCount();
    // Multiplies before dividing to keep the fraction of a second: 1,092 ticks give 5,997
    // hundredths, which is 0:00:59.97.
    std::uint64_t hundredths = ticks * Clock::TicksDivisor * 100 / Clock::TimerInputHz;
    regs.SetCH(static_cast<std::uint8_t>(hundredths / 360000));
    regs.SetCL(static_cast<std::uint8_t>(hundredths / 6000 % 60));
    regs.SetDH(static_cast<std::uint8_t>(hundredths / 100 % 60));
    regs.SetDL(static_cast<std::uint8_t>(hundredths % 100));
}

void Dos::BreakFlag(Registers& regs) {
    switch (regs.AL()) {
        case 0x00:
            regs.SetDL(breakChecking_ ? 1 : 0);
            return;
        case 0x01:
            breakChecking_ = regs.DL() != 0;
            return;
        default:
            // An unknown subfunction is recorded and answered with AL = FFh; the flags stay as
            // they are, since this is a plain function.
            Unsupported(regs);
            regs.SetAL(0xFF);
            return;
    }
}

void Dos::SelectDrive(Registers& regs) {
    // A drive that does not exist leaves the current one selected, and AL returns the drive count
    // in either case.
    if (DriveExists(regs.DL())) currentDrive_ = regs.DL();
    regs.SetAL(DriveCount);
}

void Dos::SetVector(Registers& regs) {
    machine_.SetVector(regs.AL(), FarPtr{regs.dx, regs.ds});
}

void Dos::GetVector(Registers& regs) {
    FarPtr vector = machine_.Vector(regs.AL());
    regs.es = vector.segment;
    regs.bx = vector.offset;
}

void Dos::Parse(Registers& regs) {
    FileNameParse outcome = ParseFileName(machine_.memory(), FarPtr{regs.si, regs.ds},
                                          FarPtr{regs.di, regs.es}, regs.AL(), driveMask_);
    regs.SetAL(outcome.result);
    // SI ends where the parser stopped, so a program can call again for the next name; DS and DI
    // keep their values.
    regs.si = outcome.end.offset;
}

// Asks for BX paragraphs in the name of the current program. On failure BX tells the caller the
// largest size it could have, and Int21 puts the error into AX.
std::uint16_t Dos::Allocate(Registers& regs) {
    DosMemory::Result result = memory_.Allocate(regs.bx, currentPsp_);
    if (result.error != 0) {
        regs.bx = result.largest;
    } else {
        regs.ax = result.segment;
    }
    return result.error;
}

std::uint16_t Dos::Resize(Registers& regs) {
    DosMemory::Result result = memory_.Resize(regs.es, regs.bx);
    // A successful resize leaves BX as the caller set it.
    if (result.error != 0) regs.bx = result.largest;
    return result.error;
}

}  // namespace velmor
