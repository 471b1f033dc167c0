#pragma once
// The typed client calls: for every function a call in velmor::client over
// CallService. Its arguments are a struct with one member per input register,
// named after the register (bh, es_si for ES:SI, cf for the carry flag), so a
// call reads `DrawString(machine, {.bh = 2, .bl = 10, .es_si = title})`; its
// result has one member per output register and every register as it came back.

#include <string>

#include "Table.h"

namespace velmor::functionc {

std::string ClientCallsHeader(const Table& table);
std::string ClientCallsSource(const Table& table);

}  // namespace velmor::functionc
