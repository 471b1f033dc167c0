// The typed calls of velmor::client, made from the function table: each named
// argument goes into its register, each output comes from its register, and
// the function number into AH.

#include <gtest/gtest.h>

#include "client/Calls.h"
#include "support/ServiceTest.h"

namespace velmor::test {
namespace {

class ClientCallsTest : public ServiceTest {
protected:
    // The registers the service was entered with, by the last call.
    Registers Entered() const { return entered_; }

    void SetUp() override {
        service->SetCallObserver([this](const Registers& in, const Registers&) { entered_ = in; });
    }

private:
    Registers entered_;
};

TEST_F(ClientCallsTest, NamedArgumentsGoIntoTheirRegisters) {
    OpenGraphics();
    const FarPtr text = arena->PutString("Hello");
    Registers other;
    other.di = 0x1234;  // a register the call does not name stays as given
    client::DrawString(*machine, {.bh = 2, .bl = 10, .dh = 0, .es_si = text}, other);
    const Registers in = Entered();
    EXPECT_EQ(in.AH(), Number(Function::DrawString));
    EXPECT_EQ(in.BH(), 2);
    EXPECT_EQ(in.BL(), 10);
    EXPECT_EQ(in.DH(), 0);
    EXPECT_EQ(FarPtr(in.si, in.es), text);
    EXPECT_EQ(in.di, 0x1234);
    EXPECT_EQ(client::GetStatus(*machine).al, 0);
}

TEST_F(ClientCallsTest, OutputsComeFromTheirRegisters) {
    client::SetScreenLines(*machine, {.al = 2});
    client::SetDisplayMode(*machine, {.al = 0});
    const client::GetScreenMetricsOut metrics = client::GetScreenMetrics(*machine);
    EXPECT_EQ(metrics.al, 80);
    EXPECT_EQ(metrics.ah, 43);
    EXPECT_EQ(metrics.bx, 640);
    EXPECT_EQ(metrics.cx, 350);
    EXPECT_EQ(metrics.dx, 16);
    EXPECT_EQ(metrics.si, 4);
    EXPECT_EQ(metrics.registers.cx, metrics.cx);
}

}  // namespace
}  // namespace velmor::test
