#pragma once
// Splits one script line into tokens: words, quoted strings and characters,
// and the equals sign. Blanks and commas separate tokens; `#` outside quotes
// starts a comment that runs to the end of the line.
//
// Strings are in double quotes, characters in single quotes; both take the
// escapes \n \r \t \e (1Bh) \0 \\ \" \' and \xHH.

#include <string>
#include <string_view>
#include <vector>

namespace velmor::script {

struct Token {
    enum class Kind : std::uint8_t { Word, String, Char, Equals };
    Kind kind = Kind::Word;
    std::string text;  // Word: as written; String and Char: the bytes after the escapes
    int column = 1;    // 1-based, for messages
};

// False, and the reason in `error`, for an unbalanced quote or a bad escape.
bool SplitLine(std::string_view line, std::vector<Token>& tokens, std::string& error);

}  // namespace velmor::script
