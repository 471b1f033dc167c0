/*
 * Cuts a script line into tokens in one pass from left to right. SplitLine chooses the token kind
 * from the first character and hands quoted runs to ReadQuoted, which shares its read index and
 * decodes the escapes. The first fault ends the line with a message, and the tokens found before
 * it stay in the vector, so callers must test the result first.
 */
#include "ScriptLexer.h"

#include <cctype>

namespace velmor::script {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsSeparator(char c) {
    return c == ' ' || c == '\t' || c == ',' || c == '\r';
}

// Reads a quoted run starting at line[i] (the quote); i ends past the closing quote.
bool ReadQuoted(std::string_view line, std::size_t& i, std::string& out, std::string& error) {
    const char quote = line[i];
    const std::size_t start = i;
    ++i;
    // Only the quote that opened the run closes it; the other kind is ordinary content, as in
    // "it's".
    while (i < line.size() && line[i] != quote) {
        char c = line[i++];
        if (c != '\\') {
            out.push_back(c);
            continue;
        }
        // A backslash as the last character of the line has nothing to escape; leaving the loop
        // here reports it as an unbalanced quote.
        if (i >= line.size()) break;
        char e = line[i++];
        switch (e) {
            case 'n':
                out.push_back('\n');
                break;
            case 'r':
                out.push_back('\r');
                break;
            case 't':
                out.push_back('\t');
                break;
            case 'e':
                out.push_back('\x1B');
                break;
            case '0':
                out.push_back('\0');
                break;
            case '\\':
            case '"':
            case '\'':
                out.push_back(e);
                break;
            case 'x': {
                // Both digits must be there before either is used. \x41 gives 4 * 16 + 1 = 65,
                // while \x4 followed by the closing quote fails because a quote yields -1.
                int hi = i < line.size() ? HexDigit(line[i]) : -1;
                int lo = i + 1 < line.size() ? HexDigit(line[i + 1]) : -1;
                if (hi < 0 || lo < 0) {
                    error = "\\x needs two hex digits (column " + std::to_string(i - 1) + ")";
                    return false;
                }
                out.push_back(static_cast<char>(hi * 16 + lo));
                i += 2;
                break;
            }
            default:
                // The index is already past the escape letter, so i - 1 is the 1-based column of
                // the backslash: in "\q" at the line start, i is 3 and the column 2.
                error = std::string("unknown escape \\") + e + " (column " + std::to_string(i - 1) +
                        "); the escapes are \\n \\r \\t \\e \\0 \\\\ \\\" \\' \\xHH";
                return false;
        }
    }
    if (i >= line.size()) {
        error = std::string("unbalanced quote: the ") + (quote == '"' ? "string" : "character") +
                " that starts in column " + std::to_string(start + 1) + " has no closing " + quote;
        return false;
    }
    ++i;  // the closing quote
    return true;
}

}  // namespace

bool SplitLine(std::string_view line, std::vector<Token>& tokens, std::string& error) {
    tokens.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (IsSeparator(c)) {
            ++i;
            continue;
        }
        if (c == '#') break;
        Token token;
        token.column = static_cast<int>(i + 1);
        if (c == '=') {
            token.kind = Token::Kind::Equals;
            token.text = "=";
            ++i;
        } else if (c == '"' || c == '\'') {
            token.kind = c == '"' ? Token::Kind::String : Token::Kind::Char;
            if (!ReadQuoted(line, i, token.text, error)) return false;
            // The size is tested after decoding, so '\x41' passes as one byte and '' is refused.
            // The parser reads text[0] of such tokens without a check of its own.
            if (token.kind == Token::Kind::Char && token.text.size() != 1) {
                error = "a character in single quotes is one character (column " +
                        std::to_string(token.column) + "); use double quotes for a string";
                return false;
            }
        } else {
            std::size_t start = i;
            // A word also ends at =, a quote or #, with no blank needed: ax=5 gives the three
            // tokens ax, = and 5.
            while (i < line.size() && !IsSeparator(line[i]) && line[i] != '=' && line[i] != '"' &&
                   line[i] != '\'' && line[i] != '#')
                ++i;
            token.text = std::string(line.substr(start, i - start));
        }
        tokens.push_back(std::move(token));
    }
    return true;
}

}  // namespace velmor::script
