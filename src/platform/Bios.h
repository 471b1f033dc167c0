#pragma once
// The PC's ROM BIOS: the video, keyboard, time and printer services behind
// their software interrupts, the keyboard interrupt handler, and the BIOS data
// area at segment 0040h that they keep. Boot() installs every handler as a
// native trap in the ROM segment and points the vectors at them:
//
//   INT 09h  keyboard interrupt: reads the scan code at port 60h, keeps the
//            shift flags and puts KeyCodes into the key buffer
//   INT 10h  video: 00h set mode (AL bit 7 keeps video memory), 01h cursor
//            shape, 02h cursor position, 03h read cursor, 06h/07h scroll
//            window up/down, 0Eh teletype (AL character, BH page, BL colour
//            in graphics modes: BEL, BS, LF and CR move the cursor; the last
//            line scrolls up; modes 11h and 12h draw the 8x16 glyphs, the
//            other graphics modes draw nothing), 0Fh get mode (AL bit 7 as
//            the last mode set had it)
//   INT 11h  equipment word; INT 12h memory size in KiB
//   INT 16h  keyboard: 00h read key, 01h key available, 02h shift flags,
//            05h store key, 10h/11h/12h the same for the enhanced keyboard
//   INT 17h  printer: 00h print character, 01h initialise, 02h status
//   INT 1Ah  time: 00h read tick count, 01h set tick count
//
// State the clients can see lives in the data area, as on a real PC, so
// a client that reads or writes it there sees what the BIOS sees.
//
// Costs in virtual time (deterministic mode; real time paces to them):
//   KeyPollCostUs  each INT 16h call (a check, a read, a flags query). Makes
//                  a waiting loop spend its starvation bound (30 s) in about
//                  30,000 passes.
//   TickReadCostUs each INT 1Ah call. One tick (54,925 us) takes 5,493 reads,
//                  so a delay loop calibrated by counting reads per tick and
//                  dividing by 55 ms gets 99 reads per millisecond, and one
//                  millisecond of that loop lasts 990 us.

#include <cstdint>
#include <functional>

#include "platform/FarPtr.h"
#include "platform/KeyCodes.h"

namespace velmor {

class Machine;
struct Registers;

// The BIOS data area, segment 0040h (offsets).
namespace BiosData {
inline constexpr std::uint16_t Segment = 0x0040;
inline constexpr std::uint16_t PrinterPorts = 0x0008;  // 3 words: I/O base of LPT1-LPT3
inline constexpr std::uint16_t Equipment = 0x0010;     // word, as INT 11h returns it
inline constexpr std::uint16_t MemorySizeKb = 0x0013;  // word, as INT 12h returns it
// Shift flags: bit 0 right Shift down, 1 left Shift down, 2 Ctrl down, 3 Alt
// down, 4 Scroll Lock on, 5 Num Lock on, 6 Caps Lock on, 7 Insert on.
inline constexpr std::uint16_t ShiftFlags = 0x0017;
// Second flags byte: bit 0 left Ctrl down, 1 left Alt down, 2 SysReq down,
// 3 paused, 4 Scroll Lock down, 5 Num Lock down, 6 Caps Lock down, 7 Insert down.
inline constexpr std::uint16_t ShiftFlags2 = 0x0018;
inline constexpr std::uint16_t AltKeypad = 0x0019;  // byte: the code typed on the keypad with Alt
// The key buffer: head and tail are offsets in segment 0040h; the head is the
// next key to read, the tail where the next key goes; head == tail is empty
// and one word always stays free, so the 16 words hold 15 keys.
inline constexpr std::uint16_t KeyBufferHead = 0x001A;
inline constexpr std::uint16_t KeyBufferTail = 0x001C;
inline constexpr std::uint16_t KeyBufferStart = 0x001E;
inline constexpr std::uint16_t KeyBufferEnd = 0x003E;     // one past the last word
inline constexpr std::uint16_t VideoMode = 0x0049;        // byte
inline constexpr std::uint16_t VideoColumns = 0x004A;     // word
inline constexpr std::uint16_t VideoPageSize = 0x004C;    // word, bytes
inline constexpr std::uint16_t VideoPageStart = 0x004E;   // word, offset of the active page
inline constexpr std::uint16_t CursorPositions = 0x0050;  // 8 words: column low, row high
inline constexpr std::uint16_t CursorShape = 0x0060;      // word: end line low, start line high
inline constexpr std::uint16_t ActivePage = 0x0062;       // byte
inline constexpr std::uint16_t CrtcPort = 0x0063;         // word: 03D4h for colour
inline constexpr std::uint16_t TickCount = 0x006C;  // dword, brought up to date at each BIOS call
inline constexpr std::uint16_t MidnightFlag = 0x0070;        // byte
inline constexpr std::uint16_t BreakFlag = 0x0071;           // byte, bit 7 set by Ctrl-Break
inline constexpr std::uint16_t BufferStartPointer = 0x0080;  // word: KeyBufferStart
inline constexpr std::uint16_t BufferEndPointer = 0x0082;    // word: KeyBufferEnd
inline constexpr std::uint16_t VideoRowsMinus1 = 0x0084;     // byte
inline constexpr std::uint16_t CharacterHeight = 0x0085;     // word, scan lines per character row
// Video options: bit 7 set when the last mode set kept video memory (mode
// number bit 7); bits 6-5 the adapter's memory, 11b for 256 KiB.
inline constexpr std::uint16_t VideoOptions = 0x0087;
// Third keyboard byte: bit 0 last code was E1h, 1 last code was E0h, 2 right
// Ctrl down, 3 right Alt down, 4 enhanced keyboard present.
inline constexpr std::uint16_t KeyboardStatus3 = 0x0096;
}  // namespace BiosData

class Bios {
public:
    static constexpr std::uint64_t KeyPollCostUs = 1'000;
    static constexpr std::uint64_t TickReadCostUs = 10;
    static constexpr int KeyBufferCapacity = 15;
    // Timer ticks in a day; the count wraps to 0 there and INT 1Ah reports it once.
    static constexpr std::uint32_t TicksPerDay = 0x1800B0;
    // Printer status (INT 17h AH): bit 7 not busy, 6 acknowledge, 5 out of
    // paper, 4 selected, 3 I/O error, 0 timed out. With a sink the printer is
    // ready; without one the port reads as a port with no printer attached.
    static constexpr int PrinterPortCount = 3;
    static constexpr std::uint8_t PrinterReady = 0x90;   // not busy, selected
    static constexpr std::uint8_t PrinterAbsent = 0x30;  // out of paper, selected: nothing there

    explicit Bios(Machine& machine) : machine_(machine) {}
    void Boot();

    // The host's printer: gets every byte printed on ports 0-2 at once.
    void SetPrinterSink(std::function<void(int port, std::uint8_t byte)> sink) {
        printerSink_ = std::move(sink);
    }

    // The key buffer as the host sees it (HostInput, tests).
    int KeysWaiting();
    bool KeyBufferFull();
    // Stores a KeyCode at the tail, as INT 16h function 05h; false when full.
    bool StoreKey(KeyCode code);
    std::uint8_t ShiftFlags();

    // The tick count as INT 1Ah reports it: ticks since midnight.
    std::uint32_t TickCount();

private:
    // BiosVideo.cpp
    void VideoService(Registers& regs);
    void SetVideoMode(std::uint8_t mode);
    void Teletype(std::uint8_t c, std::uint8_t page, std::uint8_t colour);
    void DrawGlyph(int row, int column, std::uint8_t c, std::uint8_t colour);
    void ScrollWindow(Registers& regs, bool up);
    void ScrollText(int top, int left, int bottom, int right, int lines, bool up,
                    std::uint8_t fill);
    void ScrollPlanar(int top, int left, int bottom, int right, int lines, bool up,
                      std::uint8_t fill);
    // BiosKeyboard.cpp
    void KeyboardInterrupt(Registers& regs);
    void KeyboardService(Registers& regs);
    void HandleMake(std::uint8_t code, bool extended);
    void HandleBreak(std::uint8_t code, bool extended);
    void CtrlBreak();
    void WaitForKey();
    bool PollKey(bool enhanced, KeyCode& code);
    KeyCode ReadKey(bool enhanced);
    std::uint16_t BufferHead();
    KeyCode PeekKey();
    void DropKey();
    void SetFlag(std::uint16_t at, std::uint8_t bit, bool on);
    // Bios.cpp
    void TimerInterrupt();
    void TimeService(Registers& regs);
    void PrinterService(Registers& regs);
    void RefreshTickCount();

    std::uint8_t Byte(std::uint16_t offset);
    void SetByte(std::uint16_t offset, std::uint8_t value);
    std::uint16_t Word(std::uint16_t offset);
    void SetWord(std::uint16_t offset, std::uint16_t value);

    Machine& machine_;
    FarPtr keyboardHandler_;
    std::function<void(int, std::uint8_t)> printerSink_;
    std::uint64_t tickAdjust_ = 0;  // added (wrapping) to the clock's ticks by INT 1Ah 01h
    std::uint64_t lastReadDay_ = 0;
};

}  // namespace velmor
