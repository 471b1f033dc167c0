/*
 * Maps function numbers to handlers and keeps the graphics and text variants of three of them.
 * Construction fills everything with ReturnAtOnce, which from then on marks a place as unclaimed.
 * SelectKind copies from the variants, so SetVariants has to come first, or those entries do
 * nothing.
 */
#include "core/ApiTable.h"

#include <cassert>

namespace velmor {

void ReturnAtOnce(ServiceContext&, Registers&) {}

ApiTable::ApiTable() {
    entries_.fill(&ReturnAtOnce);
    for (auto& v : variants_) v = {&ReturnAtOnce, &ReturnAtOnce};
}

void ApiTable::Set(Function function, Handler handler) {
    std::uint8_t number = Number(function);
    assert(number < FunctionCount);
    // A place counts as taken once it holds anything but ReturnAtOnce; the newer handler still
    // wins, and the number is noted.
    if (entries_[number] != &ReturnAtOnce) reentered_.push_back(number);
    entries_[number] = handler;
}

int ApiTable::VariantIndex(Function function) {
    switch (function) {
        case Function::PaintScreen:
            return 0;
        case Function::DrawString:
            return 1;
        case Function::DrawFormattedString:
            return 2;
        default:
            return -1;
    }
}

void ApiTable::SetVariants(Function function, Handler graphics, Handler text) {
    std::uint8_t number = Number(function);
    int index = VariantIndex(function);
    assert(index >= 0);
    if (variants_[index][0] != &ReturnAtOnce || variants_[index][1] != &ReturnAtOnce)
        reentered_.push_back(number);
    variants_[index] = {graphics, text};
    entries_[number] = graphics;
}

void ApiTable::SelectKind(bool text) {
    for (Function f : {Function::PaintScreen, Function::DrawString, Function::DrawFormattedString})
        entries_[Number(f)] = variants_[VariantIndex(f)][text ? 1 : 0];
}

}  // namespace velmor
