/*
 * Generates the C++ text of one typed client function for each table entry that is not reserved:
 * two structs and a declaration in the header, a body in the source. Both texts take their
 * registers from Members or their prototype from Signature, so declarations and definitions agree.
 * A generated body copies the caller's registers, puts the arguments over them, runs CallService
 * on that block and reads the results back out of it. TypeOf, Store and Load each switch on the
 * register's kind, so a new kind needs a case in all three.
 */
#include "ClientCalls.h"

#include <set>
#include <sstream>

#include "Output.h"

namespace velmor::functionc {

namespace {

// Flags is the whole 16-bit flags word, while Flag is a single bit of it shown as a bool.
const char* TypeOf(Register::Kind kind) {
    switch (kind) {
        case Register::Kind::Byte:
            return "std::uint8_t";
        case Register::Kind::Word:
        case Register::Kind::Flags:
            return "std::uint16_t";
        case Register::Kind::FarPointer:
            return "FarPtr";
        case Register::Kind::Flag:
            return "bool";
    }
    return "?";
}

std::string Lower(const std::string& s) {
    std::string l;
    for (char c : s) l += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return l;
}

// Any name other than CF selects the zero flag.
std::string FlagMask(const Register& r) {
    return r.name == "CF" ? "Registers::CarryFlag" : "Registers::ZeroFlag";
}

// The statements that put `value` into the register of `out.registers`.
std::string Store(const Register& r, const std::string& value) {
    const std::string regs = "out.registers.";
    switch (r.kind) {
        case Register::Kind::Byte:
            return regs + "Set" + r.name + "(" + value + ");";
        case Register::Kind::Word:
            return regs + Lower(r.name) + " = " + value + ";";
        case Register::Kind::Flags:
            return regs + "flags = " + value + ";";
        case Register::Kind::FarPointer: {
            // ES:SI is cut at index 2 into es and si, which gives two statements. The line break
            // carries its own indent because the caller indents only the first.
            auto colon = r.name.find(':');
            return regs + Lower(r.name.substr(0, colon)) + " = " + value + ".segment;\n    " +
                   regs + Lower(r.name.substr(colon + 1)) + " = " + value + ".offset;";
        }
        case Register::Kind::Flag:
            // Changes one bit and keeps the others; the cast is needed because | and & on 16-bit
            // operands give an int.
            return regs + "flags = static_cast<std::uint16_t>(" + value + " ? " + regs +
                   "flags | " + FlagMask(r) + " : " + regs + "flags & ~" + FlagMask(r) + ");";
    }
    return "";
}

// The expression that reads the register from `out.registers`.
std::string Load(const Register& r) {
    const std::string regs = "out.registers.";
    switch (r.kind) {
        case Register::Kind::Byte:
            return regs + r.name + "()";
        case Register::Kind::Word:
            return regs + Lower(r.name);
        case Register::Kind::Flags:
            return regs + "flags";
        case Register::Kind::FarPointer: {
            auto colon = r.name.find(':');
            // The braces fill FarPtr by position, offset first, so for ES:SI the half after the
            // colon is written before es.
            return "FarPtr{" + regs + Lower(r.name.substr(colon + 1)) + ", " + regs +
                   Lower(r.name.substr(0, colon)) + "}";
        }
        case Register::Kind::Flag:
            return "(" + regs + "flags & " + FlagMask(r) + ") != 0";
    }
    return "";
}

// One member per register, the meanings of a register given twice joined.
std::vector<RegisterLine> Members(const std::vector<RegisterLine>& lines) {
    std::vector<RegisterLine> members;
    for (const RegisterLine& line : lines) {
        bool joined = false;
        // A struct cannot have two members of one name, so a repeated register extends the first
        // entry, which keeps its place: BL "colour" and BL "style" become one BL "colour; style".
        // Only names are compared, so BX and BL stay separate.
        for (RegisterLine& m : members)
            if (m.reg.name == line.reg.name) {
                m.meaning += "; " + line.meaning;
                joined = true;
            }
        if (!joined) members.push_back(line);
    }
    return members;
}

void Struct(std::ostringstream& o, const std::string& name,
            const std::vector<RegisterLine>& members, bool withRegisters) {
    o << "struct " << name << " {\n";
    for (const RegisterLine& m : members) {
        if (!m.meaning.empty()) o << "    // " << Wrapped(m.meaning, 100, "    // ") << "\n";
        // The defaults let a caller leave members out. Designated initialisers must follow
        // declaration order, so reordering a function's inputs in the table can break existing
        // calls.
        o << "    " << TypeOf(m.reg.kind) << " " << m.reg.Field()
          << (m.reg.kind == Register::Kind::FarPointer ? "{}"
              : m.reg.kind == Register::Kind::Flag     ? " = false"
                                                       : " = 0")
          << ";\n";
    }
    if (withRegisters)
        o << "    // Every register as the call left it.\n    Registers registers;\n";
    o << "};\n";
}

// The definition leaves an argument struct without members unnamed.
std::string Signature(const Function& f, bool declaration) {
    // A body without inputs has no Store lines that read the parameter, so a name would be unused
    // there.
    const bool named = declaration || !f.in.empty();
    // C++ allows a default argument to be given only once, so the definition omits both.
    return f.name + "Out " + f.name + "(Machine& machine, const " + f.name + "In&" +
           (named ? " in" : "") + (declaration ? " = {}" : "") + ", Registers regs" +
           (declaration ? " = {}" : "") + ")";
}

}  // namespace

std::string ClientCallsHeader(const Table& table) {
    std::ostringstream o;
    o << "#pragma once\n// " << GeneratedNotice << "\n"
      << "//\n// Typed calls of every function of the service interrupt, over CallService.\n"
      << "// A call's arguments have one member per input register, named after it\n"
      << "// (bh; es_si for ES:SI; cf for the carry flag), so that a call reads\n"
      << "//     client::DrawString(machine, {.bh = 2, .bl = 10, .dh = 0, .es_si = title});\n"
      << "// its result one member per output register and `registers`, all of them as\n"
      << "// they came back. `regs` gives the registers the arguments do not set.\n\n"
      << "#include <cstdint>\n\n#include \"client/Client.h\"\n#include \"core/Function.h\"\n\n"
      << "namespace velmor::client {\n";
    for (const Function& f : table.functions) {
        // ClientCallsSource must skip the same entries, or a declaration would lack its body.
        if (f.Reserved()) continue;
        o << "\n// " << Hex2(f.number) << "h " << f.name << ": " << f.role << "\n";
        Struct(o, f.name + "In", Members(f.in), false);
        Struct(o, f.name + "Out", Members(f.out), true);
        o << Signature(f, true) << ";\n";
    }
    o << "\n}  // namespace velmor::client\n";
    return o.str();
}

std::string ClientCallsSource(const Table& table) {
    std::ostringstream o;
    o << "// " << GeneratedNotice << "\n\n#include \"client/Calls.h\"\n\n"
      << "namespace velmor::client {\n";
    for (const Function& f : table.functions) {
        if (f.Reserved()) continue;
        auto in = Members(f.in);
        auto out = Members(f.out);
        // The inputs go into the result's own block, which the call changes in place.
        o << "\n"
          << Signature(f, false) << " {\n"
          << "    " << f.name << "Out out;\n    out.registers = regs;\n";
        // These stores follow the copy of regs, so an input register takes its value from the
        // argument struct even when the caller left that member out and it holds its default.
        for (const RegisterLine& m : in) o << "    " << Store(m.reg, "in." + m.reg.Field()) << "\n";
        // The enumerators are written from EnumName(), so for an entry that is not reserved it
        // must equal the plain name used here.
        o << "    CallService(machine, Function::" << f.name << ", out.registers);\n";
        for (const RegisterLine& m : out)
            o << "    out." << m.reg.Field() << " = " << Load(m.reg) << ";\n";
        o << "    return out;\n}\n";
    }
    o << "\n}  // namespace velmor::client\n";
    return o.str();
}

}  // namespace velmor::functionc
