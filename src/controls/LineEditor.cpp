// The line editor's edit: start modes, typing through the filters, the
// cursor keys over fixed characters and words, deleting, and the end.

#include "controls/LineEditor.h"

#include <array>

#include "core/ServiceState.h"
#include "graphics/CellRects.h"
#include "input/Events.h"
#include "input/PointerGuard.h"
#include "menus/HotKeys.h"
#include "text/TextOutput.h"

namespace velmor {

namespace {

constexpr std::uint8_t LineFeed = 0x0A;
constexpr std::uint8_t Space = 0x20;
constexpr std::uint8_t Point = '.';
constexpr std::uint8_t Minus = '-';
constexpr std::uint8_t FirstTyped = 0x20;
constexpr std::uint8_t DeletedCellAttribute = 0x70;
constexpr std::uint8_t HotKeyReason = 1;

bool IsSign(std::uint8_t ch) {
    return ch == '+' || ch == '-';
}

enum class After { Continue, End };

// One edit over the client's buffer. Every index is bounded by the text's
// length, itself bounded by MaxEditBytes: bytes at or past the length read
// as the terminator, so no walk leaves the text.
class Editor {
public:
    Editor(ServiceContext& ctx, FarPtr buffer)
        : ctx_(ctx), s_(ctx.state), e_(ctx.state.lineEdit), buffer_(buffer) {
        length_ = ScanLength();
    }

    std::uint8_t At(std::uint32_t i) const {
        return i < length_ ? ctx_.memory.Read8(buffer_.Advanced(static_cast<std::uint16_t>(i))) : 0;
    }
    void Put(std::uint32_t i, std::uint8_t value) {
        ctx_.memory.Write8(buffer_.Advanced(static_cast<std::uint16_t>(i)), value);
    }

    void Start(std::uint8_t startMode);
    EditResult Run();

    // The key actions of the KeyTable.
    After Backspace();
    After Left();
    After Right();
    After Home();
    After End();
    After WordLeft();
    After WordRight();
    After Insert();
    After Delete();
    After Enter() { return After::End; }

private:
    std::uint16_t ScanLength() const {
        std::uint16_t n = 0;
        while (n < MaxEditBytes && ctx_.memory.Read8(buffer_.Advanced(n)) != 0) ++n;
        return n;
    }
    bool InInsertMode() const { return e_.insertMode != 0; }
    bool FixedLength() const { return (e_.editMode & EditMode::FixedLength) != 0; }

    void Type(std::uint8_t ch);
    // Draws the whole text from the field's first column.
    void Redraw();
    // Moves the cursor off fixed characters.
    void StepOverFixed() {
        while (At(index_) != 0 && At(index_ + 1) == LineFeed) {
            index_ = static_cast<std::uint16_t>(index_ + 2);
            ++e_.editColumn;
        }
    }
    // The cursor's column as the bytes before it give it.
    std::uint8_t ColumnOfIndex() const {
        auto column = e_.editStartColumn;
        for (std::uint32_t k = 0; k < index_; ++k)
            if (At(k + 1) != LineFeed) ++column;
        return column;
    }
    // Left without the fixed-character rules' refusal: true when it moved.
    bool StepLeft();

    ServiceContext& ctx_;
    ServiceState& s_;
    LineEditState& e_;
    FarPtr buffer_;
    std::uint16_t length_ = 0;
    std::uint16_t index_ = 0;
};

struct EditKey {
    std::uint8_t scanCode;
    std::uint8_t character;  // the key's usual character; not compared
    After (Editor::*action)();
};

// Looked up by scan code; the entry with scan code 0 ends the table.
constexpr std::array<EditKey, 11> EditKeyTable{{
    {0x0E, 0x08, &Editor::Backspace},
    {0x4B, 0x00, &Editor::Left},
    {0x4D, 0x00, &Editor::Right},
    {0x47, 0x00, &Editor::Home},
    {0x4F, 0x00, &Editor::End},
    {0x73, 0x00, &Editor::WordLeft},
    {0x74, 0x00, &Editor::WordRight},
    {0x52, 0x00, &Editor::Insert},
    {0x53, 0x00, &Editor::Delete},
    {0x1C, 0x00, &Editor::Enter},
    {0x00, 0x00, nullptr},
}};

void Editor::Start(std::uint8_t startMode) {
    if (startMode == 0) {
        index_ = 0;
        length_ = 0;
        e_.editColumn = e_.editStartColumn;
        e_.insertMode = 0;
        Put(0, 0);
        return;
    }
    bool point = false;
    for (std::uint32_t k = 0; k < length_; ++k) {
        std::uint8_t byte = At(k);
        if (byte == LineFeed) ++e_.editMaxLength;
        if (byte == Point) point = true;
    }
    if ((e_.editMode & EditMode::DecimalPoint) != 0) {
        if (point)
            e_.editMode |= EditMode::HasPoint;
        else
            e_.editMode &= static_cast<std::uint8_t>(~EditMode::HasPoint);
    }
    Redraw();
    switch (startMode) {
        case 1:
            index_ = 0;
            e_.editColumn = e_.editStartColumn;
            e_.insertMode = 0;
            break;
        case 2:
            index_ = e_.editCursorSave;
            // A text that has become shorter since the last edit would leave
            // the cursor past its terminator, and typing there would leave
            // the bytes in between in the text.
            if (index_ > length_) {
                index_ = length_;
                e_.editColumn = ColumnOfIndex();
            }
            break;
        default:
            index_ = length_;
            e_.editColumn = s_.textColumn;
            e_.insertMode = 0;
            break;
    }
    StepOverFixed();
}

EditResult Editor::Run() {
    for (;;) {
        KeyCode key = ReadKeyAtEditCursor(ctx_);
        FilterHotKey(ctx_, key);
        if (s_.controlRun.exitReason == HotKeyReason) break;
        if (e_.lastKeyChar >= FirstTyped) {
            Type(e_.lastKeyChar);
            continue;
        }
        const EditKey* entry = EditKeyTable.data();
        while (entry->scanCode != 0 && entry->scanCode != e_.lastKeyScan) ++entry;
        if (entry->scanCode == 0) continue;
        if ((this->*entry->action)() == After::End) break;
    }
    e_.editCursorSave = index_;
    return EditResult{static_cast<KeyCode>(e_.lastKeyScan << 8 | e_.lastKeyChar), length_, index_};
}

void Editor::Type(std::uint8_t ch) {
    const std::uint8_t atCursor = At(index_);
    if (!AcceptsCharacter(ch, e_.editMode, atCursor, index_, InInsertMode())) return;
    const std::uint16_t limit = e_.editMaxLength;
    if (InInsertMode()) {
        // The whole length is compared: a text longer than the field cannot
        // grow past the buffer the client sized for it.
        if (length_ >= limit) return;
        for (std::uint32_t k = length_ + 1u; k > index_; --k) Put(k, At(k - 1));
        Put(index_, ch);
        ++length_;
    } else {
        // Past the limit (a text longer than the field) a character may
        // still replace one in place, but the text never grows there.
        if (index_ == limit || (index_ > limit && index_ >= length_)) return;
        if (atCursor == Point && ch != Point)
            e_.editMode &= static_cast<std::uint8_t>(~EditMode::HasPoint);
        Put(index_, ch);
        if (index_ + 1u > length_) {
            length_ = static_cast<std::uint16_t>(index_ + 1);
            Put(length_, 0);
        }
    }
    // The point is noted once it is in the text, not when the filter lets it
    // by: a point refused by the length limit must not block the next one.
    if (ch == Point && (e_.editMode & EditMode::DecimalPoint) != 0)
        e_.editMode |= EditMode::HasPoint;
    ++index_;
    ++e_.editColumn;
    Redraw();
    StepOverFixed();
}

void Editor::Redraw() {
    if (ctx_.GraphicsScreen()) {
        PointerGuard guard(ctx_);
        FormattedStringLoop(ctx_, e_.editRow, e_.editStartColumn, FontSelector{s_.textAttribute},
                            buffer_);
    } else {
        FormattedTextStringLoop(ctx_, e_.editRow, e_.editStartColumn, s_.textAttribute, buffer_);
    }
}

After Editor::Right() {
    if (At(index_) == 0) return After::Continue;
    ++index_;
    ++e_.editColumn;
    StepOverFixed();
    return After::Continue;
}

bool Editor::StepLeft() {
    std::uint16_t i = index_;
    std::uint8_t column = e_.editColumn;
    for (;;) {
        if (i == 0) return false;
        --i;
        --column;
        if (At(i) != LineFeed) break;
        // The fixed character shares the column of its line feed.
        if (i == 0) return false;
        --i;
    }
    index_ = i;
    e_.editColumn = column;
    return true;
}

After Editor::Left() {
    StepLeft();
    return After::Continue;
}

After Editor::Home() {
    index_ = 0;
    e_.editColumn = e_.editStartColumn;
    StepOverFixed();
    return After::Continue;
}

After Editor::End() {
    while (At(index_) != 0) Right();
    return After::Continue;
}

After Editor::WordLeft() {
    std::uint16_t i = index_;
    std::uint8_t column = e_.editColumn;
    // A fixed pair before the cursor steps back as one column.
    auto stepBack = [&] {
        if (i >= 2 && At(i - 1) == LineFeed)
            i = static_cast<std::uint16_t>(i - 2);
        else
            --i;
        --column;
    };
    while (i > 0 && (At(i - 1) == Space || (i >= 2 && At(i - 1) == LineFeed))) stepBack();
    while (i > 0 && At(i - 1) != Space) stepBack();
    index_ = i;
    e_.editColumn = column;
    StepOverFixed();
    return After::Continue;
}

After Editor::WordRight() {
    std::uint16_t i = index_;
    while (At(i) != 0 && At(i) != Space) ++i;
    while (At(i) == Space) ++i;
    index_ = i;
    e_.editColumn = ColumnOfIndex();
    return After::Continue;
}

After Editor::Insert() {
    if (InInsertMode()) {
        e_.insertMode = 0;
    } else {
        if (FixedLength()) return After::Continue;
        e_.insertMode = 1;
    }
    SetEditCursorShape(ctx_);
    return After::Continue;
}

After Editor::Delete() {
    if (FixedLength() || At(index_) == 0) return After::Continue;
    if (At(index_) == Point) e_.editMode &= static_cast<std::uint8_t>(~EditMode::HasPoint);
    for (std::uint32_t k = index_; k + 1 < length_; ++k) Put(k, At(k + 1));
    --length_;
    Put(length_, 0);
    Redraw();
    const CellRect after{s_.textRow, s_.textColumn, 1, 1};
    if (ctx_.GraphicsScreen())
        ClearCells(ctx_, after);
    else
        TextFill(ctx_, after, Space, DeletedCellAttribute);
    StepOverFixed();
    return After::Continue;
}

// Only a step that moved deletes: where Left cannot move (a fixed character
// at the buffer start), deleting would take the character after the cursor.
After Editor::Backspace() {
    if (index_ == 0) return After::Continue;
    if (StepLeft()) Delete();
    return After::Continue;
}

}  // namespace

bool AcceptsCharacter(std::uint8_t ch, std::uint8_t mode, std::uint8_t atCursor,
                      std::uint16_t index, bool insert) {
    const bool decimal = (mode & EditMode::DecimalPoint) != 0;
    const bool signOrNoSpace = (mode & EditMode::SignOrNoSpace) != 0;
    auto decimalRule = [&] {
        if ((mode & EditMode::HasPoint) == 0) return true;
        return !insert && atCursor == Point;
    };
    auto signRule = [&] {
        if (index != 0) return false;
        return atCursor > Minus || !insert;
    };
    if ((mode & 0xF0) == 0) return true;
    if ((mode & EditMode::Numeric) == 0) {
        if (ch == Point) return !decimal || decimalRule();
        if (ch == Space) return !signOrNoSpace;
        return true;
    }
    if (ch >= '0' && ch <= '9') return true;
    if (ch > '9') return false;
    if (!decimal && !signOrNoSpace) return false;
    if (ch == Point) return decimal && decimalRule();
    if (IsSign(ch)) return signOrNoSpace && signRule();
    return false;
}

EditResult EditLine(ServiceContext& ctx, const EditRequest& request) {
    ServiceState& s = ctx.state;
    LineEditState& e = s.lineEdit;
    s.contextBlock.input.inputContext = InputContextKind::LineEditor;
    e.editRow = request.row;
    e.editStartColumn = request.firstColumn;
    e.editMaxLength = static_cast<std::uint8_t>(request.endColumn - request.firstColumn);
    s.textAttribute = request.textAttribute;
    e.editMode = static_cast<std::uint8_t>(request.modeBits & ~EditMode::StartModeBits);
    Editor editor(ctx, request.buffer);
    editor.Start(request.modeBits & EditMode::StartModeBits);
    if (!ctx.GraphicsScreen()) SaveTextCursor(ctx);
    SetEditCursorShape(ctx);
    e.editCursorSave = 0;
    EditResult result = editor.Run();
    if (!ctx.GraphicsScreen()) RestoreTextCursor(ctx);
    return result;
}

}  // namespace velmor
