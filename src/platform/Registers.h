/*
 * Keeps each 16-bit register as a plain field and computes the byte halves and flags from it on
 * demand. The halves have no storage of their own, so a write to ax shows at once in AL and AH,
 * and the byte setters change one half and keep the other.
 */
#pragma once
// The processor's register file as the service and its clients see it at an
// interrupt or far call. One value type, copied freely.

#include <cstdint>

namespace velmor {

struct Registers {
    std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
    std::uint16_t si = 0, di = 0, bp = 0, sp = 0;
    std::uint16_t ds = 0, es = 0, ss = 0, cs = 0, ip = 0;
    std::uint16_t flags = 0x0202;  // interrupts enabled, reserved bit 1 set

    // Masks for flags, not bit numbers; SetFlag also accepts several combined with OR.
    static constexpr std::uint16_t CarryFlag = 0x0001;
    static constexpr std::uint16_t ZeroFlag = 0x0040;
    static constexpr std::uint16_t InterruptFlag = 0x0200;
    static constexpr std::uint16_t DirectionFlag = 0x0400;

    std::uint8_t AL() const { return Low(ax); }
    std::uint8_t AH() const { return High(ax); }
    std::uint8_t BL() const { return Low(bx); }
    std::uint8_t BH() const { return High(bx); }
    std::uint8_t CL() const { return Low(cx); }
    std::uint8_t CH() const { return High(cx); }
    std::uint8_t DL() const { return Low(dx); }
    std::uint8_t DH() const { return High(dx); }

    // With ax at 1234h, SetAL(FFh) gives 12FFh, while SetAH(FFh) gives FF34h.
    void SetAL(std::uint8_t v) { SetLow(ax, v); }
    void SetAH(std::uint8_t v) { SetHigh(ax, v); }
    void SetBL(std::uint8_t v) { SetLow(bx, v); }
    void SetBH(std::uint8_t v) { SetHigh(bx, v); }
    void SetCL(std::uint8_t v) { SetLow(cx, v); }
    void SetCH(std::uint8_t v) { SetHigh(cx, v); }
    void SetDL(std::uint8_t v) { SetLow(dx, v); }
    void SetDH(std::uint8_t v) { SetHigh(dx, v); }

    bool Carry() const { return (flags & CarryFlag) != 0; }
    bool Zero() const { return (flags & ZeroFlag) != 0; }
    void SetCarry(bool on) { SetFlag(CarryFlag, on); }
    void SetZero(bool on) { SetFlag(ZeroFlag, on); }
    // The remaining bits are kept: setting carry on the initial 0202h gives 0203h.
    void SetFlag(std::uint16_t flag, bool on) { flags = on ? (flags | flag) : (flags & ~flag); }

    // Compares all the fields, flags included, so a differing carry alone makes two sets unequal.
    friend bool operator==(const Registers&, const Registers&) = default;

private:
    static std::uint8_t Low(std::uint16_t r) { return static_cast<std::uint8_t>(r); }
    static std::uint8_t High(std::uint16_t r) { return static_cast<std::uint8_t>(r >> 8); }
    static void SetLow(std::uint16_t& r, std::uint8_t v) { r = (r & 0xFF00) | v; }
    static void SetHigh(std::uint16_t& r, std::uint8_t v) {
        // The shift is done in int, so the high byte is not lost before the cast back to 16 bits.
        r = static_cast<std::uint16_t>((r & 0x00FF) | (v << 8));
    }
};

}  // namespace velmor
