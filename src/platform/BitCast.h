#pragma once
// std::bit_cast where the C++ library has it; a copy of the bytes where it
// does not (Emscripten's older library), which compilers make the same code.

#include <bit>
#include <cstring>
#include <type_traits>

namespace velmor {

template <class To, class From>
To BitCast(const From& from) {
    static_assert(sizeof(To) == sizeof(From));
    static_assert(std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>);
#if defined(__cpp_lib_bit_cast)
    return std::bit_cast<To>(from);
#else
    To to;
    std::memcpy(&to, &from, sizeof(To));
    return to;
#endif
}

}  // namespace velmor
