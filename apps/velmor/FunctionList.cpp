/*
 * Prints catalogue entries chosen by a query. PrintFunctions tries the query as a function's name,
 * then as a hex number, then as a subsystem's name, and the first reading that fits decides the
 * output. A number outside the catalogue falls through to the subsystem names.
 */
#include "FunctionList.h"

#include <cctype>
#include <iomanip>
#include <optional>
#include <string>

#include "core/Catalogue.h"
#include "platform/Names.h"

namespace velmor {

namespace {

// "0A", "0Ah", "0x0A": one or two hex digits.
std::optional<std::uint8_t> ParseNumber(std::string_view text) {
    // Only one of the two marks is removed: 0x0A and 0Ah both leave 0A, while 0x0Ah leaves three
    // characters and is refused.
    if (text.size() > 2 && (text.substr(0, 2) == "0x" || text.substr(0, 2) == "0X"))
        text.remove_prefix(2);
    else if (!text.empty() && (text.back() == 'h' || text.back() == 'H'))
        text.remove_suffix(1);
    if (text.empty() || text.size() > 2) return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
        value = value * 16 + (std::isdigit(static_cast<unsigned char>(c))
                                  ? c - '0'
                                  : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
    }
    return static_cast<std::uint8_t>(value);
}

void PrintLine(std::ostream& out, const CatalogueEntry& e) {
    // The closing std::right matters for the next line: still left-aligned, 5 would be padded to
    // 50 instead of 05.
    out << std::uppercase << std::hex << std::setw(2) << std::setfill('0') << int{e.number}
        << std::dec << "h " << std::left << std::setfill(' ') << std::setw(26) << e.name
        << std::setw(9) << SubsystemName(e.owner) << ' ' << e.role << std::right << '\n';
}

}  // namespace

bool PrintFunctions(std::ostream& out, std::string_view query) {
    if (query.empty()) {
        for (const CatalogueEntry& e : Catalogue()) PrintLine(out, e);
        return true;
    }
    std::optional<std::uint8_t> number = FindFunction(query);
    if (!number) number = ParseNumber(query);
    if (number && *number < FunctionCount) {
        out << FindFunction(*number)->contract;
        return true;
    }
    bool found = false;
    for (const CatalogueEntry& e : Catalogue())
        if (SameNameIgnoringCase(query, SubsystemName(e.owner))) {
            PrintLine(out, e);
            found = true;
        }
    return found;
}

}  // namespace velmor
