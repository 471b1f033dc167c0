#pragma once
// The function catalogue: every number of the service interrupt, 00h to D6h,
// with its name, the subsystem that owns it and a one-line reminder of its role.
// The command-list interpreter, the script runner, the call trace and error
// messages name functions from this one table.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace velmor {

enum class Subsystem { Core, Graphics, Text, Menus, Controls, Input, Fill, Commands, Programs };

struct CatalogueEntry {
    std::uint8_t number;
    const char* name;
    Subsystem owner;
    const char* role;
};

inline constexpr int FunctionCount = 0xD7;  // 00h to D6h

const std::array<CatalogueEntry, FunctionCount>& Catalogue();
// The entry of a function number; numbers above D6h have none.
const CatalogueEntry* FindFunction(std::uint8_t number);
// The number of a function by its name (exact, or ignoring case).
std::optional<std::uint8_t> FindFunction(std::string_view name);
const char* SubsystemName(Subsystem subsystem);

}  // namespace velmor
