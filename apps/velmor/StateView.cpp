/*
 * Turns entries of the service's state table into text, and prints two states side by side.
 * ReadState fetches a variable's raw bytes and formats them by kind; PrintStateColumns calls it
 * for both states and compares the resulting texts, not the bytes. Neither function changes the
 * state it is given.
 */
#include "StateView.h"

#include <cstdio>

namespace velmor {

namespace {

std::string HexDigits(std::uint64_t value, int digits) {
    char text[24];
    // The digit count is a minimum: shorter values get leading zeros, longer ones are printed in
    // full.
    std::snprintf(text, sizeof text, "%0*llX", digits, static_cast<unsigned long long>(value));
    return text;
}

void Append(std::string& list, const std::string& item) {
    if (!list.empty()) list += ',';
    list += item;
}

}  // namespace

StateReading ReadState(const StateVariable& v, const ServiceState& state) {
    const std::vector<std::uint8_t> bytes = StateBytes(v, state);
    // Words are stored low byte first: bytes 34 12 read as 1234.
    auto word = [&](std::size_t at) { return bytes[at] | (bytes[at + 1] << 8); };
    // The offset comes first in memory and the segment two bytes later, the reverse of the printed
    // order.
    auto farPtr = [&](std::size_t at) {
        return HexDigits(word(at + 2), 4) + ":" + HexDigits(word(at), 4);
    };
    StateReading r;
    switch (v.kind) {
        case StateKind::Number: {
            std::uint64_t n = *StateNumber(v, state);
            r.number = static_cast<std::int64_t>(n);
            // Two hex digits a byte, so a two-byte variable holding 10 prints as 000A.
            r.text = HexDigits(n, static_cast<int>(v.size * 2));
            break;
        }
        case StateKind::FarPtr:
            r.text = farPtr(0);
            break;
        case StateKind::FarPtrs:
            for (std::size_t i = 0; i < v.count; ++i) Append(r.text, farPtr(4 * i));
            break;
        case StateKind::Words:
            for (std::size_t i = 0; i < v.count; ++i) Append(r.text, HexDigits(word(2 * i), 4));
            break;
        case StateKind::Text:
            r.text.push_back('"');
            for (std::uint8_t c : bytes) {
                // Text ends at the first zero byte, so whatever follows it in the field is not
                // shown; a field without one is shown whole.
                if (c == 0) break;
                r.text += static_cast<char>(c);
            }
            r.text += '"';
            break;
        case StateKind::Bytes:
            for (std::uint8_t b : bytes) Append(r.text, HexDigits(b, 2));
            break;
    }
    return r;
}

}  // namespace velmor

#include <algorithm>
#include <iomanip>

namespace velmor {

void PrintStateColumns(std::ostream& out, const ServiceState& first, const ServiceState& second,
                       const char* firstTitle, const char* secondTitle) {
    static const char* const order[] = {"core",  "graphics", "text",     "menus",   "controls",
                                        "input", "fill",     "commands", "programs"};
    std::size_t nameWidth = 0, valueWidth = std::string_view(firstTitle).size();
    for (const StateVariable& v : StateVariables()) {
        if (v.alias) continue;
        nameWidth = std::max(nameWidth, v.name.size());
        // The cap of 40 keeps one long list from widening the column for every row. A longer value
        // is still printed whole and pushes its second column to the right.
        valueWidth =
            std::max(valueWidth, std::min<std::size_t>(ReadState(v, first).text.size(), 40));
    }
    // The table is walked once for each group, so variables print in this order whatever their
    // order in the table. A group absent from the list is not printed.
    for (const char* group : order) {
        bool any = false;
        for (const StateVariable& v : StateVariables()) {
            if (v.alias || v.group != group) continue;
            if (!any) {
                out << '\n' << group << '\n';
                out << "  " << std::left << std::setw(static_cast<int>(nameWidth)) << ""
                    << "  " << std::setw(static_cast<int>(valueWidth)) << firstTitle << "  "
                    << secondTitle << '\n';
                any = true;
            }
            std::string a = ReadState(v, first).text, b = ReadState(v, second).text;
            // The second column shows "=" when both texts match, so changes stand out.
            out << "  " << std::left << std::setw(static_cast<int>(nameWidth)) << v.name << "  "
                << std::setw(static_cast<int>(valueWidth)) << a << "  " << (a == b ? "=" : b)
                << '\n';
        }
    }
}

}  // namespace velmor
