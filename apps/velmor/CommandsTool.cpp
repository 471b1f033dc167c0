// velmor commands: reads and writes the files of command lists.

#include "CommandsTool.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "CommandText.h"
#include "commands/CommandTable.h"
#include "core/Catalogue.h"

namespace velmor {
namespace {

constexpr int Failed = 2;
// Equal to Failed, so the exit status does not tell bad arguments from a file that failed.
constexpr int UsageError = 2;  // as velmor's other commands

const char* const CommandsHelp =
    "usage: velmor commands asm FILE.txt -o FILE.bin\n"
    "       velmor commands disasm FILE.bin\n"
    "       velmor commands list\n"
    "\n"
    "Command lists (the lists RunCommandList runs) as text, one command a line:\n"
    "the name of the function it calls and its words. asm writes the list's bytes,\n"
    "ended by FFh; disasm prints a list's text, every word in hex; list shows each\n"
    "command's code, name and number of words. docs/commands.md describes the text.\n";

int Usage(const std::string& message) {
    std::cerr << "velmor commands: " << message << "\n\n" << CommandsHelp;
    return UsageError;
}

bool ReadAll(const std::string& path, std::string& out) {
    // Binary mode keeps every byte, which the lists read by Disassemble need; the CRs it leaves in
    // text are dropped as separators by the parser.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::cerr << "velmor commands: cannot read " << path << '\n';
        return false;
    }
    out.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return true;
}

int Assemble(const std::string& source, const std::string& output) {
    std::string text;
    if (!ReadAll(source, text)) return Failed;
    std::vector<std::uint8_t> bytes;
    try {
        // Assembled before the output is opened, so bad text leaves an existing output file as it
        // was.
        bytes = commands::AssembleCommands(text);
    } catch (const commands::CommandTextError& e) {
        std::cerr << source << ":" << e.line << ": " << e.what() << '\n';
        return Failed;
    }
    std::ofstream file(output, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // One test covers a failed open, write and flush, because the stream keeps its error state;
    // without the flush, buffered bytes could still fail to reach the file after the test.
    if (!file.flush()) {
        std::cerr << "velmor commands: cannot write " << output << '\n';
        return Failed;
    }
    return 0;
}

int Disassemble(const std::string& path) {
    std::string data;
    if (!ReadAll(path, data)) return Failed;
    const std::vector<std::uint8_t> bytes(data.begin(), data.end());
    try {
        // The whole text is built before anything is printed, so a bad list gives no partial
        // output. The error's line is 0 here; the message holds the offset.
        std::cout << commands::DisassembleCommands(bytes);
    } catch (const commands::CommandTextError& e) {
        std::cerr << path << ": " << e.what() << '\n';
        return Failed;
    }
    return 0;
}

void List() {
    for (const CommandEntry& c : Commands) {
        std::ostringstream line;
        // A stream of its own keeps hex and uppercase from staying set on cout. The cast to int
        // prints the code as a number rather than a character.
        line << std::hex << std::uppercase << (c.code < 0x10 ? "0" : "") << int(c.code) << "h  "
             << FindFunction(c.function).name << "  " << std::dec << commands::CommandWords(c.code)
             << '\n';
        std::cout << line.str();
    }
}

}  // namespace

int CommandsCommand(const std::vector<std::string>& args) {
    if (args.empty()) return Usage("asm, disasm or list?");
    const std::string& what = args[0];
    if (what == "-h" || what == "--help") {
        std::cout << CommandsHelp;
        return 0;
    }
    if (what == "list" && args.size() == 1) {
        List();
        return 0;
    }
    if (what == "disasm" && args.size() == 2) return Disassemble(args[1]);
    if (what == "asm" && args.size() == 4 && args[2] == "-o") return Assemble(args[1], args[3]);
    // -o and its file may also come first: in asm -o OUT IN the source is args[3].
    if (what == "asm" && args.size() == 4 && args[1] == "-o") return Assemble(args[3], args[2]);
    return Usage("bad arguments");
}

}  // namespace velmor
