// Traps: the native code behind interrupt vectors and far-call addresses,
// found by address on every call, set, replaced and removed while calls run.

#include <gtest/gtest.h>

#include "platform/Machine.h"

namespace velmor {
namespace {

constexpr std::uint8_t Vector = 0x60;

TEST(MachineTrap, ATrapMayReplaceOrRemoveItselfWhileItRuns) {
    Machine machine;
    const FarPtr at{0x0100, 0x5000};
    machine.SetVector(Vector, at);
    int first = 0, second = 0;
    // The running trap's own closure must survive its replacement: it goes on
    // using its captures after SetTrap returns.
    machine.SetTrap(at, [&, count = &first](Registers& regs) {
        machine.SetTrap(at, [&](Registers& r) {
            ++second;
            r.ax = 2;
        });
        ++*count;
        regs.ax = 1;
    });
    Registers regs;
    machine.Interrupt(Vector, regs);
    EXPECT_EQ(regs.ax, 1);
    machine.Interrupt(Vector, regs);
    EXPECT_EQ(regs.ax, 2);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);

    machine.SetTrap(at, [&, count = &first](Registers&) {
        machine.RemoveTrap(at);
        ++*count;
    });
    machine.Interrupt(Vector, regs);
    EXPECT_EQ(first, 2);
    EXPECT_FALSE(machine.HasTrap(at));
    EXPECT_THROW(machine.Interrupt(Vector, regs), MachineFault);
}

TEST(MachineTrap, AVectorMovedToAnotherTrapReachesIt) {
    Machine machine;
    const FarPtr one{0x0000, 0x5000}, other{0x0010, 0x5000};
    int hits[2] = {0, 0};
    machine.SetTrap(one, [&](Registers&) { ++hits[0]; });
    machine.SetTrap(other, [&](Registers&) { ++hits[1]; });
    Registers regs;
    machine.SetVector(Vector, one);
    machine.Interrupt(Vector, regs);
    machine.SetVector(Vector, other);
    machine.Interrupt(Vector, regs);
    machine.CallFar(one, regs);
    EXPECT_EQ(hits[0], 2);
    EXPECT_EQ(hits[1], 1);
    // Traps removed by range are gone for calls already made through them.
    machine.RemoveTrapsIn(one.Linear(), other.Linear() + 1);
    EXPECT_THROW(machine.CallFar(one, regs), MachineFault);
    EXPECT_THROW(machine.Interrupt(Vector, regs), MachineFault);
}

TEST(MachineTrap, AHandlerThatLeadsBackToItselfFaultsInsteadOfRunningTheHostOutOfStack) {
    Machine machine;
    int depth = 0;
    const FarPtr handler = machine.AddRomTrap([&](Registers& regs) {
        ++depth;
        machine.Interrupt(0x60, regs);
    });
    machine.SetVector(0x60, handler);
    Registers regs;
    EXPECT_THROW(machine.Interrupt(0x60, regs), MachineFault);
    EXPECT_EQ(depth, Machine::MaxTrapDepth);
    // The machine runs on: the depth came back with the fault.
    machine.SetVector(0x60, machine.AddRomTrap([](Registers& r) { r.ax = 0x1234; }));
    machine.Interrupt(0x60, regs);
    EXPECT_EQ(regs.ax, 0x1234);
}

}  // namespace
}  // namespace velmor
