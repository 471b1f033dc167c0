// Drawing the list box: the whole view, blocks of items with their icons,
// labels and marks, and the stepping through the label text.

#include <array>

#include "controls/ListBox.h"
#include "controls/Narrowing.h"
#include "graphics/CellRects.h"
#include "graphics/DrawingState.h"
#include "input/PointerGuard.h"
#include "text/TextOutput.h"

namespace velmor {

namespace {

// A view of more items than the screen has cells, of icons larger than the
// screen, paints the planes over and over (a state read back from the
// client's memory may hold one): its drawing ends once the call has done
// 2^20 units of work, the planes' 64 Ki offsets sixteen times over. A view
// that fits the screen, of icons that fit their items, stays far below.
constexpr std::uint64_t DrawingWorkLimit = std::uint64_t{1} << 20;

// Any alignment other than these two values centres the label on its column.
constexpr std::uint8_t AlignStart = 0;
constexpr std::uint8_t AlignEnd = 1;

// Bytes of the label at `label` before its terminating zero (at most the
// scan bound).
std::uint16_t LabelLength(ServiceContext& ctx, std::uint16_t segment, std::uint16_t label) {
    // The bound ends the scan when no zero follows, and the length is then MaxLabelBytes. The
    // offset wraps inside the segment, so the scan does not run on into the next one.
    std::uint16_t n = 0;
    while (n < MaxLabelBytes && ctx.memory.Read8(FarPtr{Word(label + n), segment}) != 0) ++n;
    return n;
}

// The column a label of `length` characters starts at.
std::uint8_t LabelColumn(std::uint8_t alignment, std::uint8_t labelColumn, std::uint16_t length) {
    // With the label column at 20, five characters start at 20 for AlignStart, at 15 for AlignEnd
    // and at 17 when centred. An odd length rounds the centred start to the left, since (5 + 1) /
    // 2 is 3.
    switch (alignment) {
        case AlignStart:
            return labelColumn;
        case AlignEnd:
            return Byte(labelColumn - length);
        default:
            return Byte(labelColumn - Byte(length + 1) / 2);
    }
}

std::uint8_t MarkColour(const ServiceState& s) {
    return s.contextBlock.listBox.iconWidth != 0 ? s.colourScheme[ColourSlot::Icon]
                                                 : s.colourScheme[ColourSlot::Text];
}

// The entry count from the first entry to the end of the item table.
std::uint16_t EntriesLeft(const ListBoxState& b, std::uint16_t entry) {
    // Entries are words, so a table end of 0120h and an entry at 0100h leave 16. An entry at the
    // end leaves 0, which stops the drawing loops.
    return Word((Word(b.itemTableEnd - entry)) / 2u);
}

void DrawIcon(ServiceContext& ctx, std::uint16_t entryWord, std::uint8_t row, std::uint8_t column) {
    ServiceState& s = ctx.state;
    const ListBoxState& b = s.contextBlock.listBox;
    const FontSelector selector{Byte(entryWord >> 8)};
    s.contextBlock.run.fontSlots[0] = b.iconFont.Far();
    s.textAttribute = selector.value;
    ctx.ApplyElementColour(s.colourScheme[ColourSlot::Icon]);
    GlyphBlockLoop(ctx, Byte(entryWord), Byte(row + b.iconRowOffset),
                   Byte(column + b.iconColumnOffset), b.iconWidth, b.iconHeight, selector);
    s.contextBlock.run.fontSlots[0] = b.labelFont.Far();
}

// Draws the item's labels from `label`; returns the position after them.
std::uint16_t DrawLabels(ServiceContext& ctx, std::uint16_t label, std::uint8_t row,
                         std::uint8_t column) {
    ServiceState& s = ctx.state;
    const ListBoxState& b = s.contextBlock.listBox;
    const std::uint16_t segment = b.listSegment;
    const auto labelColumn = Byte(column + b.labelColumnOffset);
    s.textAttribute = b.labelSelector;
    for (int line = 0; line < b.labelLines; ++line) {
        const std::uint16_t length = LabelLength(ctx, segment, label);
        ctx.ApplyElementColour(s.colourScheme[ColourSlot::Text]);
        PlainStringLoop(ctx, Byte(row + b.labelRowOffset + line),
                        LabelColumn(b.labelAlignment, labelColumn, length),
                        FontSelector{b.labelSelector}, FarPtr{label, segment});
        label = Word(label + length + 1u);
    }
    return label;
}

}  // namespace

std::uint16_t LabelsForward(ServiceContext& ctx, std::uint16_t label, std::uint32_t items) {
    const ListBoxState& b = ctx.state.contextBlock.listBox;
    const std::uint32_t strings = items * b.labelLines;
    for (std::uint32_t i = 0; i < strings; ++i)
        label = Word(label + LabelLength(ctx, b.listSegment, label) + 1u);
    return label;
}

std::uint16_t LabelsBack(ServiceContext& ctx, std::uint16_t label, std::uint32_t items) {
    const ListBoxState& b = ctx.state.contextBlock.listBox;
    const std::uint16_t start = b.labelTextOffset;
    const std::uint32_t strings = items * b.labelLines;
    // Distances from the start of the text, so that nothing steps before it.
    std::uint16_t at = Word(label - start);
    for (std::uint32_t i = 0; i < strings && at != 0; ++i) {
        // at - 1 holds the zero that ends the previous label; its first byte
        // follows the zero before that, or is the start of the text.
        std::uint16_t first = Word(at - 1);
        for (std::uint16_t n = 0; first != 0 && n < MaxLabelBytes; ++n) {
            if (ctx.memory.Read8(FarPtr{Word(start + first - 1u), b.listSegment}) == 0) break;
            --first;
        }
        at = first;
    }
    return Word(start + at);
}

namespace {
// Calls `number` with each item number of the MarkedList in order, until it
// returns true (then true) or the list ends.
template <typename Number>
bool ScanMarkedList(ServiceContext& ctx, Number number) {
    const ListBoxState& b = ctx.state.contextBlock.listBox;
    if (b.markedListOffset == NoMarkedList) return false;
    FarPtr at{b.markedListOffset, b.listSegment};
    for (std::uint32_t i = 0; i < MaxMarkedListWords; ++i, at = at.Advanced(2)) {
        ctx.work.Count(1);
        const std::uint16_t word = ctx.memory.Read16(at);
        if (word == 0xFFFF) return false;
        if (number(word)) return true;
    }
    return false;
}
}  // namespace

bool IsMarkedItem(ServiceContext& ctx, std::uint16_t index) {
    const auto wanted = Word(index + 1u);
    return ScanMarkedList(ctx, [wanted](std::uint16_t number) { return number == wanted; });
}

MarkedItems::MarkedItems(ServiceContext& ctx) {
    if (ctx.state.contextBlock.listBox.markedListOffset == NoMarkedList) return;
    marked_.assign(0x10000, false);
    ScanMarkedList(ctx, [this](std::uint16_t number) {
        marked_[number] = true;
        return false;
    });
}

void InvertItemCell(ServiceContext& ctx, std::uint8_t row, std::uint8_t column) {
    const ListBoxState& b = ctx.state.contextBlock.listBox;
    ctx.ApplyElementColour(MarkColour(ctx.state));
    InvertCells(ctx, CellRect{row, column, b.itemWidth, b.itemHeight});
}

void DrawListItems(ServiceContext& ctx, const ItemBlock& block) {
    ServiceState& s = ctx.state;
    const ListBoxState& b = s.contextBlock.listBox;
    PointerGuard guard(ctx);
    const FarPtr clientSlot = s.contextBlock.run.fontSlots[0];
    const std::uint8_t stopAtControls = s.text.stopAtControls;
    s.text.stopAtControls = 0;
    // Slot 0 names the label font only once an icon has been drawn: a list
    // without icons draws its labels in the client's slot 0, as clients of
    // such lists rely on.

    const std::uint32_t first = b.firstVisibleItem +
                                (block.gridRow - b.firstVisibleRow) * std::uint32_t{b.gridColumns} +
                                Byte(block.gridColumn - b.firstVisibleColumn);
    auto entry = Word(b.itemTableOffset + 2 * first);
    std::uint16_t label = LabelsForward(ctx, b.firstVisibleLabel, Word(first - b.firstVisibleItem));
    auto index = Word(first);
    const bool graphics = ctx.GraphicsScreen();
    const auto rowStep = Byte(b.itemHeight + b.rowGap);
    const auto columnStep = Byte(b.itemWidth + b.columnGap);
    const auto skipped = Byte(b.gridColumns - block.columns);

    const MarkedItems marked(ctx);
    auto cellRow = block.screenRow;
    std::uint16_t left = EntriesLeft(b, entry);
    for (int r = 0; r < block.rows && left != 0; ++r) {
        auto cellColumn = block.screenColumn;
        for (int c = 0; c < block.columns; ++c) {
            if (ctx.work.CallUnits() > DrawingWorkLimit) left = 0;
            if (left == 0) break;
            if (graphics && b.iconWidth != 0)
                DrawIcon(ctx, ctx.memory.Read16(FarPtr{entry, b.listSegment}), cellRow, cellColumn);
            if (b.labelLines != 0) {
                label = graphics ? DrawLabels(ctx, label, cellRow, cellColumn)
                                 : LabelsForward(ctx, label, 1);
            }
            if (marked.Has(index)) InvertItemCell(ctx, cellRow, cellColumn);
            entry = Word(entry + 2u);
            index = Word(index + 1u);
            --left;
            cellColumn = Byte(cellColumn + columnStep);
        }
        if (r + 1 < block.rows && skipped != 0) {
            const std::uint16_t skip = skipped < left ? skipped : left;
            entry = Word(entry + 2u * skip);
            index = Word(index + skip);
            label = LabelsForward(ctx, label, skip);
            left = Word(left - skip);
        }
        cellRow = Byte(cellRow + rowStep);
    }

    UpdateGridRegionLastRow(s);
    s.contextBlock.run.fontSlots[0] = clientSlot;
    s.text.stopAtControls = stopAtControls;
}

void RedrawListBox(ServiceContext& ctx) {
    const ListBoxState& b = ctx.state.contextBlock.listBox;
    PointerGuard guard(ctx);
    if (ctx.GraphicsScreen()) {
        const auto width = Byte(b.listRight - b.listLeft + 1);
        const auto height = Byte(b.clearBottom - b.listTop + 1);
        CellFill(ctx, CellRect{b.listTop, b.listLeft, width, height}, {0xFF, 0xFF}, 0x00);
    }
    DrawListItems(ctx, ItemBlock{b.listTop, b.listLeft, b.firstVisibleRow, b.firstVisibleColumn,
                                 b.visibleRows, b.visibleColumns});
}

}  // namespace velmor
