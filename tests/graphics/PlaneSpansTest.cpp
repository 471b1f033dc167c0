/*
 * Checks that the block transfers of PlaneSpans leave the adapter exactly as plain loops of byte
 * reads and writes would. Each test prepares two identical adapters from an AdapterCase, runs the
 * block function on one and the loop on the other, then compares them with ExpectSameAdapter. The
 * loops are the specification here: their order of lines, planes and bytes matters wherever writes
 * overlap or wrap.
 */
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

#include "graphics/PlaneSpans.h"

namespace velmor::test {
namespace {

// The adapter state a transfer may start from.
struct AdapterCase {
    const char* name;
    std::uint8_t mode, function, bitMask, setReset, enableSetReset, readMap, compare;
    std::uint16_t start;
    // The lines start 80 bytes apart, whatever the width in bytes.
    std::uint32_t lines, width;
    // The map mask under which the bytes of each of the four sources are written; only
    // WritePlaneLines takes all four.
    std::array<std::uint8_t, 4> masks;
};

constexpr std::array<std::uint8_t, 4> OnePlaneEach{1, 2, 4, 8};

// At start FF00h the fourth line begins at FFF0h, so the wrap falls inside it after 16 bytes. In
// the overlapping masks each plane belongs to two sources, and the later one has to win.
const AdapterCase AdapterCases[] = {
    {"plain, read plane 0", 0x00, 0x00, 0xFF, 0, 0, 0, 0, 1000, 24, 40, OnePlaneEach},
    {"plain, read plane 3", 0x00, 0x00, 0xFF, 0, 0, 3, 0, 1000, 24, 40, OnePlaneEach},
    {"wraps at 64 KiB", 0x00, 0x00, 0xFF, 0, 0, 2, 0, 0xFF00, 8, 60, OnePlaneEach},
    {"masks overlap", 0x00, 0x00, 0xFF, 0, 0, 1, 0, 5, 3, 80, {3, 6, 0x0C, 9}},
    {"no planes", 0x00, 0x00, 0xFF, 0, 0, 1, 0, 5, 3, 7, {0, 0, 0, 0}},
    {"XOR function", 0x00, 0x18, 0xFF, 0, 0, 0, 0, 80, 4, 9, OnePlaneEach},
    {"bit mask", 0x00, 0x00, 0x3C, 0, 0, 0, 0, 80, 4, 9, OnePlaneEach},
    {"set/reset", 0x00, 0x00, 0xFF, 0x05, 0x03, 0, 0, 80, 4, 9, OnePlaneEach},
    {"write mode 2, read mode 1", 0x0A, 0x00, 0xFF, 0, 0, 0, 0x0C, 400, 5, 11, OnePlaneEach},
    {"write mode 1", 0x01, 0x00, 0xFF, 0, 0, 0, 0, 400, 5, 11, OnePlaneEach},
};

void Prepare(Vga& vga, const AdapterCase& s, std::uint32_t seed) {
    std::mt19937 random(seed);
    for (std::uint32_t o = 0; o < Vga::PlaneSize; ++o) vga.SetPlaneWord(static_cast<std::uint16_t>(o), random());
    // Must follow the random fill, so that the latches hold a random word. The bit mask, the XOR
    // function and write mode 1 all draw on the latches, and both adapters need the same ones.
    vga.Read(12345);  // some latches
    vga.SetGc(GcRegister::Mode, s.mode);
    vga.SetGc(GcRegister::DataRotate, s.function);
    vga.SetGc(GcRegister::BitMask, s.bitMask);
    vga.SetGc(GcRegister::SetReset, s.setReset);
    vga.SetGc(GcRegister::EnableSetReset, s.enableSetReset);
    vga.SetGc(GcRegister::ReadMapSelect, s.readMap);
    vga.SetGc(GcRegister::ColourCompare, s.compare);
    vga.SetSeq(SeqRegister::MapMask, 0x0F);
}

// Memory is compared with ASSERT, which leaves only this function; callers that loop on must ask
// HasFatalFailure themselves. The latches and registers are compared too, so a transfer may not
// leave behind a state that the loop would not.
void ExpectSameAdapter(const Vga& fast, const Vga& loop, const char* name) {
    for (std::uint32_t o = 0; o < Vga::PlaneSize; ++o)
        ASSERT_EQ(fast.PlaneWord(static_cast<std::uint16_t>(o)), loop.PlaneWord(static_cast<std::uint16_t>(o)))
            << name << ": offset " << o;
    EXPECT_EQ(fast.Latches(), loop.Latches()) << name;
    for (int i = 0; i <= 8; ++i)
        EXPECT_EQ(fast.Gc(static_cast<GcRegister>(i)), loop.Gc(static_cast<GcRegister>(i))) << name;
    for (int i = 0; i <= 4; ++i)
        EXPECT_EQ(fast.Seq(static_cast<SeqRegister>(i)), loop.Seq(static_cast<SeqRegister>(i))) << name;
}

TEST(PlaneSpans, ReadLinesIsTheByteLoop) {
    for (const AdapterCase& s : AdapterCases) {
        Vga fast, loop;
        Prepare(fast, s, 1);
        Prepare(loop, s, 1);
        std::vector<std::uint8_t> got(s.lines * s.width), want(s.lines * s.width);
        ReadLines(fast, s.start, s.lines, s.width, got);
        for (std::uint32_t line = 0; line < s.lines; ++line)
            for (std::uint32_t i = 0; i < s.width; ++i)
                want[line * s.width + i] = loop.Read(static_cast<std::uint16_t>(s.start + line * 80 + i));
        EXPECT_EQ(got, want) << s.name;
        ExpectSameAdapter(fast, loop, s.name);
    }
}

TEST(PlaneSpans, WritePlaneLinesIsTheByteLoop) {
    for (const AdapterCase& s : AdapterCases) {
        Vga fast, loop;
        Prepare(fast, s, 2);
        Prepare(loop, s, 2);
        std::mt19937 random(3);
        std::array<std::vector<std::uint8_t>, 4> bytes;
        std::array<std::span<const std::uint8_t>, 4> planes;
        for (int p = 0; p < 4; ++p) {
            bytes[p].resize(s.lines * s.width);
            for (auto& b : bytes[p]) b = static_cast<std::uint8_t>(random());
            // The span refers to the vector's storage, which is not resized after this.
            planes[p] = bytes[p];
        }
        WritePlaneLines(fast, s.start, s.lines, s.width, planes, s.masks);
        for (std::uint32_t line = 0; line < s.lines; ++line)
            for (int p = 0; p < 4; ++p) {
                // The mask changes for each plane within each line, so the loop ends with masks[3]
                // in the register, and WritePlaneLines must leave the same value.
                loop.SetSeq(SeqRegister::MapMask, s.masks[p]);
                for (std::uint32_t i = 0; i < s.width; ++i)
                    loop.Write(static_cast<std::uint16_t>(s.start + line * 80 + i), bytes[p][line * s.width + i]);
            }
        ExpectSameAdapter(fast, loop, s.name);
    }
}

TEST(PlaneSpans, FillPlaneLinesIsTheByteLoop) {
    for (const AdapterCase& s : AdapterCases) {
        // 900 lines of 80 bytes exceed 64 KiB, so the last lines fall on earlier ones and the
        // order of writing shows. With 1 line the second value is not used.
        for (std::uint32_t lines : {1u, 2u, 9u, 900u}) {
            Vga fast, loop;
            Prepare(fast, s, 5);
            Prepare(loop, s, 5);
            const std::array<std::uint8_t, 2> values{0x3C, 0xA5};
            FillPlaneLines(fast, s.start, lines, s.width, values);
            for (std::uint32_t line = 0; line < lines; ++line)
                for (std::uint32_t i = 0; i < s.width; ++i)
                    loop.Write(static_cast<std::uint16_t>(s.start + line * 80 + i), values[line % 2]);
            ExpectSameAdapter(fast, loop, s.name);
            // Stops at the first differing adapter instead of repeating the failure for the
            // remaining cases.
            if (HasFatalFailure()) return;
        }
    }
}

TEST(PlaneSpans, FillAndReadWriteRunsAreTheByteLoops) {
    // 70000 passes 65536, so the last 4464 bytes visit the start of the run again.
    const std::uint32_t counts[] = {1, 2, 80, 300, 70000};
    for (const AdapterCase& s : AdapterCases) {
        for (std::uint32_t count : counts) {
            for (std::uint8_t value : {0x00, 0xFF, 0x5C}) {
                Vga fast, loop;
                Prepare(fast, s, 4);
                Prepare(loop, s, 4);
                // Replaces the 0Fh set by Prepare: one mask per plane gives 2 | 8 = 0Ah, so two
                // planes must stay unchanged.
                fast.SetSeq(SeqRegister::MapMask, s.masks[1] | s.masks[3]);
                loop.SetSeq(SeqRegister::MapMask, s.masks[1] | s.masks[3]);
                FillPlanes(fast, s.start, count, value);
                for (std::uint32_t i = 0; i < count; ++i)
                    loop.Write(static_cast<std::uint16_t>(s.start + i), value);
                ExpectSameAdapter(fast, loop, s.name);
                // Continues from the state the fill left, which has just been found equal on both
                // sides.
                ReadWritePlanes(fast, s.start, count, value);
                for (std::uint32_t i = 0; i < count; ++i) {
                    // The read loads the latches with the byte about to be written. In write mode
                    // 1 the write then puts the same data back, while the plain fill spreads one
                    // old latch word over the run.
                    loop.Read(static_cast<std::uint16_t>(s.start + i));
                    loop.Write(static_cast<std::uint16_t>(s.start + i), value);
                }
                ExpectSameAdapter(fast, loop, s.name);
                if (HasFatalFailure()) return;
            }
        }
    }
}

}  // namespace
}  // namespace velmor::test
