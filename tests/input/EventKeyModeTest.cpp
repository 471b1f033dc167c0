// Key mode: the event wait turns the mouse's motion into cursor keys and its
// buttons into buttonKeys.

#include "EventTest.h"
#include "platform/MouseDriver.h"

namespace velmor::test {
namespace {

class EventKeyModeTest : public EventTest {
protected:
    void SetUp() override {
        Screen();
        Call(Function::ResetPointerWindow);  // the pointer window on the whole screen, given to the
                                             // driver
        CallAL(Function::SetKeyMode, 1);     // key mode
        ASSERT_EQ(In().keyMode, 1);
    }
    int MouseX() { return machine->mouse().X(); }
    int MouseY() { return machine->mouse().Y(); }
    // A move that comes after the wait has taken the starting position.
    void MoveBy(int dx, int dy) {
        const int x = MouseX() + dx, y = MouseY() + dy;
        Input().PushPauseMs(5);
        MoveTo(x, y);
    }
};

TEST_F(EventKeyModeTest, MotionBecomesTheCursorKeyOfItsMainDirection) {
    struct Case {
        int dx, dy;
        KeyCode key;
    } cases[] = {
        {10, 3, 0x4D00}, {-10, 1, 0x4B00}, {1, -10, 0x4800},
        {2, 20, 0x5000}, {10, 10, 0x4D00}, {-10, -10, 0x4B00},  // a diagonal counts as horizontal
    };
    for (const Case& c : cases) {
        MoveBy(c.dx, c.dy);
        EXPECT_EQ(Call(Function::ReadEvent).ax, c.key) << "moved by " << c.dx << "," << c.dy;
        Drain();
    }
}

TEST_F(EventKeyModeTest, ButtonsBecomeButtonKeysOnceReleased) {
    struct Case {
        std::uint8_t buttons;
        KeyCode key;
    } cases[] = {{1, 0x1C0D}, {2, 0x011B}, {3, 0x0F09}, {4, 0x0F09}};
    for (const Case& c : cases) {
        Input().PushPauseMs(5);
        Press(MouseX(), MouseY(), c.buttons);
        Release();
        EXPECT_EQ(Call(Function::ReadEvent).ax, c.key) << "buttons " << int{c.buttons};
        EXPECT_EQ(machine->mouse().Buttons(), 0) << "read after the release";
        Drain();
    }
    Registers keys;
    keys.bx = 0;  // no key for the left button: its click counts as motion
    keys.cx = 0x3B00;
    keys.dx = 0x3C00;
    Call(Function::SetButtonKeys, keys);
    EXPECT_EQ(In().buttonKeys, (std::array<std::uint16_t, 3>{0, 0x3B00, 0x3C00}));
    Input().PushPauseMs(5);
    Press(MouseX() + 20, MouseY(), 1);
    Release();
    EXPECT_EQ(Call(Function::ReadEvent).ax, 0x4D00);
}

TEST_F(EventKeyModeTest, KeysPassUnchangedAndAPollWithoutAMoveGivesNothing) {
    ASSERT_TRUE(Input().PushText("k"));
    EXPECT_EQ(Call(Function::ReadEvent).ax, 0x256B);
    EXPECT_EQ(Call(Function::PollEvent).ax, 0);
    MoveBy(0, -7);
    Drain();
    EXPECT_EQ(Call(Function::PollEvent).ax, 0) << "the wait took the moved position as its start";
}

TEST_F(EventKeyModeTest, AMoveToAnEdgeOfThePointerWindowPutsTheMouseBackInTheMiddle) {
    Input().PushPauseMs(5);
    MoveTo(639, MouseY());
    EXPECT_EQ(Call(Function::ReadEvent).ax, 0x4D00);
    EXPECT_EQ(MouseX(), 319);
    EXPECT_EQ(MouseY(), 239);
}

}  // namespace
}  // namespace velmor::test
