#pragma once
// The operands of a script line: its tokens with a read position (Cursor),
// and the readers of what the commands take (OperandParser): numbers, block
// values, addresses, data lists, register assignments, and the subjects and
// expected values of print and expect. A mistake throws LineError, whose
// message the script's error for the line shows.

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ScriptLexer.h"
#include "ScriptTypes.h"

namespace velmor::script {

// A mistake on the line being parsed. The message is kept whole: a word of
// the line may hold a zero byte, which a C string would end at.
struct LineError {
    explicit LineError(std::string text) : message(std::move(text)) {}
    std::string message;
};

enum class NumberWord { Number, TooLarge, None };

// A number as ParseNumber reads it, telling a number too large from no number.
NumberWord ReadNumber(std::string_view word, bool hexDefault, std::int64_t& value);

std::string Lower(std::string_view s);
bool IsHexDigits(std::string_view s);
// A letter or _, then letters, digits or _.
bool IsName(std::string_view s);

// The tokens of one line with a read position.
class Cursor {
public:
    explicit Cursor(const std::vector<Token>& tokens) : tokens_(tokens) {}

    bool AtEnd() const { return pos_ >= tokens_.size(); }
    const Token& Peek() const { return tokens_[pos_]; }
    bool PeekIs(Token::Kind kind) const { return !AtEnd() && Peek().kind == kind; }
    bool PeekWord(std::string_view word) const {
        return PeekIs(Token::Kind::Word) && Lower(Peek().text) == word;
    }
    const Token& Next(const char* what) {
        if (AtEnd()) throw LineError(std::string("missing ") + what);
        return tokens_[pos_++];
    }
    std::string Word(const char* what) {
        const Token& t = Next(what);
        if (t.kind != Token::Kind::Word)
            throw LineError(std::string("expected ") + what + ", found " + Show(t));
        return t.text;
    }
    void Equals(const char* after) {
        const Token& t = Next("=");
        if (t.kind != Token::Kind::Equals)
            throw LineError(std::string("expected = after ") + after + ", found " + Show(t));
    }
    void End() const {
        if (!AtEnd()) throw LineError("unexpected " + Show(Peek()) + " at the end of the line");
    }
    static std::string Show(const Token& t) {
        switch (t.kind) {
            case Token::Kind::Word:
                return "'" + t.text + "'";
            case Token::Kind::String:
                return "a string";
            case Token::Kind::Char:
                return "a character";
            case Token::Kind::Equals:
                return "'='";
        }
        return "?";
    }

private:
    const std::vector<Token>& tokens_;
    std::size_t pos_ = 0;
};

class OperandParser {
public:
    // `blocks`: the names of the blocks defined so far.
    OperandParser(Cursor& in, const std::set<std::string>& blocks) : in_(in), blocks_(blocks) {}

    // A number (or a character's code); Ranged refuses one outside low..high.
    std::int64_t Number(const char* what, bool hexDefault = false);
    std::int64_t Ranged(const char* what, std::int64_t low, std::int64_t high,
                        bool hexDefault = false);

    // NAME, NAME+N, NAME.seg, NAME.off, NAME.off+N, NAME+N.off
    Value BlockValue(std::string word);
    // A number, a character or a block value.
    Value AnyValue(const char* what);

    // A command list written as text (CommandText.h): its words may be
    // numbers or a block's .seg and .off.
    DataList CommandListData(const Token& text);
    // A block (with an offset) or SEGMENT:OFFSET in hex.
    Address AddressOperand();

    // db/dw/dd lists; a list that starts without a directive is bytes.
    DataList Data(bool requireDirective);
    // Refuses a number that does not fit in `width` bytes, signed or not.
    static void CheckFits(std::int64_t v, int width);
    Reg Register(const std::string& word);
    // REG=VALUE ... and PAIR=BLOCK (es:si=title) to the end of the line.
    std::vector<RegAssign> Assignments();
    // What print shows or expect checks, and the value expected of it.
    Subject ParseSubject(bool forExpect);
    Expected ParseExpected(const Subject& s);

    // A number, or a block's segment or offset.
    void ExpectedNumber(Expected& e);

private:
    static void RefuseTooLarge(const Token& t, bool hexDefault);
    // COUNT, then COUNT times FREQUENCY Hz DURATION ms.
    void ExpectedSounds(Expected& e);
    void Unit(const char* unit, const char* after);

    Cursor& in_;
    const std::set<std::string>& blocks_;
};

}  // namespace velmor::script
