// The event stream: the kind of each event, however the operation listens.

#include "EventTest.h"
#include "input/EventStream.h"

namespace velmor::test {
namespace {

// Feeds mouse and key input through the host queue and checks which kind of event ReadInputEvent
// makes of it under each way of listening. The fixture shows the pointer on the graphics screen
// first, and tests that need a region register one. Reads follow one another within a test, so
// input left over from one step is drained before the next.
constexpr std::uint16_t Value = 0x00A1;
constexpr KeyCode KeyX = 0x2D78;

class EventStreamTest : public EventTest {
protected:
    void SetUp() override { ScreenWithPointer(); }

    // A region at (100,100)-(199,149) with the given flags.
    void UseRegion(std::uint8_t flags) {
        RegisterChain(Chain({List({SimpleRegion(flags, 100, 100, 199, 149, Value)})}));
    }
    InputEvent Read(Listen listen, std::uint8_t options = 0) {
        return ReadInputEvent(Context(), listen, options);
    }
};

TEST_F(EventStreamTest, TheWaitsHitsComeByKindAndAConfirmedRegionIsNoKey) {
    UseRegion(0);
    Press(150, 120);
    InputEvent input = Read(Listen::Hits);
    EXPECT_EQ(input.kind, InputKind::RegionHit);
    EXPECT_EQ(input.event.code, Value);
    EXPECT_EQ(input.event.buttons, 1);
    Release();
    // Delivers the release, so the next step starts with the button up.
    Drain();

    UseRegion(RegionFlag::TrackUntilRelease);
    Press(150, 120);
    Release();
    input = Read(Listen::Hits);
    // With this flag the press alone is not the result: once released inside the region, it comes
    // back as Confirmed, with the region's value in key.
    EXPECT_EQ(input.kind, InputKind::Confirmed);
    EXPECT_EQ(input.key, Value);

    ASSERT_TRUE(Input().PushText("x"));
    input = Read(Listen::Hits);
    EXPECT_EQ(input.kind, InputKind::Key);
    EXPECT_EQ(input.key, KeyX);
}

TEST_F(EventStreamTest, CodesGiveARegionsValueAsAKeyAndCodesNowTimesOut) {
    UseRegion(0);
    Input().PushClick(150, 120);
    InputEvent input = Read(Listen::Codes);
    EXPECT_EQ(input.kind, InputKind::Key);
    EXPECT_EQ(input.key, Value);
    Drain();

    EXPECT_EQ(Read(Listen::CodesNow).kind, InputKind::Timeout);
    ASSERT_TRUE(Input().PushText("x"));
    // CodesNow doesn't wait for input, so the key must have been delivered before the read.
    Drain();
    input = Read(Listen::CodesNow);
    EXPECT_EQ(input.kind, InputKind::Key);
    EXPECT_EQ(input.key, KeyX);
}

TEST_F(EventStreamTest, ThePointerIsReadOnEveryPassAndAWaitingKeyStaysForItsRead) {
    Press(30, 40, 2);
    Drain();
    InputEvent input = Read(Listen::Pointer);
    EXPECT_EQ(input.kind, InputKind::Button);
    EXPECT_EQ(input.event.buttons, 2);
    EXPECT_EQ(input.event.x, 30);
    EXPECT_EQ(input.event.y, 40);
    Release();
    Drain();
    EXPECT_EQ(Read(Listen::Pointer).kind, InputKind::Motion);
    EXPECT_EQ(Read(Listen::Pointer).kind, InputKind::Motion) << "unmoved, it is read again";

    ASSERT_TRUE(Input().PushText("x"));
    Drain();
    EXPECT_EQ(Read(Listen::Pointer).kind, InputKind::KeyWaiting);
    // Asking twice shows that a pointer read leaves the key where it is; the Codes read below then
    // takes it.
    EXPECT_EQ(Read(Listen::Pointer).kind, InputKind::KeyWaiting);
    EXPECT_EQ(Read(Listen::Codes).key, KeyX);
}

}  // namespace
}  // namespace velmor::test
