#include "ScriptParser.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <set>
#include <stdexcept>
#include <type_traits>
#include <variant>

#include "CommandText.h"
#include "KeyInput.h"
#include "ScriptLexer.h"
#include "StateView.h"
#include "commands/CommandTable.h"
#include "core/Catalogue.h"

namespace velmor::script {

namespace {

// A mistake on the line being parsed. The message is kept whole: a word of
// the line may hold a zero byte, which a C string would end at.
struct LineError {
    explicit LineError(std::string text) : message(std::move(text)) {}
    std::string message;
};

// The widest value a script writes is a double word.
constexpr std::uint64_t MaxMagnitude = 0xFFFFFFFF;

enum class NumberWord { Number, TooLarge, None };

NumberWord ReadNumber(std::string_view word, bool hexDefault, std::int64_t& value);

// Control bytes of a message as the script's own escapes, so that each
// shows and none ends the message early.
std::string Printable(std::string_view message) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (char c : message) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            out += "\\x";
            out += digits[byte >> 4];
            out += digits[byte & 15];
        } else {
            out += c;
        }
    }
    return out;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool IsHexDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
        return std::isxdigit(static_cast<unsigned char>(c)) != 0;
    });
}

bool IsDecimalDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) != 0;
    });
}

bool IsName(std::string_view s) {
    if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
    });
}

std::string TooLarge(const std::string& word) {
    return "number too large: " + word + " (at most 4294967295, FFFFFFFFh)";
}

std::string HexHint(const std::string& word) {
    return "'" + word + "' is no number here: numbers are decimal, hex is written " + word +
           "h, 0x" + word + " or with a leading zero (0" + word + ")";
}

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

class LineParser {
public:
    LineParser(Cursor& in, std::set<std::string>& blocks) : in_(in), blocks_(blocks) {}

    std::int64_t Number(const char* what, bool hexDefault = false) {
        const Token& t = in_.Next(what);
        if (t.kind == Token::Kind::Char) return static_cast<unsigned char>(t.text[0]);
        std::int64_t v = 0;
        RefuseTooLarge(t, hexDefault);
        if (t.kind == Token::Kind::Word && IsHexDigits(t.text) &&
            !ParseNumber(t.text, hexDefault, v))
            throw LineError(HexHint(t.text));
        if (t.kind != Token::Kind::Word || !ParseNumber(t.text, hexDefault, v))
            throw LineError(std::string("expected ") + what + " (a number), found " +
                            Cursor::Show(t));
        return v;
    }
    static void RefuseTooLarge(const Token& t, bool hexDefault) {
        std::int64_t v = 0;
        if (t.kind == Token::Kind::Word &&
            ReadNumber(t.text, hexDefault, v) == NumberWord::TooLarge)
            throw LineError(TooLarge(t.text));
    }
    std::int64_t Ranged(const char* what, std::int64_t low, std::int64_t high,
                        bool hexDefault = false) {
        std::int64_t v = Number(what, hexDefault);
        if (v < low || v > high)
            throw LineError(std::string(what) + " " + std::to_string(v) + " is out of range (" +
                            std::to_string(low) + " to " + std::to_string(high) + ")");
        return v;
    }

    // NAME, NAME+N, NAME.seg, NAME.off, NAME.off+N, NAME+N.off
    Value BlockValue(std::string word) {
        Value v;
        v.kind = Value::Kind::BlockFar;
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
        std::size_t plus = word.find('+');
        if (plus != std::string::npos) {
            offsetText = word.substr(plus + 1);
            word.resize(plus);
            takeSuffix(offsetText);
        }
        takeSuffix(word);
        if (IsHexDigits(word) && plus == std::string::npos) throw LineError(HexHint(word));
        if (!IsName(word)) throw LineError("'" + word + "' is neither a number nor a block name");
        if (!blocks_.contains(word))
            throw LineError("unknown block '" + word +
                            "' (blocks are defined by an earlier block line)");
        v.block = word;
        if (plus != std::string::npos && !ParseNumber(offsetText, false, v.number))
            throw LineError("bad offset '" + offsetText + "' after " + word + "+");
        return v;
    }

    Value AnyValue(const char* what) {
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
    DataList CommandListData(const Token& text) {
        if (text.kind != Token::Kind::String)
            throw LineError("the command list's text goes in quotes");
        DataList list;
        try {
            for (const commands::TextCommand& c : commands::ParseCommandText(text.text)) {
                list.push_back({1, Value{Value::Kind::Number, c.code, {}}});
                list.push_back({1, Value{}});
                for (const std::string& word : c.words) {
                    Value v;
                    if (!ParseNumber(word, false, v.number)) v = BlockValue(word);
                    if (v.kind == Value::Kind::BlockFar)
                        throw LineError("a word of a command takes a block's .seg or .off");
                    if (v.kind == Value::Kind::Number) CheckFits(v.number, 2);
                    list.push_back({2, v});
                }
            }
        } catch (const commands::CommandTextError& e) {
            throw LineError("command " + std::to_string(e.line) + " of the list: " + e.what());
        }
        list.push_back({1, Value{Value::Kind::Number, EndOfList, {}}});
        return list;
    }

    Address AddressOperand() {
        std::string word = in_.Word("an address (a block, or segment:offset in hex)");
        Address a;
        std::size_t colon = word.find(':');
        if (colon != std::string::npos) {
            std::int64_t seg = 0, off = 0;
            if (!ParseNumber(word.substr(0, colon), true, seg) ||
                !ParseNumber(word.substr(colon + 1), true, off) || seg < 0 || seg > 0xFFFF ||
                off < 0 || off > 0xFFFF)
                throw LineError("bad address '" + word + "' (segment:offset in hex, as A000:0000)");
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
    DataList Data(bool requireDirective) {
        DataList list;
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
                for (char c : s)
                    list.push_back(
                        {1, Value{Value::Kind::Number, static_cast<unsigned char>(c), {}}});
                continue;
            }
            DataItem item{width, AnyValue("a data value")};
            if (item.value.kind == Value::Kind::BlockFar && width != 4)
                throw LineError("a block's far pointer takes dd (or .seg / .off in dw)");
            if (item.value.kind != Value::Kind::Number &&
                item.value.kind != Value::Kind::BlockFar && width == 1)
                throw LineError("a block's segment or offset is a word: use dw");
            if (item.value.kind == Value::Kind::Number) CheckFits(item.value.number, width);
            list.push_back(std::move(item));
        }
        return list;
    }

    static void CheckFits(std::int64_t v, int width) {
        std::int64_t top = width == 1 ? 0xFF : width == 2 ? 0xFFFF : 0xFFFFFFFFLL;
        if (v > top || v < -(top / 2) - 1)
            throw LineError(std::to_string(v) + " does not fit in " + std::to_string(width) +
                            (width == 1 ? " byte" : " bytes"));
    }

    Reg Register(const std::string& word) {
        auto reg = FindReg(word);
        if (!reg)
            throw LineError(
                "bad register '" + word +
                "' (ax bx cx dx si di bp sp ds es ss cs ip flags, al ah bl bh cl ch dl dh)");
        return *reg;
    }

    std::vector<RegAssign> Assignments() {
        std::vector<RegAssign> list;
        while (!in_.AtEnd()) {
            std::string target = in_.Word("a register");
            RegAssign a;
            std::size_t colon = target.find(':');
            if (colon != std::string::npos) {
                a.reg = Register(target.substr(0, colon));
                a.offsetReg = Register(target.substr(colon + 1));
                if (IsByteReg(a.reg) || IsByteReg(*a.offsetReg))
                    throw LineError("a register pair is two word registers, as es:si");
            } else {
                a.reg = Register(target);
            }
            in_.Equals(target.c_str());
            a.value = AnyValue("a register value");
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

    Subject ParseSubject(bool forExpect) {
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
            if (!FindStateVariable(s.name))
                throw LineError("unknown state variable '" + s.name + "'");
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
            if (s.kind == Subject::Kind::Row && !forExpect)
                s.count = static_cast<int>(Ranged("a count", 1, 640 - s.x));
        } else if (word == "plane") {
            s.kind = Subject::Kind::Plane;
            s.plane = static_cast<int>(Ranged("a plane", 0, 3));
            s.offset = static_cast<std::uint16_t>(Ranged("a plane offset", 0, 0xFFFF, true));
        } else if (word == "planes" && !forExpect) {
            s.kind = Subject::Kind::Planes;
            s.offset = static_cast<std::uint16_t>(Ranged("a plane offset", 0, 0xFFFF, true));
            s.count = static_cast<int>(Ranged("a count", 1, 0x10000));
        } else if (word == "cell" || word == "text" || word == "attr") {
            s.kind = word == "cell"   ? Subject::Kind::Cell
                     : word == "text" ? Subject::Kind::Text
                                      : Subject::Kind::Attr;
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

    Expected ParseExpected(const Subject& s) {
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
                    if (s.x + static_cast<int>(e.text->size()) > 640)
                        throw LineError("the row passes x = 639");
                }
                break;
            }
            case Subject::Kind::Cell: {
                const Token& t = in_.Next("the expected character");
                if (t.kind != Token::Kind::Char && t.kind != Token::Kind::String)
                    throw LineError(
                        "expected the character in quotes, then the attribute if wanted");
                if (t.text.size() != 1) throw LineError("a cell holds one character");
                e.text = t.text;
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
                [[fallthrough]];
            default:
                ExpectedNumber(e);
                break;
        }
        in_.End();
        return e;
    }

    // COUNT, then COUNT times FREQUENCY Hz DURATION ms.
    void ExpectedSounds(Expected& e) {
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
    void Unit(const char* unit, const char* after) {
        std::string word = in_.Word(unit);
        if (Lower(word) != Lower(unit))
            throw LineError(std::string("expected ") + unit + " after " + after + ", found '" +
                            word + "'");
    }

    // A number, or a block's segment or offset.
    void ExpectedNumber(Expected& e) {
        Value v = AnyValue("the expected value");
        if (v.kind == Value::Kind::Number) {
            e.number = v.number;
        } else if (v.kind == Value::Kind::BlockFar) {
            throw LineError("a far pointer is two words: expect " + v.block + ".seg or " + v.block +
                            ".off");
        } else {
            e.blockPart = v;
            e.number = 0;
        }
    }

private:
    Cursor& in_;
    std::set<std::string>& blocks_;
};

bool IsReservedName(const std::string& name) {
    std::string low = Lower(name);
    return FindReg(low).has_value() || low == "db" || low == "dw" || low == "dd";
}

void ParseLine(Cursor& in, std::set<std::string>& blocks, Command& base,
               std::vector<Command>& out) {
    LineParser p(in, blocks);
    std::string word = Lower(in.Word("a command"));
    auto emit = [&](CommandBody body) {
        Command c = base;
        c.body = std::move(body);
        out.push_back(std::move(c));
    };
    if (word == "block") {
        BlockCommand b;
        b.name = in.Word("a block name");
        std::int64_t looksLike = 0;
        if (!IsName(b.name) || IsReservedName(b.name) || ParseNumber(b.name, false, looksLike))
            throw LineError(
                "'" + b.name +
                "' cannot name a block (a letter, then letters, digits or _; no register name)");
        if (blocks.contains(b.name)) throw LineError("block '" + b.name + "' is defined already");
        std::int64_t v = 0;
        if (in.PeekIs(Token::Kind::Word) &&
            ReadNumber(in.Peek().text, false, v) != NumberWord::None) {
            b.sizeBytes = p.Ranged("a size", 1, 0xFFFF);
        }
        blocks.insert(b.name);  // from here on, its own data may point into it
        if (in.PeekIs(Token::Kind::Word) && Lower(in.Peek().text) == "commands") {
            in.Next("");
            b.data = p.CommandListData(in.Next("the command list's text in quotes"));
        } else {
            b.data = p.Data(true);
        }
        std::int64_t dataBytes = 0;
        for (const DataItem& d : b.data) dataBytes += d.width;
        if (b.sizeBytes == 0 && dataBytes == 0) throw LineError("a block needs a size or data");
        if (b.sizeBytes != 0 && dataBytes > b.sizeBytes)
            throw LineError("the data (" + std::to_string(dataBytes) +
                            " bytes) is longer than the block");
        if (dataBytes > 0xFFFF) throw LineError("a block holds at most 65535 bytes");
        emit(std::move(b));
    } else if (word == "write") {
        WriteCommand w;
        w.address = p.AddressOperand();
        w.data = p.Data(true);
        if (w.data.empty()) throw LineError("missing the data to write");
        emit(std::move(w));
    } else if (word == "call") {
        CallCommand c;
        const Token& t = in.Next("a function (a name or a number)");
        std::optional<std::uint8_t> number;
        if (t.kind == Token::Kind::Word) number = FindFunction(t.text);
        std::int64_t n = 0;
        if (!number && t.kind == Token::Kind::Word && ParseNumber(t.text, true, n)) {
            if (n < 0 || n >= FunctionCount)
                throw LineError("no function " + t.text + ": the functions are 00 to D6");
            number = static_cast<std::uint8_t>(n);
        }
        if (!number) throw LineError("unknown function " + Cursor::Show(t));
        c.function = *number;
        c.regs = p.Assignments();
        for (const RegAssign& a : c.regs)
            if (a.reg == Reg::AH || a.reg == Reg::AX)
                throw LineError("the function number is AH: leave ah and ax out, set al if needed");
        emit(std::move(c));
    } else if (word == "int") {
        IntCommand c;
        c.vector = static_cast<std::uint8_t>(p.Ranged("an interrupt number", 0, 0xFF, true));
        c.regs = p.Assignments();
        emit(std::move(c));
    } else if (word == "out") {
        OutCommand o;
        o.port = static_cast<std::uint16_t>(p.Ranged("a port", 0, 0xFFFF, true));
        o.bytes.push_back(static_cast<std::uint8_t>(p.Ranged("a byte", 0, 0xFF, true)));
        if (!in.AtEnd())
            o.bytes.push_back(static_cast<std::uint8_t>(p.Ranged("a byte", 0, 0xFF, true)));
        in.End();
        emit(std::move(o));
    } else if (word == "in") {
        Subject s;
        s.kind = Subject::Kind::Port;
        s.port = static_cast<std::uint16_t>(p.Ranged("a port", 0, 0xFFFF, true));
        in.End();
        emit(PrintCommand{s});
    } else if (word == "key" || word == "keydown" || word == "keyup") {
        KeyInput k;
        k.action = word == "key"       ? KeyInput::Action::Tap
                   : word == "keydown" ? KeyInput::Action::Down
                                       : KeyInput::Action::Up;
        const Token& t = in.Next("a key");
        std::string error;
        if (!ParseKeyChord(t.text, t.kind == Token::Kind::Word, k.key, k.held, error))
            throw LineError(error);
        if (k.action != KeyInput::Action::Tap && k.held != 0)
            throw LineError(
                "keydown and keyup take one key; press Shift, Ctrl or Alt with their own lines");
        in.End();
        emit(std::move(k));
    } else if (word == "type") {
        const Token& t = in.Next("the text to type");
        if (t.kind != Token::Kind::String) throw LineError("type takes a string in double quotes");
        std::string error;
        if (!CanType(t.text, error)) throw LineError(error);
        in.End();
        emit(TypeInput{t.text});
    } else if (word == "alttap") {
        in.End();
        emit(AltTapInput{});
    } else if (word == "mouse" || word == "click") {
        MouseInput m;
        if (word == "mouse" && (in.PeekWord("down") || in.PeekWord("up"))) {
            m.action =
                Lower(in.Word("")) == "down" ? MouseInput::Action::Down : MouseInput::Action::Up;
        } else {
            m.action = word == "click" ? MouseInput::Action::Click : MouseInput::Action::Move;
            m.x = static_cast<int>(p.Ranged("x", 0, 639));
            m.y = static_cast<int>(p.Ranged("y", 0, 479));
        }
        if (m.action != MouseInput::Action::Move && !in.AtEnd()) {
            std::string button = Lower(in.Word("a button"));
            if (button == "left")
                m.buttons = 1;
            else if (button == "right")
                m.buttons = 2;
            else if (button == "middle")
                m.buttons = 4;
            else
                throw LineError("bad button '" + button + "' (left, right or middle)");
        }
        in.End();
        emit(std::move(m));
    } else if (word == "pause") {
        PauseInput pause{p.Ranged("milliseconds", 0, 3'600'000)};
        in.End();
        emit(pause);
    } else if (word == "print") {
        PrintCommand c{p.ParseSubject(false)};
        in.End();
        emit(std::move(c));
    } else if (word == "expect") {
        if (in.PeekIs(Token::Kind::Word) && FindReg(in.Peek().text)) {
            // expect ax=5 bl=3: one check per register
            while (!in.AtEnd()) {
                std::string name = in.Word("a register");
                ExpectCommand e;
                e.subject.kind = Subject::Kind::Register;
                e.subject.reg = p.Register(name);
                in.Equals(name.c_str());
                p.ExpectedNumber(e.expected);
                LineParser::CheckFits(*e.expected.number, IsByteReg(e.subject.reg) ? 1 : 2);
                emit(std::move(e));
            }
            return;
        }
        ExpectCommand e;
        e.subject = p.ParseSubject(true);
        in.Equals("what is checked");
        e.expected = p.ParseExpected(e.subject);
        emit(std::move(e));
    } else if (word == "planes") {
        PlanesCommand c;
        c.offset = static_cast<std::uint16_t>(p.Ranged("a plane offset", 0, 0xFFFF, true));
        for (int plane = 0; plane < 4; ++plane) {
            const Token& t = in.Next("four strings of hex bytes, planes 0 to 3");
            std::string digits;
            for (char ch : t.text)
                if (ch != ' ') digits += ch;
            if (t.kind != Token::Kind::String || digits.size() % 2 != 0 || !IsHexDigits(digits))
                throw LineError("plane " + std::to_string(plane) +
                                ": a string of hex bytes, as \"FF00\"");
            for (std::size_t i = 0; i < digits.size(); i += 2)
                c.planes[plane].push_back(
                    static_cast<std::uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
            if (c.planes[plane].size() != c.planes[0].size())
                throw LineError("the four planes take as many bytes each");
        }
        in.End();
        emit(std::move(c));
    } else if (word == "screenshot") {
        ScreenshotCommand s;
        const Token& t = in.Next("a file name");
        if (t.kind == Token::Kind::Equals) throw LineError("expected a file name");
        s.path = t.text;
        if (!in.AtEnd()) {
            std::string shape = in.Word("a shape");
            if (shape != "4:3") throw LineError("bad shape '" + shape + "' (only 4:3)");
            s.fourThree = true;
        }
        in.End();
        emit(std::move(s));
    } else if (word == "exec") {
        ExecCommand c;
        const Token& t = in.Next("the program file");
        if (t.kind == Token::Kind::Equals) throw LineError("expected the program file");
        c.program = t.text;
        while (!in.AtEnd()) {
            if (!c.tail.empty()) c.tail += ' ';
            c.tail += in.Next("").text;
        }
        emit(std::move(c));
    } else {
        throw LineError("unknown command '" + word +
                        "' (block write planes call int out in key keydown keyup type alttap mouse "
                        "click pause print expect screenshot exec)");
    }
}

// The lines after an exec line are taken while the program runs: only input,
// print, expect and screenshot lines make sense there.
void CheckProgramRuns(Script& script) {
    bool inRun = false;
    for (const Command& c : script.commands) {
        if (std::holds_alternative<ExecCommand>(c.body)) {
            inRun = true;
        } else if (inRun && !IsProgramRunLine(c.body)) {
            script.errors.push_back(
                {c.line, "after an exec line only input, print, expect and screenshot lines "
                         "can follow (they are taken while the program runs)"});
        }
    }
    std::sort(script.errors.begin(), script.errors.end(),
              [](const ParseError& a, const ParseError& b) { return a.line < b.line; });
}

}  // namespace

bool IsProgramRunLine(const CommandBody& body) {
    return std::visit(
        [](const auto& c) {
            using T = std::decay_t<decltype(c)>;
            return std::is_same_v<T, KeyInput> || std::is_same_v<T, TypeInput> ||
                   std::is_same_v<T, AltTapInput> || std::is_same_v<T, MouseInput> ||
                   std::is_same_v<T, PauseInput> || std::is_same_v<T, PrintCommand> ||
                   std::is_same_v<T, ExpectCommand> || std::is_same_v<T, ScreenshotCommand>;
        },
        body);
}

namespace {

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
        const int digit = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
        magnitude = magnitude * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
        if (magnitude > MaxMagnitude) return NumberWord::TooLarge;
    }
    value = static_cast<std::int64_t>(magnitude);
    if (negative) value = -value;
    return NumberWord::Number;
}

}  // namespace

bool ParseNumber(std::string_view word, bool hexDefault, std::int64_t& value) {
    return ReadNumber(word, hexDefault, value) == NumberWord::Number;
}

Script ParseScript(std::string_view text, std::string fileName) {
    Script script;
    script.fileName = std::move(fileName);
    std::set<std::string> blocks;
    int lineNumber = 0;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        std::vector<Token> tokens;
        std::string error;
        if (!SplitLine(line, tokens, error)) {
            script.errors.push_back({lineNumber, Printable(error)});
            continue;
        }
        if (tokens.empty()) continue;
        Command base;
        base.line = lineNumber;
        base.text = std::string(line);
        while (!base.text.empty() && (base.text.back() == '\r' || base.text.back() == ' '))
            base.text.pop_back();
        Cursor cursor(tokens);
        try {
            ParseLine(cursor, blocks, base, script.commands);
        } catch (const LineError& e) {
            script.errors.push_back({lineNumber, Printable(e.message)});
        }
        if (end == text.size()) break;
    }
    CheckProgramRuns(script);
    return script;
}

}  // namespace velmor::script
