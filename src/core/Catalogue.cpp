/*
 * Holds the generated table of functions and looks entries up by number or by name. A number is
 * used directly as the index, which works because compilation fails unless entry i carries number
 * i. Name lookups walk the table and give nothing when no entry fits.
 */
#include "core/Catalogue.h"

#include <cctype>

#include "platform/Names.h"

namespace velmor {

namespace {

constexpr std::array<CatalogueEntry, FunctionCount> Entries = {{
#include "core/CatalogueData.inc"
}};

static_assert(
    [] {
        for (int i = 0; i < FunctionCount; ++i)
            if (Entries[i].number != i) return false;
        return true;
    }(),
    "the catalogue lists every number once, in order");

}  // namespace

const std::array<CatalogueEntry, FunctionCount>& Catalogue() {
    return Entries;
}

const CatalogueEntry* FindFunction(std::uint8_t number) {
    return number < FunctionCount ? &Entries[number] : nullptr;
}

std::optional<std::uint8_t> FindFunction(std::string_view name) {
    // Exact spelling is tried over the whole table first, so a name differing only in case cannot
    // win by standing earlier.
    for (const auto& e : Entries)
        if (name == e.name) return e.number;
    for (const auto& e : Entries)
        if (SameNameIgnoringCase(name, e.name)) return e.number;
    return std::nullopt;
}

const char* SubsystemName(Subsystem subsystem) {
    switch (subsystem) {
        case Subsystem::Core:
            return "core";
        case Subsystem::Graphics:
            return "graphics";
        case Subsystem::Text:
            return "text";
        case Subsystem::Menus:
            return "menus";
        case Subsystem::Controls:
            return "controls";
        case Subsystem::Input:
            return "input";
        case Subsystem::Fill:
            return "fill";
        case Subsystem::Commands:
            return "commands";
        case Subsystem::Programs:
            return "programs";
    }
    // Reached only by a value outside the listed subsystems.
    return "?";
}

}  // namespace velmor
