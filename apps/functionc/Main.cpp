// functionc: velmor's function-table tool. It reads src/core/Functions.txt and
// writes what the build and the clients take from it: the C++ sources of the
// enum, catalogue, handler registration and typed calls, the reference pages
// and the 16-bit clients' include files.

#include <cstdio>
#include <string>

#include "CppSources.h"
#include "Error.h"
#include "Includes.h"
#include "Reference.h"
#include "Table.h"

namespace {

constexpr const char* Usage =
    "usage: functionc sources TABLE DIR     C++ sources (core/, client/) under DIR\n"
    "       functionc reference TABLE DIR   docs/reference/*.md under DIR\n"
    "       functionc includes TABLE DIR    velmor.inc and velmor.h under DIR\n";

}  // namespace

int main(int argc, char** argv) {
    using namespace velmor::functionc;
    if (argc != 4) {
        std::fputs(Usage, stderr);
        return 2;
    }
    const std::string command = argv[1];
    try {
        Table table = ReadTable(argv[2]);
        if (command == "sources")
            WriteCppSources(table, argv[3]);
        else if (command == "reference")
            WriteReference(table, argv[3]);
        else if (command == "includes")
            WriteIncludes(table, argv[3]);
        else {
            std::fputs(Usage, stderr);
            return 2;
        }
    } catch (const Error& e) {
        std::fprintf(stderr, "functionc: %s\n", e.what());
        return 1;
    }
    return 0;
}
