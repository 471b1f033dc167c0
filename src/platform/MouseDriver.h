#pragma once

namespace velmor {

class Machine;

class MouseDriver {
public:
    explicit MouseDriver(Machine& machine) : machine_(machine) {}
    // Installs the device's traps and vectors at boot.
    void Boot() {}

private:
    [[maybe_unused]] Machine& machine_;
};

}  // namespace velmor
