/*
 * Renders the function table as Markdown pages and single functions as plain text. WriteReference
 * builds an index, a page per subsystem and a page of structure offsets, each as one string that
 * goes through WriteIfChanged. The pages link to one another, so PageName and Anchor are the
 * shared source of file names and link targets. ContractText stands apart from the pages: it
 * returns an indented listing wrapped for a terminal, and shares only the wording of Changes and a
 * few formatting helpers with them.
 */
#include "Reference.h"

#include <sstream>

#include "Output.h"

namespace velmor::functionc {

namespace {

// Maps A to Z by hand, so the result does not depend on the locale; other bytes pass through.
std::string Lower(const std::string& s) {
    std::string l;
    for (char c : s) l += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return l;
}

std::string PageName(const std::string& subsystem) {
    return Lower(subsystem) + ".md";
}

// Must match the heading that FunctionSection writes, as Markdown renderers commonly derive it:
// lower case with a hyphen for the blank. The heading "0Ah Name" gives "0ah-name".
std::string Anchor(const Function& f) {
    return Lower(Hex2(f.number)) + "h-" + Lower(f.name);
}

// An unescaped bar would end the table cell early and shift the columns after it.
std::string Cell(const std::string& text) {
    std::string c;
    for (char ch : text) c += ch == '|' ? std::string("\\|") : std::string(1, ch);
    return c;
}

// An empty string means the table says nothing about changes, which differs from "none", a promise
// that the other registers are kept. Callers test for the empty case first and then print no line.
std::string Changes(const Function& f) {
    if (f.changes.empty()) return "";
    if (f.changes == "none") return "Preserves every register besides its outputs.";
    return "Changes besides its outputs: " + f.changes + ".";
}

void RegisterLines(std::ostringstream& o, const char* title,
                   const std::vector<RegisterLine>& lines) {
    // Without this check a function with no such registers would show a table header with no rows.
    if (lines.empty()) return;
    o << "| " << title << " | Meaning |\n|---|---|\n";
    for (const RegisterLine& r : lines)
        o << "| " << r.reg.name << " | " << Cell(r.meaning) << " |\n";
    o << "\n";
}

void FunctionSection(std::ostringstream& o, const Function& f) {
    o << "## " << Hex2(f.number) << "h " << f.name << "\n\n";
    if (!f.role.empty()) o << f.role << ".\n\n";
    RegisterLines(o, "In", f.in);
    RegisterLines(o, "Out", f.out);
    if (!f.changes.empty()) o << Changes(f) << "\n\n";
    if (!f.status.empty()) {
        o << "| Status | When |\n|---|---|\n";
        for (const StatusLine& s : f.status)
            o << "| " << Hex2(s.code) << "h | " << Cell(s.meaning) << " |\n";
        o << "\n";
    }
    if (!f.waits.empty()) o << "Waits for input: " << f.waits << ".\n\n";
    if (!f.draws.empty()) o << "Draws: " << f.draws << ".\n\n";
    for (const std::string& note : f.notes) o << note << "\n\n";
}

void StructureSection(std::ostringstream& o, const Structure& s) {
    o << "## " << s.name << "\n\n";
    if (!s.role.empty()) o << s.role << ".";
    // A size of 0 means the structure varies, so no byte count is printed.
    if (s.bytes) o << " " << s.bytes << " bytes.";
    o << "\n\n";
    if (!s.fields.empty()) {
        o << "| Offset | Bytes | Field | |\n|---|---|---|---|\n";
        for (const Field& f : s.fields)
            o << "| " << Hex2(f.offset) << "h | " << f.bytes << " | `" << f.name << "` | "
              << Cell(f.meaning) << " |\n";
        o << "\n";
    }
    for (const std::string& note : s.notes) o << note << "\n\n";
    if (!s.example.empty()) {
        o << "```\n";
        for (const std::string& line : s.example) o << line << "\n";
        o << "```\n\n";
    }
}

std::string SubsystemPage(const Table& table, const Subsystem& sub) {
    std::ostringstream o;
    o << "<!-- " << GeneratedNotice << " -->\n\n# " << sub.name << "\n\n";
    for (const std::string& line : sub.prose) o << line << "\n";
    if (!sub.prose.empty()) o << "\n";
    o << "| Number | Function | Role |\n|---|---|---|\n";
    for (int n : sub.functions) {
        // The subsystem stores function numbers, and the function list is ordered by number, so a
        // number serves directly as the index.
        const Function& f = table.functions[n];
        o << "| " << Hex2(n) << "h | [" << f.name << "](#" << Anchor(f) << ") | " << Cell(f.role)
          << " |\n";
    }
    o << "\n";
    for (int n : sub.functions) FunctionSection(o, table.functions[n]);
    if (!sub.structures.empty())
        o << "The structures of this subsystem are in [structure-offsets.md](structure-offsets.md).\n";
    // Sections end with a blank line so that they can follow one another. After the last one this
    // leaves a surplus, which is cut until a single newline ends the page.
    std::string text = o.str();
    while (text.size() > 1 && text[text.size() - 1] == '\n' && text[text.size() - 2] == '\n')
        text.pop_back();
    return text;
}

std::string IndexPage(const Table& table) {
    std::ostringstream o;
    o << "<!-- " << GeneratedNotice << " -->\n\n"
      << "# The functions of the service\n\n"
      << "A client calls the service through interrupt F3h with the function's number in\n"
      << "AH and its arguments in the other registers. Registers a function does not\n"
      << "name as outputs or changes come back as they were given; DS, ES and the flags\n"
      << "always come back as given unless a function names them. `velmor functions NAME`\n"
      << "prints one function's contract, `velmor functions SUBSYSTEM` lists a\n"
      << "subsystem's functions. 16-bit clients take the numbers from `include/velmor.inc`\n"
      << "(nasm, `mov ah, V_DrawString`) or `include/velmor.h` (C, `V_DrawString`).\n"
      << "[structures.md](structures.md) describes every structure a client builds for\n"
      << "the service, byte by byte.\n\n"
      << "| Subsystem | Functions |\n|---|---|\n";
    for (const Subsystem& sub : table.subsystems)
        o << "| [" << sub.name << "](" << PageName(sub.name) << ") | " << sub.functions.size()
          << " |\n";
    // The same condition decides in WriteReference whether that page is written, so the link does
    // not point to a file that was not made.
    if (!table.structures.empty()) o << "| [Structure offsets](structure-offsets.md) | |\n";
    o << "\n| Number | Function | Subsystem | Role |\n|---|---|---|---|\n";
    for (const Function& f : table.functions)
        o << "| " << Hex2(f.number) << "h | [" << f.name << "](" << PageName(f.subsystem) << "#"
          << Anchor(f) << ") | " << f.subsystem << " | " << Cell(f.role) << " |\n";
    return o.str();
}

std::string StructuresPage(const Table& table) {
    std::ostringstream o;
    o << "<!-- " << GeneratedNotice << " -->\n\n# Structure offsets\n\n"
      << "The structures a client builds in its memory for the service, with the byte\n"
      << "offset and size of every field. Words are little-endian; a far pointer is an\n"
      << "offset word followed by a segment word.\n\n";
    // Going through the subsystems groups the structures by subsystem, in the order of the
    // headers.
    for (const Subsystem& sub : table.subsystems)
        for (int i : sub.structures) StructureSection(o, table.structures[i]);
    std::string text = o.str();
    while (text.size() > 1 && text[text.size() - 1] == '\n' && text[text.size() - 2] == '\n')
        text.pop_back();
    return text;
}

}  // namespace

std::string ContractText(const Function& f) {
    std::ostringstream o;
    o << Hex2(f.number) << "h " << f.name << " (" << Lower(f.subsystem) << ")";
    if (!f.role.empty()) o << ": " << f.role;
    o << "\n";
    auto registers = [&](const char* title, const std::vector<RegisterLine>& lines) {
        // The title stands on the first register's line; later lines get four blanks in its place
        // to keep the columns aligned.
        for (std::size_t i = 0; i < lines.size(); ++i) {
            std::string reg = lines[i].reg.name;
            // Two blanks, a title of four, a blank and these six columns make 13, the indent given
            // to Wrapped. The longest names, such as ES:SI and FLAGS, have five characters, so a
            // blank remains before the meaning.
            reg.resize(6, ' ');
            o << "  " << (i ? "    " : title) << " " << reg
              << Wrapped(lines[i].meaning, 78, std::string(13, ' ')) << "\n";
        }
    };
    registers("in  ", f.in);
    registers("out ", f.out);
    if (!f.changes.empty()) o << "  " << Wrapped(Changes(f), 78, "  ") << "\n";
    // The prefix takes 14 columns: nine for the word and its blanks, two digits, then h and two
    // blanks. Changing it means changing the indent too.
    for (const StatusLine& s : f.status)
        o << "  status " << Hex2(s.code) << "h  " << Wrapped(s.meaning, 78, std::string(14, ' '))
          << "\n";
    if (!f.waits.empty()) o << "  waits: " << Wrapped(f.waits, 78, std::string(9, ' ')) << "\n";
    if (!f.draws.empty()) o << "  draws: " << Wrapped(f.draws, 78, std::string(9, ' ')) << "\n";
    for (const std::string& note : f.notes) o << "\n  " << Wrapped(note, 78, "  ") << "\n";
    return o.str();
}

void WriteReference(const Table& table, const std::string& dir) {
    WriteIfChanged(dir + "/README.md", IndexPage(table));
    // Nothing here deletes files, so the page of a subsystem that has left the table stays in the
    // directory.
    for (const Subsystem& sub : table.subsystems)
        WriteIfChanged(dir + "/" + PageName(sub.name), SubsystemPage(table, sub));
    if (!table.structures.empty()) WriteIfChanged(dir + "/structure-offsets.md", StructuresPage(table));
}

}  // namespace velmor::functionc
