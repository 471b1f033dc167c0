#pragma once
// velmor commands: command lists as text, both ways (docs/commands.md).

#include <string>
#include <vector>

namespace velmor {

// velmor commands asm FILE.txt -o FILE.bin | disasm FILE.bin | list;
// args are the words after "commands". Returns the exit status.
int CommandsCommand(const std::vector<std::string>& args);

}  // namespace velmor
