/*
 * Brings up a machine with a started and reset service for each test, and sends function calls
 * through the client's interrupt path. Since the registers are passed by value, Call changes its
 * own copy and returns it, leaving the caller's set as it was.
 */
#include "support/ServiceTest.h"

#include "client/Host.h"
#include "core/Catalogue.h"
#include "support/PlaneReader.h"

namespace velmor {

std::ostream& operator<<(std::ostream& out, Function function) {
    return out << Machine::Hex(Number(function)) << " " << FindFunction(function).name;
}

}  // namespace velmor

namespace velmor::test {

namespace {
constexpr std::uint16_t ArenaSegment = 0x5000;
constexpr std::uint32_t ArenaBytes = 0x10000;
}  // namespace

ServiceTest::ServiceTest(MachineOptions options) : machine(std::make_unique<Machine>(options)) {
    LoadSystemFont(*machine);
    service = &StartService(*machine);
    arena = std::make_unique<ClientArena>(*machine, FarPtr{0, ArenaSegment}, ArenaBytes);
    Call(Function::ResetService);  // as every client starts
}

Registers ServiceTest::Call(std::uint8_t function, Registers regs) {
    CallService(*machine, function, regs);
    if (checkRest) {
        EXPECT_TRUE(machine->vga().AtRest())
            << "graphics controller left busy by function " << Machine::Hex(function);
    }
    return regs;
}

Registers ServiceTest::CallAL(std::uint8_t function, std::uint8_t al, Registers regs) {
    regs.SetAL(al);
    return Call(function, regs);
}

void ServiceTest::OpenGraphics(int lines) {
    // 200 lines pass 1 and 350 pass 2, while any other count, 480 included, passes 5.
    CallAL(Function::SetScreenLines, lines == 200 ? 1 : lines == 350 ? 2 : 5);
    CallAL(Function::SetDisplayMode, 0);
}

void ServiceTest::OpenText() {
    CallAL(Function::SetDisplayMode, 1);
}

std::string ServiceTest::PixelRow(int x, int y, int count) const {
    return velmor::test::PixelRow(machine->vga(), x, y, count);
}

std::pair<char, std::uint8_t> ServiceTest::TextCell(int row, int column) const {
    // A row is 80 cells of two bytes, character first: row 24, column 79 is at 24 * 160 + 158 =
    // 3998, its attribute at 3999.
    std::uint32_t at = static_cast<std::uint32_t>(row * 160 + column * 2);
    return {static_cast<char>(machine->vga().TextByte(at)), machine->vga().TextByte(at + 1)};
}

}  // namespace velmor::test
