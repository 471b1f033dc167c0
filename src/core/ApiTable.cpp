/*
 * Keeps one handler for each function number, starting with a do-nothing handler everywhere. Set
 * and SetVariants fill the entries. SelectKind later copies one side of the stored pairs over the
 * three mode-dependent entries, so SetVariants must come before it or those entries fall back to
 * ReturnAtOnce.
 */
#include "core/ApiTable.h"

#include <cassert>

namespace velmor {

void ReturnAtOnce(ServiceContext&, Registers&) {}

ApiTable::ApiTable() {
    entries_.fill(&ReturnAtOnce);
    for (auto& v : variants_) v = {&ReturnAtOnce, &ReturnAtOnce};
}

void ApiTable::Set(std::uint8_t number, Handler handler) {
    assert(number < FunctionCount);
    // An entry still holding ReturnAtOnce counts as free; otherwise the number is recorded and the
    // later handler wins.
    if (entries_[number] != &ReturnAtOnce) reentered_.push_back(number);
    entries_[number] = handler;
}

int ApiTable::VariantIndex(std::uint8_t number) {
    switch (number) {
        case 0x06:
            return 0;
        case 0x0A:
            return 1;
        case 0x47:
            return 2;
        default:
            return -1;
    }
}

void ApiTable::SetVariants(std::uint8_t number, Handler graphics, Handler text) {
    int index = VariantIndex(number);
    assert(index >= 0);
    if (variants_[index][0] != &ReturnAtOnce || variants_[index][1] != &ReturnAtOnce)
        reentered_.push_back(number);
    variants_[index] = {graphics, text};
    entries_[number] = graphics;
}

void ApiTable::SelectKind(bool text) {
    for (std::uint8_t number : {0x06, 0x0A, 0x47})
        entries_[number] = variants_[VariantIndex(number)][text ? 1 : 0];
}

}  // namespace velmor
