#include "platform/Bios.h"

#include "platform/Clock.h"
#include "platform/Machine.h"

namespace velmor {
namespace {

// Equipment word: a floppy drive, 80 x 25 colour video, three printer ports.
constexpr std::uint16_t EquipmentWord = 0xC021;
constexpr std::uint16_t ConventionalMemoryKb = 640;
constexpr std::uint8_t VideoOptionsAtBoot = 0x60;  // 256 KiB of video memory
constexpr std::uint16_t PrinterBase[Bios::PrinterPortCount] = {0x0378, 0x0278, 0x03BC};

}  // namespace

void Bios::Boot() {
    Machine& m = machine_;
    keyboardHandler_ = m.AddRomTrap([this](Registers& regs) { KeyboardInterrupt(regs); });
    m.SetVector(0x08, m.AddRomTrap([this](Registers&) { TimerInterrupt(); }));
    m.SetVector(0x09, keyboardHandler_);
    m.SetVector(0x10, m.AddRomTrap([this](Registers& regs) { VideoService(regs); }));
    m.SetVector(0x11,
                m.AddRomTrap([this](Registers& regs) { regs.ax = Word(BiosData::Equipment); }));
    m.SetVector(0x12,
                m.AddRomTrap([this](Registers& regs) { regs.ax = Word(BiosData::MemorySizeKb); }));
    m.SetVector(0x16, m.AddRomTrap([this](Registers& regs) { KeyboardService(regs); }));
    m.SetVector(0x17, m.AddRomTrap([this](Registers& regs) { PrinterService(regs); }));
    m.SetVector(0x1A, m.AddRomTrap([this](Registers& regs) { TimeService(regs); }));

    for (int port = 0; port < PrinterPortCount; ++port)
        SetWord(static_cast<std::uint16_t>(BiosData::PrinterPorts + 2 * port), PrinterBase[port]);
    SetWord(BiosData::Equipment, EquipmentWord);
    SetWord(BiosData::MemorySizeKb, ConventionalMemoryKb);
    SetByte(BiosData::ShiftFlags, 0);
    SetByte(BiosData::ShiftFlags2, 0);
    SetByte(BiosData::AltKeypad, 0);
    SetWord(BiosData::KeyBufferHead, BiosData::KeyBufferStart);
    SetWord(BiosData::KeyBufferTail, BiosData::KeyBufferStart);
    SetWord(BiosData::BufferStartPointer, BiosData::KeyBufferStart);
    SetWord(BiosData::BufferEndPointer, BiosData::KeyBufferEnd);
    SetByte(BiosData::KeyboardStatus3, 0x10);
    SetByte(BiosData::BreakFlag, 0);
    RefreshTickCount();
    SetByte(BiosData::VideoOptions, VideoOptionsAtBoot);
    SetVideoMode(0x03);
}

// FarPtr takes the offset before the segment.
std::uint8_t Bios::Byte(std::uint16_t offset) {
    return machine_.memory().Read8(FarPtr{offset, BiosData::Segment});
}

void Bios::SetByte(std::uint16_t offset, std::uint8_t value) {
    machine_.memory().Write8(FarPtr{offset, BiosData::Segment}, value);
}

std::uint16_t Bios::Word(std::uint16_t offset) {
    return machine_.memory().Read16(FarPtr{offset, BiosData::Segment});
}

void Bios::SetWord(std::uint16_t offset, std::uint16_t value) {
    machine_.memory().Write16(FarPtr{offset, BiosData::Segment}, value);
}

// --- Time ---------------------------------------------------------------

std::uint32_t Bios::TickCount() {
    // Leaves lastReadDay_ alone, so asking for the count here does not use up the midnight report.
    std::uint64_t total = machine_.clock().Ticks() + tickAdjust_;
    return static_cast<std::uint32_t>(total % TicksPerDay);
}

void Bios::RefreshTickCount() {
    std::uint32_t count = TickCount();
    // Low word first: a count of 1800AFh puts 00AFh at 006Ch and 0018h at 006Eh.
    SetWord(BiosData::TickCount, static_cast<std::uint16_t>(count));
    SetWord(BiosData::TickCount + 2, static_cast<std::uint16_t>(count >> 16));
}

// INT 08h, the timer's tick: the tick count in the BIOS data area brought up
// to date, then INT 1Ch for the programs that hook it.
void Bios::TimerInterrupt() {
    RefreshTickCount();
    Registers regs;
    machine_.Interrupt(0x1C, regs);
}

void Bios::TimeService(Registers& regs) {
    Clock& clock = machine_.clock();
    switch (regs.AH()) {
        case 0x00: {
            // Spent before the clock is read, so a loop waiting for the count to change moves time
            // on by its own reads.
            clock.Spend(TickReadCostUs, machine_);
            // The keyboard interrupt runs during a busy wait on the tick count as well.
            machine_.PumpInput();
            std::uint64_t total = clock.Ticks() + tickAdjust_;
            // A total of 1800B5h is day 1, count 5: AL is 1 on the first such read and 0 on the
            // next.
            std::uint64_t day = total / TicksPerDay;
            std::uint32_t count = static_cast<std::uint32_t>(total % TicksPerDay);
            regs.cx = static_cast<std::uint16_t>(count >> 16);
            regs.dx = static_cast<std::uint16_t>(count);
            // Reading reports a midnight that passed since the last read, and clears it.
            regs.SetAL(day != lastReadDay_ ? 1 : 0);
            lastReadDay_ = day;
            RefreshTickCount();
            SetByte(BiosData::MidnightFlag, 0);
            break;
        }
        case 0x01: {
            std::uint32_t count =
                (static_cast<std::uint32_t>(regs.cx) << 16 | regs.dx) % TicksPerDay;
            // With the clock at 1000 and a count of 200, the sum gives 210 once the clock reaches
            // 1010.
            tickAdjust_ = count - clock.Ticks();  // wraps; the sum wraps back
            // The modulo keeps the new count below one day, so the total restarts in day 0 and
            // setting the time reports no midnight.
            lastReadDay_ = 0;
            RefreshTickCount();
            SetByte(BiosData::MidnightFlag, 0);
            break;
        }
        default:
            // No real-time clock: the calendar services report it as not running.
            regs.SetCarry(true);
            break;
    }
}

// --- Printer ------------------------------------------------------------

void Bios::PrinterService(Registers& regs) {
    // A port number beyond the installed ports returns at once with AH as it came.
    if (regs.dx >= PrinterPortCount) return;
    int port = regs.dx;
    // Depends just on whether a sink is set; the sink returns nothing, so it cannot report a
    // failed byte.
    std::uint8_t status = printerSink_ ? PrinterReady : PrinterAbsent;
    switch (regs.AH()) {
        case 0x00:
            if (printerSink_) printerSink_(port, regs.AL());
            regs.SetAH(status);
            break;
        case 0x01:
        case 0x02:
            regs.SetAH(status);
            break;
        default:
            break;
    }
}

}  // namespace velmor
