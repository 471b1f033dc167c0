#pragma once
// The include files of 16-bit clients: velmor.inc for nasm and velmor.h for C
// compilers such as bcc, with every function number and the structures' field
// offsets.

#include <string>

#include "Table.h"

namespace velmor::functionc {

void WriteIncludes(const Table& table, const std::string& dir);

}  // namespace velmor::functionc
