#pragma once
// The PC's numbers that more than one part of the system uses: interrupt
// vectors, I/O ports, and the values the drawing code loads into the
// graphics controller's function select.

#include <cstdint>

namespace velmor {

// Interrupt vectors.
namespace Vector {
inline constexpr std::uint8_t Timer = 0x08;            // IRQ 0, the timer tick
inline constexpr std::uint8_t KeyboardIrq = 0x09;      // IRQ 1, the keyboard's scan codes
inline constexpr std::uint8_t VideoService = 0x10;     // the BIOS video functions
inline constexpr std::uint8_t KeyboardService = 0x16;  // the BIOS keyboard functions
inline constexpr std::uint8_t PrinterService = 0x17;
inline constexpr std::uint8_t TimeService = 0x1A;  // the BIOS tick count
inline constexpr std::uint8_t DosService = 0x21;
inline constexpr std::uint8_t Mouse = 0x33;
inline constexpr std::uint8_t Host = 0xF1;     // the host's own service, when one announced itself
inline constexpr std::uint8_t Service = 0xF3;  // the service's own interrupt
inline constexpr std::uint8_t Font = 0xF4;     // the font data the service hooks
}  // namespace Vector

// I/O ports.
namespace Port {
inline constexpr std::uint16_t TimerChannel0 = 0x40;
inline constexpr std::uint16_t TimerChannel2 = 0x42;  // the speaker's tone
inline constexpr std::uint16_t TimerControl = 0x43;
inline constexpr std::uint16_t KeyboardData = 0x60;    // the scan code of the last key event
inline constexpr std::uint16_t SpeakerControl = 0x61;  // bit 0 timer gate, bit 1 speaker data
inline constexpr std::uint16_t SeqIndex = 0x3C4;
inline constexpr std::uint16_t SeqData = 0x3C5;
inline constexpr std::uint16_t GcIndex = 0x3CE;
inline constexpr std::uint16_t GcData = 0x3CF;
}  // namespace Port

// Values of the graphics controller's data rotate register (bits 4-3): how a
// write combines with the latches.
namespace GcFunction {
inline constexpr std::uint8_t Replace = 0x00;
inline constexpr std::uint8_t And = 0x08;
inline constexpr std::uint8_t Or = 0x10;
inline constexpr std::uint8_t Xor = 0x18;
}  // namespace GcFunction

}  // namespace velmor
