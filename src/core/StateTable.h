#pragma once
// The reflection table of the ServiceState: every variable by its name, with
// its width and how to show it, so that hosts (the script runner, the call
// trace, `velmor state`) can read, compare and print the service's state
// without knowing its layout. Reading through the table never changes the
// state.
//
// Each record (ServiceState, ContextBlock, the subsystem blocks) has its own
// list of fields in StateRecords.inc; a compile-time check compares the number
// of listed fields with the number of members of the record, so a new
// variable cannot be forgotten.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmor {

struct ServiceState;

enum class StateKind {
    Number,   // an unsigned byte, word or double word (enums as their number)
    Bytes,    // an array of bytes, or a block shown byte by byte
    Words,    // an array of words
    Text,     // a zero-terminated text
    FarPtr,   // segment:offset
    FarPtrs,  // an array of far pointers
};

// One leaf variable, located in the ServiceState.
struct StateVariable {
    std::string name;   // the variable's own name ("clipBottom")
    std::string path;   // where it lies ("contextBlock.run.clipBottom")
    std::string group;  // the subsystem it belongs to ("graphics")
    std::size_t offset = 0;
    std::size_t size = 0;
    StateKind kind = StateKind::Number;
    std::size_t count = 1;  // elements of an array
    bool alias = false;     // a second name for part of another variable
};

// Every leaf variable, in the record's order.
const std::vector<StateVariable>& StateVariables();

// By name (or path, or an alias such as a colour scheme slot "textColour");
// names are matched exactly first, then ignoring case.
const StateVariable* FindStateVariable(std::string_view name);

// The variable's value as a number (Number and FarPtr kinds; FarPtr as
// segment x 65536 + offset), or as its raw bytes.
std::optional<std::uint64_t> StateNumber(const StateVariable& variable, const ServiceState& state);
std::vector<std::uint8_t> StateBytes(const StateVariable& variable, const ServiceState& state);

// "349", "AAh 55h", "\"\\VELMOR\\\"", "8000:0000".
std::string FormatState(const StateVariable& variable, const ServiceState& state);

// The variables whose bytes differ between two states.
std::vector<const StateVariable*> ChangedVariables(const ServiceState& before,
                                                   const ServiceState& after);

}  // namespace velmor
