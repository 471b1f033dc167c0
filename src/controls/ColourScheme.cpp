/*
 * Stores and returns the element colours in complemented form, and walks the chain of fonts in the
 * host's system font block to list them, select one or read the host's values. The handlers only
 * move registers to and from the plain functions below them. All block reads start from the
 * state's systemFont pointer, which must be set first; a selection ends up in the command-list
 * run, so RunCommands undoes one made inside a list.
 */
#include "controls/ColourScheme.h"

#include "controls/ControlState.h"
#include "core/HandlerList.h"
#include "platform/Registers.h"

namespace velmor {

namespace {

// XOR with the same mask undoes itself, so one constant serves both storing and reading; the upper
// four bits pass through unchanged.
constexpr std::uint8_t Complement = 0x0F;

// SystemFontData header.
constexpr int FontCountByte = 0x04;
constexpr int ListOffsetWord = 0x05;
constexpr int ListBase = 0x10;
constexpr int HostWordsAt = 0x07;
constexpr int HostByteAt = 0x0F;
// ProportionalFont bytes the catalogue reads.
constexpr int CatalogueEntryBytes = 16;
// Counted from the font, not from its list entry, which begins two bytes earlier.
constexpr int SpacingByte = 0x13;
constexpr int EntryLengthBytes = 2;

// A list offset word of 0020h puts the first entry at block offset 30h.
FarPtr FirstEntry(ServiceContext& ctx) {
    const FarPtr block = ctx.state.systemFont;
    return block.Advanced(ctx.memory.Read16(block.Advanced(ListOffsetWord)) + ListBase);
}

// The length counts from the entry's own first byte, its length word included: 0100h at offset 30h
// leads to 130h.
FarPtr NextEntry(ServiceContext& ctx, FarPtr entry) {
    return entry.Advanced(ctx.memory.Read16(entry));
}

std::uint8_t FontCount(ServiceContext& ctx) {
    return ctx.memory.Read8(ctx.state.systemFont.Advanced(FontCountByte));
}

}  // namespace

void SetColourSchemeHandler(ServiceContext& ctx, Registers& regs) {
    SetColourScheme(ctx,
                    {regs.BH(), regs.BL(), regs.CH(), regs.CL(), regs.DH(), regs.DL(),
                     static_cast<std::uint8_t>(regs.si), static_cast<std::uint8_t>(regs.si >> 8)});
}

// Slots 6 and 7 come back in AL and AH, although the setter takes them from the low and high bytes
// of SI.
void GetColourSchemeHandler(ServiceContext& ctx, Registers& regs) {
    const auto colours = GetColourScheme(ctx);
    regs.SetBH(colours[0]);
    regs.SetBL(colours[1]);
    regs.SetCH(colours[2]);
    regs.SetCL(colours[3]);
    regs.SetDH(colours[4]);
    regs.SetDL(colours[5]);
    regs.SetAL(colours[6]);
    regs.SetAH(colours[7]);
}

// The client's buffer at ES:SI must hold 16 bytes per font, up to 255 * 16 = 4080; a count of zero
// writes nothing.
void ListSystemFontsHandler(ServiceContext& ctx, Registers& regs) {
    const std::uint8_t count = FontCount(ctx);
    FarPtr out{regs.si, regs.es};
    FarPtr entry = FirstEntry(ctx);
    std::array<std::uint8_t, CatalogueEntryBytes> name{};
    for (int i = 0; i < count; ++i) {
        ctx.memory.ReadBlock(entry.Advanced(EntryLengthBytes), name);
        ctx.memory.WriteBlock(out, name);
        out = out.Advanced(CatalogueEntryBytes);
        entry = NextEntry(ctx, entry);
    }
    regs.SetAL(count);
    regs.SetAH(count);
}

void SelectSystemFontHandler(ServiceContext& ctx, Registers& regs) {
    SelectSystemFont(ctx, regs.AL());
}

void GetHostValuesHandler(ServiceContext& ctx, Registers& regs) {
    const HostValues& values = GetHostValues(ctx);
    regs.ax = values.words[0];
    regs.bx = values.words[1];
    regs.cx = values.words[2];
    regs.dx = values.words[3];
    regs.si = values.lastByte;
}

void SetColourScheme(ServiceContext& ctx, const std::array<std::uint8_t, 8>& clientColours) {
    for (std::size_t slot = 0; slot < clientColours.size(); ++slot)
        ctx.state.colourScheme[slot] = static_cast<std::uint8_t>(clientColours[slot] ^ Complement);
}

std::array<std::uint8_t, 8> GetColourScheme(const ServiceContext& ctx) {
    std::array<std::uint8_t, 8> colours{};
    for (std::size_t slot = 0; slot < colours.size(); ++slot)
        colours[slot] = static_cast<std::uint8_t>(ctx.state.colourScheme[slot] ^ Complement);
    return colours;
}

void SelectSystemFont(ServiceContext& ctx, std::uint8_t number) {
    auto& run = ctx.state.contextBlock.run;
    // Returns before charSpacing is touched, so the spacing in force stays.
    if (number == 0) {
        run.fontSlots[0] = ctx.state.systemFont;
        return;
    }
    // Checked before any field is written, so a failed selection leaves the current font alone.
    if (number > FontCount(ctx)) {
        ctx.Fail(StatusCode::NoSuchFont);
        return;
    }
    FarPtr entry = FirstEntry(ctx);
    // Number 1 is the first entry and takes no step; number 3 takes two.
    for (int i = 1; i < number; ++i) entry = NextEntry(ctx, entry);
    const FarPtr font = entry.Advanced(EntryLengthBytes);
    run.fontSlots[0] = font;
    run.charSpacing = ctx.memory.Read8(font.Advanced(SpacingByte));
}

// Reads the block afresh on each call into shared state, so a reference kept from an earlier call
// shows the newer values.
const HostValues& GetHostValues(ServiceContext& ctx) {
    ReadHostValues(ctx);
    return ctx.state.controlRun.hostValues;
}

// The reset's step: the same read as GetHostValues.
void ReadHostValues(ServiceContext& ctx) {
    HostValues& values = ctx.state.controlRun.hostValues;
    const FarPtr block = ctx.state.systemFont;
    for (std::size_t i = 0; i < values.words.size(); ++i)
        values.words[i] = ctx.memory.Read16(block.Advanced(HostWordsAt + 2 * static_cast<int>(i)));
    values.lastByte = ctx.memory.Read8(block.Advanced(HostByteAt));
}

}  // namespace velmor
