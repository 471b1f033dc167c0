#pragma once
// `velmor functions`: the functions of the service as the catalogue holds
// them, from the one function table.

#include <ostream>
#include <string_view>

namespace velmor {

// No query: every function, one line each. A function's name or number (hex:
// 0A, 0Ah or 0x0A): its contract. A subsystem's name: its functions. Returns
// false when nothing matches.
bool PrintFunctions(std::ostream& out, std::string_view query);

}  // namespace velmor
