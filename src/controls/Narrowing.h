#pragma once
// The controls reckon cells and pixels in int and keep them in the service's
// byte and word fields: these mark where a value is cut to a field's size.

#include <cstdint>

namespace velmor {

constexpr std::uint8_t Byte(std::int64_t value) {
    return static_cast<std::uint8_t>(value);
}
constexpr std::uint16_t Word(std::int64_t value) {
    return static_cast<std::uint16_t>(value);
}

}  // namespace velmor
