#pragma once
// A plan as a velmor script (docs/script.md): the client's area and blocks,
// its calls, keys, mouse events and pauses, so that a finding can be read and
// replayed with `velmor run`. What the fuzzer's own child program and nested
// run code do cannot be said in a script: those steps appear as comments.

#include <string>

#include "fuzz/FuzzPlan.h"

namespace velmor::fuzz {

std::string PlanScript(const FuzzPlan& plan, const std::string& finding);

}  // namespace velmor::fuzz
