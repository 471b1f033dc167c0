/*
 * Turns plain C++ arguments into the register layouts of the service's functions and makes the
 * calls, so that scenes need not know which register carries what. Strings go through one block,
 * allocated at first use and overwritten by the next string. Play and PresentDuring share a second
 * block, with the key queue in front and the key hook's list behind it. Arguments are cast to
 * register width without a range check.
 */
#include "TourClient.h"

#include <array>
#include <cassert>

namespace velmor::tour {

// Fills the digits from the right, so a short value keeps its leading zeros and a long one loses
// its high digits: Hex(5, 2) is "05", Hex(0x1AB, 2) is "AB".
std::string Hex(unsigned value, int digits) {
    static constexpr std::string_view Digits = "0123456789ABCDEF";
    std::string text(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i, value >>= 4)
        text[static_cast<std::size_t>(i)] = Digits[value & 0xF];
    return text;
}

FarPtr TourClient::Text(std::string_view text) {
    if (textBuffer_.IsNull()) textBuffer_ = session_.AllocateBlock(TextBufferBytes);
    // Cut to 255 bytes so that the terminator still fits. The pointer returned is the same each
    // time, so a string must be used before the next call of Text, String or TextAt replaces it.
    machine_.memory().WriteString(textBuffer_, text.substr(0, TextBufferBytes - 1), true);
    return textBuffer_;
}

void TourClient::String(int row, int column, std::string_view text, std::uint8_t selector) {
    FarPtr at = Text(text);
    Registers r;
    r.SetBH(static_cast<std::uint8_t>(row));
    r.SetBL(static_cast<std::uint8_t>(column));
    r.SetDH(selector);
    r.es = at.segment;
    r.si = at.offset;
    Call(Function::DrawString, r);
}

int TourClient::TextAt(int x, int y, std::string_view text) {
    FarPtr at = Text(text);
    Registers r;
    r.es = at.segment;
    r.si = at.offset;
    r.dx = static_cast<std::uint16_t>(x);
    r.cx = static_cast<std::uint16_t>(y);
    // Call works on its own copy of the registers, so DI has to be read from what it returns, not
    // from r.
    return Call(Function::DrawTextAt, r).di;
}

void TourClient::Font(int number) {
    Registers r;
    r.SetAL(static_cast<std::uint8_t>(number));
    Call(Function::SelectSystemFont, r);
}

void TourClient::Pixels(Function function, int x, int y, int width, int height,
                        std::uint8_t colour) {
    Registers r;
    r.si = static_cast<std::uint16_t>(x);
    r.di = static_cast<std::uint16_t>(y);
    r.bx = static_cast<std::uint16_t>(width);
    r.dx = static_cast<std::uint16_t>(height);
    r.SetAL(colour);
    Call(function, r);
}

void TourClient::Cells(Function function, int row, int column, int width, int height,
                       std::uint8_t colour) {
    Registers r;
    r.SetBH(static_cast<std::uint8_t>(row));
    r.SetBL(static_cast<std::uint8_t>(column));
    r.cx = static_cast<std::uint16_t>(width);
    r.dx = static_cast<std::uint16_t>(height);
    r.SetAL(colour);
    Call(function, r);
}

void TourClient::Colour(std::uint8_t colour) {
    Registers r;
    r.SetAL(colour);
    Call(Function::SetDrawColour, r);
}

// Reads the whole scheme, changes one entry and writes all eight back, because the service sets
// them together. The slot must be 0 to 7; it is not checked.
void TourClient::SchemeColour(int slot, std::uint8_t colour) {
    Registers r = Call(Function::GetColourScheme);
    std::array<std::uint8_t, 8> scheme = {r.BH(), r.BL(), r.CH(), r.CL(),
                                          r.DH(), r.DL(), r.AL(), r.AH()};
    scheme[static_cast<std::size_t>(slot)] = colour;
    Registers set;
    set.SetBH(scheme[0]);
    set.SetBL(scheme[1]);
    set.SetCH(scheme[2]);
    set.SetCL(scheme[3]);
    set.SetDH(scheme[4]);
    set.SetDL(scheme[5]);
    // The last two slots come back in AL and AH but are set through SI, slot 7 in the high byte: 5
    // in slot 6 and 1 in slot 7 give 0105h.
    set.si = static_cast<std::uint16_t>(scheme[6] | scheme[7] << 8);
    Call(Function::SetColourScheme, set);
}

void TourClient::Line(int x1, int y1, int x2, int y2, Function function) {
    Registers r;
    r.bx = static_cast<std::uint16_t>(x1);
    r.cx = static_cast<std::uint16_t>(y1);
    r.si = static_cast<std::uint16_t>(x2);
    r.di = static_cast<std::uint16_t>(y2);
    Call(function, r);
}

// The register pairs are the reverse of Line's: here SI, DI hold the first corner and BX, CX the
// second.
void TourClient::Box(int x1, int y1, int x2, int y2, Function function) {
    Registers r;
    r.si = static_cast<std::uint16_t>(x1);
    r.di = static_cast<std::uint16_t>(y1);
    r.bx = static_cast<std::uint16_t>(x2);
    r.cx = static_cast<std::uint16_t>(y2);
    Call(function, r);
}

void TourClient::Ellipse(int operation, int x, int y, int a, int b) {
    Registers r;
    r.SetAL(static_cast<std::uint8_t>(operation));
    r.bx = static_cast<std::uint16_t>(x);
    r.cx = static_cast<std::uint16_t>(y);
    r.si = static_cast<std::uint16_t>(a);
    r.di = static_cast<std::uint16_t>(b);
    Call(Function::DrawEllipse, r);
}

void TourClient::ShowListBox(const TourListBox& list) {
    Registers icons;  // BL = 0: no icons
    icons.es = list.itemTable.segment;
    icons.dx = list.itemTable.offset;
    Call(Function::SetListBoxIcons, icons);
    Registers text;
    text.SetAL(1);
    text.bx = list.labels.segment;
    text.si = list.labels.offset;
    Call(Function::SetListBoxText, text);
    Registers items;
    items.SetBH(static_cast<std::uint8_t>(list.columns));
    items.cx = static_cast<std::uint16_t>(list.count);
    items.SetDL(list.bars ? 1 : 0);
    items.SetDH(list.bars ? 1 : 0);
    items.si = 0xFFFF;  // no marked list
    Call(Function::SetListBoxItems, items);
    Registers show;
    show.SetBL(static_cast<std::uint8_t>(list.top));
    show.SetBH(static_cast<std::uint8_t>(list.left));
    show.SetCL(static_cast<std::uint8_t>(list.bottom));
    show.SetCH(static_cast<std::uint8_t>(list.right));
    show.SetDL(static_cast<std::uint8_t>(list.itemWidth));
    show.SetDH(1);
    // Row gap in the high byte, column gap in the low one: gaps of 0 and 2 give 0002h.
    show.di = static_cast<std::uint16_t>(list.rowGap << 8 | list.columnGap);
    Call(Function::ShowListBox, show);
    // A vertical bar takes the window's right column and the one after it.
    const int right = list.right + (list.bars ? 1 : 0);
    // The edges lie 3 pixels outside the cells. Columns 4 to 55 with bars end at cell 56, whose
    // last pixel is 455, so the frame runs from x = 29 to 458.
    Box(list.left * 8 - 3, list.top * 8 - 3, (right + 1) * 8 + 2, (list.bottom + 1) * 8 + 2);
}

void TourClient::Play(std::initializer_list<std::uint16_t> keys) {
    // A 17th key would be written over the hook's list, which starts right behind the 32-byte
    // queue.
    assert(keys.size() * 2 <= QueueBytes);
    if (input_.IsNull()) input_ = session_.AllocateBlock(InputBytes);
    std::uint16_t at = 0;
    for (std::uint16_t key : keys) {
        machine_.memory().Write16(input_.Advanced(at), key);
        at = static_cast<std::uint16_t>(at + 2);
    }
    Registers r;
    r.SetAL(static_cast<std::uint8_t>(keys.size()));
    r.es = input_.segment;
    r.si = input_.offset;
    Call(Function::SetPlayback, r);
}

bool TourClient::PresentDuring(const std::function<bool()>& present,
                               const std::function<void()>& control) {
    // Either this or Play may come first, so both allocate the shared block when it is still null.
    if (input_.IsNull()) input_ = session_.AllocateBlock(InputBytes);
    const FarPtr list = input_.Advanced(HookListAt);
    machine_.memory().Write16(list, PresentKey);
    machine_.memory().Write16(list.Advanced(2), 0);
    bool end = false;
    // The trap refers to `end` and `present` in this call's frame, so it must not outlive the
    // function. If the key is played more than once, the last result counts.
    const FarPtr hook = machine_.AddRomTrap([&](Registers&) { end = present(); });
    Registers on;
    on.SetAL(1);
    on.es = list.segment;
    on.di = list.offset;
    on.bx = hook.segment;
    on.dx = hook.offset;
    Call(Function::RegisterKeyHook, on);
    control();
    // The hook goes off before its trap is removed, so that the service never holds the address of
    // a trap that is gone.
    Call(Function::RegisterKeyHook, Registers{});  // AL = 0: off
    machine_.RemoveTrap(hook);
    return end;
}

}  // namespace velmor::tour
