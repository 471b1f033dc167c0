// The span helpers leave exactly what the byte loops they stand for leave:
// the same planes, the same latches, across register states, overlaps and the
// wrap at 64 KiB.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/Vga.h"
#include "support/PlaneReader.h"

namespace velmor {
namespace {

// Compares the bulk helpers of Vga with plain loops of byte-wide Read, Write and WriteTileRow
// calls. Each fixture test crosses the register states with offsets and sizes and hands Check two
// callables, one that calls the helper and one that runs the loop. Check brings two adapters to
// the same planes, registers and latches, runs one callable on each and compares the results.
// Bytes that a helper reads out lie outside the adapters, so the tests compare those buffers
// themselves after Check returns. Random data comes from fixed seeds, so a failing combination
// repeats from run to run.
struct RegisterState {
    const char* name;
    std::uint8_t mode;        // graphics controller register 5
    std::uint8_t dataRotate;  // register 3: function and rotate
    std::uint8_t bitMask;
    std::uint8_t mapMask;
    std::uint8_t setReset = 0;
    std::uint8_t enableSetReset = 0;
    std::uint8_t readMapSelect = 0;
    std::uint8_t colourCompare = 0;
    std::uint8_t colourDontCare = 0x0F;
};

// The initialisers are positional, and fields left off the end take the defaults above: "read map
// 3" spells out two zeros only to reach readMapSelect. In the dataRotate column bits 4-3 hold the
// function and bits 2-0 the rotate count, so 0x13 is OR with rotate 3. In the mode column 0x0A is
// write mode 2 plus bit 3 for read mode 1.
const RegisterState States[] = {
    {"at rest", 0x00, 0x00, 0xFF, 0x0F},
    {"replace on planes 0 and 2", 0x00, 0x00, 0xFF, 0x05},
    {"AND, bit mask 3C, set/reset 3 on planes 0 and 2", 0x00, 0x08, 0x3C, 0x0F, 0x3, 0x5},
    {"OR, rotate 3, planes 0 1 3", 0x00, 0x13, 0xFF, 0x0B},
    {"XOR all planes (invert)", 0x00, 0x18, 0xFF, 0x0F, 0, 0, 1},
    {"XOR, bit mask 81, planes 1 and 2", 0x00, 0x18, 0x81, 0x06, 0xF, 0x8},
    {"write mode 1", 0x01, 0x00, 0xFF, 0x0F},
    {"write mode 1, planes 0 and 3, XOR and bit mask 0 ignored", 0x01, 0x18, 0x00, 0x09},
    {"write mode 2, bit mask 18", 0x02, 0x00, 0x18, 0x0F},
    {"write mode 2 XOR with read mode 1", 0x0A, 0x18, 0xF0, 0x0F, 0, 0, 0, 0x0C, 0x0F},
    {"write mode 3 AND", 0x03, 0x08, 0x7E, 0x0F, 0x6},
    {"read map 3, planes 1 2 3", 0x00, 0x00, 0xFF, 0x0E, 0, 0, 3},
    {"read mode 1, don't-care 5", 0x08, 0x10, 0x5A, 0x0F, 0, 0, 0, 0x05, 0x05},
};

// Sets all nine registers, including those a state leaves at their defaults. The two adapters live
// through a whole test, and some byte loops end with a changed map mask or read map select, which
// would otherwise leak into the next comparison.
void Program(Vga& vga, const RegisterState& s) {
    vga.SetGc(GcRegister::Mode, s.mode);
    vga.SetGc(GcRegister::DataRotate, s.dataRotate);
    vga.SetGc(GcRegister::BitMask, s.bitMask);
    vga.SetSeq(SeqRegister::MapMask, s.mapMask);
    vga.SetGc(GcRegister::SetReset, s.setReset);
    vga.SetGc(GcRegister::EnableSetReset, s.enableSetReset);
    vga.SetGc(GcRegister::ReadMapSelect, s.readMapSelect);
    vga.SetGc(GcRegister::ColourCompare, s.colourCompare);
    vga.SetGc(GcRegister::ColourDontCare, s.colourDontCare);
}

// A linear congruential step that relies on unsigned wrap at 32 bits. Callers that need a byte
// take the top one, because the low bits of such a generator repeat quickly; here the lowest bit
// simply alternates.
std::uint32_t NextRandom(std::uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    return state;
}

// Two adapters with the same random planes; one runs a helper, the other the
// byte loop, and the two must agree.
class VgaSpan : public ::testing::Test {
protected:
    // The random planes are made once and kept in initial_, the copy that Check restores from.
    // Their seed is local, so draws from seed_ don't affect them.
    VgaSpan() : initial_(Vga::PlaneSize) {
        std::uint32_t seed = 99;
        for (auto& word : initial_) word = NextRandom(seed);
        fast_.SetMode(0x12);
        slow_.SetMode(0x12);
    }

    // Both callables must describe the same operation, helper first and loop second. They run
    // before Check returns, so callers may capture locals by reference. A mismatch is a non-fatal
    // failure that names the state and the arguments, and the remaining combinations still run.
    void Check(const RegisterState& state, const std::string& what,
               const std::function<void(Vga&)>& helper, const std::function<void(Vga&)>& loop) {
        for (Vga* vga : {&fast_, &slow_}) {
            // Every plane word is restored, not just the span under test, since the previous check
            // may have written anywhere, and a stray write outside the span should show up as
            // well.
            for (std::uint32_t i = 0; i < Vga::PlaneSize; ++i)
                vga->SetPlaneWord(static_cast<std::uint16_t>(i), initial_[i]);
            Program(*vga, state);
            vga->Read(0x4321);  // latches that differ from every plane word around
        }
        helper(fast_);
        loop(slow_);
        // An empty string means that no difference was found; otherwise the text goes into the
        // failure message.
        std::string difference = test::PlaneDifference(fast_, slow_);
        EXPECT_TRUE(difference.empty()) << state.name << "; " << what << ": " << difference;
    }

    // Each call advances seed_, so an added or removed call changes the data of the checks after
    // it in the same test, though runs stay repeatable.
    std::vector<std::uint8_t> Values(std::size_t count) {
        std::vector<std::uint8_t> values(count);
        for (auto& v : values) v = static_cast<std::uint8_t>(NextRandom(seed_) >> 24);
        return values;
    }

    std::vector<std::uint32_t> initial_;
    std::uint32_t seed_ = 5;
    Vga fast_;
    Vga slow_;
};

// From 0xFFF0 a span of 80 bytes covers 16 bytes up to the end of the planes and goes on with 64
// from offset 0.
const std::uint16_t Offsets[] = {0x0000, 0x1234, 0xFFF0};
// 80 bytes are one screen line and 38400 are 480 of them. 70000 is more than the 65536 offsets
// there are, so the first 4464 are visited twice.
const std::uint32_t Counts[] = {0, 1, 7, 80, 38400, 70000};

// The longest result is 36 characters, three ten-digit numbers with their punctuation, so it fits
// the buffer with its terminator.
std::string Args(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    char text[48];
    std::snprintf(text, sizeof text, "(%u, %u, %u)", a, b, c);
    return text;
}

TEST_F(VgaSpan, FillAndReadWriteSpansEqualTheirByteLoops) {
    for (const RegisterState& s : States)
        for (std::uint16_t offset : Offsets)
            for (std::uint32_t count : Counts) {
                // Drawn outside the callables so that helper and loop write the same byte.
                auto value = static_cast<std::uint8_t>(NextRandom(seed_) >> 24);
                Check(
                    s, "FillSpan" + Args(offset, count, value),
                    [&](Vga& v) { v.FillSpan(offset, count, value); },
                    [&](Vga& v) {
                        // With no reads in between, every write combines with the latches that
                        // Check loaded, not with the byte it replaces.
                        for (std::uint32_t i = 0; i < count; ++i)
                            v.Write(static_cast<std::uint16_t>(offset + i), value);
                    });
                Check(
                    s, "ReadWriteSpan" + Args(offset, count, value),
                    [&](Vga& v) { v.ReadWriteSpan(offset, count, value); },
                    [&](Vga& v) {
                        // The read must come right before the write to the same offset, so that
                        // the function and bit mask work on what is there. On a second pass that
                        // is the result of the first: in the state "XOR all planes (invert)" a
                        // count of 70000 XORs the first 4464 bytes twice, which restores them.
                        for (std::uint32_t i = 0; i < count; ++i) {
                            auto at = static_cast<std::uint16_t>(offset + i);
                            v.Read(at);
                            v.Write(at, value);
                        }
                    });
            }
}

TEST_F(VgaSpan, LatchedCopiesEqualTheirByteLoopsAlsoWhenOverlapping) {
    // Pairs of source and target. In write mode 1 on all planes, a forward copy of 5 bytes from
    // 0x0100 to 0x0101 repeats the first byte through 0x0105, because each read finds the byte
    // just written; the backward copy moves the bytes intact. A target three bytes on repeats a
    // pattern of three. From 0xFFF0 to 0x0008 the ranges meet only through the wrap, from the 25th
    // byte on.
    const std::pair<std::uint16_t, std::uint16_t> moves[] = {
        {0x0100, 0x0101}, {0x0101, 0x0100}, {0x0100, 0x0103}, {0x0100, 0x0100},
        {0x0100, 0x5000}, {0xFFF0, 0x0008}, {0x0008, 0xFFF0}, {0xFFFE, 0xFFFF},
    };
    const std::uint32_t counts[] = {0, 1, 5, 80, 300, 70000};
    for (const RegisterState& s : States)
        for (auto [from, to] : moves)
            for (std::uint32_t count : counts) {
                Check(
                    s, "CopySpanLatched" + Args(from, to, count),
                    [&](Vga& v) { v.CopySpanLatched(from, to, count); },
                    [&](Vga& v) {
                        // The 0 written matters only outside write mode 1. There the latches
                        // supply the data, while in the state "at rest" the target bytes simply
                        // become 0.
                        for (std::uint32_t i = 0; i < count; ++i) {
                            v.Read(static_cast<std::uint16_t>(from + i));
                            v.Write(static_cast<std::uint16_t>(to + i), 0);
                        }
                    });
                Check(
                    s, "CopySpanLatchedBackward" + Args(from, to, count),
                    [&](Vga& v) { v.CopySpanLatchedBackward(from, to, count); },
                    [&](Vga& v) {
                        // The test comes before the decrement, so the body sees count - 1 down to
                        // 0, and a count of 0 skips it even though i is unsigned.
                        for (std::uint32_t i = count; i-- > 0;) {
                            v.Read(static_cast<std::uint16_t>(from + i));
                            v.Write(static_cast<std::uint16_t>(to + i), 0);
                        }
                    });
            }
}

TEST_F(VgaSpan, ByteBufferSpansEqualTheirByteLoops) {
    for (const RegisterState& s : States)
        for (std::uint16_t offset : Offsets)
            for (std::uint32_t count : {0u, 1u, 80u, 70000u}) {
                const std::vector<std::uint8_t> values = Values(count);
                // ReadBytes gets no count of its own: the size of the buffer is the length of the
                // span, and an empty buffer stands for a count of 0.
                std::vector<std::uint8_t> fastOut(count), slowOut(count);
                Check(
                    s, "ReadBytes" + Args(offset, count, 0),
                    [&](Vga& v) { v.ReadBytes(offset, fastOut); },
                    [&](Vga& v) {
                        for (std::uint32_t i = 0; i < count; ++i)
                            slowOut[i] = v.Read(static_cast<std::uint16_t>(offset + i));
                    });
                EXPECT_EQ(fastOut, slowOut) << s.name << "; ReadBytes" << Args(offset, count, 0);
                Check(
                    s, "WriteBytes" + Args(offset, count, 0),
                    [&](Vga& v) { v.WriteBytes(offset, values); },
                    [&](Vga& v) {
                        for (std::uint32_t i = 0; i < count; ++i)
                            v.Write(static_cast<std::uint16_t>(offset + i), values[i]);
                    });
                Check(
                    s, "ReadWriteBytes" + Args(offset, count, 0),
                    [&](Vga& v) { v.ReadWriteBytes(offset, values); },
                    [&](Vga& v) {
                        for (std::uint32_t i = 0; i < count; ++i) {
                            auto at = static_cast<std::uint16_t>(offset + i);
                            v.Read(at);
                            v.Write(at, values[i]);
                        }
                    });
            }
}

// Glyph tiles side by side (a line of them, and more than eight), on the same
// offset again, a line apart (each tile's rows written over by the next
// one's) and wrapping at 64 KiB.
TEST_F(VgaSpan, GlyphTilesEqualTheirByteSequences) {
    struct Place {
        std::uint16_t offset, advance;
        std::size_t tiles;
    };
    // The last two places wrap in row 7 only. From 0xFDF0 that row starts 560 bytes on, at 0x0020,
    // while row 6 of the twentieth tile still ends below 64 KiB.
    const Place places[] = {{0x0000, 1, 80}, {0x0100, 1, 13}, {0x1234, 0, 5},
                            {0x1234, Vga::BytesPerLine, 5}, {0xFE00, 7, 5}, {0xFDF0, 1, 20}};
    const Vga::TileWrite kinds[] = {Vga::TileWrite::Write, Vga::TileWrite::ReadWrite,
                                    Vga::TileWrite::Masked};
    for (const RegisterState& s : States)
        for (auto [offset, advance, count] : places)
            for (Vga::TileWrite how : kinds) {
                std::vector<std::uint64_t> tiles(count);
                // A tile packs its eight rows into 64 bits with row 0 in the lowest byte, so row 3
                // is bits 24 to 31.
                for (auto& t : tiles) t = std::uint64_t{NextRandom(seed_)} << 32 | NextRandom(seed_);
                const auto value = static_cast<std::uint8_t>(NextRandom(seed_) >> 24);
                const std::string what = "WriteTiles" + Args(offset, advance, int(how));
                Check(
                    s, what, [&](Vga& v) { v.WriteTiles(offset, advance, tiles, how, value); },
                    [&](Vga& v) {
                        for (std::size_t t = 0; t < tiles.size(); ++t)
                            for (int r = 0; r < 8; ++r)
                                v.WriteTileRow(
                                    static_cast<std::uint16_t>(offset + t * advance +
                                                               r * Vga::BytesPerLine),
                                    static_cast<std::uint8_t>(tiles[t] >> (8 * r)), how, value);
                    });
                // The bit mask must also end as the row-by-row sequence leaves it, since later
                // writes go through it.
                EXPECT_EQ(fast_.BitMask(), slow_.BitMask()) << s.name << "; " << what;
            }
}

TEST_F(VgaSpan, RectanglesAreSpansEightyBytesApart) {
    const std::uint16_t offsets[] = {0x0000, 0x0A2B, 0xFF00};
    // Two sizes are empty. At width 81 the last byte of a row is also the first byte of the next,
    // so the order of rows counts, and 80 by 900 is 72000 bytes, which runs over its own start.
    const std::pair<std::uint32_t, std::uint32_t> sizes[] = {{0, 5},   {3, 0},  {1, 1},
                                                             {10, 16}, {81, 3}, {80, 900}};
    for (const RegisterState& s : States)
        for (std::uint16_t offset : offsets)
            for (auto [width, rows] : sizes) {
                auto value = static_cast<std::uint8_t>(NextRandom(seed_) >> 24);
                auto byteLoop = [&](Vga& v, bool read) {
                    for (std::uint32_t r = 0; r < rows; ++r)
                        for (std::uint32_t i = 0; i < width; ++i) {
                            auto at = static_cast<std::uint16_t>(offset + r * 80 + i);
                            if (read) v.Read(at);
                            v.Write(at, value);
                        }
                };
                Check(
                    s, "FillRect" + Args(offset, width, rows),
                    [&](Vga& v) { v.FillRect(offset, width, rows, value); },
                    [&](Vga& v) { byteLoop(v, false); });
                // Differs from value whatever was drawn, 0x3C giving 0x66 for example, so swapped
                // or ignored row parity can be seen. Row 0 takes value at any offset.
                const auto odd = static_cast<std::uint8_t>(value ^ 0x5A);
                Check(
                    s, "FillRectAlternating" + Args(offset, width, rows),
                    [&](Vga& v) { v.FillRectAlternating(offset, width, rows, value, odd); },
                    [&](Vga& v) {
                        for (std::uint32_t r = 0; r < rows; ++r)
                            for (std::uint32_t i = 0; i < width; ++i)
                                v.Write(static_cast<std::uint16_t>(offset + r * 80 + i),
                                        (r & 1) ? odd : value);
                    });
                Check(
                    s, "ReadWriteRect" + Args(offset, width, rows),
                    [&](Vga& v) { v.ReadWriteRect(offset, width, rows, value); },
                    [&](Vga& v) { byteLoop(v, true); });
                // The buffer holds the rows without gaps although they lie 80 bytes apart in the
                // planes: at width 10, byte 3 of row 2 is element 23.
                const std::vector<std::uint8_t> in = Values(std::size_t{width} * rows);
                std::vector<std::uint8_t> fastOut(in.size()), slowOut(in.size());
                auto bufferLoop = [&](Vga& v, bool write) {
                    for (std::uint32_t r = 0; r < rows; ++r)
                        for (std::uint32_t i = 0; i < width; ++i) {
                            auto at = static_cast<std::uint16_t>(offset + r * 80 + i);
                            if (write)
                                v.Write(at, in[r * width + i]);
                            else
                                slowOut[r * width + i] = v.Read(at);
                        }
                };
                Check(
                    s, "ReadRect" + Args(offset, width, rows),
                    [&](Vga& v) { v.ReadRect(offset, width, rows, fastOut); },
                    [&](Vga& v) { bufferLoop(v, false); });
                EXPECT_EQ(fastOut, slowOut) << s.name << "; ReadRect" << Args(offset, width, rows);
                Check(
                    s, "WriteRect" + Args(offset, width, rows),
                    [&](Vga& v) { v.WriteRect(offset, width, rows, in); },
                    [&](Vga& v) { bufferLoop(v, true); });
            }
}

TEST_F(VgaSpan, FourPlaneRectanglesEqualTheirPlaneByPlaneLoops) {
    const std::uint16_t offsets[] = {0x0000, 0x0A2B, 0xFF00};
    const std::pair<std::uint32_t, std::uint32_t> sizes[] = {
        {1, 1}, {10, 16}, {80, 30}, {81, 3}, {40, 600}};
    for (const RegisterState& s : States)
        for (std::uint16_t offset : offsets)
            for (auto [width, rows] : sizes)
                for (std::size_t slack : {0u, 3u}) {
                    // Packed planes, or lines and planes with room between them.
                    const Vga::ImageLayout layout{width + slack, (width + slack) * rows + slack};
                    const std::string what =
                        Args(offset, width, rows) + " slack " + std::to_string(slack);
                    auto at = [&](std::uint32_t r, std::uint32_t i) {
                        return static_cast<std::uint16_t>(offset + r * 80 + i);
                    };
                    // Both buffers start as 0xEE, so comparing them whole also catches a helper
                    // that writes into the slack. At width 10, 16 rows and slack 3 a line takes 13
                    // bytes and a plane 13 * 16 + 3 = 211, so byte 4 of row 2 in plane 1 is
                    // element 241.
                    std::vector<std::uint8_t> fastOut(4 * layout.planeBytes, 0xEE);
                    std::vector<std::uint8_t> slowOut(fastOut);
                    Check(
                        s, "ReadRectPlanes" + what,
                        [&](Vga& v) {
                            v.ReadRectPlanes(offset, width, rows, fastOut, layout);
                            // The helper must hand back the read map select it found. The loop
                            // leaves it at 3 on the other adapter, and the next Program call
                            // resets that.
                            EXPECT_EQ(v.ReadMapSelect(), s.readMapSelect);
                        },
                        [&](Vga& v) {
                            // In read mode 1 the map select has no effect, so all four planes of
                            // the buffer receive the same colour-compare result.
                            for (int p = 0; p < 4; ++p) {
                                v.SetGc(GcRegister::ReadMapSelect, static_cast<std::uint8_t>(p));
                                for (std::uint32_t r = 0; r < rows; ++r)
                                    for (std::uint32_t i = 0; i < width; ++i)
                                        slowOut[p * layout.planeBytes + r * layout.lineBytes + i] =
                                            v.Read(at(r, i));
                            }
                        });
                    EXPECT_EQ(fastOut, slowOut) << s.name << "; ReadRectPlanes" << what;
                    const std::vector<std::uint8_t> image = Values(4 * layout.planeBytes);
                    // All planes, planes 0 and 2, and plane 3 alone.
                    for (std::uint8_t planes : {0x0F, 0x05, 0x08}) {
                        Check(
                            s, "WriteRectPlanes" + what + " planes " + std::to_string(planes),
                            [&](Vga& v) {
                                v.WriteRectPlanes(offset, width, rows, image, layout, planes);
                                EXPECT_EQ(v.MapMask(), s.mapMask);
                            },
                            [&](Vga& v) {
                                for (int p = 0; p < 4; ++p) {
                                    if (!((planes >> p) & 1)) continue;
                                    // The planes argument takes the place of the state's map mask:
                                    // a state that enables only planes 0 and 2 still has plane 3
                                    // written when planes is 0x08. The image stays indexed by
                                    // plane number, so skipped planes keep their room in it.
                                    v.SetSeq(SeqRegister::MapMask,
                                             static_cast<std::uint8_t>(1 << p));
                                    for (std::uint32_t r = 0; r < rows; ++r)
                                        for (std::uint32_t i = 0; i < width; ++i)
                                            v.Write(at(r, i), image[p * layout.planeBytes +
                                                                    r * layout.lineBytes + i]);
                                }
                            });
                    }
                }
}

TEST(VgaSpanLatches, EndAsTheLastByteRead) {
    Vga vga;
    vga.SetMode(0x12);
    // Offset 9 is the last of the ten bytes read below, and its word differs from the one at
    // offset 0, so the latches tell which end was read last.
    vga.SetPlaneWord(0x0009, 0x11111111);
    vga.SetPlaneWord(0x0000, 0x22222222);
    vga.ReadWriteSpan(0x0000, 10, 0xFF);
    EXPECT_EQ(vga.Latches(), 0x11111111u);  // read before its own write
    vga.FillSpan(0x0100, 4, 0x00);
    EXPECT_EQ(vga.Latches(), 0x11111111u);  // writes alone leave the latches
    // By now ReadWriteSpan has set offsets 0 to 9 to FF on every plane, so the word read at offset
    // 0 is no longer 22222222.
    vga.CopySpanLatchedBackward(0x0000, 0x0200, 10);
    EXPECT_EQ(vga.Latches(), 0xFFFFFFFFu);  // the backward copy reads offset 0 last
}

}  // namespace
}  // namespace velmor
