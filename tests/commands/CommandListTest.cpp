/*
 * Runs whole command lists through the service and checks what they leave behind: the calls made,
 * the state put back, the status and the returned registers. A test builds its bytes with
 * ListBuilder or writes them straight into memory, starts them with Run or RunAt, and then reads
 * `calls`, which the fixture's observer fills with one entry per service call other than
 * RunCommandList itself. Direct calls land there too, so tests that count from the list's first
 * call clear `calls` just before running it. Two tests replace functions in the service's table;
 * the others run the real ones.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "CommandListFixture.h"
#include "core/StateTable.h"

namespace velmor::test {
namespace {

// Bit 0 of the options drops the element-colour commands 03h and 04h and the colour scheme 3Ah;
// bit 1 drops 1Ch and 1Bh. 1Dh comes last and runs under all four options, so its registers show
// whether the walk stepped over a skipped command by its full length.
TEST_F(CommandListTest, OptionsSkipTheirCommandsAndTheWalkStaysInStep) {
    StubCommandFunctions();
    struct Case {
        std::uint8_t options;
        std::vector<std::uint8_t> functions;
        bool schemeLoaded;
    };
    const Case cases[] = {
        {0x00, {0x32, 0x30, 0xAA, 0xAB, 0x43}, true},
        {0x01, {0x32, 0x30, 0x43}, false},
        {0x02, {0xAA, 0xAB, 0x43}, true},
        {0x03, {0x43}, false},
    };
    for (const Case& c : cases) {
        calls.clear();
        const auto scheme = State().colourScheme;
        ListBuilder builder;
        builder.Add(0x1C, {0x0005})
            .Add(0x1B, {0x001E})
            .Add(0x03)
            .Add(0x3A, {0x0201, 0x0403, 0x0605, 0x0807})
            .Add(0x04)
            .Add(0x1D, {0x0077});
        Run(builder.End(), c.options);
        EXPECT_EQ(FunctionsCalled(), c.functions) << "options " << int(c.options);
        ASSERT_FALSE(calls.empty());
        const Recorded& last = calls.back();
        EXPECT_EQ(last.in.AL(), 0x77) << "options " << int(c.options);
        // The five commands before it take 4 + 4 + 2 + 10 + 2 = 22 bytes, so SI is 22 past the
        // start of the list whether they were skipped or not.
        EXPECT_EQ(last.in.si, listAt.offset + builder.offsets[5]);
        // 3Ah stores its bytes inverted: 01h becomes FEh and 08h becomes F7h. It makes no call of
        // its own, so its effect is read from the settings recorded with the last call.
        const std::array<std::uint8_t, 8> loaded{0xFE, 0xFD, 0xFC, 0xFB, 0xFA, 0xF9, 0xF8, 0xF7};
        EXPECT_EQ(last.colourScheme, c.schemeLoaded ? loaded : scheme)
            << "options " << int(c.options);
        EXPECT_EQ(State().colourScheme, scheme) << "the scheme is back after the list";
    }
}

// Stands in for a function that changes every part of the drawing state,
// inside and outside what a list keeps.
void ChangeEverything(ServiceContext& ctx, Registers&) {
    ServiceState& s = ctx.state;
    CommandListRun& run = s.contextBlock.run;
    run.drawColour = 0x03;
    run.normalPolarity = run.normalPolarity ? 0 : 1;
    run.clipLeft = 10, run.clipTop = 20, run.clipRight = 300, run.clipBottom = 200;
    run.leftColumn = 1, run.topRow = 2, run.rightColumn = 40, run.bottomRow = 30;
    run.fontSlots[1] = FarPtr{0x1111, 0x2222};
    run.transparentText = 1;
    run.planeEnableMask = 0x05;
    run.textModeAttribute = 0x1F;
    run.brush.brushHeight = 7;
    run.charSpacing = 9;
    run.menuTitles.menuTitleCount = 4;
    s.colourScheme[2] = 0x01;
    // Nonzero because the list is expected to leave both of these at zero, unlike textRow and
    // keepScreen, which keep what is written here.
    s.altSeen = 0x08;
    s.altTap = 2;
    s.textRow = 33;
    s.contextBlock.keepScreen = 1;
    ctx.SetPlaneMask(run.drawColour);  // as a colour setting leaves the adapter
}

TEST_F(CommandListTest, TheDrawingStateIsRestoredAfterTheList) {
    OpenGraphicsScreen();
    service->Table().Set(Function::ClearScreen, &ChangeEverything);
    State().contextBlock.run.drawColour = 0x0A;
    State().contextBlock.run.normalPolarity = 0;
    Context().RestoreDrawColour();
    // A copy, taken after the settings above, so that the comparison below shows just what the
    // list changed.
    const ServiceState before = State();
    calls.clear();

    ListBuilder builder;
    builder.Add(0x00)
        .Add(0x28, {0x0100, 0x3000})                  // SetMainFont
        .Add(0x21, {0x0002, 0x0003})                  // SetGlyphSize
        .Add(0x2D, {0x1122, 0x3344, 0x5566, 0x7788})  // xorPattern
        .Add(0x3A, {0, 0, 0, 0})                      // colourScheme
        .Add(0x20, {0x0002})                          // SetTabMode: outside, stays
        .Add(0x1D, {0x0041})                          // SetFirstGlyphCode: outside, stays
        .Add(0x03);                                   // ElementColoursOff: outside, stays
    Run(builder.End());
    ASSERT_EQ(FunctionsCalled(), (std::vector<std::uint8_t>{0x00, 0x50, 0x36, 0x99, 0x43, 0xAA}));
    // 2Dh and 3Ah make no call, so entry 3 is SetTabMode, the first call after both. The pattern's
    // first byte is the low byte of 1122h, and the scheme's zero words are stored inverted as FFh.
    EXPECT_EQ(calls[3].xorPattern0, 0x22) << "the pattern is stored during the list";
    EXPECT_EQ(calls[3].colourScheme,
              (std::array<std::uint8_t, 8>{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));

    std::vector<std::string> changed;
    for (const StateVariable* v : ChangedVariables(before, State())) changed.push_back(v->path);
    for (const std::string& path : changed) {
        // With position 0, rfind can match just at the start of the path, which makes this a test
        // for the prefix.
        EXPECT_NE(path.rfind("contextBlock.run.", 0), 0u) << path << " was not restored";
        EXPECT_NE(path.rfind("colourScheme", 0), 0u) << path << " was not restored";
    }
    auto has = [&](const char* path) {
        return std::find(changed.begin(), changed.end(), path) != changed.end();
    };
    // These have to differ: the list puts back a chosen part of the state, not the whole of it.
    EXPECT_TRUE(has("contextBlock.tabMode"));
    EXPECT_TRUE(has("firstGlyphCode"));
    EXPECT_TRUE(has("contextBlock.elementColoursOn"));
    EXPECT_TRUE(has("contextBlock.keepScreen"));
    EXPECT_TRUE(has("textRow"));
    EXPECT_EQ(State().altSeen, 0);
    EXPECT_EQ(State().altTap, 0);
    EXPECT_EQ(State().contextBlock.run.drawColour, 0x0A);
    EXPECT_EQ(State().contextBlock.run.normalPolarity, 0);
    // ChangeEverything set the adapter's mask from colour 03h, so putting back the drawColour
    // field alone would not be enough.
    EXPECT_EQ(vga().MapMask(), 0x0A) << "the map mask rests at drawColour";
}

TEST_F(CommandListTest, AListOfJustTheEndCodeChangesNothing) {
    CallAL(Function::AccessFontSlot, 0x05);  // a bad font slot leaves a status
    ASSERT_EQ(State().statusCode, StatusCode::BadFontSlot);
    const ServiceState before = State();
    // The AccessFontSlot call above was recorded as well and would spoil the check for no calls.
    calls.clear();
    Run(ListBuilder{}.End());
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(ChangedVariables(before, State()).empty());
    EXPECT_EQ(CallAL(Function::GetStatus, 0).AL(), StatusCode::BadFontSlot);
}

TEST_F(CommandListTest, ABadCodeEndsTheListWithItsStatusAndTheStateRestored) {
    // 40h is the first code past the table, and FEh lies just below the end code.
    for (std::uint8_t bad : {0x40, 0x7F, 0xFE}) {
        calls.clear();
        const FarPtr font = State().contextBlock.run.fontSlots[0];
        ListBuilder builder;
        builder.Add(0x1D, {0x0009}).Add(0x28, {0x0200, 0x4000});
        // Code writes the bare byte, since Add would look up a length beyond the end of Shapes.
        // The 1Dh that follows must not run: it would add a call and set firstGlyphCode to 3.
        builder.Code(bad).Code(0).Add(0x1D, {0x0003});
        Run(builder.End());
        EXPECT_EQ(FunctionsCalled(), (std::vector<std::uint8_t>{0x43, 0x50}))
            << "code " << Machine::Hex(bad);
        EXPECT_EQ(State().firstGlyphCode, 9) << "the commands before it took effect";
        EXPECT_EQ(State().contextBlock.run.fontSlots[0], font) << "the saved state is back";
        EXPECT_EQ(CallAL(Function::GetStatus, 0).AL(), StatusCode::BadCommandCode);
    }
}

TEST_F(CommandListTest, TheResultsAreTheLastCallsAndTheSegmentsTheCallers) {
    Registers out = Run(ListBuilder{}.Add(0x21, {0x0002, 0x0003}).End());  // SetGlyphSize 2 x 3
    EXPECT_EQ(out.ax, 6) << "the tile count SetGlyphSize returns";
    // The low bytes of the two words as the command loaded them: 0002h gives BL, 0003h gives BH.
    EXPECT_EQ(out.bx, 0x0302);
    // Commands run with DS at the list's segment, so the 1234h that RunAt passed in has to be put
    // back.
    EXPECT_EQ(out.ds, 0x1234);
    EXPECT_EQ(out.es, listAt.segment);
    EXPECT_EQ(State().contextBlock.run.glyphCellWidth, 1) << "the glyph size is restored";
}

TEST_F(CommandListTest, ACellStringIsDrawnAtTheCellOriginAsByAClientCall) {
    OpenGraphicsScreen();
    const FarPtr text = arena->PutString("Hi!");
    // The origin 0205h plus the command's 0A03h gives 0C08h, which is row 12, column 8.
    Run(ListBuilder{}.Add(0x07, {0x0A03, text.offset, text.segment, 0}).End(), 0, {0x0205});

    Registers direct;
    direct.bx = 0x2808;  // row 40, column 8
    direct.es = text.segment;
    direct.si = text.offset;
    Call(Function::DrawString, direct);
    bool ink = false;
    for (int plane = 0; plane < 4; ++plane) {
        for (int line = 0; line < 8; ++line) {
            for (int column = 8; column < 11; ++column) {
                // A character row is 8 lines of 80 bytes, so row 12 starts at byte 12 * 8 * 80 =
                // 7680 of each plane.
                const auto listed = Plane(plane, (12 * 8 + line) * 80 + column);
                EXPECT_EQ(listed, Plane(plane, (40 * 8 + line) * 80 + column))
                    << "plane " << plane << " line " << line << " column " << column;
                // Neither call draws on row 50. Without this comparison two blank areas would
                // match and the test would pass with nothing drawn.
                ink = ink || listed != Plane(plane, (50 * 8 + line) * 80 + column);
            }
        }
    }
    EXPECT_TRUE(ink) << "the list drew at row 12, column 8";
}

TEST_F(CommandListTest, CommandsReachTheTextScreenFunctionsOnTheTextScreen) {
    OpenTextScreen();
    const FarPtr text = arena->PutString("Ok");
    Run(ListBuilder{}.Add(0x07, {0x0A03, text.offset, text.segment, 0x0017}).End(), 0, {0x0205});
    EXPECT_EQ(TextCell(12, 8).first, 'O');
    EXPECT_EQ(TextCell(12, 9).first, 'k');
}

TEST_F(CommandListTest, AListWithoutAnEndCodeStopsAtTheBound) {
    const FarPtr segment = arena->Alloc(0x10000);
    // The counter has 32 bits because a 16-bit one would wrap to 0 and never reach 10000h. With
    // 01h in each byte, every 2-byte step finds another SetNormalPolarity.
    for (std::uint32_t i = 0; i < 0x10000; ++i)
        memory().Write8(FarPtr{static_cast<std::uint16_t>(i), segment.segment}, 0x01);
    State().contextBlock.run.normalPolarity = 0;
    RunAt(FarPtr{0x0010, segment.segment});
    EXPECT_EQ(calls.size(), MaxCommandsPerList);
    // Starting at 0010h, 8000h commands of 2 bytes cover 10000h bytes. The last one begins at
    // 0010h + FFFEh, which wraps to 000Eh.
    EXPECT_EQ(calls.back().in.si, 0x000E) << "one full turn of the segment";
    // Reaching the bound sets no status, and the saved state comes back as it does after an end
    // code.
    EXPECT_EQ(State().statusCode, 0);
    EXPECT_EQ(State().contextBlock.run.normalPolarity, 0);
}

}  // namespace
}  // namespace velmor::test
