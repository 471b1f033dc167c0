/*
 * Parses the function table line by line and stops at the first error with an exception. Take
 * sorts a line by its opening characters: a header starts a subsystem, function or structure, and
 * an indented line is either a key of the current item or a continuation of the text before it.
 * The order of lines therefore matters: functions and structures attach to the latest subsystem
 * header, and keys to the latest function or structure. At the end of the file, Read checks that
 * no function number was left out and hands the finished table over.
 */
#include "Table.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>

#include "Error.h"

namespace velmor::functionc {

namespace {

// The names a subsystem header may carry, matched exactly, including case. The parsed table keeps
// the order of the file, not this one.
const std::vector<std::string> SubsystemOrder = {
    "Core", "Graphics", "Text", "Menus", "Controls", "Input", "Fill", "Commands", "Programs"};

// Blanks and tabs go at both ends, a carriage return only at the end. Text made of blanks alone
// gives an empty string, which callers use to recognise blank lines.
std::string Trim(const std::string& s) {
    auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Counts spaces only; a tab ends the count.
int Indent(const std::string& s) {
    int n = 0;
    while (n < static_cast<int>(s.size()) && s[n] == ' ') ++n;
    return n;
}

bool IsIdentifier(const std::string& s) {
    if (s.empty() || !std::isupper(static_cast<unsigned char>(s[0]))) return false;
    return std::all_of(s.begin(), s.end(),
                       [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

// "0Ah" -> 10; -1 when it is not two hex digits and an h.
int ParseHexNumber(const std::string& s) {
    // One digit or more is accepted, so Ah gives 10 just as 0Ah does. Callers that need a range
    // check it themselves.
    if (s.size() < 2 || s.back() != 'h') return -1;
    int value = 0;
    for (std::size_t i = 0; i + 1 < s.size(); ++i) {
        char c = s[i];
        // Lower-case digits are refused, which keeps one spelling of the numbers in the table.
        if (!std::isxdigit(static_cast<unsigned char>(c)) ||
            std::islower(static_cast<unsigned char>(c)))
            return -1;
        // For D6h: D gives 13, then 13 * 16 + 6 = 214.
        value = value * 16 + (std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : c - 'A' + 10);
    }
    return value;
}

bool ParseRegister(const std::string& text, Register& reg) {
    static const std::map<std::string, Register::Kind> Single = {
        {"AL", Register::Kind::Byte}, {"AH", Register::Kind::Byte},
        {"BL", Register::Kind::Byte}, {"BH", Register::Kind::Byte},
        {"CL", Register::Kind::Byte}, {"CH", Register::Kind::Byte},
        {"DL", Register::Kind::Byte}, {"DH", Register::Kind::Byte},
        {"AX", Register::Kind::Word}, {"BX", Register::Kind::Word},
        {"CX", Register::Kind::Word}, {"DX", Register::Kind::Word},
        {"SI", Register::Kind::Word}, {"DI", Register::Kind::Word},
        {"BP", Register::Kind::Word}, {"DS", Register::Kind::Word},
        {"ES", Register::Kind::Word}, {"FLAGS", Register::Kind::Flags},
        {"CF", Register::Kind::Flag}, {"ZF", Register::Kind::Flag},
    };
    reg.name = text;
    auto colon = text.find(':');
    // Both halves of a pair must be word registers: ES:SI passes, ES:AL does not. The first half
    // need not be a segment register, so BP:SI is accepted as well.
    if (colon != std::string::npos) {
        std::string high = text.substr(0, colon), low = text.substr(colon + 1);
        auto h = Single.find(high), l = Single.find(low);
        if (h == Single.end() || l == Single.end() || h->second != Register::Kind::Word ||
            l->second != Register::Kind::Word)
            return false;
        reg.kind = Register::Kind::FarPointer;
        return true;
    }
    auto it = Single.find(text);
    if (it == Single.end()) return false;
    reg.kind = it->second;
    return true;
}

// Holds the state of one pass over one file. Read moves the table out at the end, so a Reader is
// good for a single call.
class Reader {
public:
    explicit Reader(std::string path) : path_(std::move(path)) {}

    Table Read() {
        std::ifstream in(path_);
        if (!in) throw Error(path_ + ": cannot read the function table");
        // All entries exist before the first line is read, so a number can index its function in
        // whatever order the file lists them. The vector does not grow afterwards, which keeps
        // function_ and pointers to a function's text fields valid.
        table_.functions.resize(Table::FunctionCount);
        std::vector<bool> seen(Table::FunctionCount, false);
        std::string line;
        while (std::getline(in, line)) {
            ++lineNo_;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            Take(line, seen);
        }
        // Reserved numbers need a line too; a gap is an error and not an implied reservation.
        for (int n = 0; n < Table::FunctionCount; ++n)
            if (!seen[n]) throw Error(path_ + ": function " + Hex2(n) + "h is missing");
        // A member is not moved implicitly on return, so without std::move the whole table would
        // be copied.
        return std::move(table_);
    }

private:
    [[noreturn]] void Fail(const std::string& message) const {
        throw ErrorAt(path_, lineNo_, message);
    }

    void Take(const std::string& line, std::vector<bool>& seen) {
        // This test must come before the one for '#', which would otherwise swallow the header as
        // a comment.
        if (line.rfind("## ", 0) == 0) return StartSubsystem(Trim(line.substr(3)));
        if (Trim(line).empty() || line[0] == '#') {
            // After a blank line the next indented line is read as a key, however deep it stands.
            // A comment line leaves the indent alone, so a continued text may go on below it.
            if (Trim(line).empty()) lastIndent_ = -1;
            return;
        }
        if (line[0] == '>') {
            if (table_.subsystems.empty() || current_ != Current::Subsystem)
                Fail("a '>' line belongs right after a '## Subsystem' header");
            // Only one blank after the '>' is dropped, so further indentation, which has meaning
            // in Markdown, survives. A bare '>' gives an empty line.
            std::string text = line.size() > 1 && line[1] == ' ' ? line.substr(2) : line.substr(1);
            table_.subsystems.back().prose.push_back(text);
            return;
        }
        if (line.rfind("function ", 0) == 0) return StartFunction(line, seen);
        if (line.rfind("structure ", 0) == 0) return StartStructure(line);
        if (line[0] != ' ') Fail("expected 'function NNh Name', 'structure Name' or a comment");
        int indent = Indent(line);
        // A line deeper than the last key line continues that key. With a key at 4 spaces, a line
        // at 8 is joined to its text and the next line at 4 is a new key. Continuations do not
        // change lastIndent_, so several in a row are measured against the same key.
        if (lastIndent_ >= 0 && indent > lastIndent_) {
            if (!continued_) Fail("a continuation line follows nothing that it could continue");
            continued_->append(" ").append(Trim(line));
            return;
        }
        lastIndent_ = indent;
        std::string body = Trim(line);
        auto colon = KeyColon(body);
        if (colon == std::string::npos) Fail("expected 'key: value'");
        std::string key = body.substr(0, colon);
        std::string value = Trim(body.substr(colon + 1));
        if (current_ == Current::Function)
            TakeFunctionKey(key, value);
        else if (current_ == Current::Structure)
            TakeStructureKey(key, value);
        else
            Fail("a key line outside a function or structure");
    }

    // The colon that ends the key: the first one that is followed by a blank
    // or ends the line (register pairs such as ES:SI have a colon of their own).
    static std::size_t KeyColon(const std::string& body) {
        // In "in ES:SI: text" the colon at index 5 is followed by S and passed over; the one at
        // index 8 ends the key.
        for (std::size_t i = 0; i < body.size(); ++i)
            if (body[i] == ':' && (i + 1 == body.size() || body[i + 1] == ' ')) return i;
        return std::string::npos;
    }

    void StartSubsystem(const std::string& name) {
        if (std::find(SubsystemOrder.begin(), SubsystemOrder.end(), name) == SubsystemOrder.end())
            Fail("unknown subsystem '" + name + "'");
        for (const auto& s : table_.subsystems)
            if (s.name == name) Fail("subsystem '" + name + "' appears twice");
        table_.subsystems.push_back(Subsystem{name, {}, {}, {}});
        current_ = Current::Subsystem;
        continued_ = nullptr;
    }

    void StartFunction(const std::string& line, std::vector<bool>& seen) {
        if (table_.subsystems.empty()) Fail("a function before the first '## Subsystem'");
        std::string rest = Trim(line.substr(9));
        auto space = rest.find(' ');
        // When no name follows, space is npos and substr takes the whole rest as the number. The
        // name is then empty and fails the identifier check below.
        int number = ParseHexNumber(rest.substr(0, space));
        std::string name = space == std::string::npos ? "" : Trim(rest.substr(space + 1));
        if (number < 0 || number >= Table::FunctionCount)
            Fail("expected 'function NNh Name' with NN from 00 to D6");
        if (!IsIdentifier(name)) Fail("the function's name must be one word in PascalCase");
        if (seen[number]) Fail("function " + Hex2(number) + "h appears twice");
        seen[number] = true;
        Function& f = table_.functions[number];
        f.number = number;
        f.name = name;
        f.subsystem = table_.subsystems.back().name;
        f.line = lineNo_;
        // This default stands unless a 'handler' key replaces it later. Reserved entries share one
        // handler.
        f.handler = f.Reserved() ? "ReturnAtOnce" : name + "Handler";
        table_.subsystems.back().functions.push_back(number);
        function_ = &f;
        current_ = Current::Function;
        // Clearing these keeps the first indented line from being joined to the text of the item
        // before.
        continued_ = nullptr;
        lastIndent_ = -1;
        newParagraph_ = false;
        // Entries not read yet have empty names and cannot match. Reserved is the one name that
        // several numbers may share.
        for (const auto& other : table_.functions)
            if (&other != &f && !other.Reserved() && other.name == name && !name.empty())
                Fail("the name " + name + " is already function " + Hex2(other.number) + "h's");
    }

    void StartStructure(const std::string& line) {
        if (table_.subsystems.empty()) Fail("a structure before the first '## Subsystem'");
        std::string name = Trim(line.substr(10));
        if (!IsIdentifier(name)) Fail("the structure's name must be one word in PascalCase");
        for (const auto& s : table_.structures)
            if (s.name == name) Fail("structure " + name + " appears twice");
        table_.structures.push_back(Structure{});
        table_.structures.back().name = name;
        table_.structures.back().subsystem = table_.subsystems.back().name;
        // An index stays valid when the vector of structures grows, where a pointer might not.
        table_.subsystems.back().structures.push_back(static_cast<int>(table_.structures.size()) -
                                                      1);
        current_ = Current::Structure;
        // Adding a structure may move the earlier ones, so a pointer into one of their texts must
        // not be used after this point.
        continued_ = nullptr;
        lastIndent_ = -1;
    }

    void TakeFunctionKey(const std::string& key, const std::string& value) {
        Function& f = *function_;
        auto space = key.find(' ');
        std::string word = key.substr(0, space);
        std::string arg = space == std::string::npos ? "" : Trim(key.substr(space + 1));
        // Handles the keys that hold one text: stores the value and makes it the target of
        // continuation lines. A repeat is noticed by the field already having text.
        auto plain = [&](std::string& field) {
            if (!arg.empty()) Fail("'" + word + "' takes no argument before the colon");
            if (!field.empty()) Fail("'" + word + "' given twice");
            field = value;
            continued_ = &field;
        };
        if (word == "role") return plain(f.role);
        if (word == "handler" || word == "text-handler") {
            std::string& field = word == "handler" ? f.handler : f.textHandler;
            if (!arg.empty() || !IsIdentifier(value)) Fail("expected '" + word + ": Name'");
            field = value;
            // The value is a single name, so a deeper line after it is an error instead of being
            // appended.
            continued_ = nullptr;
            return;
        }
        if (word == "changes") return plain(f.changes);
        if (word == "waits") return plain(f.waits);
        if (word == "draws") return plain(f.draws);
        if (word == "in" || word == "out") {
            RegisterLine r;
            if (!ParseRegister(arg, r.reg))
                Fail("'" + arg + "' is not a register (AL, BX, ES:SI, FLAGS, CF, ...)");
            if (word == "in" && arg == "AH")
                Fail("AH holds the function number; it is no input of its own");
            r.meaning = value;
            auto& list = word == "in" ? f.in : f.out;
            list.push_back(r);
            // Growing the list may move its elements, so the pointer is taken anew after each
            // push_back.
            continued_ = &list.back().meaning;
            return;
        }
        if (word == "status") {
            int code = ParseHexNumber(arg);
            if (code < 0 || code > 0xFF) Fail("expected 'status NNh: meaning'");
            f.status.push_back(StatusLine{code, value});
            continued_ = &f.status.back().meaning;
            return;
        }
        if (word == "note") {
            if (!arg.empty()) Fail("'note' takes no argument before the colon");
            TakeNote(f.notes, value);
            return;
        }
        Fail("unknown key '" + key + "'");
    }

    // Successive notes join into one paragraph, and an empty note ends it. The values "a", "b", ""
    // and "c" give two paragraphs, "a b" and "c".
    void TakeNote(std::vector<std::string>& notes, const std::string& value) {
        if (value.empty() || notes.empty() || newParagraph_) {
            if (value.empty()) {
                newParagraph_ = true;
                continued_ = nullptr;
                return;
            }
            notes.push_back(value);
        } else {
            notes.back() += " " + value;
        }
        newParagraph_ = false;
        continued_ = &notes.back();
    }

    void TakeStructureKey(const std::string& key, const std::string& value) {
        Structure& s = table_.structures.back();
        auto space = key.find(' ');
        std::string word = key.substr(0, space);
        std::string arg = space == std::string::npos ? "" : Trim(key.substr(space + 1));
        if (word == "role") {
            s.role = value;
            continued_ = &s.role;
            return;
        }
        if (word == "size") {
            // The size 0 is kept for 'varies'. atoi also returns 0 for text that is no number, so
            // the check below refuses both that and a literal 0.
            s.bytes = value == "varies" ? 0 : std::atoi(value.c_str());
            if (value != "varies" && s.bytes <= 0) Fail("expected 'size: BYTES' or 'size: varies'");
            continued_ = nullptr;
            return;
        }
        if (word == "field") {
            // field NNh BYTES name: meaning
            Field field;
            // The argument "04h 2 name" splits at its first two blanks into offset 4, 2 bytes and
            // the name. If either blank is missing, b is npos and the line is refused before the
            // size is read.
            auto a = arg.find(' ');
            auto b = a == std::string::npos ? a : arg.find(' ', a + 1);
            field.offset = ParseHexNumber(arg.substr(0, a));
            if (field.offset < 0 || b == std::string::npos)
                Fail("expected 'field NNh BYTES name: meaning'");
            field.bytes = std::atoi(arg.substr(a + 1, b - a - 1).c_str());
            field.name = Trim(arg.substr(b + 1));
            if (field.bytes <= 0 || field.name.empty() || field.name.find(' ') != std::string::npos)
                Fail("expected 'field NNh BYTES name: meaning'");
            field.meaning = value;
            s.fields.push_back(field);
            continued_ = &s.fields.back().meaning;
            return;
        }
        if (word == "note") return TakeNote(s.notes, value);
        if (word == "example") {
            // One key makes one script line, and an empty value makes a blank one. The value
            // arrives trimmed, so leading blanks are not kept.
            s.example.push_back(value);
            continued_ = nullptr;
            return;
        }
        Fail("unknown key '" + key + "' in a structure");
    }

    enum class Current { None, Subsystem, Function, Structure };

    std::string path_;
    int lineNo_ = 0;
    Table table_;
    Current current_ = Current::None;
    Function* function_ = nullptr;
    // The text that a deeper line is appended to; null when the last key takes no continuation.
    std::string* continued_ = nullptr;
    // Indent of the last key line, or -1 when the next indented line must be a key.
    int lastIndent_ = -1;
    bool newParagraph_ = false;
};

}  // namespace

std::string Register::Field() const {
    std::string field;
    for (char c : name) field += c == ':' ? '_' : static_cast<char>(std::tolower(c));
    return field;
}

// The number keeps the enum names of reserved functions distinct: number 10 becomes Reserved0A.
std::string Function::EnumName() const {
    return Reserved() ? "Reserved" + Hex2(number) : name;
}

// Only the low eight bits are shown, so 300 (12Ch) gives "2C". Larger values have to be split by
// the caller.
std::string Hex2(int value) {
    static const char Digits[] = "0123456789ABCDEF";
    return {Digits[(value >> 4) & 15], Digits[value & 15]};
}

Table ReadTable(const std::string& path) {
    return Reader(path).Read();
}

}  // namespace velmor::functionc
