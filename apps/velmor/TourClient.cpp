#include "TourClient.h"

#include <array>

namespace velmor::tour {

FarPtr TourClient::Text(std::string_view text) {
    if (textBuffer_.IsNull()) textBuffer_ = session_.AllocateBlock(TextBufferBytes);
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

}  // namespace velmor::tour
