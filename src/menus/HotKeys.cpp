// The hot-key filter and its functions: 68h SetHotKeyScanCodes, C3h
// SetHotKeyList, A8h SetHotKeyRanges, 82h GetHotKeySettings, 96h TestHotKey
// and 69h ClearHotKeys.

#include "menus/HotKeys.h"

#include <algorithm>

#include "core/HandlerList.h"
#include "core/ServiceState.h"

namespace velmor {

namespace {

// Looked for in the first byte of a pair only, so a range may end at FFh but cannot start there.
constexpr std::uint8_t RangesEnd = 0xFF;

// A slot holding 00h takes part like the others and matches a key whose high byte is 00h.
bool InScanCodes(const MenuSettings& menus, KeyCode key) {
    const auto scan = static_cast<std::uint8_t>(key >> 8);
    return std::find(menus.hotKeyScanCodes.begin(), menus.hotKeyScanCodes.end(), scan) !=
           menus.hotKeyScanCodes.end();
}

bool InKeyList(ServiceContext& ctx, FarPtr list, KeyCode key) {
    for (std::uint32_t at = 0; at < MaxHotKeyListBytes; at += 2) {
        const KeyCode listed = ctx.memory.Read16(list.Advanced(static_cast<int>(at)));
        // The end test comes before the comparison, so KeyCode 0000h is never found in a list.
        if (listed == 0) return false;
        if (listed == key) return true;
    }
    return false;
}

// A key outside every range is a hot key.
bool OutsideRanges(ServiceContext& ctx, FarPtr list, KeyCode key) {
    const auto character = static_cast<std::uint8_t>(key);
    for (std::uint32_t at = 0; at < MaxHotKeyListBytes; at += 2) {
        const FarPtr pair = list.Advanced(static_cast<int>(at));
        const std::uint8_t lowest = ctx.memory.Read8(pair);
        // Tested before the second byte is read, so the end mark needs only one byte.
        if (lowest == RangesEnd) return true;
        const std::uint8_t highest = ctx.memory.Read8(pair.Advanced(1));
        // With the single range 20h-7Eh, 'A' (41h) lies inside and is no hot key, while a key with
        // character 0Dh passes on to the end mark and is one.
        if (lowest <= character && character <= highest) return false;
    }
    return true;
}

// Keeps only the address, offset from SI and segment from DI. The client must leave the list in
// place while the mode is on, because FilterHotKey reads it again for each key it tests.
void SetList(ServiceContext& ctx, const Registers& regs, HotKeyMode mode) {
    MenuSettings& menus = ctx.state.contextBlock.menus;
    menus.hotKeyMode = static_cast<std::uint8_t>(mode);
    menus.hotKeyListOffset = regs.si;
    menus.hotKeyListSegment = regs.di;
}

}  // namespace

void SetHotKeyScanCodesHandler(ServiceContext& ctx, Registers& regs) {
    MenuSettings& menus = ctx.state.contextBlock.menus;
    menus.hotKeyMode = static_cast<std::uint8_t>(HotKeyMode::ScanCodes);
    // The register order must stay the same as in GetHotKeySettingsHandler, so that a client can
    // read the settings and set them again unchanged.
    menus.hotKeyScanCodes = {regs.BL(), regs.BH(), regs.CL(), regs.CH(), regs.DL(), regs.DH()};
    ctx.state.controlRun.exitReason = 0;
}

void SetHotKeyListHandler(ServiceContext& ctx, Registers& regs) {
    SetList(ctx, regs, HotKeyMode::KeyList);
}

void SetHotKeyRangesHandler(ServiceContext& ctx, Registers& regs) {
    SetList(ctx, regs, HotKeyMode::Ranges);
}

// Reports the codes and the list address whatever the mode, so they may stem from an earlier call
// and not be in use now.
void GetHotKeySettingsHandler(ServiceContext& ctx, Registers& regs) {
    const MenuSettings& menus = ctx.state.contextBlock.menus;
    const auto& codes = menus.hotKeyScanCodes;
    regs.SetAL(menus.hotKeyMode);
    regs.SetBL(codes[0]);
    regs.SetBH(codes[1]);
    regs.SetCL(codes[2]);
    regs.SetCH(codes[3]);
    regs.SetDL(codes[4]);
    regs.SetDH(codes[5]);
    regs.si = menus.hotKeyListOffset;
    regs.di = menus.hotKeyListSegment;
}

void TestHotKeyHandler(ServiceContext& ctx, Registers& regs) {
    // A client's test always runs, whatever the last event was.
    ctx.state.contextBlock.input.eventFromPlayback = 0;
    // The returned key is not needed: the answer is in exitReason, which goes to AL as 0 or 1. A
    // hot key also sets exitCode, as it would inside a loop.
    FilterHotKey(ctx, regs.bx);
    regs.SetAL(ctx.state.controlRun.exitReason);
    regs.SetAH(ctx.state.contextBlock.menus.hotKeyMode);
}

void ClearHotKeysHandler(ServiceContext& ctx, Registers&) {
    // Only the mode changes; the scan codes and the list address stay stored.
    ctx.state.contextBlock.menus.hotKeyMode = static_cast<std::uint8_t>(HotKeyMode::Off);
    ctx.state.controlRun.exitReason = 0;
}

KeyCode FilterHotKey(ServiceContext& ctx, KeyCode key) {
    ServiceState& s = ctx.state;
    const MenuSettings& menus = s.contextBlock.menus;
    // Reset before the early returns, so that an earlier hot key cannot end the loop again on this
    // key.
    s.controlRun.exitReason = 0;
    if (s.contextBlock.input.eventFromPlayback != 0) {
        // The mark covers one key only; left set, it would exempt the next key from the filter
        // too.
        s.contextBlock.input.eventFromPlayback = 0;
        return key;
    }
    const FarPtr list{menus.hotKeyListOffset, menus.hotKeyListSegment};
    bool hot = false;
    switch (menus.hotKeyMode) {
        case static_cast<std::uint8_t>(HotKeyMode::Off):
            return key;
        case static_cast<std::uint8_t>(HotKeyMode::ScanCodes):
            hot = InScanCodes(menus, key);
            break;
        case static_cast<std::uint8_t>(HotKeyMode::KeyList):
            hot = InKeyList(ctx, list, key);
            break;
        default:
            hot = OutsideRanges(ctx, list, key);
            break;
    }
    if (hot) {
        // Written for a hot key only, so exitCode is meaningful just while exitReason is 1.
        s.controlRun.exitCode = key;
        s.controlRun.exitReason = 1;
    }
    return key;
}

}  // namespace velmor
