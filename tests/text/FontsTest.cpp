/*
 * Checks how fonts are stored and read through the service calls, and the arithmetic that turns a
 * character code into a glyph's place in memory. The service tests load registers, make a call,
 * and compare the returned registers with what earlier calls left in the shared state. The address
 * functions are called directly, on made-up pointers or on small font blocks placed in client
 * memory, and their expected offsets follow from the layout of those blocks. A font has to be put
 * into its slot before a call that reads through that slot.
 */
#include "TextFixture.h"
#include "text/Fonts.h"

namespace velmor::test {
namespace {

class FontsTest : public TextTest {};

// Bit 7 of AL turns the call into a read: 83h returns slot 3, offset in SI and segment in DI,
// although setting takes the segment from ES. Each slot gets its own pair of values, so a mix-up
// between slots would show.
TEST_F(FontsTest, AccessFontSlotSetsAndGetsEverySlot) {
    for (int slot = 0; slot < 4; ++slot) {
        Registers in;
        in.es = static_cast<std::uint16_t>(0x1000 + slot);
        in.si = static_cast<std::uint16_t>(0x0200 + slot);
        CallAL(Function::AccessFontSlot, static_cast<std::uint8_t>(slot), in);
    }
    Registers out = CallAL(Function::AccessFontSlot, 0x83);
    EXPECT_EQ(out.si, 0x0203);
    EXPECT_EQ(out.di, 0x1003);
    out = Call(Function::GetMainFont);
    EXPECT_EQ(out.si, 0x0200);
    EXPECT_EQ(out.di, 0x1000);
    EXPECT_EQ(State().statusCode, 0);
}

TEST_F(FontsTest, AccessFontSlotRefusesSlotsAboveThree) {
    auto before = State().contextBlock.run.fontSlots;
    // The limit applies to the low seven bits, for setting (04h, 7Fh) and reading (84h, FFh)
    // alike. A refused call must leave SI, DI and the stored slots as they were.
    for (std::uint8_t al : {0x04, 0x84, 0x7F, 0xFF}) {
        Registers in;
        in.es = 0x1234;
        in.si = 0x5678;
        in.di = 0x9ABC;
        Registers out = CallAL(Function::AccessFontSlot, al, in);
        EXPECT_EQ(State().statusCode, StatusCode::BadFontSlot) << int(al);
        EXPECT_EQ(out.si, 0x5678);
        EXPECT_EQ(out.di, 0x9ABC);
        EXPECT_EQ(State().contextBlock.run.fontSlots, before);
        CallAL(Function::GetStatus, 0);
    }
}

TEST_F(FontsTest, MainFontAndFirstGlyphCode) {
    Registers in;
    in.es = 0x2345;
    in.si = 0x0010;
    Call(Function::SetMainFont, in);
    // The main font is slot 0, so what SetMainFont stored comes back from a read with AL = 80h.
    Registers out = CallAL(Function::AccessFontSlot, 0x80);
    EXPECT_EQ(out.si, 0x0010);
    EXPECT_EQ(out.di, 0x2345);

    CallAL(Function::SetFirstGlyphCode, 0x20);
    EXPECT_EQ(Call(Function::GetFirstGlyphCode).AL(), 0x20);
    Call(Function::ResetService);
    EXPECT_EQ(Call(Function::GetFirstGlyphCode).AL(), 0x00);
    EXPECT_EQ(State().contextBlock.run.fontSlots[0], State().systemFont);
}

TEST(FontSelector, SlotAndBankBits) {
    // E5h is 1110 0101 in binary: bits 5 and 6 give slot 3, bits 0 to 4 give bank 5.
    FontSelector s{0xE5};  // bit 7 ignored
    EXPECT_EQ(s.Slot(), 3);
    EXPECT_EQ(s.Bank(), 5);
    EXPECT_EQ(FontSelector{0x1F}.Slot(), 0);
    EXPECT_EQ(FontSelector{0x1F}.Bank(), 31);
}

TEST(CellGlyphAddress, SixteenBitArithmetic) {
    struct Case {
        FarPtr base;
        std::uint8_t code, first;
        std::uint16_t tiles;
        std::uint16_t offset;
    };
    // The offset is base + ((code - first) modulo 256) x 8 x tiles, modulo 65536, and the segment
    // never changes. In the last case 255 x 320 = 81600, plus 256 is 81856, less 65536 is 16320,
    // or 3FC0h.
    const Case cases[] = {
        {{0x0000, 0x5000}, 0x41, 0x00, 1, 0x0208},
        {{0x0000, 0x5000}, 0x1F, 0x20, 1, 0x07F8},   // 1Fh - 20h wraps to glyph 255
        {{0xFC00, 0x5000}, 0x80, 0x00, 1, 0x0000},   // past the segment end: wraps in the segment
        {{0x0000, 0x5000}, 0x03, 0x00, 4, 0x0060},   // 2 x 2 tiles: glyph 3 at byte 96
        {{0x0100, 0x5000}, 0xFF, 0x00, 40, 0x3FC0},  // 100h + 255 x 320, modulo 64 KiB
    };
    for (const Case& c : cases) {
        FarPtr at = CellGlyphAddress(c.base, c.code, c.first, c.tiles);
        EXPECT_EQ(at.offset, c.offset) << "code " << int(c.code) << " first " << int(c.first);
        EXPECT_EQ(at.segment, c.base.segment);
    }
    // A bank is 256 glyphs of 8 bytes, 800h in all, so F900h + 800h = 10100h wraps to 0100h.
    EXPECT_EQ(NextCellFontBank(FarPtr{0xF900, 0x5000}).offset, 0x0100);
}

TEST_F(FontsTest, FontBaseFollowsSlotAndBankOfTheSelector) {
    UseFont(3, FarPtr{0xF000, 0x6000});
    FarPtr base = CellFontBase(State(), FontSelector{0xE5});
    EXPECT_EQ(base.segment, 0x6000);
    // F000h + 2800h is 11800h, and the cast keeps 1800h, the wrap expected of the function.
    EXPECT_EQ(base.offset, static_cast<std::uint16_t>(0xF000 + 5 * 2048));
}

// A ProportionalFont header with the given count and first code, and index
// words from offset 17h on.
std::vector<std::uint8_t> ProportionalHeader(std::uint8_t count, std::uint8_t first,
                                             std::initializer_list<std::uint16_t> words) {
    // The 15h zero bytes place the count at 15h and the first code at 16h; the words follow low
    // byte first.
    std::vector<std::uint8_t> font(0x15, 0);
    font.push_back(count);
    font.push_back(first);
    for (std::uint16_t w : words) {
        font.push_back(static_cast<std::uint8_t>(w));
        font.push_back(static_cast<std::uint8_t>(w >> 8));
    }
    return font;
}

// Two index words end at 17h + 2 x 2 = 1Bh, where the glyph data begins. The first code needs no
// word, so a count of 2 covers three codes. A miss still returns an offset, that of the first
// glyph, so callers must test found.
TEST_F(FontsTest, LookUpGlyphInACountedIndex) {
    // N = 2, F = 41h: 41h at the glyph data (1Bh), 42h and 43h by their words.
    FarPtr font = arena->Put(ProportionalHeader(2, 0x41, {0x0004, 0x0010}));
    struct Case {
        std::uint8_t code;
        bool found;
        std::uint16_t offset;
    };
    for (Case c : {Case{0x41, true, 0x1B}, Case{0x42, true, 0x1F}, Case{0x43, true, 0x2B},
                   Case{0x40, false, 0x1B}, Case{0x44, false, 0x1B}, Case{0x00, false, 0x1B}}) {
        GlyphLookUp look = LookUpGlyph(memory(), font, c.code);
        EXPECT_EQ(look.found, c.found) << "code " << int(c.code);
        EXPECT_EQ(look.record.offset, c.offset) << "code " << int(c.code);
    }
}

// Here the index has a word for each code from 20h to 7Fh, 96 words from 15h, so glyph data begins
// at 15h + C0h = D5h. The word for 20h lies where a counted font keeps its count and first code,
// and both bytes are zero. A miss gives 17h, which is 17h + 2 x N with N = 0.
TEST_F(FontsTest, LookUpGlyphInAStandardIndex) {
    std::vector<std::uint8_t> bytes(0xD5 + 16, 0);
    auto word = [&](int code, std::uint16_t value) {
        bytes[0x15 + 2 * (code - 0x20)] = static_cast<std::uint8_t>(value);
        bytes[0x16 + 2 * (code - 0x20)] = static_cast<std::uint8_t>(value >> 8);
    };
    word(0x20, 0x0000);
    word(0x41, 0x0005);
    word(0x7F, 0x000A);
    FarPtr font = arena->Put(bytes);
    struct Case {
        std::uint8_t code;
        bool found;
        std::uint16_t offset;
    };
    for (Case c : {Case{0x20, true, 0xD5}, Case{0x41, true, 0xDA}, Case{0x7F, true, 0xDF},
                   Case{0x1F, false, 0x17}, Case{0x80, false, 0x17}, Case{0xFF, false, 0x17}}) {
        GlyphLookUp look = LookUpGlyph(memory(), font, c.code);
        EXPECT_EQ(look.found, c.found) << "code " << int(c.code);
        EXPECT_EQ(look.record.offset, c.offset) << "code " << int(c.code);
    }
}

TEST_F(FontsTest, GlyphMetricsReadSlotZeroEvenOutsideTheFont) {
    std::vector<std::uint8_t> bytes = ProportionalHeader(1, 0x41, {0x0004});
    bytes.insert(bytes.end(),
                 {0x05, 0x07, 0x01, 0xFF, 0x06, 0x08, 0x02});  // 41h at 19h, 42h at 1Dh
    FarPtr font = arena->Put(bytes);
    UseFont(0, font);
    // Slot 1 is set last and points elsewhere, so the metrics below can only match if slot 0 is
    // read.
    UseFont(1, FarPtr{0, 0x6000});
    Registers in;
    in.SetBL(0x42);
    Registers out = Call(Function::GetGlyphMetrics, in);
    EXPECT_EQ(out.CH(), 0x06);
    EXPECT_EQ(out.CL(), 0x08);
    EXPECT_EQ(out.AL(), 0x02);
    in.SetBL(0x50);  // not found: the three bytes at 19h
    out = Call(Function::GetGlyphMetrics, in);
    EXPECT_EQ(out.CH(), 0x05);
    EXPECT_EQ(out.CL(), 0x07);
    EXPECT_EQ(out.AL(), 0x01);
    EXPECT_EQ(State().statusCode, 0);
}

TEST_F(FontsTest, FontMetrics) {
    std::vector<std::uint8_t> bytes(0x20, 0);
    bytes[0x10] = 0x00;
    bytes[0x11] = 0x0E;
    bytes[0x12] = 0x07;
    bytes[0x13] = 0x09;
    bytes[0x14] = 0x02;
    UseFont(0, arena->Put(bytes));
    Registers out = Call(Function::GetFontMetrics);
    EXPECT_EQ(out.cx, 0x000E);
    EXPECT_EQ(out.AL(), 0x07);
    EXPECT_EQ(out.BL(), 0x09);
    EXPECT_EQ(out.BH(), 0x02);

    bytes[0x10] = 0x01;  // high byte first
    // Changing the vector does not change the font already in client memory, so it is put there
    // again and the slot is pointed at the new copy.
    UseFont(0, arena->Put(bytes));
    EXPECT_EQ(Call(Function::GetFontMetrics).cx, 0x010E);
}

}  // namespace
}  // namespace velmor::test
