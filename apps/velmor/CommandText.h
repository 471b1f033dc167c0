#pragma once
// Command lists as text: one command a line, the name of the function it
// calls and its words, as `velmor commands` and a script's `block NAME
// commands "..."` write them. The codes, names and lengths come from the
// command table the service decodes with.

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace velmor::commands {

// A line of the text: the command's code and its words as written.
struct TextCommand {
    int line = 0;
    std::uint8_t code = 0;
    std::vector<std::string> words;
};

struct CommandTextError : std::runtime_error {
    int line;
    CommandTextError(int at, const std::string& message)
        : std::runtime_error(message), line(at) {}
};

// Lines are separated by newlines or ';'; '#' starts a comment. Each names a
// command by its function (any case) and gives exactly as many words as the
// command holds. Throws CommandTextError for the first bad line.
std::vector<TextCommand> ParseCommandText(std::string_view text);

// The bytes of a list whose words are all numbers, ended by FFh.
std::vector<std::uint8_t> AssembleCommands(std::string_view text);

// The text of the list at the start of bytes, up to its FFh, with every word
// in hex. Throws CommandTextError (line 0, the offset in the message) for a
// bad code or a list that runs past the end.
std::string DisassembleCommands(std::span<const std::uint8_t> bytes);

// The number of words a command holds (its length less the code's two bytes).
int CommandWords(std::uint8_t code);

}  // namespace velmor::commands
