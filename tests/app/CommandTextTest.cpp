// Command lists as text: every command code written and read back, and the
// mistakes a writer of a list makes reported with their line.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommandText.h"
#include "commands/CommandTable.h"
#include "core/Catalogue.h"

namespace velmor::commands {
namespace {

// Each command is assembled from text made out of its table entry, its bytes are checked one by
// one, and then the disassembled text is assembled again and must give the same bytes.
TEST(CommandTextTest, EveryCommandCodeRoundTrips) {
    for (const CommandEntry& command : Commands) {
        std::string line = FindFunction(command.function).name;
        const int words = CommandWords(command.code);
        // The operands of one command differ from each other, so swapped words or bytes show up.
        // For code 40h the second word would be 4000h + 1003h = 5003h.
        for (int w = 0; w < words; ++w) line += " " + std::to_string(command.code * 256 + w * 4099);
        SCOPED_TRACE(line);
        const std::vector<std::uint8_t> bytes = AssembleCommands(line);
        // The extra byte is the end code after the command. The command has its code at byte 0 and
        // its words from byte 2 on, low byte first, so word 1 is in bytes 4 and 5.
        ASSERT_EQ(bytes.size(), command.lengthBytes + 1u);
        EXPECT_EQ(bytes[0], command.code);
        EXPECT_EQ(bytes.back(), EndOfList);
        for (int w = 0; w < words; ++w)
            EXPECT_EQ(bytes[2 + 2 * w] | bytes[3 + 2 * w] << 8,
                      (command.code * 256 + w * 4099) & 0xFFFF);
        // The bytes are compared and not the texts, because the disassembler writes numbers in its
        // own form: the decimal operands of the line come back as hex.
        const std::string text = DisassembleCommands(bytes);
        EXPECT_EQ(AssembleCommands(text), bytes) << text;
    }
}

TEST(CommandTextTest, ALongListWithCommentsAndSemicolonsReadsBackTheSame) {
    // The source mixes decimal, 0x and h numbers, upper and lower case, and two commands on one
    // line. They come back in one form, a command to a line: 10 becomes 000Ah and 0x12C becomes
    // 012Ch.
    const std::string source =
        "# a frame and a title\n"
        "SetDrawColour 4 ; ClearScreen\n"
        "drawbox 10, 20, 0x12C, 0C8h   # any case, commas or blanks\n"
        "\n"
        "SetXorPattern 0AA55h 0AA55h 0AA55h 0AA55h\n";
    const std::vector<std::uint8_t> bytes = AssembleCommands(source);
    EXPECT_EQ(DisassembleCommands(bytes),
              "SetDrawColour 0004h\n"
              "ClearScreen\n"
              "DrawBox 000Ah 0014h 012Ch 00C8h\n"
              "SetXorPattern 0AA55h 0AA55h 0AA55h 0AA55h\n");
    // The list ends at its FFh: what follows is not read.
    std::vector<std::uint8_t> more = bytes;
    // As a command 40h is a bad code, so reading on past the end code would throw here.
    more.push_back(0x40);
    EXPECT_EQ(DisassembleCommands(more), DisassembleCommands(bytes));
}

TEST(CommandTextTest, MistakesNameTheirLine) {
    struct Case {
        const char* text;
        int line;
        const char* message;
    };
    const Case cases[] = {
        {"ClearScreen\nDrawStrin 1 2 3 4", 2, "'DrawStrin' is no command"},
        {"SetDrawColour", 1, "SetDrawColour takes 1 word, not 0"},
        {"\n\nDrawLine 1 2 3", 3, "DrawLine takes 4 words, not 3"},
        {"SetDrawColour 65536", 1, "'65536' is no word"},
        {"SetDrawColour title", 1, "'title' is no word"},
        {"RunCommandList", 1, "'RunCommandList' is no command"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            AssembleCommands(c.text);
            ADD_FAILURE() << "no error";
        } catch (const CommandTextError& e) {
            EXPECT_EQ(e.line, c.line);
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(CommandTextTest, ABadCodeOrAListWithoutItsEndIsReportedWithItsOffset) {
    // ClearScreen takes two bytes, so the next command starts at offset 2. The second list has the
    // low byte of the colour word but not its high byte.
    const std::vector<std::vector<std::uint8_t>> lists = {
        {0x00, 0x00, 0x40, 0x00},        // a bad code after ClearScreen
        {0x00, 0x00, 0x1C, 0x00, 0x04},  // SetDrawColour cut short
        {0x00, 0x00},                    // no FFh
    };
    const char* messages[] = {"bad command code 40h at offset 0002h",
                              "SetDrawColour at offset 0002h is cut short",
                              "without its end code FFh"};
    for (std::size_t i = 0; i < lists.size(); ++i) {
        try {
            DisassembleCommands(lists[i]);
            ADD_FAILURE() << "no error for list " << i;
        } catch (const CommandTextError& e) {
            EXPECT_NE(std::string(e.what()).find(messages[i]), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace velmor::commands
