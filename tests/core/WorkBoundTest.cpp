// Every function, with registers chosen to make its loops as long as they
// can be, does a bounded amount of work: what it counts into the service's
// work counter (cells, bytes, tiles, rows walked) stays below the bound of
// one call, on both screens and after settings that make drawing heavy.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/Client.h"
#include "client/Host.h"
#include "core/Service.h"
#include "core/WorkCounter.h"
#include "platform/Machine.h"

namespace velmor::test {
namespace {

struct Hostile {
    const char* name;
    std::uint8_t al;
    std::uint16_t bx, cx, dx, si, di, bp;
};

// Huge sizes, sizes whose 8-bit sums wrap below the clip window's edge (so
// the clipped copies keep them), and the 8-bit and 16-bit extremes.
const Hostile Registers_[] = {
    {"FFFFh everywhere", 0xFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF},
    {"huge rectangle at 0,0", 0x00, 0x0000, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0x0000},
    {"sizes that wrap inside the clip", 0x01, 0x0203, 0xFF10, 0xFF02, 0xFF10, 0xFF02, 0xFF10},
    {"one wide, all high", 0x80, 0x0101, 0x0001, 0xFFFF, 0xFFFF, 0x0001, 0x0001},
    {"zero", 0x00, 0, 0, 0, 0, 0, 0},
};

constexpr std::uint16_t ClientSegment = 0x7000;

enum class Setting { Plain, LongStrings, HugeGlyphs };

struct Sweep {
    bool text;
    Setting setting;
};

std::string Name(const Sweep& sweep) {
    std::string name = sweep.text ? "text" : "graphics";
    switch (sweep.setting) {
        case Setting::Plain:
            return name + " screen";
        case Setting::LongStrings:
            return name + " screen, strings of 64 KiB";
        case Setting::HugeGlyphs:
            return name + " screen, glyphs of 181 x 24 tiles";
    }
    return name;
}

// A machine of its own for each function: whatever a hostile call leaves
// (a removed service, a changed screen) does not reach the next one.
class Booted {
public:
    explicit Booted(const Sweep& sweep) {
        MachineOptions options;
        options.inputStarveBoundUs = 100'000;  // waiting functions give up soon
        machine_ = std::make_unique<Machine>(options);
        LoadSystemFont(*machine_);
        service_ = &StartService(*machine_);
        Call(0x07);
        if (sweep.text) {
            Call(0x03, 1);
        } else {
            Call(0x24, 5);
            Call(0x03, 0);
        }
        Registers buffer;
        buffer.es = 0x3000;
        Call(0x2E, 0, buffer);
        if (sweep.setting == Setting::LongStrings) {
            std::vector<std::uint8_t> letters(0x10000, 'A');
            machine_->memory().WriteBlock(FarPtr{0, ClientSegment}, letters);
        }
        if (sweep.setting == Setting::HugeGlyphs) {
            Registers size;
            size.bx = 0x18B5;
            Call(0x36, 0, size);
        }
    }
    void Call(std::uint8_t function, std::uint8_t al = 0, Registers regs = {}) {
        regs.SetAL(al);
        CallService(*machine_, function, regs);
    }
    // The most work one call did on its own (a command list's commands are
    // calls of their own); a call that ends by an exception (a starved wait,
    // a program that ends) is counted up to there.
    std::uint64_t Work(std::uint8_t function, const Hostile& h) {
        Registers regs;
        regs.bx = h.bx;
        regs.cx = h.cx;
        regs.dx = h.dx;
        regs.si = h.si;
        regs.di = h.di;
        regs.bp = h.bp;
        regs.ds = regs.es = ClientSegment;
        WorkCounter& work = service_->Context().work;
        work.ClearPeak();
        try {
            Call(function, h.al, regs);
        } catch (...) {
        }
        return work.PeakCall();
    }

private:
    std::unique_ptr<Machine> machine_;
    Service* service_ = nullptr;
};

class WorkBoundTest : public ::testing::TestWithParam<Sweep> {};

TEST_P(WorkBoundTest, NoFunctionWorksBeyondTheBoundOfOneCall) {
    for (int function = 0; function < FunctionCount; ++function) {
        Booted machine(GetParam());
        for (const Hostile& h : Registers_) {
            std::uint64_t work = machine.Work(static_cast<std::uint8_t>(function), h);
            EXPECT_LE(work, WorkCounter::BoundPerCall)
                << Machine::Hex(static_cast<std::uint8_t>(function)) << " with " << h.name;
        }
    }
}

// A call made inside a call (a command of a command list) counts for itself:
// the outer call's count leaves it out, the total holds both at every moment.
TEST(WorkCounterTest, ANestedCallCountsForItselfAndTheTotalForBoth) {
    WorkCounter work;
    work.Count(4);  // outside any call
    {
        WorkCounter::CallScope outer(work);
        work.Count(5);
        {
            WorkCounter::CallScope inner(work);
            work.Count(3);
            EXPECT_EQ(work.CallUnits(), 3u);
            EXPECT_EQ(work.Units(), 12u);
        }
        EXPECT_EQ(work.CallUnits(), 5u);
        EXPECT_EQ(work.Units(), 12u);
        work.Count(2);
    }
    EXPECT_EQ(work.Units(), 14u);
    EXPECT_EQ(work.PeakCall(), 7u);
    EXPECT_EQ(work.CallUnits(), 4u);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, WorkBoundTest,
    ::testing::Values(Sweep{true, Setting::Plain}, Sweep{false, Setting::Plain},
                      Sweep{true, Setting::LongStrings}, Sweep{false, Setting::LongStrings},
                      Sweep{true, Setting::HugeGlyphs}, Sweep{false, Setting::HugeGlyphs}),
    [](const auto& info) {
        std::string name = Name(info.param);
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

}  // namespace
}  // namespace velmor::test
