#pragma once
// The reference of the functions: the contract of one function as text (what
// `velmor functions NAME` prints) and the Markdown pages of docs/reference/.

#include <string>

#include "Table.h"

namespace velmor::functionc {

std::string ContractText(const Function& f);

// Writes README.md (the index), one page per subsystem and, when the table
// describes any, structure-offsets.md under `dir`.
void WriteReference(const Table& table, const std::string& dir);

}  // namespace velmor::functionc
