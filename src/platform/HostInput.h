#pragma once

#include <cstdint>

namespace velmor {

class Machine;

class HostInput {
public:
    explicit HostInput(std::uint64_t starveBoundUs) : starveBoundUs_(starveBoundUs) {}
    void Pump(Machine&) {}

private:
    [[maybe_unused]] std::uint64_t starveBoundUs_;
};

}  // namespace velmor
