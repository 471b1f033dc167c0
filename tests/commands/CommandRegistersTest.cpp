/*
 * Checks how the bytes of each command become the registers of the function it calls. Reference
 * works out the expected registers straight from the list's bytes, starting from base values and
 * overriding some of them per code, and one test compares the result with the recorded call for
 * each code that makes one. ES carries over from command to command, so Reference has to be called
 * in list order with the same `es` variable. Two further tests use literal expected values, for
 * the origins and for a list that wraps round the end of its segment. Functions are stubbed
 * wherever a list runs, so the calls do no drawing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "CommandListFixture.h"

namespace velmor::test {
namespace {

// The registers of one command, as the list format describes them, written
// out per code; `list` is the list's bytes with `at` the command's index.
Registers Reference(std::uint8_t code, const std::vector<std::uint8_t>& list, std::size_t at,
                    FarPtr listAt, CommandOrigins o, std::uint16_t& es) {
    // Word i of the command, low byte first. w(0) is the code and its zero byte, so the arguments
    // start at w(1). For a short command the higher words lie in the commands after it or, at the
    // end of the list, in the bytes End() appends.
    auto w = [&](int i) {
        return static_cast<std::uint16_t>(list[at + 2 * i] | list[at + 2 * i + 1] << 8);
    };
    // The sum is cut to 16 bits, so a negative result wraps: 40 - 100 becomes FFC4h.
    auto sum = [](int a, int b) { return static_cast<std::uint16_t>(a + b); };
    auto lo = [](std::uint16_t v) { return static_cast<std::uint8_t>(v); };
    auto hi = [](std::uint16_t v) { return static_cast<std::uint8_t>(v >> 8); };
    auto swap = [](std::uint16_t v) { return static_cast<std::uint16_t>(v << 8 | v >> 8); };
    const std::uint16_t g = o.cell, x = o.pixelX, y = o.pixelY;

    Registers r;
    r.ax = 0;
    // Base values that every command gets, whatever its length. The cases below state just what
    // differs, so a register a case does not mention keeps its word without any origin.
    r.bx = w(1);
    r.cx = w(2);
    r.dx = w(3);
    r.di = w(4);
    r.bp = w(5);
    r.si = static_cast<std::uint16_t>(listAt.offset + at);
    r.ds = listAt.segment;
    switch (code) {
        case 0x06:
        case 0x0C:
        case 0x0D:
        case 0x0E:
        case 0x0F:
            // AL is taken after the origin is added, so it is the low byte of the sum and not of
            // w(1).
            r.bx = sum(w(1), g), r.SetAL(lo(r.bx));
            break;
        case 0x07:
        case 0x08:
        case 0x09:
            // `es` belongs to the caller: the value set here also holds for later commands until
            // another one loads ES. SetDH replaces the high byte alone, and DL keeps the low byte
            // of w(3).
            r.bx = sum(w(1), g), r.si = w(2), es = w(3), r.SetDH(lo(w(4)));
            break;
        case 0x0A:
        case 0x0B:
            // Both bytes of w(3) are used: the high one goes to AL and the low one to DH. DL still
            // holds the low byte too, so 4142h leaves 4242h in DX.
            r.bx = sum(w(1), g), r.SetAL(hi(w(3))), r.SetDH(lo(w(3)));
            break;
        case 0x10:
            r.cx = sum(w(2), g), r.si = w(3);
            break;
        case 0x11:
        case 0x12:
        case 0x13:
        case 0x14:
            r.bx = sum(w(1), x), r.cx = sum(w(2), y), r.si = sum(w(3), x), r.di = sum(w(4), y);
            break;
        case 0x15:
            r.bx = sum(w(1), g), r.SetAL(lo(r.bx)), r.di = w(3);
            break;
        case 0x16:
            r.bx = sum(w(1), g), r.si = w(2), es = w(3), r.SetDH(lo(w(4))), r.di = w(5);
            break;
        case 0x17:
        case 0x18:
            r.si = sum(w(1), x), r.di = sum(w(2), y);
            break;
        case 0x19:
            // CX and DX change places against the base order: w(3) goes to CX and w(2) to DX,
            // whose low byte is also AL.
            r.bx = sum(w(1), g), r.cx = w(3), r.dx = w(2), r.SetAL(lo(w(2))), r.si = w(5);
            r.bp = w(6), es = w(7);
            break;
        case 0x1A:
            r.SetAL(lo(w(1))), r.si = w(2), r.bx = w(3);
            break;
        case 0x1B:
        case 0x1C:
        case 0x1D:
        case 0x1E:
        case 0x1F:
        case 0x20:
            // These commands have one argument word, so BX is that word, while CX and the
            // registers after it hold bytes from beyond the command.
            r.SetAL(lo(w(1)));
            break;
        case 0x21:
            r.SetBH(lo(w(2)));
            break;
        case 0x22:
        case 0x23:
            // X goes to DI and Y to SI, the reverse of the pixel commands 17h and 18h.
            r.di = sum(w(1), x), r.si = sum(w(2), y);
            break;
        case 0x24:
        case 0x25:
            r.di = sum(w(1), x), r.si = sum(w(2), y), es = w(4);
            break;
        case 0x26:
            r.SetBH(lo(w(1))), r.SetBL(lo(w(2)));
            break;
        case 0x27:
            r.bx = sum(w(1), g), r.SetAL(lo(w(4)));
            break;
        case 0x28:
            r.si = w(1), es = w(2);
            break;
        case 0x29:
            r.bx = sum(w(1), x), r.cx = sum(w(2), y), r.si = w(3);
            break;
        case 0x2A:
            r.bx = sum(w(1), x), r.cx = sum(w(2), y), r.si = w(3), r.di = w(4);
            // DX is w(3) less the X origin, computed from the plain word that also goes to SI.
            r.SetAL(lo(w(5))), r.dx = sum(w(3), -x);
            break;
        case 0x2B:
            // Just the low bytes are added and the carry is dropped, so CH stays as given: 1220h
            // with origin column F0h gives 1210h.
            r.bx = sum(w(1), g), r.SetCL(lo(sum(lo(w(2)), lo(g)))), r.di = w(3), r.dx = w(4);
            break;
        case 0x2C:
            // The origin is added before the bytes are swapped: 0A03h + 0305h = 0D08h, then 080Dh.
            // Swapping first would let a column carry go to the wrong byte. CL takes the origin's
            // row here, not its column.
            r.bx = swap(sum(w(1), g)), r.SetCL(lo(sum(lo(w(2)), hi(g)))), r.di = w(3);
            r.dx = w(4);
            break;
        case 0x2E:
        case 0x2F:
        case 0x30:
            r.dx = sum(w(1), x), r.cx = sum(w(2), y), r.si = w(3), es = w(4);
            break;
        case 0x31:
        case 0x32:
        case 0x33:
            r.dx = sum(w(1), x), r.cx = sum(w(2), y), r.SetAL(lo(w(3)));
            break;
        case 0x34:
            r.bx = sum(w(1), g), r.di = w(2), r.si = w(3), r.dx = w(4);
            break;
        case 0x35:
        case 0x36:
        case 0x37:
            r.si = sum(w(1), x), r.di = sum(w(2), y), r.bx = w(3), r.dx = w(4);
            break;
        case 0x38:
        case 0x39:
            // The single end word w(3) gets both origins: 30 with origin 3, 4 gives BX 33 and CX
            // 34.
            r.si = sum(w(1), x), r.di = sum(w(2), y), r.bx = sum(w(3), x), r.cx = sum(w(3), y);
            break;
        case 0x3B:
            r.si = w(5);
            break;
        case 0x3C:
            // Byte 12 is the low byte of w(6), the last word of this 14-byte command.
            r.SetAL(list[at + 12]), r.si = w(5);
            break;
        case 0x3D:
            r.si = w(4);
            break;
        case 0x3E:
            r.bx = swap(sum(w(1), g)), r.cx = swap(sum(w(2), g)), r.si = w(5);
            break;
        case 0x3F:
            r.bx = sum(w(1), g), r.si = w(2), es = w(3), r.dx = w(4), r.SetAL(lo(w(5)));
            break;
        // Codes 00h to 05h come here and keep the base values.
        default:
            break;
    }
    // Set after the switch, so it is either the segment this command loaded or the one left by an
    // earlier command.
    r.es = es;
    r.SetAH(Number(FunctionOf(code)));
    return r;
}

// Puts nine registers into one string, so that a mismatch shows all of them at once. The text
// takes 71 characters and a terminator, within the 96 bytes.
std::string Show(const Registers& r) {
    char text[96];
    std::snprintf(text, sizeof text,
                  "AX %04X BX %04X CX %04X DX %04X SI %04X DI %04X BP %04X "
                  "DS %04X ES %04X",
                  r.ax, r.bx, r.cx, r.dx, r.si, r.di, r.bp, r.ds, r.es);
    return text;
}

Registers Loaded(const Registers& r) {
    Registers only;
    only.ax = r.ax, only.bx = r.bx, only.cx = r.cx, only.dx = r.dx, only.si = r.si;
    only.di = r.di, only.bp = r.bp, only.ds = r.ds, only.es = r.es;
    return only;
}

TEST(CommandTable, NamesTheFunctionAndLengthOfEveryCode) {
    for (int code = 0; code < CommandCount; ++code) {
        // Checked first because FunctionOf dereferences the result of the same lookup.
        ASSERT_TRUE(FindFunction(Shapes[code].function).has_value()) << Shapes[code].function;
        EXPECT_EQ(Commands[code].function, FunctionOf(static_cast<std::uint8_t>(code)))
            << "code " << Machine::Hex(code) << " " << Shapes[code].function;
        EXPECT_EQ(Commands[code].lengthBytes, Shapes[code].lengthBytes)
            << "code " << Machine::Hex(code);
    }
}

TEST_F(CommandListTest, EveryCommandLoadsTheRegistersOfItsFunction) {
    StubCommandFunctions();
    ListBuilder builder;
    std::uint32_t seed = 12345;
    auto next = [&] {
        // A fixed seed gives the same words in each run. The shift keeps bits 12 to 27, as the
        // lowest bits of such a generator repeat after short periods.
        seed = seed * 1103515245u + 12345u;
        return static_cast<std::uint16_t>(seed >> 12);
    };
    for (std::uint8_t code = 0; code < CommandCount; ++code)
        builder.Add(code, {next(), next(), next(), next(), next(), next(), next()});
    const std::vector<std::uint8_t> list = builder.End();
    // The Y origin FF40h acts as -192, so the pixel sums also exercise 16-bit wrapping.
    const CommandOrigins origins{0x0305, 0x0123, 0xFF40};
    Run(list, 0, origins);

    std::uint16_t es = listAt.segment;
    std::size_t call = 0;
    for (std::uint8_t code = 0; code < CommandCount; ++code) {
        // These two codes are carried out by the list itself and make no call, so `call` must not
        // advance for them.
        if (Interpreted(code)) continue;
        const std::size_t at = builder.offsets[code];
        Registers expected = Reference(code, list, at, listAt, origins, es);
        // An assertion, since the next line indexes `calls` with this value.
        ASSERT_LT(call, calls.size()) << "code " << Machine::Hex(code) << " made no call";
        EXPECT_EQ(Show(Loaded(calls[call].in)), Show(expected)) << "code " << Machine::Hex(code);
        ++call;
    }
    // Catches extra calls, which the loop above would not notice.
    EXPECT_EQ(calls.size(), call);
}

// Worked cases of the origins with one command each.
struct OriginCase {
    const char* what;
    CommandOrigins origins;
    std::uint8_t code;
    // The list does not own its words. They live as long as the array of cases they are written
    // in, so a case must not outlive that array.
    std::initializer_list<std::uint16_t> words;
    // A pointer to member that picks which one register the case checks.
    std::uint16_t Registers::*reg;
    std::uint16_t expected;
};

TEST_F(CommandListTest, OriginsAreAddedToCellAndPixelWords) {
    StubCommandFunctions();
    // The expected values are written as numbers, independent of Reference. For example 01F8h +
    // 0010h = 0208h, where the column overflows into the row, and 15 + FFF6h = 5, where the origin
    // acts as -10.
    const OriginCase cases[] = {
        {"cell origin 0205h on row 10 column 3",
         {0x0205, 0, 0},
         0x07,
         {0x0A03},
         &Registers::bx,
         0x0C08},
        {"a column sum above 255 carries into the row",
         {0x0010, 0, 0},
         0x06,
         {0x01F8},
         &Registers::bx,
         0x0208},
        {"vertical bar: origin then swapped",
         {0x0305, 0, 0},
         0x2C,
         {0x0A03, 0x0014},
         &Registers::bx,
         0x080D},
        {"vertical bar: row offset on the bottom row",
         {0x0305, 0, 0},
         0x2C,
         {0x0A03, 0x4414},
         &Registers::cx,
         0x4417},
        {"horizontal bar: 8-bit column sum",
         {0x00F0, 0, 0},
         0x2B,
         {0x0000, 0x1220},
         &Registers::cx,
         0x1210},
        {"list box corners swapped",
         {0x0102, 0, 0},
         0x3E,
         {0x0304, 0x0506},
         &Registers::cx,
         0x0806},
        {"line start x", {0x0505, 100, 50}, 0x11, {10, 20, 30, 40}, &Registers::bx, 110},
        {"line start y", {0x0505, 100, 50}, 0x11, {10, 20, 30, 40}, &Registers::cx, 70},
        {"line end x", {0x0505, 100, 50}, 0x11, {10, 20, 30, 40}, &Registers::si, 130},
        {"line end y", {0x0505, 100, 50}, 0x11, {10, 20, 30, 40}, &Registers::di, 90},
        {"a pixel origin left of the screen", {0, 0xFFF6, 0}, 0x17, {15, 0}, &Registers::si, 5},
        {"fill seed y in SI", {0, 7, 9}, 0x22, {1, 2}, &Registers::si, 11},
        {"ellipse record offset w3 - X", {0, 100, 0}, 0x2A, {0, 0, 40}, &Registers::dx, 0xFFC4},
        {"proportional text x in DX", {0, 3, 4}, 0x2E, {10, 20}, &Registers::dx, 13},
        {"XOR line: the end word on both axes", {0, 3, 4}, 0x38, {10, 20, 30}, &Registers::cx, 34},
        {"glyph block: attribute from the low byte",
         {0, 0, 0},
         0x0A,
         {0, 0, 0x4142},
         &Registers::dx,
         0x4242},
    };
    for (const OriginCase& c : cases) {
        calls.clear();
        ListBuilder builder;
        // Words a case leaves out are zero, because Add pads the command to its length.
        Run(builder.Add(c.code, c.words).End(), 0, c.origins);
        ASSERT_EQ(calls.size(), 1u) << c.what;
        EXPECT_EQ(calls[0].in.*c.reg, c.expected) << c.what;
    }
}

TEST_F(CommandListTest, OffsetsWrapInsideTheListsSegment) {
    StubCommandFunctions();
    const FarPtr segment = arena->Alloc(0x10000);
    // `offset` is a 16-bit copy, so its increment wraps from FFFFh to 0000h as the walk does.
    auto put = [&](std::uint16_t offset, std::initializer_list<std::uint8_t> bytes) {
        for (std::uint8_t b : bytes) memory().Write8(FarPtr{offset++, segment.segment}, b);
    };
    // DrawString at FFFAh: its words lie at FFFCh, FFFEh, 0000h and 0002h.
    put(0xFFFA, {0x07, 0x00, 0x03, 0x0A, 0x34, 0x12});
    // The first four bytes finish DrawString with 0050h for ES and 001Fh for DH. At FFFAh + 10 =
    // 0004h follows 1Dh with 0042h, and the end code is at 0008h.
    put(0x0000, {0x50, 0x00, 0x1F, 0x00, 0x1D, 0x00, 0x42, 0x00, 0xFF});
    RunAt(FarPtr{0xFFFA, segment.segment});
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].in.bx, 0x0A03);
    EXPECT_EQ(calls[0].in.si, 0x1234);
    EXPECT_EQ(calls[0].in.es, 0x0050);
    EXPECT_EQ(calls[0].in.DH(), 0x1F);
    EXPECT_EQ(calls[1].in.si, 0x0004) << "the next command follows across the wrap";
    EXPECT_EQ(calls[1].in.AL(), 0x42);
    EXPECT_EQ(calls[1].in.ds, segment.segment);
}

}  // namespace
}  // namespace velmor::test
