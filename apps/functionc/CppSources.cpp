/*
 * Turns one function table into the generated C++ files of the service and its client. Each
 * builder returns a whole file as text without touching the disk, and WriteCppSources pairs each
 * text with its path. The texts depend on each other: the registration code and the client calls
 * use the enumerators of the function header, and the registration code takes the addresses of
 * handlers that the handler list declares.
 */
#include "CppSources.h"

#include <set>
#include <sstream>

#include "ClientCalls.h"
#include "Output.h"
#include "Reference.h"

namespace velmor::functionc {

namespace {

std::string FunctionHeader(const Table& table) {
    std::ostringstream o;
    o << "#pragma once\n// " << GeneratedNotice << "\n"
      << "// The functions of the service interrupt by name, and the subsystems that own them.\n\n"
      << "#include <cstdint>\n\nnamespace velmor {\n\n"
      << "inline constexpr int FunctionCount = 0x" << Hex2(Table::FunctionCount) << ";  // 00h to "
      << Hex2(Table::FunctionCount - 1) << "h\n\n"
      << "enum class Function : std::uint8_t {\n";
    // Reserved entries get an enumerator too, because Registration writes a line for each entry of
    // the table.
    for (const Function& f : table.functions)
        o << "    " << f.EnumName() << " = 0x" << Hex2(f.number) << ",\n";
    o << "};\n\nenum class Subsystem {";
    for (std::size_t i = 0; i < table.subsystems.size(); ++i)
        o << (i ? ", " : " ") << table.subsystems[i].name;
    o << " };\n\n"
      << "constexpr std::uint8_t Number(Function function) {\n"
      << "    return static_cast<std::uint8_t>(function);\n}\n\n"
      << "}  // namespace velmor\n";
    return o.str();
}

// Gives bare brace initialisers with a trailing comma, meant to be included inside an array's
// initialiser. The fields are positional, so their order must match the struct they fill. Nothing
// is sorted here: the number order comes from the table.
std::string CatalogueData(const Table& table) {
    std::ostringstream o;
    o << "// " << GeneratedNotice << "\n"
      << "// The catalogue's entries in number order: number, name, subsystem, role,\n"
      << "// contract as `velmor functions` prints it, waits, draws.\n";
    for (const Function& f : table.functions)
        o << "{0x" << Hex2(f.number) << ", " << Quoted(f.name) << ", Subsystem::" << f.subsystem
          << ", " << Quoted(f.role) << ",\n " << Quoted(ContractText(f)) << ", "
          << (f.Waits() ? "true" : "false") << ", " << (f.Draws() ? "true" : "false") << "},\n";
    return o.str();
}

// The set declares a handler shared by several functions once, and sorts the names, so the order
// of the table does not affect the list.
std::set<std::string> HandlerNames(const Table& table) {
    std::set<std::string> names;
    for (const Function& f : table.functions) {
        names.insert(f.handler);
        if (!f.textHandler.empty()) names.insert(f.textHandler);
    }
    names.erase("ReturnAtOnce");  // the table's own, declared with it
    return names;
}

std::string HandlerList(const Table& table) {
    std::ostringstream o;
    o << "#pragma once\n// " << GeneratedNotice << "\n"
      << "// Every handler of the service interrupt. Each is defined beside its operation\n"
      << "// in the subsystem's folder: registers in, the operation, registers out.\n\n"
      << "namespace velmor {\n\nclass ApiTable;\nclass ServiceContext;\nstruct Registers;\n\n";
    // The handlers take both parameters by reference, so the forward declarations above are enough
    // and the header needs no includes.
    for (const std::string& name : HandlerNames(table))
        o << "void " << name << "(ServiceContext& ctx, Registers& regs);\n";
    o << "\n// Enters every function's handler into the table, the exchanged entries\n"
      << "// with their graphics and text variants.\n"
      << "void RegisterHandlers(ApiTable& table);\n\n}  // namespace velmor\n";
    return o.str();
}

std::string Registration(const Table& table) {
    std::ostringstream o;
    o << "// " << GeneratedNotice << "\n\n"
      << "#include \"core/ApiTable.h\"\n#include \"core/HandlerList.h\"\n\n"
      << "namespace velmor {\n\nvoid RegisterHandlers(ApiTable& table) {\n";
    for (const Function& f : table.functions) {
        std::string fn = "Function::" + f.EnumName();
        // An entry without a text handler has one handler for both modes; otherwise the order of
        // the arguments matters, the text variant coming last.
        if (f.textHandler.empty())
            o << "    table.Set(" << fn << ", &" << f.handler << ");\n";
        else
            o << "    table.SetVariants(" << fn << ", &" << f.handler << ", &" << f.textHandler
              << ");\n";
    }
    o << "}\n\n}  // namespace velmor\n";
    return o.str();
}

}  // namespace

// The generated sources include each other by these same relative paths, such as client/Calls.h,
// so a file renamed here must also be renamed in the include lines that the builders write.
void WriteCppSources(const Table& table, const std::string& dir) {
    WriteIfChanged(dir + "/core/Function.h", FunctionHeader(table));
    WriteIfChanged(dir + "/core/CatalogueData.inc", CatalogueData(table));
    WriteIfChanged(dir + "/core/HandlerList.h", HandlerList(table));
    WriteIfChanged(dir + "/core/Registration.cpp", Registration(table));
    WriteIfChanged(dir + "/client/Calls.h", ClientCallsHeader(table));
    WriteIfChanged(dir + "/client/Calls.cpp", ClientCallsSource(table));
}

}  // namespace velmor::functionc
