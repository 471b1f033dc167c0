#pragma once
// The ApiTable: one handler for each function number 00h to D6h, in number
// order. Reserved numbers and functions not yet built hold a handler that
// returns at once. Three entries (06h, 0Ah, 47h) have a graphics and a text
// variant that the display-mode functions exchange.

#include <array>
#include <cstdint>
#include <vector>

#include "core/Catalogue.h"

namespace velmor {

class ServiceContext;
struct Registers;

using Handler = void (*)(ServiceContext& ctx, Registers& regs);

// A handler that does nothing: registers and state unchanged.
void ReturnAtOnce(ServiceContext& ctx, Registers& regs);

class ApiTable {
public:
    ApiTable();

    void Set(std::uint8_t number, Handler handler);
    Handler At(std::uint8_t number) const { return entries_[number]; }

    // The two variants of a mode-dependent entry; the graphics one is in force at load.
    void SetVariants(std::uint8_t number, Handler graphics, Handler text);
    // Puts the variants of the given display kind into the three entries.
    void SelectKind(bool text);

    // Numbers that were given a handler more than once (two subsystems
    // claiming one function): empty in a sound build.
    const std::vector<std::uint8_t>& Reentered() const { return reentered_; }

private:
    static int VariantIndex(std::uint8_t number);

    std::array<Handler, FunctionCount> entries_;
    std::array<std::array<Handler, 2>, 3> variants_;
    std::vector<std::uint8_t> reentered_;
};

// Each subsystem enters its handlers into the table.
void RegisterCoreHandlers(ApiTable& table);
void RegisterGraphicsHandlers(ApiTable& table);
void RegisterTextHandlers(ApiTable& table);
void RegisterMenuHandlers(ApiTable& table);
void RegisterControlHandlers(ApiTable& table);
void RegisterInputHandlers(ApiTable& table);
void RegisterFillHandlers(ApiTable& table);
void RegisterCommandHandlers(ApiTable& table);
void RegisterProgramHandlers(ApiTable& table);

}  // namespace velmor
