// The open pull-down: the walk over the PullDownList, the box with its
// save-under, its items and their highlight.

#include "menus/PullDown.h"

#include <algorithm>
#include <array>

#include "graphics/Addresses.h"
#include "graphics/CellRects.h"
#include "graphics/DrawingState.h"
#include "graphics/SaveBuffer.h"
#include "input/PointerGuard.h"
#include "menus/Menus.h"
#include "text/Blitters.h"
#include "text/Decorations.h"
#include "text/TextOutput.h"

namespace velmor {

namespace {

// PullDownOffset finds a pull-down by comparing raw bytes with this value, item counts and text
// included, so an FFh anywhere else in the list would shift the titles after it.
constexpr std::uint8_t PullDownMarker = 0xFF;
constexpr std::uint8_t SeparatorLead = 0x2E;
constexpr std::uint8_t DisabledLead = 0x08;
constexpr std::uint8_t DisabledAttributeFlip = 0x08;
constexpr std::uint32_t MaxListBytes = 0x10000;  // the list is read within one segment

// SystemFont glyphs of the box: bank 1 for the frame, bank 0 for separators.
namespace BoxGlyph {
constexpr std::uint8_t Side = 0x5A, BottomLeft = 0x5B, Bottom = 0x5C, BottomRight = 0x5D;
constexpr std::uint8_t Separator = 0x2E;
}  // namespace BoxGlyph
namespace BoxChar {
constexpr std::uint8_t TopJoin = 0xC2, Side = 0xB3, BottomLeft = 0xC0, Bottom = 0xC4,
                       BottomRight = 0xD9, Blank = 0x20, Separator = 0x2E;
}  // namespace BoxChar

enum class ItemKind { Normal, Separator, Disabled };

// The first byte alone decides. An empty string has 00h there, so it counts as Normal and can be
// chosen.
ItemKind KindOf(std::uint8_t lead) {
    if (lead == SeparatorLead) return ItemKind::Separator;
    if (lead == DisabledLead) return ItemKind::Disabled;
    return ItemKind::Normal;
}

// The length includes the 08h of a disabled item. The cap ends the walk on a string without a
// terminator; NextItem then goes on 1001 bytes further.
std::uint16_t ItemLength(ServiceContext& ctx, FarPtr item) {
    std::uint16_t length = 0;
    while (length < MaxMenuItemBytes && ctx.memory.Read8(item.Advanced(length)) != 0) ++length;
    return length;
}

// The string after the one at item (past its 00h).
FarPtr NextItem(ServiceContext& ctx, FarPtr item) {
    return item.Advanced(ItemLength(ctx, item) + 1);
}

// Skips the marker and the count byte. menuPullOffset and menuSegment must already point at the
// current pull-down.
FarPtr FirstItem(const ServiceState& s) {
    return FarPtr{static_cast<std::uint16_t>(s.menuRun.menuPullOffset + 2), s.menuRun.menuSegment};
}

std::uint8_t MenuColour(const ServiceState& s) {
    return s.colourScheme[ColourSlot::Menu];
}

CellRect TitleRect(const MenuRunState& run) {
    return CellRect{0, run.menuPullColumn, run.menuTitleWidth, 1};
}

// With 3 items the height is 5: row 1 on the bar's lower edge, rows 2 to 4 for the items, row 5
// for the bottom. Saving and restoring both take their area from here, so column, width and item
// count must stay unchanged while the box is open.
CellRect BoxRect(const MenuRunState& run) {
    return CellRect{1, run.menuPullColumn, run.menuPullWidth,
                    static_cast<std::uint16_t>(run.menuItemCount + 2)};
}

// The title's highlight on and off: the same inversion both ways.
void InvertTitle(ServiceContext& ctx) {
    if (!ctx.GraphicsScreen()) {
        InvertCells(ctx, TitleRect(ctx.state.menuRun));
        return;
    }
    PointerGuard guard(ctx);
    ctx.ApplyElementColour(MenuColour(ctx.state));
    InvertCells(ctx, TitleRect(ctx.state.menuRun));
    ctx.RestoreDrawColour();
}

// W: the first item that is no separator gives the width (all separators: the first).
std::uint16_t PullWidth(ServiceContext& ctx, std::uint8_t count) {
    FarPtr item = FirstItem(ctx.state);
    // Measured before the loop moves on, as the fallback when no item sets the width. A separator
    // of 20 bytes followed by "Open" gives 4 + 2 = 6, not 22.
    const std::uint16_t first = ItemLength(ctx, item);
    for (std::uint8_t k = 1; k <= count; ++k, item = NextItem(ctx, item)) {
        if (KindOf(ctx.memory.Read8(item)) != ItemKind::Separator)
            return static_cast<std::uint16_t>(ItemLength(ctx, item) + 2);
    }
    return static_cast<std::uint16_t>(first + 2);
}

std::uint16_t CellOf(std::uint8_t row, int column) {
    return CellAddress(row, static_cast<std::uint8_t>(column));
}

void DrawGraphicsItems(ServiceContext& ctx) {
    ServiceState& s = ctx.state;
    MenuRunState& run = s.menuRun;
    // Normal items below are drawn with font slot 0, so the SystemFont has to stay there until the
    // drawing is done.
    SystemFontInSlot0 lend(s);
    // Switched off for the item strings and put back on the last line; an early return in between
    // would leave the caller's setting changed.
    const std::uint8_t stopAtControls = s.text.stopAtControls;
    s.text.stopAtControls = 0;
    const FarPtr bank0 = SystemFontBank(s, 0), bank1 = SystemFontBank(s, 1);
    const int left = run.menuPullColumn;
    // The columns between the borders. The test keeps the unsigned subtraction from wrapping when
    // W is below 2.
    const std::uint32_t inner = run.menuPullWidth >= 2 ? run.menuPullWidth - 2u : 0u;
    FarPtr item = FirstItem(s);
    for (std::uint8_t k = 1; k <= run.menuItemCount; ++k, item = NextItem(ctx, item)) {
        const auto row = static_cast<std::uint8_t>(k + 1);
        SelectedGlyphBlitter(ctx, CellOf(row, left), bank1, BoxGlyph::Side);
        const std::uint16_t length = ItemLength(ctx, item);
        // The right border follows the text: with the box at column 10, "Open" fills columns 11 to
        // 14 and the border lands on 15. Separators replace this with a position taken from W,
        // since their own length does not matter for drawing.
        int after = left + 1 + length;
        switch (KindOf(ctx.memory.Read8(item))) {
            case ItemKind::Separator: {
                GlyphPainter painter(ctx, SelectedBlitter(s), bank0.segment);
                PaintRepeated(painter, bank0, BoxGlyph::Separator, CellOf(row, left + 1), inner);
                after = left + 1 + static_cast<int>(inner);
                break;
            }
            case ItemKind::Disabled: {
                GlyphPainter painter(ctx, BlitterChoice{TileMode::Greyed, 1, 1, 1}, bank0.segment);
                // Starts at 1 because byte 0 is the 08h mark. Its cell stays as cleared, so
                // disabled text begins one column further right than normal text.
                for (std::uint16_t i = 1; i < length; ++i)
                    painter.PaintGlyph(CellOf(row, left + 1 + i), bank0,
                                       ctx.memory.Read8(item.Advanced(i)));
                break;
            }
            case ItemKind::Normal:
                PlainStringLoop(ctx, row, static_cast<std::uint8_t>(left + 1), FontSelector{0},
                                item);
                break;
        }
        SelectedGlyphBlitter(ctx, CellOf(row, after), bank1, BoxGlyph::Side);
    }
    const auto bottom = static_cast<std::uint8_t>(run.menuItemCount + 2);
    GlyphPainter painter(ctx, SelectedBlitter(s), bank1.segment);
    painter.PaintGlyph(CellOf(bottom, left), bank1, BoxGlyph::BottomLeft);
    PaintRepeated(painter, bank1, BoxGlyph::Bottom, CellOf(bottom, left + 1), inner);
    painter.PaintGlyph(CellOf(bottom, left + 1 + static_cast<int>(inner)), bank1,
                       BoxGlyph::BottomRight);
    s.text.stopAtControls = stopAtControls;
}

void DrawTextItems(ServiceContext& ctx) {
    ServiceState& s = ctx.state;
    const MenuRunState& run = s.menuRun;
    const std::uint8_t attribute = s.contextBlock.run.textModeAttribute;
    const int left = run.menuPullColumn;
    const int inner = run.menuPullWidth >= 2 ? run.menuPullWidth - 2 : 0;
    auto put = [&](int row, int column, std::uint8_t c, std::uint8_t a = 0) {
        WriteTextChar(ctx, static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(column), c,
                      a == 0 ? attribute : a);
    };
    // Row 1 gets just these two joins; the bar's edge between them stays, because the cleared area
    // starts at row 2.
    put(1, left, BoxChar::TopJoin);
    put(1, left + inner + 1, BoxChar::TopJoin);
    FarPtr item = FirstItem(s);
    for (int k = 1; k <= run.menuItemCount; ++k, item = NextItem(ctx, item)) {
        const int row = k + 1;
        put(row, left, BoxChar::Side);
        const std::uint16_t length = ItemLength(ctx, item);
        int after = left + 1 + length;
        switch (KindOf(ctx.memory.Read8(item))) {
            case ItemKind::Separator:
                for (int i = 0; i < inner; ++i) put(row, left + 1 + i, BoxChar::Separator);
                after = left + 1 + inner;
                break;
            case ItemKind::Disabled:
                // Written without put, which takes attribute 0 to mean the normal one: 08h flipped
                // gives 00h and would lose the change. An attribute of 07h becomes 0Fh.
                for (std::uint16_t i = 1; i < length; ++i)
                    WriteTextChar(ctx, static_cast<std::uint8_t>(row),
                                  static_cast<std::uint8_t>(left + 1 + i),
                                  ctx.memory.Read8(item.Advanced(i)),
                                  attribute ^ DisabledAttributeFlip);
                break;
            case ItemKind::Normal:
                for (std::uint16_t i = 0; i < length; ++i)
                    put(row, left + 1 + i, ctx.memory.Read8(item.Advanced(i)));
                break;
        }
        put(row, after, BoxChar::Side);
    }
    const int bottom = run.menuItemCount + 2;
    put(bottom, left, BoxChar::BottomLeft);
    for (int i = 0; i < inner; ++i) put(bottom, left + 1 + i, BoxChar::Bottom);
    put(bottom, left + 1 + inner, BoxChar::BottomRight);
}

// The skip list and the count of items that can be chosen.
void ListSkippedItems(ServiceContext& ctx) {
    MenuRunState& run = ctx.state.menuRun;
    // Normal, a separator of 10 bytes, normal and a disabled item of 5 bytes give 2, 10, 4, 5, FFh
    // and menuSelectable 2. With the count held to 254, even a pull-down without a choosable item
    // fits: 508 bytes of entries and the end mark.
    std::size_t at = 0;
    run.menuSelectable = 0;
    FarPtr item = FirstItem(ctx.state);
    for (std::uint8_t k = 1; k <= run.menuItemCount; ++k, item = NextItem(ctx, item)) {
        if (KindOf(ctx.memory.Read8(item)) == ItemKind::Normal) {
            ++run.menuSelectable;
            continue;
        }
        run.menuSkipList[at++] = k;
        run.menuSkipList[at++] = static_cast<std::uint8_t>(ItemLength(ctx, item));
    }
    run.menuSkipList[at] = MenuSkipListEnd;
}

}  // namespace

FarPtr MenuList(const ServiceState& state) {
    return FarPtr{state.menuRun.menuOffset, state.menuRun.menuSegment};
}

// Counts markers from the start of the list, beginning at -1 so that title 0 matches the first
// marker and title 2 the third.
std::uint16_t PullDownOffset(ServiceContext& ctx, std::uint8_t title) {
    const FarPtr list = MenuList(ctx.state);
    int seen = -1;
    for (std::uint32_t i = 0; i < MaxListBytes; ++i) {
        if (ctx.memory.Read8(list.Advanced(static_cast<int>(i))) != PullDownMarker) continue;
        if (++seen == title) return list.Advanced(static_cast<int>(i)).offset;
    }
    // A list without that many markers: the first PullDown stands in.
    return list.offset;
}

// Strings vary in length, so the offset is found by walking from the first item: item 3 passes two
// strings. Items 0 and 1 both give the first string.
std::uint16_t ItemOffset(ServiceContext& ctx, std::uint8_t item) {
    FarPtr at = FirstItem(ctx.state);
    for (int k = 1; k < item; ++k) at = NextItem(ctx, at);
    return at.offset;
}

// Moves two bytes at a time so that a length byte is not taken for an item number or for the end
// mark. Entries left behind the end mark by a longer pull-down are not reached.
bool Skipped(const ServiceState& state, std::uint8_t item) {
    const auto& list = state.menuRun.menuSkipList;
    for (std::size_t at = 0; at + 1 < list.size() && list[at] != MenuSkipListEnd; at += 2)
        if (list[at] == item) return true;
    return false;
}

std::uint8_t PointerFollowFlag(const ServiceState& state) {
    return static_cast<std::uint8_t>(state.controlRun.exitCode);
}

// Replaces the low byte and keeps the high one: 1234h with flag FFh becomes 12FFh.
void SetPointerFollowFlag(ServiceState& state, std::uint8_t flag) {
    state.controlRun.exitCode =
        static_cast<std::uint16_t>((state.controlRun.exitCode & 0xFF00) | flag);
}

bool PointerLive(const ServiceState& state) {
    const InputSettings& in = state.contextBlock.input;
    return in.mouseActive == 1 && in.pointerCounter == 1;
}

// The caller sets menuTitle, menuPullOffset and menuSegment first, with menuTitle inside the title
// table. A pull-down that is still open must be closed before this, because its column, width and
// item count are overwritten here and ClosePullDown needs them.
void OpenPullDown(ServiceContext& ctx, std::uint8_t startItem) {
    ServiceState& s = ctx.state;
    MenuRunState& run = s.menuRun;
    const TitleSpan& span = s.contextBlock.run.menuTitles.menuTitleSpans[run.menuTitle];
    run.menuPullColumn = span.first;
    run.menuTitleWidth = static_cast<std::uint8_t>(span.end - span.first);
    const FarPtr pull{run.menuPullOffset, run.menuSegment};
    // A count byte of FFh is cut to 254, which keeps item numbers distinct from the skip list's
    // end mark and the list within its array.
    run.menuItemCount = std::min<std::uint8_t>(ctx.memory.Read8(pull.Advanced(1)), MaxMenuItems);
    run.menuPullWidth = PullWidth(ctx, run.menuItemCount);

    const CellRect box = BoxRect(run);
    const CellRect inside{2, box.column, box.width, static_cast<std::uint16_t>(box.height - 1)};
    // Needs the column and title width set above. The skip list is built next, since the choice of
    // the start item at the end relies on it.
    InvertTitle(ctx);
    ListSkippedItems(ctx);
    if (ctx.GraphicsScreen()) {
        PointerGuard guard(ctx);
        // The save has to come before the clearing, or closing would bring back a blank area.
        SaveCells(ctx, box);
        ClearCells(ctx, inside);
        ctx.ApplyElementColour(MenuColour(s));
        DrawGraphicsItems(ctx);
        ctx.RestoreDrawColour();
    } else {
        SaveCells(ctx, box);
        TextFill(ctx, inside, BoxChar::Blank, s.contextBlock.run.textModeAttribute);
        DrawTextItems(ctx);
    }

    // A start item outside this pull-down, such as a remembered 9 where there are 5 items, falls
    // back to 1.
    run.menuItem = startItem >= 1 && startItem <= run.menuItemCount ? startItem : 1;
    // With nothing to choose, menuItem keeps its number but no row is highlighted.
    if (run.menuSelectable == 0) return;
    // Moves down to the next choosable item and wraps at the end whatever menuWrapItems says: with
    // 4 items and a separator at 4, a start at 4 ends on 1.
    for (int steps = 0; steps < MaxMenuItems && Skipped(s, run.menuItem); ++steps)
        run.menuItem = run.menuItem >= run.menuItemCount ? 1 : run.menuItem + 1;
    // The highlight is left to the pointer here. PointerFollower takes its starting highlighted_
    // from the same flag, so drawing it now would put the two out of step and later toggles would
    // work the wrong way round.
    if (PointerFollowFlag(s) == PointerNotFollowed && PointerLive(s)) return;
    ToggleItemHighlight(ctx);
}

// Must run before the title or pull-down fields change, as both areas are computed from them. The
// item highlight needs no toggle of its own because it lies within the restored area.
void ClosePullDown(ServiceContext& ctx) {
    RestoreCells(ctx, BoxRect(ctx.state.menuRun));
    InvertTitle(ctx);
}

// Keeps no record of whether the row is highlighted; a second call on the same item undoes the
// first. To move the highlight, call it once before menuItem changes and once after.
void ToggleItemHighlight(ServiceContext& ctx) {
    const MenuRunState& run = ctx.state.menuRun;
    // Leaves out both borders: item 3 in a box at column 10 with W = 12 inverts row 4, columns 11
    // to 20.
    const CellRect row{static_cast<std::uint8_t>(run.menuItem + 1),
                       static_cast<std::uint8_t>(run.menuPullColumn + 1),
                       static_cast<std::uint16_t>(run.menuPullWidth - 2), 1};
    if (!ctx.GraphicsScreen()) {
        InvertCells(ctx, row);
        return;
    }
    PointerGuard guard(ctx);
    ctx.ApplyElementColour(MenuColour(ctx.state));
    InvertCells(ctx, row);
    ctx.RestoreDrawColour();
}

}  // namespace velmor
