#pragma once
// Reads a script into Commands. Every line is checked before anything runs,
// so a script with a typing mistake on its last line does not half run: the
// errors come back in Script::errors, each with its line.

#include <span>
#include <string>
#include <string_view>

#include "ScriptTypes.h"

namespace velmor::script {

Script ParseScript(std::string_view text, std::string fileName);

// A command of the script language: the word that starts its line, the
// parser of the rest of the line, and its one-line help (the operands and
// what it does). docs/script.md lists the same commands.
class ScriptLine;
struct ScriptCommand {
    std::string_view word;
    void (*parse)(ScriptLine& line);
    std::string_view operands;
    std::string_view help;
};
std::span<const ScriptCommand> ScriptCommands();

// Whether a line can be taken while a program runs (after an exec line):
// input, print, expect and screenshot.
bool IsProgramRunLine(const CommandBody& body);

// Numbers: decimal, or hex when written 0x1F, 1Fh or with a leading zero
// (0012, 0F); ah, bh, ch and dh stay register names. With hexDefault
// (function and interrupt numbers, ports, addresses) plain digits are hex as
// well. A minus sign in front negates. False when the word is no number.
bool ParseNumber(std::string_view word, bool hexDefault, std::int64_t& value);

}  // namespace velmor::script
