// The fuzzer's reused machine: every corpus input run on the one machine,
// put back to its booted state before each, ends exactly as the same input
// on a freshly booted machine: the same registers from every call, the same
// memory, adapter, time and every variable of the service's state.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "core/Service.h"
#include "core/StateTable.h"
#include "fuzz/FuzzPlan.h"
#include "fuzz/FuzzRun.h"
#include "platform/Clock.h"
#include "platform/Dos.h"

namespace velmor::fuzz {
namespace {

struct Outcome {
    std::string finding;  // empty when the run found nothing
    std::vector<Registers> returns;
    std::vector<std::uint8_t> ram, text;
    std::vector<std::uint32_t> planes;
    std::uint64_t nowUs = 0, workUnits = 0;
    std::uint16_t currentPsp = 0;
    std::uint8_t mode = 0;
    std::string state;  // every variable of the service's state, by its path
};

Outcome RunOn(FuzzRun& run, const std::vector<std::uint8_t>& input) {
    const FuzzPlan plan = DecodePlan(input, run.AreaSegment());
    Outcome out;
    try {
        run.Run(plan);
    } catch (const Finding& finding) {
        out.finding = finding.what();
    }
    Machine& machine = run.machine();
    out.returns = run.Returns();
    out.ram.assign(machine.memory().Raw(), machine.memory().Raw() + Memory::Size);
    for (std::uint32_t at = 0; at < Vga::TextBufferSize; ++at) out.text.push_back(machine.vga().TextByte(at));
    for (std::uint32_t at = 0; at < Vga::PlaneSize; ++at)
        out.planes.push_back(machine.vga().PlaneWord(static_cast<std::uint16_t>(at)));
    out.nowUs = machine.clock().NowUs();
    out.workUnits = run.service().Context().work.Units();
    out.currentPsp = machine.dos().CurrentPsp();
    out.mode = machine.vga().Mode();
    for (const StateVariable& variable : StateVariables())
        out.state += variable.path + "=" + FormatState(variable, run.service().State()) + "\n";
    return out;
}

void ExpectSame(const Outcome& fresh, const Outcome& reused, const std::string& name) {
    SCOPED_TRACE(name);
    EXPECT_EQ(fresh.finding, reused.finding);
    ASSERT_EQ(fresh.returns.size(), reused.returns.size());
    for (std::size_t i = 0; i < fresh.returns.size(); ++i)
        EXPECT_EQ(0, std::memcmp(&fresh.returns[i], &reused.returns[i], sizeof(Registers))) << "call " << i;
    const auto firstDifference = [](const auto& a, const auto& b) {
        return std::mismatch(a.begin(), a.end(), b.begin()).first - a.begin();
    };
    EXPECT_TRUE(fresh.ram == reused.ram) << "memory differs first at " << firstDifference(fresh.ram, reused.ram);
    EXPECT_TRUE(fresh.text == reused.text) << "text buffer differs";
    EXPECT_TRUE(fresh.planes == reused.planes) << "planes differ first at "
                                               << firstDifference(fresh.planes, reused.planes);
    EXPECT_EQ(fresh.nowUs, reused.nowUs);
    EXPECT_EQ(fresh.workUnits, reused.workUnits);
    EXPECT_EQ(fresh.currentPsp, reused.currentPsp);
    EXPECT_EQ(fresh.mode, reused.mode);
    EXPECT_EQ(fresh.state, reused.state);
}

TEST(MachineReuse, EveryCorpusInputEndsAsOnAFreshMachine) {
    std::vector<std::filesystem::path> inputs;
    for (const auto& entry : std::filesystem::directory_iterator(VELMOR_SOURCE_DIR "/tests/fuzz/corpus"))
        inputs.push_back(entry.path());
    std::sort(inputs.begin(), inputs.end());
    ASSERT_FALSE(inputs.empty());
    FuzzRun reused;
    // Twice over, so that each input also follows every other.
    for (int round = 0; round < 2; ++round) {
        for (const auto& path : inputs) {
            std::ifstream in(path, std::ios::binary);
            const std::vector<std::uint8_t> input{std::istreambuf_iterator<char>(in), {}};
            FuzzRun fresh;
            ExpectSame(RunOn(fresh, input), RunOn(reused, input), path.filename().string());
        }
        std::reverse(inputs.begin(), inputs.end());
    }
}

}  // namespace
}  // namespace velmor::fuzz
