/*
 * Calls Configure with a sub-function number in AL and checks the result in the returned
 * registers, in the caller's buffer or in the service state. Values that one call stores are read
 * back by another: 1 by 2, 6 by 7, and the drive letter of 4 by GetPathDrive. The path stored by 5
 * is read straight from State().
 */
#include <gtest/gtest.h>

#include <string>

#include "support/ServiceTest.h"

namespace velmor::test {
namespace {

class ConfigureTest : public ServiceTest {
protected:
    Registers Configure(std::uint8_t sub, Registers regs = {}) {
        return CallAL(Function::Configure, sub, regs);
    }
};

TEST_F(ConfigureTest, CopiesDriveColonAndPathWithItsTerminator) {
    FarPtr buffer = arena->Alloc(80);
    for (int i = 0; i < 80; ++i) memory().Write8(buffer.Advanced(i), 0xEE);
    Registers in;
    in.es = buffer.segment;
    in.di = buffer.offset;
    Registers out = Configure(0, in);
    EXPECT_EQ(memory().ReadString(buffer), "A:\\VELMOR\\");
    EXPECT_EQ(memory().Read8(buffer.Advanced(10)), 0);
    EXPECT_EQ(memory().Read8(buffer.Advanced(11)), 0xEE);  // 11 bytes written, no more
    // DI comes back past the drive letter and colon, at the path itself. DX counts the 8 path
    // characters and the terminator, 9 in all.
    EXPECT_EQ(out.di, buffer.offset + 2);
    EXPECT_EQ(out.dx, 9);
}

TEST_F(ConfigureTest, PathOfSixtyFourCharactersFitsLongerOnesAreCut) {
    const std::string exact(64, 'P');
    FarPtr text = arena->PutString(exact);
    Registers in;
    in.es = text.segment;
    in.si = text.offset;
    EXPECT_EQ(Configure(5, in).dx, 65);
    EXPECT_EQ(std::string(State().configPath.data()), exact);

    State().pathDrive = 'C';
    const std::string longer(100, 'Q');
    text = arena->PutString(longer);
    in.es = text.segment;
    in.si = text.offset;
    EXPECT_EQ(Configure(5, in).dx, 65);
    EXPECT_EQ(std::string(State().configPath.data()), std::string(64, 'Q'));
    EXPECT_EQ(State().installSignature[0], 'K');  // nothing after the path overwritten
}

TEST_F(ConfigureTest, FontPointerDriveAndHostCallWords) {
    Registers in;
    in.es = 0x1234;
    in.si = 0x0056;
    Configure(1, in);
    // The segment passed in ES comes back in DI, not in ES.
    Registers out = Configure(2);
    EXPECT_EQ(out.si, 0x0056);
    EXPECT_EQ(out.di, 0x1234);

    in = {};
    in.SetDL('D');
    Configure(4, in);
    EXPECT_EQ(Call(Function::GetPathDrive).AL(), 'D');

    in = {};
    in.bx = 0xAAAA;
    in.dx = 0xBBBB;
    Configure(6, in);
    out = Configure(7);
    EXPECT_EQ(out.bx, 0xAAAA);
    EXPECT_EQ(out.dx, 0xBBBB);
}

TEST_F(ConfigureTest, UnknownSubFunctionChangesNothing) {
    Registers in;
    // AH 0xD6 is Configure and AL 8 the sub-function; AX is set whole so that out can be compared
    // with in.
    in.ax = 0xD608;
    in.bx = 1;
    in.es = 0x4321;
    in.si = 0x9;
    ServiceState before = State();
    Registers out = Call(Function::Configure, in);
    EXPECT_EQ(out, in);
    EXPECT_EQ(State().systemFont, before.systemFont);
    EXPECT_EQ(State().pathDrive, before.pathDrive);
}

}  // namespace
}  // namespace velmor::test
