#pragma once
// The C++ sources made from the table: the enum of the functions, the
// catalogue's entries, the handler declarations and registration, and the
// typed client calls.

#include <string>

#include "Table.h"

namespace velmor::functionc {

// Writes core/Function.h, core/CatalogueData.inc, core/HandlerList.h,
// core/Registration.cpp, client/Calls.h and client/Calls.cpp under `dir`.
void WriteCppSources(const Table& table, const std::string& dir);

}  // namespace velmor::functionc
