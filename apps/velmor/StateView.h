#pragma once
// The service's state variables as scripts print them (print state, expect
// state) and as the call trace lists what a call changed. The variables and
// their layout come from the service's own state table (core/StateTable.h);
// reading changes nothing.

#include <cstdint>
#include <optional>
#include <string>

#include "core/ServiceState.h"
#include "core/StateTable.h"

namespace velmor {

struct StateReading {
    // As printed: hex digits for numbers, SSSS:OOOO for far pointers, lists
    // separated by commas (0F,0F,0B), texts in double quotes.
    std::string text;
    std::optional<std::int64_t> number;  // numbers only: the value
};

StateReading ReadState(const StateVariable& variable, const ServiceState& state);

}  // namespace velmor

#include <ostream>

namespace velmor {

// The whole state, grouped by subsystem, with two columns of values side by
// side (for `velmor state`: at load and after ResetService).
void PrintStateColumns(std::ostream& out, const ServiceState& first, const ServiceState& second,
                       const char* firstTitle, const char* secondTitle);

}  // namespace velmor
