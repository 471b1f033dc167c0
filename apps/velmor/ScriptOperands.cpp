// The readers of a script line's operands.

#include "ScriptOperands.h"

#include <algorithm>
#include <cctype>

#include "CommandText.h"
#include "ScriptParser.h"
#include "ScriptRegisters.h"
#include "StateView.h"
#include "commands/CommandTable.h"
#include "platform/Pit.h"

namespace velmor::script {

namespace {

// The widest value a script writes is a double word.
constexpr std::uint64_t MaxMagnitude = 0xFFFFFFFF;

// The cast keeps isdigit defined for bytes above 7Fh, which a signed char holds as negative. Empty
// text is no number, so a lone "-" is refused once its sign is gone.
bool IsDecimalDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) != 0;
    });
}

// The limit in the message is MaxMagnitude written out by hand; the two must change together.
std::string TooLarge(const std::string& word) {
    return "number too large: " + word + " (at most 4294967295, FFFFFFFFh)";
}

std::string HexHint(const std::string& word) {
    return "'" + word + "' is no number here: numbers are decimal, hex is written " + word +
           "h, 0x" + word + " or with a leading zero (0" + word + ")";
}

}  // namespace

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Words made only of the letters a to f pass as well, such as "add" or "BEEF". The readers use
// this to spot a hex number written without its mark.
bool IsHexDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
        return std::isxdigit(static_cast<unsigned char>(c)) != 0;
    });
}

bool IsName(std::string_view s) {
    if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
    });
}

// A character gives its code as 0 to 255, so 'A' is 65. The order of the refusals decides the
// message: 99999999999 consists of hex digits too and would get the hint about hex if its size
// were not tested first.
std::int64_t OperandParser::Number(const char* what, bool hexDefault) {
    const Token& t = in_.Next(what);
    if (t.kind == Token::Kind::Char) return static_cast<unsigned char>(t.text[0]);
    std::int64_t v = 0;
    RefuseTooLarge(t, hexDefault);
    // Reached by words such as 1F where decimal is the default. With hexDefault on, a word of hex
    // digits that is not too large parses, so the hint does not come up.
    if (t.kind == Token::Kind::Word && IsHexDigits(t.text) && !ParseNumber(t.text, hexDefault, v))
        throw LineError(HexHint(t.text));
    if (t.kind != Token::Kind::Word || !ParseNumber(t.text, hexDefault, v))
        throw LineError(std::string("expected ") + what + " (a number), found " + Cursor::Show(t));
    return v;
}

// Reads the word a second time only to tell "too large" from "no number", which ParseNumber folds
// into one false. Other words pass in silence and are left to the caller.
void OperandParser::RefuseTooLarge(const Token& t, bool hexDefault) {
    std::int64_t v = 0;
    if (t.kind == Token::Kind::Word && ReadNumber(t.text, hexDefault, v) == NumberWord::TooLarge)
        throw LineError(TooLarge(t.text));
}

// Both bounds are allowed values. The callers narrow the result to int or 16 bits afterwards, and
// the bounds they give keep those casts from losing anything. The message shows decimal even where
// the operand is read as hex: 10000 as a plane offset is reported as 65536.
std::int64_t OperandParser::Ranged(const char* what, std::int64_t low, std::int64_t high,
                                   bool hexDefault) {
    std::int64_t v = Number(what, hexDefault);
    if (v < low || v > high)
        throw LineError(std::string(what) + " " + std::to_string(v) + " is out of range (" +
                        std::to_string(low) + " to " + std::to_string(high) + ")");
    return v;
}

// NAME, NAME+N, NAME.seg, NAME.off, NAME.off+N, NAME+N.off
Value OperandParser::BlockValue(std::string word) {
    Value v;
    v.kind = Value::Kind::BlockFar;
    // Cuts a .seg or .off from the end of s, in either case of letters, and records it in v.kind.
    // The size test demands at least one character before the suffix, so ".seg" alone stays whole
    // and fails as a name.
    auto takeSuffix = [&](std::string& s) {
        std::string low = Lower(s);
        if (low.size() > 4 && low.ends_with(".seg"))
            v.kind = Value::Kind::BlockSegment;
        else if (low.size() > 4 && low.ends_with(".off"))
            v.kind = Value::Kind::BlockOffset;
        else
            return;
        s.resize(s.size() - 4);
    };
    std::string offsetText;
    // The suffix may stand on either side of the offset. For title+4.off the offset text is
    // "4.off" and loses its suffix here; for title.off+4 the name is "title.off" and loses it
    // below. Both end as BlockOffset, block title, number 4.
    std::size_t plus = word.find('+');
    if (plus != std::string::npos) {
        offsetText = word.substr(plus + 1);
        word.resize(plus);
        takeSuffix(offsetText);
    }
    takeSuffix(word);
    // A word such as BEEF without +N is taken for a hex number lacking its mark, before the blocks
    // are looked up, so a block of that name is not reached this way.
    if (IsHexDigits(word) && plus == std::string::npos) throw LineError(HexHint(word));
    if (!IsName(word)) throw LineError("'" + word + "' is neither a number nor a block name");
    // The lookup compares the name exactly as written: unlike the suffixes, block names are
    // case-sensitive.
    if (!blocks_.contains(word))
        throw LineError("unknown block '" + word +
                        "' (blocks are defined by an earlier block line)");
    v.block = word;
    // The offset is decimal unless marked as hex and may be negative. Nothing after the plus is an
    // empty word, which is no number and is refused here.
    if (plus != std::string::npos && !ParseNumber(offsetText, false, v.number))
        throw LineError("bad offset '" + offsetText + "' after " + word + "+");
    return v;
}

// Number first, then the size check, then a block: BlockValue would answer an oversized number
// with the hint about hex. The number and character paths leave the kind alone, so they rely on a
// new Value being a Number.
Value OperandParser::AnyValue(const char* what) {
    const Token& t = in_.Next(what);
    Value v;
    if (t.kind == Token::Kind::Char) {
        v.number = static_cast<unsigned char>(t.text[0]);
        return v;
    }
    if (t.kind != Token::Kind::Word)
        throw LineError(std::string("expected ") + what + ", found " + Cursor::Show(t));
    if (ParseNumber(t.text, false, v.number)) return v;
    RefuseTooLarge(t, false);
    return BlockValue(t.text);
}

// A command list written as text (CommandText.h): its words may be
// numbers or a block's .seg and .off.
DataList OperandParser::CommandListData(const Token& text) {
    if (text.kind != Token::Kind::String) throw LineError("the command list's text goes in quotes");
    DataList list;
    try {
        for (const commands::TextCommand& c : commands::ParseCommandText(text.text)) {
            // Each command becomes its code in one byte, a second byte left at the default Value,
            // and its words at two bytes each: a command with two words takes 1 + 1 + 2 * 2 = 6
            // bytes. One EndOfList byte closes the whole list.
            list.push_back({1, Value{Value::Kind::Number, c.code, {}}});
            list.push_back({1, Value{}});
            for (const std::string& word : c.words) {
                Value v;
                if (!ParseNumber(word, false, v.number)) v = BlockValue(word);
                // A far pointer is four bytes and a command's word has two, so only one half of it
                // can stand here.
                if (v.kind == Value::Kind::BlockFar)
                    throw LineError("a word of a command takes a block's .seg or .off");
                if (v.kind == Value::Kind::Number) CheckFits(v.number, 2);
                list.push_back({2, v});
            }
        }
    } catch (const commands::CommandTextError& e) {
        // Only the text parser's own errors are reworded with the command's number; a LineError
        // thrown in the loop is another type and passes through unchanged.
        throw LineError("command " + std::to_string(e.line) + " of the list: " + e.what());
    }
    list.push_back({1, Value{Value::Kind::Number, EndOfList, {}}});
    return list;
}

Address OperandParser::AddressOperand() {
    std::string word = in_.Word("an address (a block, or segment:offset in hex)");
    Address a;
    std::size_t colon = word.find(':');
    // Both halves are hex without a mark: A000:0010 is segment A000h, offset 10h. A second colon
    // stays in the offset half, which then is no number.
    if (colon != std::string::npos) {
        std::int64_t seg = 0, off = 0;
        if (!ParseNumber(word.substr(0, colon), true, seg) ||
            !ParseNumber(word.substr(colon + 1), true, off) || seg < 0 || seg > 0xFFFF || off < 0 ||
            off > 0xFFFF)
            throw LineError("bad address '" + word + "' (segment:offset in hex, as A000:0000)");
        // FarPtr takes the offset first, the reverse of how the script writes it.
        a.machine = FarPtr{static_cast<std::uint16_t>(off), static_cast<std::uint16_t>(seg)};
        return a;
    }
    Value v = BlockValue(word);
    if (v.kind != Value::Kind::BlockFar)
        throw LineError("an address names a block without .seg or .off");
    a.block = v.block;
    a.offset = v.number;
    return a;
}

// db/dw/dd lists; a list that starts without a directive is bytes.
DataList OperandParser::Data(bool requireDirective) {
    DataList list;
    // Width 0 means that no directive has been seen yet. A directive holds until the next one, so
    // db 1 2 dw 3 gives items of 1, 1 and 2 bytes. The loop runs to the end of the line; nothing
    // else can follow a list.
    int width = requireDirective ? 0 : 1;
    while (!in_.AtEnd()) {
        if (in_.PeekIs(Token::Kind::Word)) {
            std::string low = Lower(in_.Peek().text);
            if (low == "db" || low == "dw" || low == "dd") {
                width = low == "db" ? 1 : low == "dw" ? 2 : 4;
                in_.Next("");
                continue;
            }
        }
        if (width == 0) throw LineError("data starts with db, dw or dd");
        if (in_.PeekIs(Token::Kind::String)) {
            const std::string& s = in_.Next("").text;
            if (width != 1) throw LineError("strings go in db lists");
            // Through unsigned char, a byte such as E9h becomes 233 and not a negative number.
            for (char c : s)
                list.push_back({1, Value{Value::Kind::Number, static_cast<unsigned char>(c), {}}});
            continue;
        }
        DataItem item{width, AnyValue("a data value")};
        if (item.value.kind == Value::Kind::BlockFar && width != 4)
            throw LineError("a block's far pointer takes dd (or .seg / .off in dw)");
        // A segment or offset alone needs two bytes; dd takes it as well.
        if (item.value.kind != Value::Kind::Number && item.value.kind != Value::Kind::BlockFar &&
            width == 1)
            throw LineError("a block's segment or offset is a word: use dw");
        if (item.value.kind == Value::Kind::Number) CheckFits(item.value.number, width);
        list.push_back(std::move(item));
    }
    return list;
}

// The range covers both signed and unsigned readings of the width. For one byte top is 255 and 255
// / 2 is 127, so -128 to 255 pass; for two bytes it is -32768 to 65535.
void OperandParser::CheckFits(std::int64_t v, int width) {
    std::int64_t top = width == 1 ? 0xFF : width == 2 ? 0xFFFF : 0xFFFFFFFFLL;
    if (v > top || v < -(top / 2) - 1)
        throw LineError(std::to_string(v) + " does not fit in " + std::to_string(width) +
                        (width == 1 ? " byte" : " bytes"));
}

Reg OperandParser::Register(const std::string& word) {
    auto reg = FindReg(word);
    if (!reg)
        throw LineError(
            "bad register '" + word +
            "' (ax bx cx dx si di bp sp ds es ss cs ip flags, al ah bl bh cl ch dl dh)");
    return *reg;
}

std::vector<RegAssign> OperandParser::Assignments() {
    std::vector<RegAssign> list;
    while (!in_.AtEnd()) {
        std::string target = in_.Word("a register");
        RegAssign a;
        std::size_t colon = target.find(':');
        if (colon != std::string::npos) {
            a.reg = Register(target.substr(0, colon));
            a.offsetReg = Register(target.substr(colon + 1));
            // In es:si the first register goes to reg and the second to offsetReg. A far pointer's
            // halves are 16 bits each, which no byte register holds.
            if (IsByteReg(a.reg) || IsByteReg(*a.offsetReg))
                throw LineError("a register pair is two word registers, as es:si");
        } else {
            a.reg = Register(target);
        }
        in_.Equals(target.c_str());
        a.value = AnyValue("a register value");
        // This test and the next tie the two sides together: a pair takes a whole far pointer and
        // nothing else, a single register anything but one.
        if (a.offsetReg && a.value.kind != Value::Kind::BlockFar)
            throw LineError(target + " takes a block (its far pointer)");
        if (!a.offsetReg && a.value.kind == Value::Kind::BlockFar)
            throw LineError(target + " is one register: give " + a.value.block + ".seg or " +
                            a.value.block + ".off, or a pair such as es:si");
        if (a.value.kind == Value::Kind::Number)
            CheckFits(a.value.number, IsByteReg(a.reg) ? 1 : 2);
        list.push_back(std::move(a));
    }
    return list;
}

// With forExpect set, the forms that only print are refused and no counts are read, since the
// expected value brings its own length. Whatever follows the subject stays on the line, where
// ParseExpected continues with the same cursor.
Subject OperandParser::ParseSubject(bool forExpect) {
    Subject s;
    if (in_.PeekIs(Token::Kind::String) && !forExpect) {
        s.kind = Subject::Kind::Message;
        s.name = in_.Next("").text;
        return s;
    }
    std::string word = Lower(in_.Word("what to print or check"));
    if (word == "regs" && !forExpect) {
        s.kind = Subject::Kind::Regs;
    } else if (word == "cf" || word == "carry" || word == "zf" || word == "zero") {
        s.kind = Subject::Kind::Flag;
        s.flag = (word == "cf" || word == "carry") ? Flag::Carry : Flag::Zero;
    } else if (word == "status") {
        s.kind = Subject::Kind::Status;
    } else if (word == "state") {
        s.kind = Subject::Kind::State;
        s.name = in_.Word("a state variable");
        if (!FindStateVariable(s.name)) throw LineError("unknown state variable '" + s.name + "'");
    } else if (word == "byte" || word == "word") {
        s.kind = word == "byte" ? Subject::Kind::Byte : Subject::Kind::Word;
        s.address = AddressOperand();
    } else if (word == "bytes") {
        s.kind = Subject::Kind::Bytes;
        s.address = AddressOperand();
        if (!forExpect) s.count = static_cast<int>(Ranged("a count", 1, 0x10000));
    } else if (word == "pixel" || word == "row") {
        s.kind = word == "pixel" ? Subject::Kind::Pixel : Subject::Kind::Row;
        s.x = static_cast<int>(Ranged("x", 0, 639));
        s.y = static_cast<int>(Ranged("y", 0, 479));
        // The count stops at the right edge: from x = 630 at most 10 pixels.
        if (s.kind == Subject::Kind::Row && !forExpect)
            s.count = static_cast<int>(Ranged("a count", 1, 640 - s.x));
    } else if (word == "plane") {
        s.kind = Subject::Kind::Plane;
        s.plane = static_cast<int>(Ranged("a plane", 0, 3));
        s.offset = static_cast<std::uint16_t>(Ranged("a plane offset", 0, 0xFFFF, true));
    } else if (word == "planes" && !forExpect) {
        s.kind = Subject::Kind::Planes;
        // The offset is hex by default but the count is decimal: planes 100 16 means offset 256
        // and 16 bytes.
        s.offset = static_cast<std::uint16_t>(Ranged("a plane offset", 0, 0xFFFF, true));
        s.count = static_cast<int>(Ranged("a count", 1, 0x10000));
    } else if (word == "cell" || word == "text" || word == "attr") {
        s.kind = word == "cell"   ? Subject::Kind::Cell
                 : word == "text" ? Subject::Kind::Text
                                  : Subject::Kind::Attr;
        // Text positions are written row first, then column, the reverse of pixel's x and y.
        s.y = static_cast<int>(Ranged("a row", 0, 24));
        s.x = static_cast<int>(Ranged("a column", 0, 79));
        if (s.kind == Subject::Kind::Text && !forExpect)
            s.count = static_cast<int>(Ranged("a count", 1, 80 * 25));
    } else if (word == "exit") {
        s.kind = Subject::Kind::ExitCode;
    } else if (word == "in") {
        s.kind = Subject::Kind::Port;
        s.port = static_cast<std::uint16_t>(Ranged("a port", 0, 0xFFFF, true));
    } else if (word == "sound") {
        s.kind = Subject::Kind::Sound;
    } else if (auto reg = FindReg(word)) {
        s.kind = Subject::Kind::Register;
        s.reg = *reg;
    } else {
        throw LineError(
            "cannot " + std::string(forExpect ? "check" : "print") + " '" + word +
            "' (see docs/script.md: regs, a register, cf, zf, status, state, byte, "
            "word, bytes, pixel, row, plane, planes, cell, text, attr, in, sound, exit, "
            "\"text\")");
    }
    return s;
}

// Expects a subject made with forExpect set, its cursor just past the subject, and uses up the
// line.
Expected OperandParser::ParseExpected(const Subject& s) {
    Expected e;
    switch (s.kind) {
        case Subject::Kind::Bytes:
            e.bytes = Data(false);
            if (e.bytes.empty()) throw LineError("missing the expected bytes");
            break;
        case Subject::Kind::Row:
        case Subject::Kind::Text: {
            const Token& t = in_.Next("the expected string");
            if (t.kind != Token::Kind::String)
                throw LineError("expected a string in double quotes");
            e.text = t.text;
            if (e.text->empty()) throw LineError("the expected string is empty");
            if (s.kind == Subject::Kind::Row) {
                if (!IsHexDigits(*e.text))
                    throw LineError("a row is written one hex digit per pixel");
                // One digit stands for one pixel: from x = 630 ten digits reach 640 and pass,
                // eleven do not.
                if (s.x + static_cast<int>(e.text->size()) > 640)
                    throw LineError("the row passes x = 639");
            }
            break;
        }
        case Subject::Kind::Cell: {
            const Token& t = in_.Next("the expected character");
            if (t.kind != Token::Kind::Char && t.kind != Token::Kind::String)
                throw LineError("expected the character in quotes, then the attribute if wanted");
            if (t.text.size() != 1) throw LineError("a cell holds one character");
            e.text = t.text;
            // Without an attribute number stays empty, which sets "any attribute given" apart from
            // an attribute of 0.
            if (!in_.AtEnd()) e.number = Ranged("an attribute", 0, 255);
            break;
        }
        case Subject::Kind::Sound:
            ExpectedSounds(e);
            break;
        case Subject::Kind::State:
            if (in_.PeekIs(Token::Kind::String)) {
                e.text = in_.Next("").text;
                break;
            }
            // A state variable not given as a string is read as a number, like the default case.
            [[fallthrough]];
        default:
            ExpectedNumber(e);
            break;
    }
    in_.End();
    return e;
}

// COUNT, then COUNT times FREQUENCY Hz DURATION ms.
void OperandParser::ExpectedSounds(Expected& e) {
    // The count governs the loop: 2 440 Hz 100 ms 880 Hz 50 ms gives two sounds, and a missing one
    // is reported as a missing operand. A count of 0 leaves the list empty.
    e.number = Ranged("a count of sounds", 0, Pit::MaxKeptTones);
    for (std::int64_t i = 0; i < *e.number; ++i) {
        Sound sound;
        sound.hz = Ranged("a frequency", 0, Pit::InputHz);
        Unit("Hz", "the frequency");
        sound.ms = Ranged("a duration", 0, 0xFFFFFFFF);
        Unit("ms", "the duration");
        e.sounds.push_back(sound);
    }
}

void OperandParser::Unit(const char* unit, const char* after) {
    std::string word = in_.Word(unit);
    if (Lower(word) != Lower(unit))
        throw LineError(std::string("expected ") + unit + " after " + after + ", found '" + word +
                        "'");
}

// A number, or a block's segment or offset.
void OperandParser::ExpectedNumber(Expected& e) {
    Value v = AnyValue("the expected value");
    if (v.kind == Value::Kind::Number) {
        e.number = v.number;
    } else if (v.kind == Value::Kind::BlockFar) {
        throw LineError("a far pointer is two words: expect " + v.block + ".seg or " + v.block +
                        ".off");
    } else {
        // The block, its part and any offset travel in blockPart; number is filled with 0 only so
        // that it is not empty.
        e.blockPart = v;
        e.number = 0;
    }
}

// Writes value only when it returns Number. Marks are tried in the order 0x, a trailing h, then
// the default or a leading zero: 12 is 12, while 0x12, 12h and 012 are all 18. A single 0 stays
// decimal.
NumberWord ReadNumber(std::string_view word, bool hexDefault, std::int64_t& value) {
    bool negative = false;
    if (!word.empty() && word[0] == '-') {
        negative = true;
        word.remove_prefix(1);
    }
    std::string_view digits = word;
    int base = 10;
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        digits.remove_prefix(2);
        base = 16;
    } else if (digits.size() > 1 && (digits.back() == 'h' || digits.back() == 'H') &&
               !FindReg(digits)) {
        digits.remove_suffix(1);
        base = 16;
    } else if (hexDefault || (digits.size() > 1 && digits[0] == '0')) {
        base = 16;
    }
    if (base == 16 ? !IsHexDigits(digits) : !IsDecimalDigits(digits)) return NumberWord::None;
    std::uint64_t magnitude = 0;
    for (char c : digits) {
        // Setting bit 20h turns capitals into small letters: 'B' becomes 'b', giving 1 + 10 = 11.
        const int digit = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
        magnitude = magnitude * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
        // Testing after every digit keeps the 64-bit sum from overflowing, however long the word
        // is.
        if (magnitude > MaxMagnitude) return NumberWord::TooLarge;
    }
    value = static_cast<std::int64_t>(magnitude);
    if (negative) value = -value;
    return NumberWord::Number;
}

bool ParseNumber(std::string_view word, bool hexDefault, std::int64_t& value) {
    return ReadNumber(word, hexDefault, value) == NumberWord::Number;
}

}  // namespace velmor::script
