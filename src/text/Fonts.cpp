/*
 * Finds glyphs in the fonts that the slots point to, and handles the calls that set or report
 * slots, first glyph code and metrics. A cell font needs only address arithmetic, while a
 * proportional font is searched through the offset table in its own header. The slots are shared
 * state: the metric calls read slot 0 at the time of the call, so they describe whichever font was
 * set there last.
 */
#include "text/Fonts.h"

namespace velmor {

// Selector 45h means slot 2, bank 5, which is 5 x 2048 = 10240 bytes past the slot's pointer.
FarPtr CellFontBase(const ServiceState& state, FontSelector selector) {
    FarPtr slot = state.context.run.fontSlots[selector.Slot()];
    return slot.Advanced(selector.Bank() * CellFontBankBytes);
}

GlyphLookUp LookUpGlyph(Memory& memory, FarPtr font, std::uint8_t code) {
    namespace F = ProportionalFontField;
    std::uint8_t count = memory.Read8(font.Advanced(F::Count));
    // Glyph data follow the table: a count of 3 puts them at 15h + 2 + 6 = 1Dh. With a count of 0
    // this serves only as the not-found address.
    auto countedData = static_cast<std::uint16_t>(F::Count + 2 + 2 * count);
    GlyphLookUp notFound{font.Advanced(countedData), false};
    if (count != 0) {
        std::uint8_t first = memory.Read8(font.Advanced(F::FirstCode));
        // Must precede the subtraction, which would wrap: code 40h with first code 41h would
        // become index FFh.
        if (code < first) return notFound;
        auto index = static_cast<std::uint8_t>(code - first);
        // The first character has no table word; at index 0 the table position holds the count and
        // first code bytes themselves.
        if (index == 0) return {font.Advanced(countedData), true};
        // An index equal to the count is still valid, as the font has count + 1 characters: count
        // 3 from 41h covers 41h to 44h.
        if (index > count) return notFound;
        std::uint16_t at = memory.Read16(font.Advanced(F::Count + 2 * index));
        return {font.Advanced(countedData + at), true};
    }
    // The signed comparison also rejects 80h to FFh, which turn negative, so one test leaves just
    // 20h to 7Fh. Code 41h then reads its word at 15h + 2 x 21h = 57h.
    if (static_cast<std::int8_t>(code) < 0x20) return notFound;
    std::uint16_t at = memory.Read16(font.Advanced(F::Count + 2 * (code - 0x20)));
    return {font.Advanced(F::StandardGlyphData + at), true};
}

GlyphRecordHead ReadGlyphRecordHead(Memory& memory, FarPtr record) {
    return {memory.Read8(record), memory.Read8(record.Advanced(1)),
            memory.Read8(record.Advanced(2))};
}

void AccessFontSlot(ServiceContext& ctx, Registers& regs) {
    // Bit 7 of AL chooses between reading and setting: 82h reports slot 2, 02h sets it. A bad slot
    // number fails with registers and slots unchanged.
    int slot = regs.AL() & 0x7F;
    if (slot >= FontSlotCount) {
        ctx.Fail(StatusCode::BadFontSlot);
        return;
    }
    FarPtr& entry = ctx.state.context.run.fontSlots[slot];
    if (regs.AL() & 0x80) {
        regs.si = entry.offset;
        regs.di = entry.segment;
    } else {
        entry = FarPtr{regs.si, regs.es};
    }
}

void SetMainFont(ServiceContext& ctx, Registers& regs) {
    ctx.state.context.run.fontSlots[0] = FarPtr{regs.si, regs.es};
}

// The segment comes back in DI, although SetMainFont takes it from ES, so a client restoring the
// font has to move it across.
void GetMainFont(ServiceContext& ctx, Registers& regs) {
    regs.si = ctx.state.context.run.fontSlots[0].offset;
    regs.di = ctx.state.context.run.fontSlots[0].segment;
}

// CellGlyphAddress subtracts this code: with 20h set, code 41h uses glyph 33 of its bank.
void SetFirstGlyphCode(ServiceContext& ctx, Registers& regs) {
    ctx.state.firstGlyphCode = regs.AL();
}

void GetFirstGlyphCode(ServiceContext& ctx, Registers& regs) {
    regs.SetAL(ctx.state.firstGlyphCode);
}

// A character outside the font still answers: the three bytes at the
// not-found address are returned as they stand.
void GetGlyphMetrics(ServiceContext& ctx, Registers& regs) {
    FarPtr font = ctx.state.context.run.fontSlots[0];
    GlyphRecordHead head =
        ReadGlyphRecordHead(ctx.memory, LookUpGlyph(ctx.memory, font, regs.BL()).record);
    regs.SetCH(head.width);
    regs.SetCL(head.rows);
    regs.SetAL(head.top);
}

void GetFontMetrics(ServiceContext& ctx, Registers& regs) {
    namespace F = ProportionalFontField;
    FarPtr font = ctx.state.context.run.fontSlots[0];
    Memory& m = ctx.memory;
    // The field is stored high byte first, so its two bytes are read singly: CH gets the one at
    // 10h, CL the one at 11h.
    regs.cx = static_cast<std::uint16_t>(m.Read8(font.Advanced(F::LineHeight)) << 8 |
                                         m.Read8(font.Advanced(F::LineHeight + 1)));
    regs.SetAL(m.Read8(font.Advanced(F::MetricA)));
    regs.SetBL(m.Read8(font.Advanced(F::CharSpacing)));
    regs.SetBH(m.Read8(font.Advanced(F::LineGap)));
}

void RegisterFontHandlers(ApiTable& table) {
    table.Set(0x43, &SetFirstGlyphCode);
    table.Set(0x44, &GetFirstGlyphCode);
    table.Set(0x50, &SetMainFont);
    table.Set(0x51, &GetMainFont);
    table.Set(0x8E, &GetGlyphMetrics);
    table.Set(0x9A, &GetFontMetrics);
    table.Set(0xD2, &AccessFontSlot);
}

}  // namespace velmor
