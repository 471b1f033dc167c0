// Command lists as text, both ways, from the command table.

#include "CommandText.h"

#include <cstdio>

#include "ScriptParser.h"
#include "commands/CommandTable.h"
#include "core/Catalogue.h"

namespace velmor::commands {
namespace {

// Changes only ASCII A to Z, so the result does not depend on the locale; other bytes pass through
// unchanged.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The code indexes Commands directly, so it must be below CommandCount; DisassembleCommands checks
// this before it calls.
std::string_view NameOf(std::uint8_t code) { return FindFunction(Commands[code].function).name; }

std::optional<std::uint8_t> CodeOf(std::string_view name) {
    const std::string wanted = Lower(name);
    for (const CommandEntry& c : Commands)
        if (Lower(NameOf(c.code)) == wanted) return c.code;
    return std::nullopt;
}

// Runs of separators count as one, so "Beep 1,,2" gives three words. CR is a separator so that
// text with CR LF lines reads the same as text with LF lines.
std::vector<std::string> Words(std::string_view line) {
    std::vector<std::string> words;
    std::string word;
    for (char c : line) {
        if (c == ' ' || c == '\t' || c == ',' || c == '\r') {
            // The clear is needed after the move, which leaves the string valid but with
            // unspecified contents.
            if (!word.empty()) words.push_back(std::move(word)), word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

std::string Hex(unsigned v, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, v);
    // A leading letter gets a 0, so that the word reads as a number.
    std::string s = text;
    // BEEFh becomes 0BEEFh, while 0Ah already starts with a digit and stays.
    if (s[0] >= 'A') s = "0" + s;
    return s + "h";
}

}  // namespace

// A length of 8 gives (8 - 2) / 2 = 3 words. The code must be below CommandCount.
int CommandWords(std::uint8_t code) { return (Commands[code].lengthBytes - 2) / 2; }

std::vector<TextCommand> ParseCommandText(std::string_view text) {
    std::vector<TextCommand> out;
    int line = 1;
    std::size_t start = 0;
    // start may equal the size, which gives one last empty part; the step to end + 1 then passes
    // the size and ends the loop.
    while (start <= text.size()) {
        std::size_t end = text.find_first_of("\n;", start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view part = text.substr(start, end - start);
        // The text is already cut at ';', so a comment lasts only to the next ';' or newline.
        part = part.substr(0, part.find('#'));
        std::vector<std::string> words = Words(part);
        if (!words.empty()) {
            std::optional<std::uint8_t> code = CodeOf(words[0]);
            if (!code)
                throw CommandTextError(line, "'" + words[0] + "' is no command (velmor commands list shows them)");
            const int wanted = CommandWords(*code);
            const int given = static_cast<int>(words.size()) - 1;
            if (given != wanted)
                throw CommandTextError(line, std::string(NameOf(*code)) + " takes " +
                                                 std::to_string(wanted) + " word" +
                                                 (wanted == 1 ? "" : "s") + ", not " +
                                                 std::to_string(given));
            words.erase(words.begin());
            out.push_back(TextCommand{line, *code, std::move(words)});
        }
        // Commands separated by ';' share a line number, since only a newline advances it.
        if (end < text.size() && text[end] == '\n') ++line;
        start = end + 1;
    }
    return out;
}

std::vector<std::uint8_t> AssembleCommands(std::string_view text) {
    std::vector<std::uint8_t> bytes;
    for (const TextCommand& c : ParseCommandText(text)) {
        bytes.push_back(c.code);
        bytes.push_back(0);
        for (const std::string& word : c.words) {
            std::int64_t v = 0;
            // Both signed and unsigned words fit: -1 is stored as FF FF, the same as 65535.
            if (!script::ParseNumber(word, false, v) || v < -0x8000 || v > 0xFFFF)
                throw CommandTextError(c.line, "'" + word + "' is no word (0 to 65535, or hex as 1Fh)");
            // Low byte first: 1234h is stored as 34 12.
            bytes.push_back(static_cast<std::uint8_t>(v));
            bytes.push_back(static_cast<std::uint8_t>(v >> 8));
        }
    }
    bytes.push_back(EndOfList);
    return bytes;
}

std::string DisassembleCommands(std::span<const std::uint8_t> bytes) {
    std::string text;
    std::size_t at = 0;
    for (;;) {
        if (at >= bytes.size())
            throw CommandTextError(0, "the list runs to the end at offset " + Hex(static_cast<unsigned>(at), 4) +
                                          " without its end code FFh");
        const std::uint8_t code = bytes[at];
        // Tested before the range check, which would otherwise report the end code as a bad
        // command. Bytes after it are not read.
        if (code == EndOfList) return text;
        if (code >= CommandCount)
            throw CommandTextError(0, "bad command code " + Hex(code, 2) + " at offset " +
                                          Hex(static_cast<unsigned>(at), 4));
        const std::size_t length = Commands[code].lengthBytes;
        // The length includes the two code bytes; this check keeps the reads of w and w + 1 below
        // inside the list.
        if (at + length > bytes.size())
            throw CommandTextError(0, std::string(NameOf(code)) + " at offset " +
                                          Hex(static_cast<unsigned>(at), 4) + " is cut short");
        text += NameOf(code);
        for (std::size_t w = at + 2; w < at + length; w += 2)
            text.append(1, ' ').append(Hex(static_cast<unsigned>(bytes[w] | bytes[w + 1] << 8), 4));
        text += '\n';
        at += length;
    }
}

}  // namespace velmor::commands
