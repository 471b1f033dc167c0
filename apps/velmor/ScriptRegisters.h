#pragma once
// Register access by the names a script uses.

#include <cstdint>

#include "ScriptTypes.h"
#include "platform/Registers.h"

namespace velmor::script {

std::uint16_t ReadReg(const Registers& regs, Reg reg);
void WriteReg(Registers& regs, Reg reg, std::uint16_t value);

}  // namespace velmor::script
