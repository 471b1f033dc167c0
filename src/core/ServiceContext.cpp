/*
 * Sets the map mask for drawing; the shadow keeps the unfiltered request, so 0x0F under enable
 * mask 0x05 writes 0x05.
 */
#include "core/ServiceContext.h"

namespace velmor {

void ServiceContext::SetPlaneMask(std::uint8_t value) {
    if (!GraphicsScreen()) return;
    state.mapMaskShadow = value;
    vga.SetSeq(SeqRegister::MapMask, value & state.contextBlock.run.planeEnableMask);
}

void ServiceContext::ApplyElementColour(std::uint8_t value) {
    if (state.contextBlock.elementColoursOn == 1) SetPlaneMask(value);
}

}  // namespace velmor
