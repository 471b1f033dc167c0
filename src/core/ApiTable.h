#pragma once
// The ApiTable: one handler for each function number 00h to D6h, in number
// order, entered by RegisterHandlers (generated from the function table,
// core/HandlerList.h). Reserved numbers hold a handler that returns at once.
// Three entries (PaintScreen, DrawString, DrawFormattedString) have a graphics
// and a text variant that the display-mode functions exchange.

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

    void Set(Function function, Handler handler);
    Handler At(std::uint8_t number) const { return entries_[number]; }
    Handler At(Function function) const { return entries_[Number(function)]; }

    // The two variants of a mode-dependent entry; the graphics one is in force at load.
    void SetVariants(Function function, Handler graphics, Handler text);
    // Puts the variants of the given display kind into the three entries.
    void SelectKind(bool text);

    // Numbers that were given a handler more than once (two subsystems
    // claiming one function): empty in a sound build.
    const std::vector<std::uint8_t>& Reentered() const { return reentered_; }

private:
    static int VariantIndex(Function function);

    std::array<Handler, FunctionCount> entries_;
    std::array<std::array<Handler, 2>, 3> variants_;
    std::vector<std::uint8_t> reentered_;
};

}  // namespace velmor
