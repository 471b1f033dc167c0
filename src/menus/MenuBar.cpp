// The menu bar (04h), its hit test, and the menu switches: 6Bh/6Ch menu
// memory on and off, 71h-76h the memory's records and restore switch,
// 85h-88h the wrap switches.

#include <array>
#include <span>

#include "core/HandlerList.h"
#include "graphics/CellRects.h"
#include "graphics/DrawingState.h"
#include "input/PointerGuard.h"
#include "input/Regions.h"
#include "menus/Menus.h"
#include "text/Blitters.h"
#include "text/Decorations.h"
#include "text/TextOutput.h"

namespace velmor {

namespace {

constexpr std::uint8_t Space = 0x20;
constexpr int BarColumns = 80;
constexpr std::uint8_t BarEdgeGlyph = 0x5F;      // SystemFont bank 0, row 1
constexpr std::uint8_t BarEdgeCharacter = 0xC4;  // text screen, row 1
constexpr std::uint8_t BarAttributeBase = 0x70;  // black on grey

// Records the titles of the bar while it is drawn, one character at a time.
class TitleRecorder {
public:
    // Emptying the table here means that a new recorder drops the titles of the bar drawn before.
    explicit TitleRecorder(MenuTitleTable& table) : table_(table) { table_.menuTitleCount = 0; }
    // Must get the characters in order, with a 00h last to close a title that runs to the end. For
    // " File Edit" the F at index 1 sets first = 1 and the space at index 5 sets end = 5; the
    // second title starts at 6.
    void Character(std::uint32_t index, std::uint8_t code) {
        const bool inTitle = code != Space && code != 0;
        if (inTitle && !open_) {
            open_ = true;
            // The start goes into the next free slot, but the count rises only when the title
            // closes, so a counted span has both its ends.
            if (table_.menuTitleCount < MaxMenuTitles)
                table_.menuTitleSpans[table_.menuTitleCount].first =
                    static_cast<std::uint8_t>(index);
        } else if (!inTitle && open_) {
            open_ = false;
            // Titles beyond the table's room are drawn but not recorded.
            if (table_.menuTitleCount < MaxMenuTitles)
                table_.menuTitleSpans[table_.menuTitleCount++].end =
                    static_cast<std::uint8_t>(index);
        }
    }

private:
    MenuTitleTable& table_;
    // True from a title's first character until the space or 00h that closes it.
    bool open_ = false;
};

// Calls draw(index, code) for every byte of the bar's string and for its 00h.
template <class Draw>
void WalkBar(ServiceContext& ctx, FarPtr bar, TitleRecorder& titles, Draw draw) {
    for (std::uint32_t i = 0; i < MaxStringBytes; ++i) {
        const std::uint8_t code = ctx.memory.Read8(bar.Advanced(static_cast<int>(i)));
        titles.Character(i, code);
        // The recorder has already seen the 00h and closed the last title; the 00h itself is not
        // drawn.
        if (code == 0) return;
        draw(i, code);
    }
    // No 00h came within the limit, so one is supplied to close a title still open.
    titles.Character(MaxStringBytes, 0);
}

void DrawGraphicsBar(ServiceContext& ctx, FarPtr bar, TitleRecorder& titles) {
    ServiceState& s = ctx.state;
    // Lives until the function returns, so it spans the clearing, the painting and the restoring
    // of the colour.
    PointerGuard guard(ctx);
    ClearCells(ctx, CellRect{0, 0, BarColumns, 2});
    ctx.ApplyElementColour(s.colourScheme[ColourSlot::Menu]);
    {
        const FarPtr bank0 = SystemFontBank(s, 0);
        // The inner block ends the painter's life before RestoreDrawColour runs.
        GlyphPainter painter(ctx, PlainChoice(s), bank0.segment, bar.segment);
        PaintRepeated(painter, bank0, BarEdgeGlyph, CellAddress(1, 0), BarColumns);
        WalkBar(ctx, bar, titles, [&](std::uint32_t i, std::uint8_t code) {
            // In row 0 the string index serves directly as the cell address, so character i lands
            // in column i, which is what the recorded spans rely on.
            painter.PaintGlyph(static_cast<std::uint16_t>(i), bank0, code);
        });
    }
    ctx.RestoreDrawColour();
}

void DrawTextBar(ServiceContext& ctx, FarPtr bar, TitleRecorder& titles) {
    const ServiceState& s = ctx.state;
    // With element colours on, the menu colour is added to the grey background: a ClientColour of
    // 4 gives 74h. Any switch value other than 1 takes the text mode's attribute.
    const std::uint8_t attribute =
        s.contextBlock.elementColoursOn == 1
            ? static_cast<std::uint8_t>(BarAttributeBase +
                                        ClientColour(s.colourScheme[ColourSlot::Menu]))
            : s.contextBlock.run.textModeAttribute;
    // Both rows are filled across the full width first, so a string shorter than 80 characters
    // leaves nothing of the old screen to its right.
    for (int column = 0; column < BarColumns; ++column) {
        WriteTextChar(ctx, 0, static_cast<std::uint8_t>(column), Space, attribute);
        WriteTextChar(ctx, 1, static_cast<std::uint8_t>(column), BarEdgeCharacter, attribute);
    }
    WalkBar(ctx, bar, titles, [&](std::uint32_t i, std::uint8_t code) {
        WriteTextChar(ctx, 0, static_cast<std::uint8_t>(i), code, attribute);
    });
}

}  // namespace

void DrawMenuBarHandler(ServiceContext& ctx, Registers& regs) {
    DrawMenuBarAt(ctx, FarPtr{regs.si, regs.es});
}

// The menu is taken from ES:SI, as for drawing the bar, and DS is handed on as well. The choice
// returns with the title in AH and the item in AL.
void RunMenuHandler(ServiceContext& ctx, Registers& regs) {
    const MenuChoice choice = RunMenuOn(ctx, FarPtr{regs.si, regs.es}, regs.ds);
    regs.SetAH(choice.title);
    regs.SetAL(choice.item);
}

void WrapMenuTitlesOnHandler(ServiceContext& ctx, Registers&) {
    // The wrap switches are kept in menuRun, unlike the menu memory settings below, which are part
    // of contextBlock.menus.
    ctx.state.menuRun.menuWrapTitles = 1;
}
void WrapMenuTitlesOffHandler(ServiceContext& ctx, Registers&) {
    ctx.state.menuRun.menuWrapTitles = 0;
}
void WrapMenuItemsOnHandler(ServiceContext& ctx, Registers&) {
    ctx.state.menuRun.menuWrapItems = 1;
}
void WrapMenuItemsOffHandler(ServiceContext& ctx, Registers&) {
    ctx.state.menuRun.menuWrapItems = 0;
}

void MenuMemoryOnHandler(ServiceContext& ctx, Registers&) {
    ctx.state.contextBlock.menus.menuMemoryOn = 1;
}
void MenuMemoryOffHandler(ServiceContext& ctx, Registers&) {
    ctx.state.contextBlock.menus.menuMemoryOn = 0;
}

// Stores the address only, segment from BX and offset from CX; nothing is read or written through
// it here.
void SetMenuMemoryHandler(ServiceContext& ctx, Registers& regs) {
    ctx.state.contextBlock.menus.menuMemorySegment = regs.bx;
    ctx.state.contextBlock.menus.menuMemoryOffset = regs.cx;
}
void GetMenuMemoryHandler(ServiceContext& ctx, Registers& regs) {
    regs.bx = ctx.state.contextBlock.menus.menuMemorySegment;
    regs.cx = ctx.state.contextBlock.menus.menuMemoryOffset;
}
void SetMenuMemoryIndexHandler(ServiceContext& ctx, Registers& regs) {
    ctx.state.contextBlock.menus.menuMemoryIndex = regs.bx;
}
void GetMenuMemoryIndexHandler(ServiceContext& ctx, Registers& regs) {
    regs.bx = ctx.state.contextBlock.menus.menuMemoryIndex;
}
void SetMenuMemoryRestoreHandler(ServiceContext& ctx, Registers& regs) {
    // AL is stored as it comes, without reducing it to 0 or 1, and the getter returns the same
    // byte.
    ctx.state.contextBlock.menus.menuMemoryRestore = regs.AL();
}
void GetMenuMemoryRestoreHandler(ServiceContext& ctx, Registers& regs) {
    regs.SetAL(ctx.state.contextBlock.menus.menuMemoryRestore);
}

// Either way of drawing goes through the same recorder, so the title table matches the bar on a
// graphics and on a text screen. The bar has to be drawn before a hit test can find its titles.
void DrawMenuBarAt(ServiceContext& ctx, FarPtr bar) {
    ServiceState& s = ctx.state;
    // The address is kept in menuRun, so it outlasts the call and names the bar drawn last.
    s.menuRun.menuBarSegment = bar.segment;
    s.menuRun.menuBarOffset = bar.offset;
    TitleRecorder titles(s.contextBlock.run.menuTitles);
    if (ctx.GraphicsScreen())
        DrawGraphicsBar(ctx, bar, titles);
    else
        DrawTextBar(ctx, bar, titles);
}

// The same test as the event wait's: the space after a title belongs to it.
std::uint8_t HitTestMenuBar(const ServiceState& state, std::uint16_t x, std::uint16_t y) {
    return MenuBarTitleAt(state, x, y);
}

}  // namespace velmor
