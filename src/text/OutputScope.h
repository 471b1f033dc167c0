#pragma once
// What every graphics text output does around its drawing: the element
// colour into the map mask before, back to the drawing colour after, and the
// pointer off the screen in between.

#include <cstdint>

#include "core/ServiceContext.h"
#include "input/PointerGuard.h"

namespace velmor {

// Element colour slots of `colourScheme` that text output uses.
enum class ElementColour : int { Icon = 0, Text = 2 };

class ElementColourScope {
public:
    ElementColourScope(ServiceContext& ctx, ElementColour element) : ctx_(ctx) {
        ctx_.ApplyElementColour(ctx_.state.colourScheme[static_cast<int>(element)]);
    }
    ~ElementColourScope() { ctx_.ApplyElementColour(ctx_.state.contextBlock.run.drawColour); }
    ElementColourScope(const ElementColourScope&) = delete;
    ElementColourScope& operator=(const ElementColourScope&) = delete;

private:
    ServiceContext& ctx_;
};

// Colour first, then the guard: the pointer is shown again before the map
// mask goes back to the drawing colour.
struct GraphicsOutputScope {
    GraphicsOutputScope(ServiceContext& ctx, ElementColour element)
        : colour(ctx, element), guard(ctx) {}
    ElementColourScope colour;
    PointerGuard guard;
};

}  // namespace velmor
