#pragma once
// The function catalogue: every number of the service interrupt, 00h to D6h,
// with its name, the subsystem that owns it, a one-line reminder of its role
// and its contract, all generated from the function table (Functions.txt).
// The command-list interpreter, the script runner, the call trace and error
// messages name functions from this one table.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/Function.h"

namespace velmor {

struct CatalogueEntry {
    std::uint8_t number;
    const char* name;
    Subsystem owner;
    const char* role;
    // Registers in and out, changes, status codes and notes, as lines of text.
    const char* contract;
    bool waits;  // for keys, the mouse or time
    bool draws;
};

const std::array<CatalogueEntry, FunctionCount>& Catalogue();
// The entry of a function number; numbers above D6h have none.
const CatalogueEntry* FindFunction(std::uint8_t number);
inline const CatalogueEntry& FindFunction(Function function) {
    return *FindFunction(Number(function));
}
// The number of a function by its name (exact, or ignoring case).
std::optional<std::uint8_t> FindFunction(std::string_view name);
const char* SubsystemName(Subsystem subsystem);

}  // namespace velmor
