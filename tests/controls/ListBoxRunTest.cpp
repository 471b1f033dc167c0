#include <gtest/gtest.h>

#include "support/ServiceTest.h"

namespace velmor::test {
namespace {

class ListBoxRunTest : public ServiceTest {};

TEST_F(ListBoxRunTest, EdgeExitsAreSetReadAndClearedByTheReset) {
    Registers in;
    in.SetBH(1);
    in.SetBL(0);
    in.SetCH(0x80);
    in.SetCL(2);
    Call(0x52, in);
    const ListBoxState& box = State().context.listBox;
    EXPECT_EQ(box.exitAtTop, 1);
    EXPECT_EQ(box.exitAtBottom, 0);
    EXPECT_EQ(box.exitAtLeft, 0x80);
    EXPECT_EQ(box.exitAtRight, 2);
    Registers out = Call(0x57);
    EXPECT_EQ(out.bx, 0x0100);
    EXPECT_EQ(out.cx, 0x8002);
    Call(0x07);  // ResetService switches them off
    out = Call(0x57);
    EXPECT_EQ(out.bx, 0);
    EXPECT_EQ(out.cx, 0);
}

}  // namespace
}  // namespace velmor::test
