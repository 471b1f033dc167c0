#include "support/PlaneReader.h"

namespace velmor::test {

std::string PixelRow(const Vga& vga, int x, int y, int count) {
    static const char digits[] = "0123456789ABCDEF";
    std::string row;
    for (int i = 0; i < count; ++i) row.push_back(digits[vga.PixelColour(x + i, y)]);
    return row;
}

}  // namespace velmor::test
