// Image lines at any pixel position leave what the loops they stand for
// leave: the capture what ReadRectPlanes and a shift of every byte give, the
// put what ReadRectPlanes of the edge columns, the composed bytes and
// WriteRectPlanes give, with the same planes and latches.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Vga.h"
#include "support/PlaneReader.h"

namespace velmor {
namespace {

// Runs two image helpers that work at a bit offset against longer sequences built from unshifted
// rectangle calls. Reset gives two adapters the same planes, registers and latches; a test then
// runs the helper on fast_ and the longer sequence on slow_, and compares the two. Reset has to
// come before each comparison, because a put changes the planes and a read changes the latches.
// The put may also decline a case, and then both adapters must still match as Reset left them.
struct Registers {
    const char* name;
    std::uint8_t mode, dataRotate, bitMask, mapMask, readMapSelect;
    bool plainWrite;  // read mode 0 and a write that stores the byte as it is
};

// Only the first two rows expect the put helper to do the work. Read mode 1 counts as not plain
// although its writes store the byte, since a read then returns compare results and not the edge
// bytes that have to be merged.
const Registers States[] = {
    {"at rest", 0x00, 0x00, 0xFF, 0x0F, 0, true},
    {"at rest, map mask 5, read map 2", 0x00, 0x00, 0xFF, 0x05, 2, true},
    {"bit mask 3C", 0x00, 0x00, 0x3C, 0x0F, 0, false},
    {"XOR", 0x00, 0x18, 0xFF, 0x0F, 0, false},
    {"rotate 3", 0x00, 0x03, 0xFF, 0x0F, 0, false},
    {"write mode 2", 0x02, 0x00, 0xFF, 0x0F, 0, false},
    {"read mode 1", 0x08, 0x00, 0xFF, 0x0F, 0, false},
};

class VgaShiftedImage : public ::testing::Test {
protected:
    VgaShiftedImage() {
        std::uint32_t seed = 41;
        for (Vga* vga : {&fast_, &slow_}) vga->SetMode(0x12);
        for (std::uint32_t i = 0; i < Vga::PlaneSize; ++i) {
            seed = seed * 1664525u + 1013904223u;
            initial_.push_back(seed);
        }
    }
    void Reset(const Registers& s) {
        for (Vga* vga : {&fast_, &slow_}) {
            for (std::uint32_t i = 0; i < Vga::PlaneSize; ++i)
                vga->SetPlaneWord(static_cast<std::uint16_t>(i), initial_[i]);
            vga->SetGc(GcRegister::Mode, s.mode);
            vga->SetGc(GcRegister::DataRotate, s.dataRotate);
            vga->SetGc(GcRegister::BitMask, s.bitMask);
            vga->SetSeq(SeqRegister::MapMask, s.mapMask);
            vga->SetGc(GcRegister::ReadMapSelect, s.readMapSelect);
            vga->SetGc(GcRegister::ColourDontCare, 0x05);
            // This read comes after the planes are loaded, so the latches hold the random word at
            // 4321h and not what the previous case left in them.
            vga->Read(0x4321);
        }
    }
    static std::vector<std::uint8_t> Bytes(std::size_t count, std::uint32_t seed) {
        std::vector<std::uint8_t> bytes(count);
        // Takes the top byte because the low bits of such a generator repeat after very few steps.
        for (auto& b : bytes) b = static_cast<std::uint8_t>((seed = seed * 69069u + 1) >> 24);
        return bytes;
    }

    std::vector<std::uint32_t> initial_;
    Vga fast_;
    Vga slow_;
};

TEST_F(VgaShiftedImage, CaptureEqualsTheReadAndShift) {
    for (const Registers& s : States)
        for (std::uint16_t offset : {0x0000, 0x0A2B, 0xFF00})
            for (std::uint32_t width : {0u, 1u, 25u, 80u})
                for (int shift : {0, 3, 7}) {
                    const std::uint32_t rows = 9;
                    // Leaves two spare bytes after each line and one more after each plane: width
                    // 25 gives lines of 27 bytes and planes of 27 * 9 + 1 = 244. Both buffers
                    // start as EE, so a helper that writes into the spare bytes fails the
                    // comparison.
                    const Vga::ImageLayout layout{width + 2, (width + 2) * rows + 1};
                    std::vector<std::uint8_t> fast(4 * layout.planeBytes, 0xEE), slow(fast);
                    Reset(s);
                    fast_.ReadRectPlanesShifted(offset, width, rows, shift, fast, layout);
                    // Reads one column more than the result has, because the last result byte
                    // takes its low bits from the screen byte to its right.
                    const Vga::ImageLayout read{width + 1, (width + 1) * rows};
                    std::vector<std::uint8_t> screen(4 * read.planeBytes);
                    slow_.ReadRectPlanes(offset, width + 1, rows, screen, read);
                    for (int p = 0; p < 4; ++p)
                        for (std::uint32_t r = 0; r < rows; ++r)
                            for (std::uint32_t k = 0; k < width; ++k) {
                                const std::uint8_t* b =
                                    &screen[p * read.planeBytes + r * read.lineBytes + k];
                                // With shift 3, the bytes 1F and E0 give F8 | 07 = FF. With shift
                                // 0 the second term is b[1] >> 8, which is 0, so the byte passes
                                // through unchanged.
                                slow[p * layout.planeBytes + r * layout.lineBytes + k] =
                                    static_cast<std::uint8_t>(b[0] << shift | b[1] >> (8 - shift));
                            }
                    const std::string what =
                        std::string(s.name) + ", offset " + std::to_string(offset) + ", width " +
                        std::to_string(width) + ", shift " + std::to_string(shift);
                    ASSERT_EQ(fast, slow) << what;
                    ASSERT_EQ(test::PlaneDifference(fast_, slow_), "") << what;
                    EXPECT_EQ(fast_.ReadMapSelect(), s.readMapSelect);
                }
}

TEST_F(VgaShiftedImage, PutEqualsTheComposedWrite) {
    // One put: width counts screen bytes, lineBytes the bytes of an image line, and firstByte is
    // the image byte where the visible part begins. Bits set in firstMask and lastMask take the
    // image, clear bits keep the screen.
    struct Case {
        std::uint16_t offset;
        std::uint32_t width, rows;
        std::size_t lineBytes, firstByte;
        int shift;
        std::uint8_t firstMask, lastMask;
    };
    const Case cases[] = {
        {0x0A2B, 26, 12, 25, 0, 5, 0x07, 0xFC},  // an unaligned image wholly visible
        {0x0A2B, 26, 12, 26, 1, 0, 0x3F, 0x80},  // clipped on the left, aligned
        {0x0000, 1, 4, 1, 0, 2, 0x30, 0x30},     // within one byte
        {0x1000, 2, 3, 2, 0, 7, 0x01, 0xFE},     // two edge bytes only
        {0x2000, 80, 5, 85, 3, 4, 0xFF, 0xFF},   // whole lines, image wider than the screen
        {0x2000, 40, 6, 10, 0, 1, 0x7F, 0xFF},   // screen bytes beyond the image line
        {0xFF00, 20, 5, 20, 0, 3, 0x1F, 0xE0},   // wraps: not taken
    };
    int seed = 0;
    for (const Registers& s : States)
        for (const Case& c : cases)
            for (std::uint8_t planes : {0x0F, 0x05, 0x00})
                for (bool mono : {false, true}) {
                    const std::size_t planeBytes = c.lineBytes * c.rows + 3;
                    const std::vector<std::uint8_t> bytes =
                        Bytes(4 * planeBytes, static_cast<std::uint32_t>(++seed));
                    // With all four plane starts at 0, the mono case feeds the same bitmap to each
                    // plane; otherwise the planes lie planeBytes apart, with three unused bytes
                    // between them.
                    Vga::ShiftedImage image{bytes, {0, 0, 0, 0}, c.lineBytes, c.firstByte, c.shift};
                    if (!mono) image.planeStart = {0, planeBytes, 2 * planeBytes, 3 * planeBytes};
                    const std::string what = std::string(s.name) + ", offset " +
                                             std::to_string(c.offset) + ", width " +
                                             std::to_string(c.width) + ", planes " +
                                             std::to_string(planes) + (mono ? ", mono" : "");
                    Reset(s);
                    const bool taken = fast_.WriteRectPlanesShifted(
                        c.offset, c.width, c.rows, image, c.firstMask, c.lastMask, planes);
                    // The last byte of the last row must lie inside the 64 KiB plane. For the case
                    // at FF00h, 65280 + 80 * 4 + 20 = 65620 exceeds 65536, so the helper has to
                    // return false.
                    const bool plainRect = c.offset + 80u * (c.rows - 1) + c.width <= 0x10000;
                    ASSERT_EQ(taken, s.plainWrite && plainRect) << what;
                    if (taken) {
                        const Vga::ImageLayout edges{1, c.rows};
                        std::vector<std::uint8_t> first(4 * c.rows), last(4 * c.rows);
                        // The edge columns must be read before the write below replaces them. The
                        // last column is read second, so the latches of slow_ end with the bottom
                        // byte of that column.
                        slow_.ReadRectPlanes(c.offset, 1, c.rows, first, edges);
                        slow_.ReadRectPlanes(static_cast<std::uint16_t>(c.offset + c.width - 1), 1,
                                             c.rows, last, edges);
                        const Vga::ImageLayout layout{c.width, c.width * c.rows};
                        std::vector<std::uint8_t> composed(4 * layout.planeBytes);
                        for (int p = 0; p < 4; ++p)
                            for (std::uint32_t r = 0; r < c.rows; ++r) {
                                const std::uint8_t* line =
                                    &bytes[image.planeStart[p] + r * c.lineBytes];
                                // Bytes outside the image line count as 0. The index is signed
                                // because the first screen byte asks for byte -1 when firstByte is
                                // 0.
                                auto at = [&](std::int64_t i) -> unsigned {
                                    return i >= 0 && i < static_cast<std::int64_t>(c.lineBytes)
                                               ? line[i]
                                               : 0;
                                };
                                for (std::uint32_t k = 0; k < c.width; ++k) {
                                    const auto m = static_cast<std::int64_t>(c.firstByte + k);
                                    // The image moves right by shift, so each screen byte joins
                                    // the low bits of one image byte to the high bits of the next.
                                    // With shift 5, the bytes 03 and 40 give 18 | 02 = 1A. With
                                    // shift 0 the left term moves out of the byte entirely.
                                    auto v = static_cast<std::uint8_t>(at(m - 1) << (8 - c.shift) |
                                                                       at(m) >> c.shift);
                                    const std::size_t edge = p * c.rows + r;
                                    // With firstMask 07, a screen byte AB and an image byte 05
                                    // give A8 | 05 = AD. A put one byte wide takes this branch, so
                                    // lastMask plays no part in its expected value.
                                    if (k == 0)
                                        v = static_cast<std::uint8_t>((first[edge] & ~c.firstMask) |
                                                                      (v & c.firstMask));
                                    else if (k == c.width - 1)
                                        v = static_cast<std::uint8_t>((last[edge] & ~c.lastMask) |
                                                                      (v & c.lastMask));
                                    composed[p * layout.planeBytes + r * c.width + k] = v;
                                }
                            }
                        slow_.WriteRectPlanes(c.offset, c.width, c.rows, composed, layout, planes);
                    }
                    // Also runs when the helper declined: slow_ is then untouched since Reset, so
                    // a match shows that fast_ was not changed before it returned false.
                    ASSERT_EQ(test::PlaneDifference(fast_, slow_), "") << what;
                    EXPECT_EQ(fast_.MapMask(), s.mapMask);
                }
}

}  // namespace
}  // namespace velmor
