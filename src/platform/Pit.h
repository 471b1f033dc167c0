#pragma once

#include <cstdint>

namespace velmor {

class Machine;

class Pit {
public:
    explicit Pit(Machine& machine) : machine_(machine) {}
    static bool OwnsPort(std::uint16_t port) { return port == 0x42 || port == 0x43 || port == 0x61; }
    void Out(std::uint16_t, std::uint8_t) {}
    std::uint8_t In(std::uint16_t) { return 0; }

private:
    [[maybe_unused]] Machine& machine_;
};

}  // namespace velmor
