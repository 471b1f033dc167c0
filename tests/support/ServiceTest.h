#pragma once
// The service fixture: a deterministic machine with the default system font,
// the service installed and reset. Call() enters the service interrupt exactly
// as a client does and checks afterwards that the graphics controller is at rest.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <utility>

#include "client/Client.h"
#include "core/Service.h"
#include "platform/Machine.h"

namespace velmor {

// A function in failure messages and traces: "0Ah DrawString".
std::ostream& operator<<(std::ostream& out, Function function);

}  // namespace velmor

namespace velmor::test {

class ServiceTest : public ::testing::Test {
protected:
    explicit ServiceTest(MachineOptions options = {});

    // AH = function; the other registers as given. Returns the registers out.
    Registers Call(Function function, Registers regs = {}) { return Call(Number(function), regs); }
    // The same with AL set.
    Registers CallAL(Function function, std::uint8_t al, Registers regs = {}) {
        return CallAL(Number(function), al, regs);
    }
    // By number, for the numbers above the table and tables of numbers.
    Registers Call(std::uint8_t function, Registers regs = {});
    Registers CallAL(std::uint8_t function, std::uint8_t al, Registers regs = {});

    // The usual start of a drawing test: 480, 350 or 200 lines, graphics screen.
    void OpenGraphics(int lines = 480);
    void OpenText();

    ServiceState& State() { return service->State(); }
    ServiceContext& Context() { return service->Context(); }
    Vga& vga() { return machine->vga(); }
    Memory& memory() { return machine->memory(); }

    // Pixels x .. x + count - 1 of line y, one hex digit per pixel.
    std::string PixelRow(int x, int y, int count) const;
    std::uint8_t Plane(int plane, std::uint16_t offset) const {
        return machine->vga().PlaneByte(plane, offset);
    }
    // Character and attribute of a text-screen cell.
    std::pair<char, std::uint8_t> TextCell(int row, int column) const;

    // Leave the check of the resting state out for the next calls (for tests
    // of calls that deliberately leave it, none so far).
    bool checkRest = true;

    std::unique_ptr<Machine> machine;
    Service* service = nullptr;
    std::unique_ptr<ClientArena> arena;
};

}  // namespace velmor::test
