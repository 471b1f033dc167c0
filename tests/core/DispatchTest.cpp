/*
 * Checks which registers survive a service call and how the catalogue finds functions by name and
 * number. Some tests raise interrupt 0xF3 directly on a copy of filled registers, so that one
 * comparison with the input shows a change in any of them. The rest use Call, the service table or
 * the catalogue.
 */
#include <gtest/gtest.h>

#include "core/Catalogue.h"
#include "support/ServiceTest.h"

namespace velmor::test {
namespace {

class DispatchTest : public ServiceTest {};

Registers Sample() {
    Registers r;
    r.ax = 0x1234;
    r.bx = 0x5678;
    r.cx = 0x9ABC;
    r.dx = 0xDEF0;
    r.si = 0x1111;
    r.di = 0x2222;
    r.bp = 0x3333;
    r.ds = 0x4444;
    r.es = 0x5555;
    return r;
}

TEST_F(DispatchTest, ReservedAndOutOfTableNumbersChangeNoRegister) {
    for (int number : {0x4D, 0x59, 0x5B, 0x5C, 0x8F, 0xB9, 0xBA, 0xD7, 0xE0, 0xFF}) {
        Registers in = Sample();
        in.SetAH(static_cast<std::uint8_t>(number));
        Registers out = in;
        machine->Interrupt(0xF3, out);
        EXPECT_EQ(out, in) << "function " << Machine::Hex(number);
    }
}

TEST_F(DispatchTest, PaintScreenDoesNothingOnTheGraphicsScreen) {
    OpenGraphics();
    Registers in = Sample();
    in.SetAH(Number(Function::PaintScreen));
    Registers out = in;
    machine->Interrupt(0xF3, out);
    EXPECT_EQ(out, in);
}

TEST_F(DispatchTest, DataSegmentsAndFlagsComeBackAsGiven) {
    Registers in = Sample();
    // Carry and direction are both set on entry, so returning with either cleared fails the flags
    // comparison.
    in.flags = 0x0003 | Registers::DirectionFlag;
    Registers out = Call(Function::ResetService, in);  // changes AX, CX, DX
    EXPECT_EQ(out.ds, in.ds);
    EXPECT_EQ(out.es, in.es);
    EXPECT_EQ(out.flags, in.flags);
    EXPECT_EQ(out.bx, in.bx);
    EXPECT_EQ(out.si, in.si);
    EXPECT_EQ(out.di, in.di);
}

TEST_F(DispatchTest, EveryFunctionHasOneOwner) {
    // front() is evaluated only when the expectation fails, so never on an empty list.
    EXPECT_TRUE(service->Table().Reentered().empty())
        << "function " << Machine::Hex(service->Table().Reentered().front()) << " registered twice";
}

TEST(Catalogue, NamesFindTheirNumbers) {
    EXPECT_EQ(FindFunction("DrawString"), 0x0A);
    EXPECT_EQ(FindFunction("getstatus"), 0x46);
    EXPECT_EQ(FindFunction("Configure"), 0xD6);
    EXPECT_FALSE(FindFunction("NoSuchFunction").has_value());
    // The braced uint8_t picks the lookup by number, which gives a null pointer when there is no
    // entry; the lookup by name gives an empty optional.
    EXPECT_EQ(FindFunction(std::uint8_t{0xD7}), nullptr);
    EXPECT_STREQ(FindFunction(std::uint8_t{0x90})->name, "SelectDisplayKind");
}

}  // namespace
}  // namespace velmor::test
