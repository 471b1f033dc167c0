// Markers of the host input queue: a host callback that runs once the client
// has read everything queued before it and polls for more.

#include <gtest/gtest.h>

#include <string>

#include "BiosCalls.h"
#include "platform/HostInput.h"
#include "platform/Machine.h"

namespace velmor {
namespace {

using test::Call;
using test::Hex4;

TEST(HostInputMarker, RunsWhenTheKeysBeforeItAreReadAndHoldsBackTheRest) {
    Machine machine;
    HostInput& input = machine.input();
    std::string log;
    input.PushKey("A");
    input.PushKey("B");
    input.PushMarker([&] { log += "marker "; });
    input.PushKey("C");
    machine.PumpInput();
    EXPECT_EQ(log, "");  // the keys are delivered, not yet read
    EXPECT_EQ(Hex4(Call(machine, 0x16, 0x0000).ax), "1E61");
    EXPECT_EQ(log, "");
    EXPECT_EQ(Hex4(Call(machine, 0x16, 0x0000).ax), "3062");
    EXPECT_EQ(log, "");
    // The next read finds nothing: the marker runs, then C comes.
    EXPECT_EQ(Hex4(Call(machine, 0x16, 0x0000).ax), "2E63");
    EXPECT_EQ(log, "marker ");
    EXPECT_TRUE(input.Empty());
}

TEST(HostInputMarker, AWaitingMarkerIsNoStarvationAndTheRemainingOnesRunAtTheEnd) {
    Machine machine;
    HostInput& input = machine.input();
    int ran = 0;
    input.PushMarker([&] { ++ran; });
    input.PushKey("A");
    input.PushMarker([&] { ran += 10; });
    EXPECT_EQ(Hex4(Call(machine, 0x16, 0x0000).ax), "1E61");
    EXPECT_EQ(ran, 1);
    input.RunRemainingMarkers();
    EXPECT_EQ(ran, 11);
    EXPECT_TRUE(input.Empty());
}

}  // namespace
}  // namespace velmor
