#pragma once
// Corpus inputs from scripts: the blocks (up to MaxBlocks; the data after
// `db`), the calls (by name or number, registers as numbers or block
// pointers), keys, mouse lines and pauses of a script, in the input format of
// FuzzPlan.h. Lines of other kinds, and what a line holds beyond that, are
// left out: a seed is a start for the fuzzer, not a replay of the script.

#include <cstdint>
#include <string_view>
#include <vector>

namespace velmor::fuzz {

std::vector<std::uint8_t> SeedFromScript(std::string_view script);

}  // namespace velmor::fuzz
