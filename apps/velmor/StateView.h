#pragma once
// The service's state variables by name, for scripts (print state, expect
// state) and for the call trace's list of what a call changed. Reading goes
// straight to the ServiceState and changes nothing.
//
// The table covers the shared variables of the service frame; subsystem
// variables join it as the service's own reflection table grows.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/ServiceState.h"

namespace velmor {

struct StateReading {
    // As printed: hex digits for numbers, SSSS:OOOO for far pointers, lists
    // separated by commas (0F,0F,0B), texts in double quotes.
    std::string text;
    std::optional<std::int64_t> number;  // numbers only: the value
};

struct StateVariable {
    const char* name;
    StateReading (*read)(const ServiceState&);
};

std::span<const StateVariable> StateVariables();
// By name, exact or ignoring case.
const StateVariable* FindStateVariable(std::string_view name);

}  // namespace velmor
