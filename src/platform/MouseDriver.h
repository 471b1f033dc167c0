#pragma once
// The mouse driver: INT 33h, function in AX, installed as a native trap at boot
// according to MachineOptions::mouse:
//   Present             a driver and a two-button mouse
//   NoDriver            no driver: vector 33h stays 0000:0000
//   DriverWithoutMouse  a driver whose reset reports no mouse (AX = 0); the
//                       other functions answer, but the position never moves
//
//   00h  reset: AX = FFFFh and BX = 2 buttons with a mouse, else AX = 0. Drops
//        the event handler, ranges to 0-639 x 0-479 (the 480-line screen),
//        position to the centre (320, 240), cursor hidden, mickeys 8 and 16
//   01h  show cursor, 02h hide cursor: a counter only (-1 after reset, shown at
//        0); the driver never draws
//   03h  BX = buttons (bit 0 left, 1 right, 2 middle), CX = x, DX = y. Each call
//        costs ReadCostUs of virtual time and delivers the host's due input;
//        a button pressed since the last read counts as down in this one,
//        even when it was released again, so no click is too short to see
//   04h  set position CX, DX, clamped to the ranges; no event
//   07h  horizontal range CX..DX, 08h vertical range CX..DX (swapped when
//        reversed); the position is clamped into them
//   0Bh  CX, DX = horizontal and vertical mickeys since the last call
//   0Ch  event handler: CX = condition mask, ES:DX = handler (far call)
//   0Fh  CX, DX = mickeys per 8 pixels, horizontal and vertical
//
// Events. The host reports the mouse's whole state (HostMouse): an absolute
// pixel position and the buttons. A report whose position differs from the
// host's previous one puts the pointer there (clamped); one with the same
// position leaves it where it is, so a click after a client's 04h happens
// where the client put the pointer. A report that is a movement
// (HostMotion::Move: the host's mouse moved there, or a script's mouse line)
// always puts the pointer there, from wherever the driver's pointer is now,
// even when the host's previous report had the same position. The position follows the host exactly: the
// mickey ratio does not scale it; it only converts the host's pixel motion
// into the mickey counts of 0Bh and SI/DI (the first report counts from the
// pointer's position). On every host report that moves the pointer or changes
// a button, when the handler's mask has a bit of what happened, the driver
// calls the handler with
//   AX = conditions: bit 0 moved, 1 left pressed, 2 left released, 3 right
//        pressed, 4 right released, 5 middle pressed, 6 middle released
//   BX = buttons, CX = x, DX = y, SI = horizontal, DI = vertical mickey count
// as the hardware interrupt would. A report that arrives while the handler runs
// updates the state but calls no handler.

#include <cstdint>

#include "platform/FarPtr.h"
#include "platform/Registers.h"

namespace velmor {

class Machine;

class MouseDriver {
public:
    static constexpr std::uint64_t ReadCostUs = 100;
    static constexpr int DefaultMaxX = 639;
    static constexpr int DefaultMaxY = 479;
    static constexpr std::uint16_t DefaultMickeysX = 8;
    static constexpr std::uint16_t DefaultMickeysY = 16;

    struct Condition {
        static constexpr std::uint16_t Moved = 0x01;
        static constexpr std::uint16_t LeftPressed = 0x02;
        static constexpr std::uint16_t LeftReleased = 0x04;
        static constexpr std::uint16_t RightPressed = 0x08;
        static constexpr std::uint16_t RightReleased = 0x10;
        static constexpr std::uint16_t MiddlePressed = 0x20;
        static constexpr std::uint16_t MiddleReleased = 0x40;
    };

    explicit MouseDriver(Machine& machine) : machine_(machine) {}
    // Installs vector 33h (or leaves it 0000:0000 without a driver).
    void Boot();

    // The host's mouse: absolute pixel position and buttons (bit 0 left, bit 1
    // right, bit 2 middle). Ignored without a driver or without a mouse.
    enum class HostMotion { IfMoved, Move };
    void HostMouse(int x, int y, std::uint8_t buttons, HostMotion motion = HostMotion::IfMoved);

    bool Installed() const { return installed_; }
    int X() const { return x_; }
    int Y() const { return y_; }
    std::uint8_t Buttons() const { return buttons_; }
    bool CursorShown() const { return cursorCounter_ >= 0; }
    bool HasHandler() const { return handlerMask_ != 0 && !handler_.IsNull(); }

private:
    void Int33(Registers& regs);
    void Reset();
    void Clamp();
    static void SetRange(int& low, int& high, std::uint16_t a, std::uint16_t b);

    Machine& machine_;
    bool installed_ = false;
    std::uint64_t hostReports_ = 0;  // mouse reports the host delivered
    bool mousePresent_ = false;
    int x_ = (DefaultMaxX + 1) / 2;
    int y_ = (DefaultMaxY + 1) / 2;
    std::uint8_t buttons_ = 0;
    std::uint8_t pressedSinceRead_ = 0;  // buttons pressed since the last 03h, held for it
    int minX_ = 0, maxX_ = DefaultMaxX, minY_ = 0, maxY_ = DefaultMaxY;
    int cursorCounter_ = -1;
    std::uint16_t handlerMask_ = 0;
    FarPtr handler_;
    bool inHandler_ = false;
    bool hostSeen_ = false;
    int hostX_ = 0, hostY_ = 0;  // the host's last report
    std::uint16_t mickeysX_ = DefaultMickeysX, mickeysY_ = DefaultMickeysY;
    // Pixel motion in eighths of a pixel times the ratio, so that no motion is lost.
    std::int32_t mickeyEighthsX_ = 0, mickeyEighthsY_ = 0;
    std::int16_t mickeyCountX_ = 0, mickeyCountY_ = 0;  // running, for SI/DI
    std::int16_t motionX_ = 0, motionY_ = 0;            // since the last 0Bh
};

}  // namespace velmor
