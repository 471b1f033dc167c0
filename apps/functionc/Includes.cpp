/*
 * Turns the function table into two text files of constants for 16-bit clients, one in nasm syntax
 * and one in C. Names walks the table once per output and hands a name and value to a callback, so
 * both files carry the same constants in the same order and differ only in how a line is spelled.
 * WriteIfChanged then leaves an up-to-date file untouched.
 */
#include "Includes.h"

#include <sstream>

#include "Output.h"

namespace velmor::functionc {

namespace {

// Lines of "NAME VALUE" in the two syntaxes.
template <typename Emit>
void Names(const Table& table, Emit emit) {
    emit("V_Interrupt", 0xF3, "the service interrupt");
    // Reserved functions share one name, so emitting them would define the same constant
    // repeatedly.
    for (const Function& f : table.functions)
        if (!f.Reserved()) emit("V_" + f.name, f.number, "");
    for (const Structure& s : table.structures) {
        if (s.bytes) emit("V_" + s.name + "_size", s.bytes, "");
        for (const Field& field : s.fields)
            emit("V_" + s.name + "_" + field.name, field.offset, "");
    }
}

std::string HexValue(int value) {
    std::ostringstream o;
    // Two digits up to FFh, four above it: 44 gives 0x2C and 300 gives 0x012C. Values must fit in
    // 16 bits.
    o << "0x" << (value > 0xFF ? Hex2(value >> 8) : "") << Hex2(value & 0xFF);
    return o.str();
}

std::string Padded(std::string name, std::size_t width) {
    if (name.size() < width) name.resize(width, ' ');
    return name;
}

std::string NasmInclude(const Table& table) {
    std::ostringstream o;
    o << "; " << GeneratedNotice << "\n"
      << "; The function numbers of the service interrupt and the field offsets of its\n"
      << "; client structures, for nasm:  mov ah, V_DrawString / int V_Interrupt\n\n";
    Names(table, [&](const std::string& name, int value, const char*) {
        o << Padded(name, 32) << " equ " << HexValue(value) << "\n";
    });
    return o.str();
}

std::string CHeader(const Table& table) {
    std::ostringstream o;
    o << "/* " << GeneratedNotice << " */\n"
      << "/* The function numbers of the service interrupt and the field offsets of its\n"
      << "   client structures, for 16-bit C compilers such as bcc. */\n\n"
      << "#ifndef VELMOR_H\n#define VELMOR_H\n\n";
    Names(table, [&](const std::string& name, int value, const char*) {
        o << "#define " << Padded(name, 32) << " " << HexValue(value) << "\n";
    });
    o << "\n#endif\n";
    return o.str();
}

}  // namespace

void WriteIncludes(const Table& table, const std::string& dir) {
    WriteIfChanged(dir + "/velmor.inc", NasmInclude(table));
    WriteIfChanged(dir + "/velmor.h", CHeader(table));
}

}  // namespace velmor::functionc
