#pragma once
// What every operation of the service works with: the state, the machine and
// its adapter, the ApiTable, and the helpers every drawing uses.

#include <cstdint>

#include "core/ApiTable.h"
#include "core/ServiceState.h"
#include "core/WorkCounter.h"
#include "platform/Machine.h"

namespace velmor {

class Service;

class ServiceContext {
public:
    ServiceContext(Service& service, ServiceState& state, Machine& machine, ApiTable& table)
        : service(service),
          state(state),
          machine(machine),
          memory(machine.memory()),
          vga(machine.vga()),
          table(table) {}

    // Graphics screen only: remembers the requested plane mask in
    // `mapMaskShadow` and writes it, ANDed with `planeEnableMask`, to the
    // sequencer's map mask. The text screen has no planes: nothing happens.
    void SetPlaneMask(std::uint8_t value);
    // As SetPlaneMask, but only while element colours are on.
    void ApplyElementColour(std::uint8_t value);
    // Back to the drawing colour, where the map mask rests between operations.
    void RestoreDrawColour() { SetPlaneMask(state.contextBlock.run.drawColour); }

    bool GraphicsScreen() const { return state.textMode == 0; }

    // Leaves a status code for GetStatus.
    void Fail(std::uint8_t code) { state.statusCode = code; }

    // For the few functions whose results include DS and ES: the service
    // interrupt then returns them as the handler set them instead of the
    // client's own.
    void ReturnSegments() { returnSegments = true; }
    bool returnSegments = false;

    // What the loops of every call count into.
    WorkCounter work;

    Service& service;
    ServiceState& state;
    Machine& machine;
    Memory& memory;
    Vga& vga;
    ApiTable& table;
};

}  // namespace velmor
