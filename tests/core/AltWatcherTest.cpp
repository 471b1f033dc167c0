/*
 * Feeds key presses and releases into the emulated machine and reads two bytes of the service
 * state afterwards. altSeen holds 08h while Alt is down, and altTap goes to 1 on the press and 2
 * on the release. Deliver pumps the input after each event, so the state is current when a test
 * reads it.
 */
#include <gtest/gtest.h>

#include "platform/HostInput.h"
#include "platform/KeyCodes.h"
#include "support/ServiceTest.h"

namespace velmor::test {
namespace {

class AltWatcherTest : public ServiceTest {
protected:
    void Deliver(void (HostInput::*push)(PhysicalKey), PhysicalKey key) {
        (machine->input().*push)(key);
        machine->PumpInput();
    }
    static constexpr PhysicalKey Alt{Scan::Alt, false};
    static constexpr PhysicalKey A{0x1E, false};
};

TEST_F(AltWatcherTest, PressThenReleaseIsATap) {
    Deliver(&HostInput::PushMake, Alt);
    EXPECT_EQ(State().altSeen, 0x08);
    EXPECT_EQ(State().altTap, 1);
    Deliver(&HostInput::PushBreak, Alt);
    EXPECT_EQ(State().altSeen, 0x00);
    EXPECT_EQ(State().altTap, 2);
}

TEST_F(AltWatcherTest, OtherKeysWhileHeldChangeNothingAClearedOneIsNoTap) {
    Deliver(&HostInput::PushMake, Alt);
    Deliver(&HostInput::PushMake, A);  // Alt-A: the Alt bit stays as it was
    Deliver(&HostInput::PushBreak, A);
    EXPECT_EQ(State().altTap, 1);
    State().altTap = 0;  // as the event input does when it delivers a key
    Deliver(&HostInput::PushBreak, Alt);
    // The release turns a pending 1 into 2 but leaves 0 alone, so a cleared press can't become a
    // tap later.
    EXPECT_EQ(State().altTap, 0);
}

TEST_F(AltWatcherTest, TheBiosStillGetsEveryKey) {
    Deliver(&HostInput::PushMake, A);
    Deliver(&HostInput::PushBreak, A);
    Registers in;
    in.ax = 0x0000;
    machine->Interrupt(0x16, in);
    // INT 16h function 0 returns the scan code 1Eh in AH and the character 'a' (61h) in AL.
    EXPECT_EQ(in.ax, 0x1E61);
}

}  // namespace
}  // namespace velmor::test
