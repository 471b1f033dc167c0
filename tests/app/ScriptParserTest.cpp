// The script format as the parser reads it: numbers, the structure of a
// call, and the message (with its line) for each kind of mistake.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "ScriptParser.h"

namespace velmor::script {
namespace {

// A word, how it is to be read, and what must come of it. The value counts only when valid is
// true; the refused words carry a 0 that is not compared.
struct NumberCase {
    const char* word;
    // Whether digits without a mark are hex: "10" is 16 with it and 10 without.
    bool hexDefault;
    bool valid;
    std::int64_t value;
};

// A leading 0 before more digits marks hex as 0x and h do, so "0012" is 18, while "0" alone is
// plain zero. Hex letters without a mark, as in "1E41", are refused unless hex is the default.
// "ah" and "dh" could be read as A and D with the h mark, but they are register names too and are
// refused, "dh" even where hex is the default.
TEST(ScriptNumbers, DecimalUnlessMarkedHex) {
    const NumberCase cases[] = {
        {"10", false, true, 10},     {"0012", false, true, 0x12},    {"12h", false, true, 0x12},
        {"0x1F", false, true, 0x1F}, {"A000h", false, true, 0xA000}, {"1E41h", false, true, 0x1E41},
        {"-1", false, true, -1},     {"0", false, true, 0},          {"3ce", true, true, 0x3CE},
        {"10", true, true, 0x10},    {"1E41", false, false, 0},      {"ah", false, false, 0},
        {"dh", true, false, 0},      {"title", false, false, 0},     {"", false, false, 0},
        {"0x", false, false, 0},     {"12a", false, false, 0},
    };
    for (const NumberCase& c : cases) {
        // No case expects -999, so a parser that reports success without storing a value is
        // caught.
        std::int64_t value = -999;
        bool valid = ParseNumber(c.word, c.hexDefault, value);
        EXPECT_EQ(valid, c.valid) << "'" << c.word << "' hexDefault " << c.hexDefault;
        if (c.valid && valid) {
            EXPECT_EQ(value, c.value) << "'" << c.word << "'";
        }
    }
}

// The limit is on the size without the sign: 4294967295 passes with a minus too, and one more
// fails in decimal and in hex (100000000h). The last case is too long even for 64 bits, so it must
// be refused and not wrap round to a small number.
TEST(ScriptNumbers, AtMostADoubleWordWhateverTheDigits) {
    const NumberCase cases[] = {
        {"4294967295", false, true, 0xFFFFFFFF},
        {"0FFFFFFFFh", false, true, 0xFFFFFFFF},
        {"-4294967295", false, true, -0xFFFFFFFFLL},
        {"4294967296", false, false, 0},
        {"100000000h", false, false, 0},
        {"99999999999999999999999", false, false, 0},
    };
    for (const NumberCase& c : cases) {
        std::int64_t value = -999;
        EXPECT_EQ(ParseNumber(c.word, c.hexDefault, value), c.valid) << "'" << c.word << "'";
        if (c.valid) {
            EXPECT_EQ(value, c.value) << "'" << c.word << "'";
        }
    }
}

// docs/script.md's list of commands, as "| `WORD OPERANDS` | what it does |"
// rows: the command and its operands as the table gives them.
std::map<std::string, std::string> DocumentedCommands() {
    // A file that cannot be opened gives an empty map, which the test below turns into a failure.
    std::ifstream file(std::string(VELMOR_SOURCE_DIR) + "/docs/script.md");
    std::map<std::string, std::string> commands;
    std::string line;
    bool inList = false;
    while (std::getline(file, line)) {
        // Each second-level heading switches the list on or off, so tables in other sections are
        // passed over. A "### " heading does not match and leaves the state as it is.
        if (line.starts_with("## ")) inList = line == "## The commands";
        if (!inList || !line.starts_with("| `")) continue;
        // The usage starts at index 3, after the bar, the blank and the backquote, and ends before
        // the next backquote. With that one at index 9 the length is 9 - 3 = 6.
        std::string usage = line.substr(3, line.find('`', 3) - 3);
        // Inside a Markdown table a bar is written \| so that it does not end the cell. Taking the
        // backslash out gives the operands as the parser's table has them.
        for (std::size_t at = usage.find("\\|"); at != std::string::npos; at = usage.find("\\|"))
            usage.erase(at, 1);
        const std::size_t space = usage.find(' ');
        // The first blank parts the command from its operands; a command without a blank has none.
        // If a word has two rows, the later one stays.
        commands[usage.substr(0, space)] =
            space == std::string::npos ? std::string() : usage.substr(space + 1);
    }
    return commands;
}

// The comparison runs both ways: the first loop finds commands without a row or with other
// operands, the second finds rows whose word is no command.
TEST(ScriptCommands, TheDocumentListsEveryCommandOfTheTableAndNoOther) {
    const std::map<std::string, std::string> documented = DocumentedCommands();
    ASSERT_FALSE(documented.empty()) << "docs/script.md has no list of commands";
    for (const ScriptCommand& c : ScriptCommands()) {
        const auto row = documented.find(std::string(c.word));
        ASSERT_NE(row, documented.end()) << c.word << " is missing in docs/script.md";
        EXPECT_EQ(row->second, c.operands) << c.word;
    }
    for (const auto& [word, operands] : documented) {
        bool known = false;
        for (const ScriptCommand& c : ScriptCommands()) known = known || c.word == word;
        EXPECT_TRUE(known) << "docs/script.md lists '" << word << "', which no line can start with";
    }
}

TEST(ScriptParser, CallByNameWithBytesAndAPair) {
    Script s = ParseScript(
        "block title db \"Hi\",0\ncall DrawString bh=5 bl=10 dh=0 es:si=title+1\n", "t.vsc");
    // The message is built only when the check fails, so errors[0] is not touched while the list
    // is empty.
    ASSERT_TRUE(s.errors.empty()) << s.errors[0].message;
    ASSERT_EQ(s.commands.size(), 2u);
    const auto& block = std::get<BlockCommand>(s.commands[0].body);
    EXPECT_EQ(block.name, "title");
    // Two letters and the zero.
    EXPECT_EQ(block.data.size(), 3u);
    const auto& call = std::get<CallCommand>(s.commands[1].body);
    EXPECT_EQ(s.commands[1].line, 2);
    EXPECT_EQ(call.function, 0x0A);
    // A pair such as es:si is one entry with two registers, so the line has four entries and not
    // five.
    ASSERT_EQ(call.regs.size(), 4u);
    EXPECT_EQ(call.regs[0].reg, Reg::BH);
    EXPECT_EQ(call.regs[1].value.number, 10);
    EXPECT_EQ(call.regs[3].reg, Reg::ES);
    EXPECT_EQ(call.regs[3].offsetReg, Reg::SI);
    // The parser keeps the block as a reference, and the number is the distance into it: 1 for
    // title+1.
    EXPECT_EQ(call.regs[3].value.kind, Value::Kind::BlockFar);
    EXPECT_EQ(call.regs[3].value.number, 1);
}

TEST(ScriptParser, NumbersAndNamesOfFunctionsAndMachineOperands) {
    // Function numbers, interrupt vectors, ports and port bytes are hex without a mark, so "int
    // 10" is vector 10h. Register values are decimal unless marked, and 0012 is hex by its leading
    // zeros. Function names match in any case: cellstopixels is 4Ah, the same function as the line
    // before it.
    Script s =
        ParseScript("call 4a si=3\ncall cellstopixels\nint 10 ax=0012\nout 3ce 05 02\n", "t.vsc");
    ASSERT_TRUE(s.errors.empty()) << s.errors[0].message;
    EXPECT_EQ(std::get<CallCommand>(s.commands[0].body).function, 0x4A);
    EXPECT_EQ(std::get<CallCommand>(s.commands[1].body).function, 0x4A);
    const auto& intr = std::get<IntCommand>(s.commands[2].body);
    EXPECT_EQ(intr.vector, 0x10);
    EXPECT_EQ(intr.regs[0].value.number, 0x12);
    const auto& out = std::get<OutCommand>(s.commands[3].body);
    EXPECT_EQ(out.port, 0x3CE);
    EXPECT_EQ(out.bytes, (std::vector<std::uint8_t>{0x05, 0x02}));
}

TEST(ScriptParser, SeveralRegistersInOneExpect) {
    Script s = ParseScript("expect ax=1 bl=2 si=0FFFFh\n", "t.vsc");
    ASSERT_TRUE(s.errors.empty()) << s.errors[0].message;
    // One expect line becomes a command for each register, in the order written, so the last one
    // holds si.
    ASSERT_EQ(s.commands.size(), 3u);
    EXPECT_EQ(std::get<ExpectCommand>(s.commands[2].body).expected.number, 0xFFFF);
}

// A script with one mistake, the line it is on counted from 1, and a part of the message that must
// appear.
struct ErrorCase {
    const char* script;
    int line;
    const char* says;
};

TEST(ScriptParser, EveryMistakeNamesItsLine) {
    // A few scripts have a good or empty first line, which shows that the number is that of the
    // bad line. Numbers that would be right as hex get a hint with the marked form, and those past
    // a double word are told apart as too large. In "expect sound" the number after = says how
    // many frequencies follow: 2 with one given lacks one, and 0 allows none.
    const ErrorCase cases[] = {
        {"call Nonsense", 1, "unknown function 'Nonsense'"},
        {"call E0", 1, "no function E0"},
        {"\ncall ResetService qx=1", 2, "bad register 'qx'"},
        {"block t db \"open", 1, "unbalanced quote"},
        {"block t db 'ab'", 1, "one character"},
        {"block t db \"\\q\"", 1, "unknown escape \\q"},
        {"call DrawString es:si=nowhere", 1, "unknown block 'nowhere'"},
        {"block t 4\ncall DrawString si=t", 2, "t.seg or t.off"},
        {"call GetStatus ax=1", 1, "leave ah and ax out"},
        {"call GetStatus al=300", 1, "does not fit"},
        {"frobnicate", 1, "unknown command 'frobnicate'"},
        {"key Hyper", 1, "unknown key 'Hyper'"},
        {"keydown Alt+X", 1, "one key"},
        {"type \"\\x01\\x80\"", 1, "cannot type"},
        {"block t 2 db 1 2 3", 1, "longer than the block"},
        {"block ax 4", 1, "cannot name a block"},
        {"block t 4\nblock t 4", 2, "defined already"},
        {"expect row 0 0 = \"XY\"", 1, "hex digit per pixel"},
        {"expect pixel 700 0 = 1", 1, "out of range"},
        {"expect state noSuchThing = 1", 1, "unknown state variable"},
        {"expect status 1", 1, "expected = after"},
        {"expect ax=1E41", 1, "hex is written 1E41h"},
        {"write B800:0000 db FF", 1, "hex is written FFh"},
        {"out 3ce 1 2 3", 1, "unexpected '3'"},
        {"mouse down thumb", 1, "bad button"},
        {"screenshot a.png 16:9", 1, "only 4:3"},
        {"print nothing", 1, "cannot print 'nothing'"},
        {"expect ax=99999999999", 1, "number too large: 99999999999"},
        {"block t dd 4294967296", 1, "number too large: 4294967296"},
        {"block t 123456789012 db 1", 1, "number too large: 123456789012"},
        {"pause 99999999999999999999999", 1, "number too large"},
        {"int 123456789A", 1, "number too large: 123456789A"},
        {"expect sound = 1, 918 kHz 100 ms", 1, "expected Hz after the frequency, found 'kHz'"},
        {"expect sound = 2, 918 Hz 100 ms", 1, "missing a frequency"},
        {"expect sound = 0, 918 Hz 100 ms", 1, "unexpected '918'"},
    };
    for (const ErrorCase& c : cases) {
        Script s = ParseScript(c.script, "t.vsc");
        // Exactly one error: a bad line is not reported twice, and errors[0] below exists.
        ASSERT_EQ(s.errors.size(), 1u) << c.script;
        EXPECT_EQ(s.errors[0].line, c.line) << c.script;
        EXPECT_NE(s.errors[0].message.find(c.says), std::string::npos)
            << c.script << "\n  said: " << s.errors[0].message << "\n  wanted: " << c.says;
    }
}

TEST(ScriptParser, ControlBytesInALineAreShownEscapedInItsMessage) {
    using namespace std::string_view_literals;
    const struct {
        // The scripts hold zero bytes, and a plain C string would end at the first one, leaving
        // "call Draw". The sv literals carry their length.
        std::string_view script;
        const char* says;
    } cases[] = {
        {"call Draw\0String bh=1"sv, "unknown function 'Draw\\x00String'"},
        {"frob\x01nicate"sv, "unknown command 'frob\\x01nicate'"},
        {"block t db \"\\\0\""sv, "unknown escape \\\\x00"},
    };
    for (const auto& c : cases) {
        Script s = ParseScript(c.script, "t.vsc");
        ASSERT_EQ(s.errors.size(), 1u) << c.says;
        EXPECT_NE(s.errors[0].message.find(c.says), std::string::npos)
            << "said: " << s.errors[0].message << "\n  wanted: " << c.says;
        // The search covers the whole message, past a zero byte if there were one; printed as a C
        // string, such a message would be cut short there.
        EXPECT_EQ(s.errors[0].message.find('\0'), std::string::npos) << c.says;
    }
}

TEST(ScriptParser, ReportsEveryBadLineNotOnlyTheFirst) {
    Script s = ParseScript("call Nope\n# fine\ncall ResetService\nint 1G\nprint \"ok\"\n", "t.vsc");
    ASSERT_EQ(s.errors.size(), 2u);
    EXPECT_EQ(s.errors[0].line, 1);
    EXPECT_EQ(s.errors[1].line, 4);
}

TEST(ScriptParser, CommentsBlankLinesAndCarriageReturns) {
    Script s = ParseScript(
        "# a comment\r\n\r\n  call ResetService   # reset first\r\nprint \"a # b\"\r\n", "t.vsc");
    ASSERT_TRUE(s.errors.empty()) << s.errors[0].message;
    ASSERT_EQ(s.commands.size(), 2u);
    EXPECT_EQ(s.commands[0].line, 3);
    EXPECT_EQ(std::get<PrintCommand>(s.commands[1].body).subject.name, "a # b");
}

}  // namespace
}  // namespace velmor::script
