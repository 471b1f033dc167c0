/*
 * Turns script text into a Script in one pass. ParseScript cuts the text into lines, has each
 * split into tokens and gives them to ParseLine, which finds the first word in the Commands table
 * and calls that row's parser with a ScriptLine. A parser reads its operands through the line's
 * cursor and OperandParser, and appends what it built with Emit. The set of block names is shared
 * by all lines, so the order of the lines matters. A mistake is thrown as LineError and caught for
 * its own line, so the lines after it are still checked. CheckProgramRuns comes last, because it
 * needs the whole list of commands.
 */
#include "ScriptParser.h"

#include <algorithm>
#include <array>
#include <set>
#include <type_traits>
#include <variant>

#include "KeyInput.h"
#include "ScriptLexer.h"
#include "ScriptOperands.h"
#include "core/Catalogue.h"

namespace velmor::script {

// One line after its command word: the word, the operands, the blocks
// defined so far, and where the line's commands go.
class ScriptLine {
public:
    // The cursor goes both to in and to operands, so a parser can mix direct reads with operand
    // reads and each goes on where the other stopped. The object holds references to what
    // ParseLine was given and must not outlive that call.
    ScriptLine(std::string commandWord, Cursor& cursor, std::set<std::string>& definedBlocks,
               const Command& base, std::vector<Command>& out)
        : word(std::move(commandWord)),
          in(cursor),
          operands(cursor, definedBlocks),
          blocks(definedBlocks),
          base_(base),
          out_(out) {}

    // Each command starts as a copy of base, which carries the line number and the source text. A
    // line may therefore emit several commands, and each still reports the right line: "expect
    // ax=5 bl=3" emits two.
    void Emit(CommandBody body) {
        Command c = base_;
        c.body = std::move(body);
        out_.push_back(std::move(c));
    }

    const std::string word;  // in lower case
    Cursor& in;
    OperandParser operands;
    std::set<std::string>& blocks;

private:
    // Copied and never moved from, so that Emit can be called again for the same line.
    const Command& base_;
    std::vector<Command>& out_;
};

namespace {

// Control bytes of a message as the script's own escapes, so that each
// shows and none ends the message early.
std::string Printable(std::string_view message) {
    // A byte of 1Bh becomes the four characters \x1B. Bytes from 80h up pass unchanged, so text in
    // UTF-8 stays readable in the messages.
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (char c : message) {
        // Plain char may be signed: without the cast a byte such as E9h would be negative, pass
        // the test for control bytes and index digits below its start.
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

// Register names and the data words db, dw and dd have a meaning of their own in operands, so a
// block called by one could not be told from it. The test ignores case: AX is as reserved as ax.
bool IsReservedName(const std::string& name) {
    std::string low = Lower(name);
    return FindReg(low).has_value() || low == "db" || low == "dw" || low == "dd";
}

// Reads the name, an optional size and then optional data. A sizeBytes of 0 stands for "no size
// given", which is unambiguous because a written size starts at 1.
void ParseBlock(ScriptLine& line) {
    Cursor& in = line.in;
    OperandParser& p = line.operands;
    std::set<std::string>& blocks = line.blocks;
    BlockCommand b;
    b.name = in.Word("a block name");
    std::int64_t looksLike = 0;
    if (!IsName(b.name) || IsReservedName(b.name) || ParseNumber(b.name, false, looksLike))
        throw LineError(
            "'" + b.name +
            "' cannot name a block (a letter, then letters, digits or _; no register name)");
    if (blocks.contains(b.name)) throw LineError("block '" + b.name + "' is defined already");
    std::int64_t v = 0;
    // The size may be left out, so the next word is only peeked at. When it does not read as a
    // number it stays in place for the data parsing below.
    if (in.PeekIs(Token::Kind::Word) && ReadNumber(in.Peek().text, false, v) != NumberWord::None) {
        b.sizeBytes = p.Ranged("a size", 1, 0xFFFF);
    }
    // The name stays in the set even when a later check on this line throws, so a second block of
    // that name is still reported as a duplicate.
    blocks.insert(b.name);  // from here on, its own data may point into it
    if (in.PeekIs(Token::Kind::Word) && Lower(in.Peek().text) == "commands") {
        in.Next("");
        b.data = p.CommandListData(in.Next("the command list's text in quotes"));
    } else {
        b.data = p.Data(true);
    }
    // The size check needs the sum of the widths, not the number of items: three items of width 2
    // take 6 bytes and are refused in a block of size 4.
    std::int64_t dataBytes = 0;
    for (const DataItem& d : b.data) dataBytes += d.width;
    if (b.sizeBytes == 0 && dataBytes == 0) throw LineError("a block needs a size or data");
    if (b.sizeBytes != 0 && dataBytes > b.sizeBytes)
        throw LineError("the data (" + std::to_string(dataBytes) +
                        " bytes) is longer than the block");
    // Matters for a block without a size, where the data alone sets the length. With a size, the
    // check above has already held the data to at most FFFFh bytes.
    if (dataBytes > 0xFFFF) throw LineError("a block holds at most 65535 bytes");
    line.Emit(std::move(b));
}

void ParseWrite(ScriptLine& line) {
    OperandParser& p = line.operands;
    WriteCommand w;
    w.address = p.AddressOperand();
    w.data = p.Data(true);
    // An empty data list is fine for a block that has a size, so the list parser lets it through
    // and the check has to be made here.
    if (w.data.empty()) throw LineError("missing the data to write");
    line.Emit(std::move(w));
}

// A word is looked up as a function name first and read as a number second, so a name wins where
// both would fit. Plain digits are hex here: "call 10" means function 10h, which is 16.
void ParseCall(ScriptLine& line) {
    Cursor& in = line.in;
    OperandParser& p = line.operands;
    CallCommand c;
    const Token& t = in.Next("a function (a name or a number)");
    std::optional<std::uint8_t> number;
    if (t.kind == Token::Kind::Word) number = FindFunction(t.text);
    std::int64_t n = 0;
    if (!number && t.kind == Token::Kind::Word && ParseNumber(t.text, true, n)) {
        // The range is checked before the cast to a byte; otherwise 100h would be cut to 00 and
        // call another function.
        if (n < 0 || n >= FunctionCount)
            throw LineError("no function " + t.text + ": the functions are 00 to D6");
        number = static_cast<std::uint8_t>(n);
    }
    if (!number) throw LineError("unknown function " + Cursor::Show(t));
    c.function = *number;
    c.regs = p.Assignments();
    // The function number travels in AH, and AX contains AH, so setting either would compete with
    // the number already given. AL is free for a subfunction or an argument.
    for (const RegAssign& a : c.regs)
        if (a.reg == Reg::AH || a.reg == Reg::AX)
            throw LineError("the function number is AH: leave ah and ax out, set al if needed");
    line.Emit(std::move(c));
}

// Unlike call, this leaves AH and AX to the script, since an interrupt's vector is not passed in a
// register. The vector is read as hex: "int 10" raises 10h.
void ParseInt(ScriptLine& line) {
    OperandParser& p = line.operands;
    IntCommand c;
    c.vector = static_cast<std::uint8_t>(p.Ranged("an interrupt number", 0, 0xFF, true));
    c.regs = p.Assignments();
    line.Emit(std::move(c));
}

// One byte goes to the port itself. A second one is kept as the data for the next port, which is
// how index and data register pairs are laid out: "out 3C4 2 F" holds 02 and 0F.
void ParseOut(ScriptLine& line) {
    Cursor& in = line.in;
    OperandParser& p = line.operands;
    OutCommand o;
    o.port = static_cast<std::uint16_t>(p.Ranged("a port", 0, 0xFFFF, true));
    o.bytes.push_back(static_cast<std::uint8_t>(p.Ranged("a byte", 0, 0xFF, true)));
    if (!in.AtEnd())
        o.bytes.push_back(static_cast<std::uint8_t>(p.Ranged("a byte", 0, 0xFF, true)));
    in.End();
    line.Emit(std::move(o));
}

// Emits a print command with a Port subject instead of a body of its own. Reading and showing thus
// go through print's path, and the line counts as a print line after an exec.
void ParseIn(ScriptLine& line) {
    Cursor& in = line.in;
    OperandParser& p = line.operands;
    Subject s;
    s.kind = Subject::Kind::Port;
    s.port = static_cast<std::uint16_t>(p.Ranged("a port", 0, 0xFFFF, true));
    in.End();
    line.Emit(PrintCommand{s});
}

void ParseKey(ScriptLine& line) {
    Cursor& in = line.in;
    KeyInput k;
    // Three rows of the table lead here, so the word decides the action, and the last branch can
    // stand for keyup without a test.
    k.action = line.word == "key"       ? KeyInput::Action::Tap
               : line.word == "keydown" ? KeyInput::Action::Down
                                        : KeyInput::Action::Up;
    const Token& t = in.Next("a key");
    std::string error;
    if (!ParseKeyChord(t.text, t.kind == Token::Kind::Word, k.key, k.held, error))
        throw LineError(error);
    // A chord such as Alt+F is a press and release of several keys in order, which a single down
    // or up cannot express; held must therefore be empty for those two.
    if (k.action != KeyInput::Action::Tap && k.held != 0)
        throw LineError(
            "keydown and keyup take one key; press Shift, Ctrl or Alt with their own lines");
    in.End();
    line.Emit(std::move(k));
}

void ParseType(ScriptLine& line) {
    Cursor& in = line.in;
    const Token& t = in.Next("the text to type");
    if (t.kind != Token::Kind::String) throw LineError("type takes a string in double quotes");
    std::string error;
    // The whole text is checked now, so a character that cannot be typed is reported before the
    // run and not after half the text is queued.
    if (!CanType(t.text, error)) throw LineError(error);
    in.End();
    line.Emit(TypeInput{t.text});
}

void ParseAltTap(ScriptLine& line) {
    Cursor& in = line.in;
    in.End();
    line.Emit(AltTapInput{});
}

// Serves both mouse and click. "mouse down left" gives Down with button 1 and no position, while
// "click 100 50 right" gives Click at 100,50 with button 2.
void ParseMouse(ScriptLine& line) {
    Cursor& in = line.in;
    OperandParser& p = line.operands;
    MouseInput m;
    if (line.word == "mouse" && (in.PeekWord("down") || in.PeekWord("up"))) {
        m.action = Lower(in.Word("")) == "down" ? MouseInput::Action::Down : MouseInput::Action::Up;
    } else {
        m.action = line.word == "click" ? MouseInput::Action::Click : MouseInput::Action::Move;
        m.x = static_cast<int>(p.Ranged("x", 0, 639));
        m.y = static_cast<int>(p.Ranged("y", 0, 479));
    }
    // A move takes no button, so a word after its coordinates is left for End to refuse. Where the
    // button is left out, buttons keeps the default of MouseInput.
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
    line.Emit(std::move(m));
}

void ParsePause(ScriptLine& line) {
    Cursor& in = line.in;
    OperandParser& p = line.operands;
    // The longest pause is one hour, 3,600,000 ms.
    PauseInput pause{p.Ranged("milliseconds", 0, 3'600'000)};
    in.End();
    line.Emit(pause);
}

void ParsePrint(ScriptLine& line) {
    Cursor& in = line.in;
    OperandParser& p = line.operands;
    PrintCommand c{p.ParseSubject(false)};
    in.End();
    line.Emit(std::move(c));
}

// There are two forms: a list of register checks, and one check of any other subject. Peeking at
// the first word chooses between them without consuming it.
void ParseExpect(ScriptLine& line) {
    Cursor& in = line.in;
    OperandParser& p = line.operands;
    if (in.PeekIs(Token::Kind::Word) && FindReg(in.Peek().text)) {
        // expect ax=5 bl=3: one check per register
        while (!in.AtEnd()) {
            std::string name = in.Word("a register");
            ExpectCommand e;
            e.subject.kind = Subject::Kind::Register;
            e.subject.reg = p.Register(name);
            in.Equals(name.c_str());
            p.ExpectedNumber(e.expected);
            // The value must fit the register's width, so "bl=100h" is refused here. Otherwise the
            // runner would compare the low byte alone and 100h would pass as 00.
            OperandParser::CheckFits(*e.expected.number, IsByteReg(e.subject.reg) ? 1 : 2);
            line.Emit(std::move(e));
        }
        return;
    }
    ExpectCommand e;
    e.subject = p.ParseSubject(true);
    in.Equals("what is checked");
    // The subject has to be parsed first, because its kind decides what form the expected value
    // may take.
    e.expected = p.ParseExpected(e.subject);
    line.Emit(std::move(e));
}

// Each plane is one quoted string of hex byte pairs, and spaces inside it are ignored: "FF 00" and
// "FF00" both give the bytes FF and 00.
void ParsePlanes(ScriptLine& line) {
    Cursor& in = line.in;
    OperandParser& p = line.operands;
    PlanesCommand c;
    c.offset = static_cast<std::uint16_t>(p.Ranged("a plane offset", 0, 0xFFFF, true));
    for (int plane = 0; plane < 4; ++plane) {
        const Token& t = in.Next("four strings of hex bytes, planes 0 to 3");
        std::string digits;
        for (char ch : t.text)
            if (ch != ' ') digits += ch;
        // The digits are proved before the conversion below, since std::stoi reports bad text with
        // standard exceptions, and ParseScript catches nothing but LineError.
        if (t.kind != Token::Kind::String || digits.size() % 2 != 0 || !IsHexDigits(digits))
            throw LineError("plane " + std::to_string(plane) +
                            ": a string of hex bytes, as \"FF00\"");
        for (std::size_t i = 0; i < digits.size(); i += 2)
            c.planes[plane].push_back(
                static_cast<std::uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
        // Plane 0 sets the length that the other three must match; for plane 0 itself the test
        // compares it with itself and passes.
        if (c.planes[plane].size() != c.planes[0].size())
            throw LineError("the four planes take as many bytes each");
    }
    in.End();
    line.Emit(std::move(c));
}

void ParseScreenshot(ScriptLine& line) {
    Cursor& in = line.in;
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
    line.Emit(std::move(s));
}

// The rest of the line becomes the program's argument text, with one space between tokens, however
// many stood in the script.
void ParseExec(ScriptLine& line) {
    Cursor& in = line.in;
    ExecCommand c;
    const Token& t = in.Next("the program file");
    if (t.kind == Token::Kind::Equals) throw LineError("expected the program file");
    c.program = t.text;
    while (!in.AtEnd()) {
        if (!c.tail.empty()) c.tail += ' ';
        c.tail += in.Next("").text;
    }
    line.Emit(std::move(c));
}

// The commands, in the order of docs/script.md's list.
constexpr auto Commands = std::to_array<ScriptCommand>({
    {"block", ParseBlock, "NAME [SIZE] [DATA]",
     "client memory, zeroed, with the data at its start"},
    {"write", ParseWrite, "ADDRESS DATA", "writes a data list at a block or a machine address"},
    {"planes", ParsePlanes, "OFFSET P0 P1 P2 P3", "writes hex bytes straight into the four planes"},
    {"call", ParseCall, "FUNCTION [REG=VALUE ...]", "calls the service, by name or number (hex)"},
    {"int", ParseInt, "VECTOR [REG=VALUE ...]", "raises a software interrupt (hex)"},
    {"out", ParseOut, "PORT BYTE [BYTE]", "writes a byte to a port, or an index and its data"},
    {"in", ParseIn, "PORT", "reads a port and prints it"},
    {"key", ParseKey, "KEY", "presses and releases a key, with Shift, Ctrl or Alt (Alt+F)"},
    {"keydown", ParseKey, "KEY", "presses a key"},
    {"keyup", ParseKey, "KEY", "releases a key"},
    {"type", ParseType, "\"TEXT\"", "types the characters, with Shift where needed"},
    {"alttap", ParseAltTap, "", "presses and releases Alt alone"},
    {"mouse", ParseMouse, "X Y | down [BUTTON] | up [BUTTON]",
     "moves the mouse, or presses or releases a button"},
    {"click", ParseMouse, "X Y [BUTTON]", "moves, presses, holds 20 ms and releases"},
    {"pause", ParsePause, "MS", "the input after it comes MS milliseconds later"},
    {"print", ParsePrint, "WHAT", "prints registers, memory, pixels, cells, state and sounds"},
    {"expect", ParseExpect, "WHAT = VALUE", "checks what print shows"},
    {"screenshot", ParseScreenshot, "FILE [4:3]", "writes the screen as a PNG file"},
    {"exec", ParseExec, "PROGRAM [ARGUMENTS]",
     "runs a DOS program; the lines after it feed its run"},
});

// Built from the table, so the list in the error message follows it when a command is added.
std::string CommandWords() {
    std::string words;
    for (const ScriptCommand& c : Commands) {
        if (!words.empty()) words += ' ';
        words += c.word;
    }
    return words;
}

void ParseLine(Cursor& in, std::set<std::string>& blocks, const Command& base,
               std::vector<Command>& out) {
    // Lowering the word makes commands independent of case, and it requires the table's words to
    // be in lower case, as the comparison is exact.
    std::string word = Lower(in.Word("a command"));
    const auto command = std::find_if(Commands.begin(), Commands.end(),
                                      [&](const ScriptCommand& c) { return c.word == word; });
    if (command == Commands.end())
        throw LineError("unknown command '" + word + "' (" + CommandWords() + ")");
    ScriptLine line(std::move(word), in, blocks, base, out);
    command->parse(line);
}

// The lines after an exec line are taken while the program runs: only input,
// print, expect and screenshot lines make sense there.
void CheckProgramRuns(Script& script) {
    // Once an exec is seen, the flag stays set to the end of the script, so a block line three
    // lines later is reported too. An exec line that failed to parse is not in the list and starts
    // no run here.
    bool inRun = false;
    for (const Command& c : script.commands) {
        if (std::holds_alternative<ExecCommand>(c.body)) {
            inRun = true;
        } else if (inRun && !IsProgramRunLine(c.body)) {
            script.errors.push_back(
                {c.line,
                 "after an exec line only input, print, expect and screenshot lines "
                 "can follow (they are taken while the program runs)"});
        }
    }
    std::sort(script.errors.begin(), script.errors.end(),
              [](const ParseError& a, const ParseError& b) { return a.line < b.line; });
}

}  // namespace

// The type of the body decides, at compile time for each alternative. A new kind of body counts as
// not allowed during a program until it is listed here.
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

std::span<const ScriptCommand> ScriptCommands() {
    return Commands;
}

Script ParseScript(std::string_view text, std::string fileName) {
    Script script;
    script.fileName = std::move(fileName);
    std::set<std::string> blocks;
    int lineNumber = 0;
    std::size_t pos = 0;
    // The test is <= so that a position at the very end still gives a last, empty line. There pos
    // becomes size + 1, which ends the loop even when a continue skips the break below.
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
        // A line without tokens yields no command, but it has been counted, so later line numbers
        // match the file.
        if (tokens.empty()) continue;
        Command base;
        base.line = lineNumber;
        base.text = std::string(line);
        // Files with CR LF line ends leave a CR here, which would otherwise show up in the traced
        // text of the command.
        while (!base.text.empty() && (base.text.back() == '\r' || base.text.back() == ' '))
            base.text.pop_back();
        Cursor cursor(tokens);
        try {
            ParseLine(cursor, blocks, base, script.commands);
        } catch (const LineError& e) {
            // The message may quote the script's own text, hence Printable. Commands emitted
            // before the throw stay in the list, which does no harm because ScriptRunner::Run
            // executes nothing when there are errors.
            script.errors.push_back({lineNumber, Printable(e.message)});
        }
        if (end == text.size()) break;
    }
    CheckProgramRuns(script);
    return script;
}

}  // namespace velmor::script
