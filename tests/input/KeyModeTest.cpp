// Key mode: entered and left by SetKeyMode, suspended by ShowPointer and
// resumed by HidePointer, each time with the sensitivity of its use.

#include <gtest/gtest.h>

#include "PointerFixture.h"

namespace velmor::test {
namespace {

class KeyModeTest : public PointerTest {
protected:
    void SetUp() override { Screen(); }
    std::pair<std::uint16_t, std::uint16_t> LastRatio() const {
        const Registers* r = mouse->Last(0x0F);
        return r ? std::pair{r->cx, r->dx} : std::pair<std::uint16_t, std::uint16_t>{0, 0};
    }
};

TEST_F(KeyModeTest, EnteringHidesThePointerAndAppliesTheKeySensitivity) {
    // The planes are saved before the pointer is shown, so equality later proves that its pixels
    // were put back.
    std::vector<std::uint32_t> background = Planes();
    Call(Function::ShowPointer);
    CallAL(Function::SetKeyMode, 1);
    EXPECT_EQ(Input().keyMode, 1);
    EXPECT_EQ(Input().keyModeResume, 1);
    EXPECT_EQ(Input().mouseActive, 1);
    EXPECT_EQ(Input().pointerCounter, 0);
    EXPECT_EQ(LastRatio(), (std::pair<std::uint16_t, std::uint16_t>{700, 800}));
    EXPECT_TRUE(Planes() == background);
    // Subfunction 2 only asks: AL is the mode itself and AH the flag that lets it resume.
    Registers q = CallAL(Function::SetKeyMode, 2);
    EXPECT_EQ(q.AL(), 1);
    EXPECT_EQ(q.AH(), 1);
    EXPECT_EQ(CallAL(Function::SetKeyModeRatio, 1).AL(), 1);
}

TEST_F(KeyModeTest, LeavingRestoresTheStateAfterThePointerWasTurnedOff) {
    Call(Function::ShowPointer);
    CallAL(Function::SetKeyMode, 1);
    // The pointer was on before key mode, but leaving does not bring it back: the counter stays 0
    // and the mouse is inactive.
    CallAL(Function::SetKeyMode, 0);
    EXPECT_EQ(Input().keyMode, 0);
    EXPECT_EQ(Input().keyModeResume, 0);
    EXPECT_EQ(Input().mouseActive, 0);
    EXPECT_EQ(Input().pointerCounter, 0);
    EXPECT_EQ(Pointer().pointerDrawn, 0);
}

TEST_F(KeyModeTest, ShowSuspendsAndHideResumesWithEachSensitivity) {
    CallAL(Function::SetKeyMode, 1);
    Registers shown = Call(Function::ShowPointer);
    EXPECT_EQ(shown.AL(), 1) << "ShowPointer returns the key mode it suspended";
    EXPECT_EQ(Input().keyMode, 0);
    // The resume flag stays set while the mode is off. It is what makes the HidePointer below
    // return to key mode.
    EXPECT_EQ(Input().keyModeResume, 1);
    EXPECT_EQ(Input().pointerCounter, 1);
    EXPECT_EQ(LastRatio(), (std::pair<std::uint16_t, std::uint16_t>{8, 16}));

    Registers hidden = Call(Function::HidePointer);
    EXPECT_EQ(Input().keyMode, 1);
    EXPECT_EQ(Input().mouseActive, 1);
    EXPECT_EQ(Input().pointerCounter, 0);
    EXPECT_EQ(hidden.ax, 0x0001);  // mouse active, counter 0
    EXPECT_EQ(LastRatio(), (std::pair<std::uint16_t, std::uint16_t>{700, 800}));
}

TEST_F(KeyModeTest, NewKeySensitivityAppliesAtOnceOnlyInKeyMode) {
    CallAL(Function::SetKeyMode, 1);
    Registers r;
    r.cx = 300;
    r.dx = 400;
    // A call without AL 1 stores the pair and, as key mode is on, sends it to the driver at once.
    Call(Function::SetKeyModeRatio, r);
    EXPECT_EQ(LastRatio(), (std::pair<std::uint16_t, std::uint16_t>{300, 400}));
    Registers q = CallAL(Function::SetKeyModeRatio, 1);
    EXPECT_EQ(q.cx, 300);
    EXPECT_EQ(q.dx, 400);
}

class KeyModeNoDriverTest : public PointerTest {
protected:
    KeyModeNoDriverTest() : PointerTest(Mouse::NoDriver) {}
};

TEST_F(KeyModeNoDriverTest, CannotBeEnteredWithoutAMouse) {
    Input().softPointer = 1;
    Call(Function::ShowPointer);
    CallAL(Function::SetKeyMode, 1);
    EXPECT_EQ(Input().keyMode, 0);
    // The resume flag must stay clear as well, or a later HidePointer could switch on a mode that
    // has no mouse behind it.
    EXPECT_EQ(Input().keyModeResume, 0);
    EXPECT_EQ(Input().mouseActive, 0);
    EXPECT_EQ(Input().pointerCounter, 0);
}

}  // namespace
}  // namespace velmor::test
