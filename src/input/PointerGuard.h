#pragma once
// The PointerGuard: every operation that touches the frame buffer hides the
// pointer first and shows it again afterwards. Hides nest: the pointer is
// drawn again only when the outermost guard ends.

#include "core/ServiceContext.h"

namespace velmor {

// Hide (count down, erase the pointer) and show (count up, redraw at exactly 1).
void HidePointerForDrawing(ServiceContext& ctx);
void ShowPointerAfterDrawing(ServiceContext& ctx);

class PointerGuard {
public:
    explicit PointerGuard(ServiceContext& ctx) : ctx_(ctx) { HidePointerForDrawing(ctx_); }
    // Showing reads the mouse, and a deterministic run whose input has run
    // out ends there with InputStarved: the exception must get through.
    ~PointerGuard() noexcept(false) { ShowPointerAfterDrawing(ctx_); }
    PointerGuard(const PointerGuard&) = delete;
    PointerGuard& operator=(const PointerGuard&) = delete;

private:
    ServiceContext& ctx_;
};

}  // namespace velmor
