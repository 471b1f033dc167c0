#pragma once
// Helpers of Machine::Snapshot: copies of an object's state and the calls
// that put them back where the object lives (traps and hooks hold its
// address, so it is never replaced by another object).

#include <functional>
#include <memory>
#include <tuple>

namespace velmor {

// The fields that `fields` ties (a callable returning std::tie of them), as
// they are now.
template <typename Fields>
std::function<void()> KeepFields(Fields fields) {
    const auto copy = []<typename... T>(const std::tuple<T&...>& tie) { return std::tuple<T...>(tie); };
    auto saved = std::make_shared<const decltype(copy(fields()))>(copy(fields()));
    return [fields, saved] { fields() = *saved; };
}

// The whole of an object that can be copied but not assigned (it refers to
// the machine it belongs to): put back by copying the saved one in its place.
template <typename T>
std::function<void()> KeepWhole(T& object) {
    auto saved = std::make_shared<const T>(object);
    return [&object, saved] {
        std::destroy_at(&object);
        std::construct_at(&object, *saved);
    };
}

}  // namespace velmor
