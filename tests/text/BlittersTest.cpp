/*
 * Checks how glyph tiles land in the adapter's planes, from single blitter calls up to blocks of
 * huge glyphs. Some tests draw through service calls, others call the blitters or GlyphPainter
 * directly to control the map mask and Polarity themselves. Expected values are either written out
 * as plane bytes and pixels or produced by the painter's own row-by-row drawing, which serves as
 * the reference for its faster path. Scan lines are 80 bytes apart, so row r of a tile at offset c
 * is at c + r * 80.
 */
#include <random>

#include "TextFixture.h"
#include "graphics/DrawingState.h"
#include "text/Blitters.h"

namespace velmor::test {
namespace {

class BlittersTest : public TextTest {
protected:
    // The font is written anew for each test, so glyphs changed by PutGlyph don't carry over to
    // the next one.
    void SetUp() override {
        OpenGraphicsScreen();
        font = PutCellFont();
        UseFont(0, font);
    }
    // One glyph through DrawCharacter at (row, column).
    void Character(int row, int column, std::uint8_t code, std::uint8_t attribute = 0) {
        Registers r;
        r.SetBH(static_cast<std::uint8_t>(row));
        r.SetBL(static_cast<std::uint8_t>(column));
        r.SetCL(code);
        r.SetCH(attribute);
        Call(Function::DrawCharacter, r);
    }
    // The scheme stores a colour complemented, because ink clears the planes of the map mask:
    // client colour 4 is stored as 0Bh, and clearing planes 0, 1 and 3 of a white pixel leaves 4.
    void SetTextColour(int clientColour) {
        State().colourScheme[2] = static_cast<std::uint8_t>(clientColour ^ 0x0F);
    }
    // The word holds one byte per plane with plane 0 lowest, so 00FF00FFh sets planes 0 and 2,
    // which is colour 5.
    void FillCell(std::uint16_t cell, std::uint32_t word) {
        for (int r = 0; r < 8; ++r)
            vga().SetPlaneWord(static_cast<std::uint16_t>(cell + r * 80), word);
    }
    // The lowest byte of `rows` is the top row: F00F3C81h gives 81h, 3Ch, 0Fh and F0h from the top
    // down, then four empty rows.
    void PutGlyph(int glyph, std::uint64_t rows) {
        for (int r = 0; r < 8; ++r)
            memory().Write8(font.Advanced(glyph * 8 + r).Linear(),
                            static_cast<std::uint8_t>(rows >> (8 * r)));
    }

    FarPtr font;
};

// Each blitter's plane bytes for a tile of all ones and one of all zeros, in
// both Polarities, on a screen of colour 5 (planes 0 and 2 set), with the
// map mask 0Fh (colour 0): the Polarity table of the blitters.
TEST_F(BlittersTest, PolarityTableOfEveryBlitter) {
    struct Case {
        const char* blitter;
        bool normal;
        std::uint8_t stored;
        std::array<std::uint8_t, 4> even;  // planes 0-3 on rows 0, 2, 4, 6
        std::array<std::uint8_t, 4> odd;   // and on rows 1, 3, 5, 7
    };
    // Inverse Polarity swaps ink and paper, so a tile of zeros then gives what a tile of ones
    // gives in normal Polarity. The screen shows through in two modes: xor with ink turns planes 0
    // and 2 from FFh to 00h and planes 1 and 3 from 00h to FFh, and transparent paper leaves the
    // bytes of colour 5 alone.
    const Case cases[] = {
        {"opaque", true, 0xFF, {0x00, 0x00, 0x00, 0x00}, {0x00, 0x00, 0x00, 0x00}},
        {"opaque", true, 0x00, {0xFF, 0xFF, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"opaque", false, 0xFF, {0xFF, 0xFF, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"transparent", true, 0xFF, {0x00, 0x00, 0x00, 0x00}, {0x00, 0x00, 0x00, 0x00}},
        {"transparent", true, 0x00, {0xFF, 0x00, 0xFF, 0x00}, {0xFF, 0x00, 0xFF, 0x00}},
        {"transparent", false, 0x00, {0x00, 0x00, 0x00, 0x00}, {0x00, 0x00, 0x00, 0x00}},
        {"greyed", true, 0xFF, {0x55, 0x55, 0x55, 0x55}, {0xAA, 0xAA, 0xAA, 0xAA}},
        {"greyed", false, 0x00, {0x55, 0x55, 0x55, 0x55}, {0xAA, 0xAA, 0xAA, 0xAA}},
        {"greyed", false, 0xFF, {0xFF, 0xFF, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"xor", true, 0xFF, {0x00, 0xFF, 0x00, 0xFF}, {0x00, 0xFF, 0x00, 0xFF}},
        {"xor", true, 0x00, {0xFF, 0x00, 0xFF, 0x00}, {0xFF, 0x00, 0xFF, 0x00}},
        {"xor", false, 0x00, {0x00, 0xFF, 0x00, 0xFF}, {0x00, 0xFF, 0x00, 0xFF}},
    };
    for (const Case& c : cases) {
        std::string name = std::string(c.blitter) + (c.normal ? " normal " : " inverse ") +
                           std::to_string(c.stored);
        // The multiplication copies the stored byte into all eight rows.
        PutGlyph(0x41, 0x0101010101010101ull * c.stored);
        // Refilled for each case, since the transparent and xor results depend on what was on the
        // screen.
        FillCell(0, 0x00FF00FF);
        SetPolarity(Context(), c.normal);
        Context().SetPlaneMask(0x0F);
        std::string mode = c.blitter;
        FarPtr base = CellFontBase(State(), FontSelector{0});
        State().contextBlock.run.transparentText = mode == "transparent" ? 1 : 0;
        // Opaque and transparent share one blitter, which chooses by the transparentText value set
        // just above. Called directly, it draws with the plane mask set here and not with an
        // element colour.
        if (mode == "opaque" || mode == "transparent") PlainBlitter(Context(), 0, base, 0x41);
        if (mode == "greyed") GreyedBlitter(Context(), 0, base, 0x41);
        if (mode == "xor") XorBlitter(Context(), 0, base, 0x41);
        EXPECT_TRUE(vga().AtRest()) << name;
        EXPECT_EQ(vga().MapMask(), 0x0F) << name;
        for (int r = 0; r < 8; ++r)
            for (int p = 0; p < 4; ++p)
                EXPECT_EQ(Plane(p, static_cast<std::uint16_t>(r * 80)), (r % 2 ? c.odd : c.even)[p])
                    << name << " row " << r << " plane " << p;
    }
}

TEST_F(BlittersTest, OpaqueWritesOnlyThePlanesOfTheMapMask) {
    // Every plane starts as 0Fh, so a plane the blitter must not touch can be told from the
    // written ones.
    FillCell(0, 0x0F0F0F0F);
    SetTextColour(4);  // stored 0Bh: planes 0, 1 and 3
    Character(0, 0, 0x41);
    for (int r = 0; r < 8; ++r) {
        // Ink bits become zeros and paper bits ones, so a font row of 18h would be stored as E7h.
        std::uint8_t written = static_cast<std::uint8_t>(~Row(0, 0x41, r));
        EXPECT_EQ(Plane(0, static_cast<std::uint16_t>(r * 80)), written);
        EXPECT_EQ(Plane(1, static_cast<std::uint16_t>(r * 80)), written);
        EXPECT_EQ(Plane(2, static_cast<std::uint16_t>(r * 80)), 0x0F);
        EXPECT_EQ(Plane(3, static_cast<std::uint16_t>(r * 80)), written);
    }
    EXPECT_EQ(vga().MapMask(), 0x0F);  // back to the drawing colour
}

TEST_F(BlittersTest, TransparentInkTakesTheElementColourAndLeavesTheRest) {
    PutGlyph(0x41, 0x00000000F00F3C81ull);
    // Planes 0 and 3 get 0Fh and planes 1 and 2 get F0h, hence 0110b on the left and 1001b on the
    // right.
    for (int r = 0; r < 8; ++r)  // colour 6 on the left half, 9 on the right
        vga().SetPlaneWord(static_cast<std::uint16_t>(r * 80), 0x0F'F0'F0'0Fu);
    CallAL(Function::SetTransparentText, 1);
    SetTextColour(4);  // stored 0Bh
    Character(0, 0, 0x41);
    // Row 81h inks the first and last pixel. On the right half plane 2 was clear and must now be
    // set to turn 9 into 4, so transparent ink also writes outside the mask 0Bh.
    EXPECT_EQ(PixelRow(0, 0, 8), "46669994");
    EXPECT_EQ(PixelRow(0, 1, 8), "66444499");
    EXPECT_EQ(PixelRow(0, 2, 8), "66664444");
    EXPECT_EQ(PixelRow(0, 3, 8), "44449999");
    EXPECT_EQ(PixelRow(0, 4, 8), "66669999");
    EXPECT_EQ(State().mapMaskShadow, 0x0F);  // the drawing colour again afterwards
}

TEST_F(BlittersTest, TransparentRestoresTheCallersMapMask) {
    // A mask other than 0Fh is used so that a blitter ending with all planes enabled would be
    // noticed, both in the shadow and in the adapter's register.
    Context().SetPlaneMask(0x0B);
    State().contextBlock.run.transparentText = 1;
    PlainBlitter(Context(), 0, CellFontBase(State(), FontSelector{0}), 0x41);
    EXPECT_EQ(State().mapMaskShadow, 0x0B);
    EXPECT_EQ(vga().MapMask(), 0x0B);
    EXPECT_TRUE(vga().AtRest());
}

TEST_F(BlittersTest, ScaledGlyphTilesGoRowByRowIntoNeighbouringCells) {
    Registers in;
    // BH is the number of tile rows and BL the number of tile columns; AX returns their product,
    // here 4.
    in.bx = 0x0202;
    Registers out = Call(Function::SetGlyphSize, in);
    EXPECT_EQ(out.ax, 4);
    Character(10, 20, 3);
    // Glyph 3 of 4 tiles starts at byte 96: tiles 12 to 15 of the bank.
    EXPECT_TRUE(ShowsGlyph(10, 20, 0, 12));
    // Tiles run across before they run down. The blank checks below look at the cells just right
    // of and just under the glyph.
    EXPECT_TRUE(ShowsGlyph(10, 21, 0, 13));
    EXPECT_TRUE(ShowsGlyph(11, 20, 0, 14));
    EXPECT_TRUE(ShowsGlyph(11, 21, 0, 15));
    EXPECT_TRUE(Blank(10, 22));
    EXPECT_TRUE(Blank(12, 20));
}

TEST_F(BlittersTest, GlyphSizeSettings) {
    struct Case {
        std::uint16_t bx;
        std::uint8_t width, height;
        GlyphBlitter blitter;
    };
    // The two zero cases differ: with BH zero the size falls back to one tile whatever BL says, so
    // 0002h gives 1 x 1, while BL zero counts as one column, so 0200h gives a glyph one wide and
    // two high.
    for (Case c :
         {Case{0x0002, 1, 1, GlyphBlitter::Plain}, Case{0x0100, 1, 1, GlyphBlitter::Plain},
          Case{0x0101, 1, 1, GlyphBlitter::Plain}, Case{0x0102, 2, 1, GlyphBlitter::Scaled},
          Case{0x0301, 1, 3, GlyphBlitter::Scaled}, Case{0x0200, 1, 2, GlyphBlitter::Scaled}}) {
        Registers in;
        in.bx = c.bx;
        in.ax = 0x3600;
        Registers out = Call(Function::SetGlyphSize, in);
        if (c.blitter == GlyphBlitter::Plain) {
            EXPECT_EQ(out.bx, 0x0101) << c.bx;
        }
        Registers size = Call(Function::GetGlyphSize);
        EXPECT_EQ(size.BL(), c.width) << c.bx;
        EXPECT_EQ(size.BH(), c.height) << c.bx;
        EXPECT_EQ(State().contextBlock.run.glyphTileCount, c.width * c.height) << c.bx;
        EXPECT_EQ(State().contextBlock.run.glyphBlitter, c.blitter) << c.bx;
    }
    Registers in;
    in.bx = 0x0202;
    Call(Function::SetGlyphSize, in);
    // Switching greyed glyphs on replaces the blitter but keeps the 2 x 2 size; switching them off
    // also puts the size back to one tile.
    CallAL(Function::SetGreyedGlyphs, 1);
    EXPECT_EQ(State().contextBlock.run.glyphBlitter, GlyphBlitter::Greyed);
    EXPECT_EQ(Call(Function::GetGlyphSize).bx, 0x0202);
    EXPECT_EQ(CallAL(Function::SetGreyedGlyphs, 0).bx, 0x0101);
    EXPECT_EQ(Call(Function::GetGlyphSize).bx, 0x0101);
    EXPECT_EQ(State().contextBlock.run.glyphBlitter, GlyphBlitter::Plain);
}

TEST_F(BlittersTest, TransparentSettingAndElementColourSwitch) {
    EXPECT_EQ(CallAL(Function::SetTransparentText, 0x7F).AL(), 0x7F);
    // 80h only asks: it returns the setting in force, 7Fh, and leaves it unchanged.
    EXPECT_EQ(CallAL(Function::SetTransparentText, 0x80).AL(), 0x7F);
    EXPECT_EQ(State().contextBlock.run.transparentText, 0x7F);
    EXPECT_EQ(CallAL(Function::SetTransparentText, 0x00).AL(), 0x00);

    Call(Function::ElementColoursOff);
    EXPECT_EQ(State().contextBlock.elementColoursOn, 0);
    SetTextColour(4);
    Character(0, 0, 0x41);  // drawn in the drawing colour (0: all planes)
    EXPECT_TRUE(ShowsGlyph(0, 0, 0, 0x41));
    Call(Function::ElementColoursOn);
    EXPECT_EQ(State().contextBlock.elementColoursOn, 1);
}

TEST_F(BlittersTest, GreyedGlyphsKeepTheInkOfEvenPixels) {
    CallAL(Function::SetGreyedGlyphs, 1);
    // With every pixel inked, only the grey pattern is left to see. It is a checkerboard: even
    // pixels keep their ink on even rows, odd pixels on odd rows, and the others turn to paper.
    PutGlyph(0x41, ~0ull);
    Character(0, 0, 0x41);
    EXPECT_EQ(PixelRow(0, 0, 8), "0F0F0F0F");
    EXPECT_EQ(PixelRow(0, 1, 8), "F0F0F0F0");
}

TEST_F(BlittersTest, WriteTextCellStoresCharacterAndAttribute) {
    OpenTextScreen();
    // Row 24, column 79 is the last cell of an 80 x 25 screen, so an error in the row or column
    // step would miss it.
    WriteTextCell(Context(), 24, 79, 'Z', 0x1E);
    EXPECT_EQ(TextCell(24, 79), (std::pair<char, std::uint8_t>{'Z', 0x1E}));
    EXPECT_EQ(State().glyphCode, 'Z');
}

// The painter's whole tiles against its rows one by one through the
// adapter's own reads and writes, in every mode, both Polarities, several map
// masks and plane enable masks, over random screens: planes, latches,
// registers and the mask shadow agree.
TEST_F(BlittersTest, TilesMatchTheAdaptersOwnReadsAndWrites) {
    // A fixed seed makes a failing combination come back on the next run.
    std::mt19937 random(7);
    const TileMode modes[] = {TileMode::Opaque, TileMode::Transparent, TileMode::Greyed,
                              TileMode::Xor};
    struct Outcome {
        std::vector<std::uint32_t> words;
        std::uint32_t latches;
        std::uint8_t mapMask, shadow;
    };
    for (TileMode mode : modes) {
        for (bool normal : {true, false}) {
            for (std::uint8_t mask : {0x0F, 0x0B, 0x04, 0x00}) {
                for (std::uint8_t enable : {0xFF, 0x0E}) {
                    // 640 offsets are one row of cells, 8 scan lines of 80 bytes, so this covers
                    // four rows of cells. The last glyph cell used below is 1294, whose bottom row
                    // is at 1854, well inside the compared range.
                    std::vector<std::uint32_t> screen(4 * 640);
                    for (auto& w : screen) w = random();
                    std::uint8_t codes[5];
                    for (auto& c : codes) c = static_cast<std::uint8_t>(random());
                    // Puts the screen, latches, Polarity and masks into the same state before
                    // drawing, so the two runs can differ only in how the painter draws.
                    auto run = [&](bool exact) {
                        for (std::size_t i = 0; i < screen.size(); ++i)
                            vga().SetPlaneWord(static_cast<std::uint16_t>(i), screen[i]);
                        vga().Read(0x8000);  // the same latches before both runs
                        SetPolarity(Context(), normal);
                        State().contextBlock.run.planeEnableMask = enable;
                        Context().SetPlaneMask(mask);
                        {
                            // The braces end the painter's life before the outcome is read, so
                            // anything it does on destruction is part of the comparison.
                            GlyphPainter painter(Context(), {mode, 1, 1, 1}, font.segment);
                            // Chosen before the first glyph, so the whole reference run is drawn
                            // row by row.
                            if (exact) painter.DrawRowByRow();
                            FarPtr base = CellFontBase(State(), FontSelector{0});
                            for (int i = 0; i < 5; ++i)
                                painter.PaintGlyph(
                                    static_cast<std::uint16_t>(i * 7 + 640 * (i % 3)), base,
                                    codes[i]);
                            painter.PaintRun(1000, 2, base, codes);
                        }
                        Outcome o;
                        for (std::size_t i = 0; i < screen.size(); ++i)
                            o.words.push_back(vga().PlaneWord(static_cast<std::uint16_t>(i)));
                        o.latches = vga().Latches();
                        o.mapMask = vga().MapMask();
                        o.shadow = State().mapMaskShadow;
                        EXPECT_TRUE(vga().AtRest());
                        return o;
                    };
                    Outcome fast = run(false);
                    Outcome exact = run(true);
                    std::string name = "mode " + std::to_string(int(mode)) +
                                       (normal ? " normal" : " inverse") + " mask " +
                                       std::to_string(mask) + " enable " + std::to_string(enable);
                    EXPECT_EQ(fast.words, exact.words) << name;
                    EXPECT_EQ(fast.latches, exact.latches) << name;
                    EXPECT_EQ(fast.mapMask, exact.mapMask) << name;
                    EXPECT_EQ(fast.shadow, exact.shadow) << name;
                }
            }
        }
    }
}

// Glyphs of many tiles that fall onto each other's tiles: drawing only the
// last tile at each cell offset leaves the planes as drawing every tile does.
TEST_F(BlittersTest, ManyTileGlyphsLeaveWhatEveryTileWouldLeave) {
    std::mt19937 random(3);
    struct Case {
        std::uint16_t size;  // SetGlyphSize BX: BH rows, BL columns of tiles
        int glyphs;
        int spacing;  // cell offsets between glyphs; 0 for random cells
    };
    // 18B5h is 24 rows of 181 tiles, wider than the 80 cells of a line, so glyphs one cell apart
    // overlap heavily and run on into later lines. The other sizes add tall glyphs, random places,
    // the largest size there is and a long run of 2000 glyphs.
    for (Case c : {Case{0x18B5, 40, 1}, Case{0xC803, 300, 641}, Case{0xD282, 12, 0},
                   Case{0xFFFF, 3, 80}, Case{0x0240, 2000, 1}}) {
        SCOPED_TRACE("size " + Machine::Hex(c.size));
        std::vector<GlyphPainter::PlacedGlyph> glyphs;
        FarPtr base = CellFontBase(State(), FontSelector{0});
        for (int i = 0; i < c.glyphs; ++i) {
            // Offsets wrap at 64K: glyph 299 at spacing 641 would be at 192893 and lands at 61821.
            auto cell = static_cast<std::uint16_t>(c.spacing ? 1234 + i * c.spacing : random());
            // Every third glyph, starting with the first, takes its tiles from `font` and the
            // others from `base`, so dropping covered tiles must keep track of which font each
            // tile came from.
            glyphs.push_back({cell, static_cast<std::uint8_t>(random()), i % 3 ? base : font});
        }
        std::vector<std::uint32_t> screen(Vga::PlaneSize);
        for (auto& w : screen) w = random();
        auto run = [&](bool exact) {
            for (std::size_t i = 0; i < screen.size(); ++i)
                vga().SetPlaneWord(static_cast<std::uint16_t>(i), screen[i]);
            Registers size;
            size.bx = c.size;
            Call(0x36, size);
            Context().SetPlaneMask(0x0B);
            // Read after the setup calls, so that only the painter's work is counted.
            const std::uint64_t before = Context().work.Units();
            {
                GlyphPainter painter(Context(), SelectedBlitter(State()), font.segment);
                if (exact) painter.DrawRowByRow();
                painter.PaintGlyphs(glyphs);
            }
            std::vector<std::uint32_t> words(Vga::PlaneSize);
            for (std::size_t i = 0; i < words.size(); ++i)
                words[i] = vga().PlaneWord(static_cast<std::uint16_t>(i));
            // The last glyph's code is recorded even when tiles were left out.
            EXPECT_EQ(State().glyphCode, glyphs.back().code);
            return std::pair{words, Context().work.Units() - before};
        };
        auto [reduced, work] = run(false);
        auto [every, allTiles] = run(true);
        // Compared inside EXPECT_TRUE, which keeps the contents of the two large vectors out of a
        // failure message.
        EXPECT_TRUE(reduced == every);
        // The limit grows with the glyphs' rows and not with their tiles: 40 glyphs of 24 rows add
        // 960 units to the fixed part, though they hold 173760 tiles.
        EXPECT_LE(work, 4u * Vga::PlaneSize + std::uint64_t(c.glyphs) * (c.size >> 8));
        (void)allTiles;
    }
}

// DrawGlyphBlock of 255 x 255 glyphs of 181 x 24 tiles each: bounded work.
TEST_F(BlittersTest, AHugeBlockOfHugeGlyphsTakesBoundedWork) {
    Registers size;
    size.bx = 0x18B5;
    Call(0x36, size);
    Registers block;
    block.cx = 0xFFFF;
    // Drawn one by one, the block would take 65025 glyphs of 4344 tiles, over 282 million; the
    // limit is about 4.2 million units.
    const std::uint64_t before = Context().work.Units();
    Call(0x0D, block);
    EXPECT_LE(Context().work.Units() - before, std::uint64_t{1} << 22);
}

TEST_F(BlittersTest, FontInTheGraphicsWindowIsReadRowByRow) {
    // A font at A000h: each row byte read loads the latches and returns plane 0,
    // whose bytes the glyph's own earlier rows have just written.
    for (int r = 0; r < 8; ++r) vga().SetPlaneWord(static_cast<std::uint16_t>(r * 80), 0x000000F0);
    UseFont(0, FarPtr{0x0000, 0xA000});
    // Makes code 0 select glyph 0, so the glyph's rows are the very first bytes of the window.
    CallAL(Function::SetFirstGlyphCode, 0x00);
    // Row 0 reads F0h at offset 0 and stores its complement 0Fh at offset 1. Row 1 then reads that
    // 0Fh and stores F0h at offset 81. Fetching all eight rows before writing would miss the new
    // byte.
    Character(0, 1, 0x00);  // glyph 0 of the window: the bytes at offsets 0 to 7
    // The bytes at A000:0000-0007 are row 0 of cells 0..7; cell 1 is written from them.
    EXPECT_EQ(Plane(0, 1), 0x0F);
    EXPECT_EQ(Plane(0, 81), 0xF0);  // row 1 was read from the byte row 0 had just written
    EXPECT_TRUE(vga().AtRest());
}

}  // namespace
}  // namespace velmor::test
