#include "graphics/DrawingState.h"

namespace velmor {

// Every Polarity-dependent operation reads `normalPolarity` when it draws, so
// switching is storing the flag.
void SetPolarity(ServiceContext& ctx, bool normal) { ctx.state.context.run.normalPolarity = normal ? 1 : 0; }

}  // namespace velmor
