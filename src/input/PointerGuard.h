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
    ~PointerGuard() { ShowPointerAfterDrawing(ctx_); }
    PointerGuard(const PointerGuard&) = delete;
    PointerGuard& operator=(const PointerGuard&) = delete;

private:
    ServiceContext& ctx_;
};

}  // namespace velmor
