/*
 * Turns font slots into addresses in client memory and gives clients access to the slots and font
 * metrics. Cell fonts are located by arithmetic alone, while proportional fonts need an index
 * lookup that yields a glyph record. The slots in the context block are the shared state, and both
 * metrics handlers read slot 0 as a ProportionalFont.
 */
#include "text/Fonts.h"

#include "core/HandlerList.h"

namespace velmor {

FarPtr CellFontBase(const ServiceState& state, FontSelector selector) {
    // Selector 45h picks slot 2 and bank 5, which is 10240 bytes past the slot's pointer.
    FarPtr slot = state.contextBlock.run.fontSlots[selector.Slot()];
    return slot.Advanced(selector.Bank() * CellFontBankBytes);
}

GlyphLookUp LookUpGlyph(Memory& memory, FarPtr font, std::uint8_t code) {
    namespace F = ProportionalFontField;
    std::uint8_t count = memory.Read8(font.Advanced(F::Count));
    // With N = 3 the glyph data begin at 1Dh.
    auto countedData = static_cast<std::uint16_t>(F::Count + 2 + 2 * count);
    GlyphLookUp notFound{font.Advanced(countedData), false};
    if (count != 0) {
        std::uint8_t first = memory.Read8(font.Advanced(F::FirstCode));
        if (code < first) return notFound;
        auto index = static_cast<std::uint8_t>(code - first);
        // The first character has no index word: its place at 15h holds the count and first code.
        if (index == 0) return {font.Advanced(countedData), true};
        // Equality is allowed because a count of N covers N + 1 characters, F itself included.
        if (index > count) return notFound;
        std::uint16_t at = memory.Read16(font.Advanced(F::Count + 2 * index));
        return {font.Advanced(countedData + at), true};
    }
    // The signed comparison also turns away codes from 80h up, which become negative.
    if (static_cast<std::int8_t>(code) < 0x20) return notFound;
    std::uint16_t at = memory.Read16(font.Advanced(F::Count + 2 * (code - 0x20)));
    return {font.Advanced(F::StandardGlyphData + at), true};
}

GlyphRecordHead ReadGlyphRecordHead(Memory& memory, FarPtr record) {
    return {memory.Read8(record), memory.Read8(record.Advanced(1)),
            memory.Read8(record.Advanced(2))};
}

void AccessFontSlotHandler(ServiceContext& ctx, Registers& regs) {
    // Bit 7 chooses reading over storing, so 82h reads slot 2 and 02h sets it. A slot above 3
    // fails before any slot is touched.
    int slot = regs.AL() & 0x7F;
    if (slot >= FontSlotCount) {
        ctx.Fail(StatusCode::BadFontSlot);
        return;
    }
    FarPtr& entry = ctx.state.contextBlock.run.fontSlots[slot];
    if (regs.AL() & 0x80) {
        regs.si = entry.offset;
        regs.di = entry.segment;
    } else {
        entry = FarPtr{regs.si, regs.es};
    }
}

void SetMainFontHandler(ServiceContext& ctx, Registers& regs) {
    ctx.state.contextBlock.run.fontSlots[0] = FarPtr{regs.si, regs.es};
}

void GetMainFontHandler(ServiceContext& ctx, Registers& regs) {
    regs.si = ctx.state.contextBlock.run.fontSlots[0].offset;
    regs.di = ctx.state.contextBlock.run.fontSlots[0].segment;
}

void SetFirstGlyphCodeHandler(ServiceContext& ctx, Registers& regs) {
    // This shifts the glyph numbers of cell fonts only; LookUpGlyph works from the font's own
    // first code.
    ctx.state.firstGlyphCode = regs.AL();
}

void GetFirstGlyphCodeHandler(ServiceContext& ctx, Registers& regs) {
    regs.SetAL(ctx.state.firstGlyphCode);
}

// A character outside the font still answers: the three bytes at the
// not-found address are returned as they stand.
void GetGlyphMetricsHandler(ServiceContext& ctx, Registers& regs) {
    FarPtr font = ctx.state.contextBlock.run.fontSlots[0];
    GlyphRecordHead head =
        ReadGlyphRecordHead(ctx.memory, LookUpGlyph(ctx.memory, font, regs.BL()).record);
    regs.SetCH(head.width);
    regs.SetCL(head.rows);
    regs.SetAL(head.top);
}

void GetFontMetricsHandler(ServiceContext& ctx, Registers& regs) {
    namespace F = ProportionalFontField;
    FarPtr font = ctx.state.contextBlock.run.fontSlots[0];
    Memory& m = ctx.memory;
    // The height is stored high byte first, so it is joined from two byte reads: 00h, 10h gives
    // 0010h, with the pixel height in CL.
    regs.cx = static_cast<std::uint16_t>(m.Read8(font.Advanced(F::LineHeight)) << 8 |
                                         m.Read8(font.Advanced(F::LineHeight + 1)));
    regs.SetAL(m.Read8(font.Advanced(F::MetricA)));
    regs.SetBL(m.Read8(font.Advanced(F::CharSpacing)));
    regs.SetBH(m.Read8(font.Advanced(F::LineGap)));
}

}  // namespace velmor
