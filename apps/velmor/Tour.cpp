/*
 * Drives the service as a client would, through register calls, to show its functions one scene at
 * a time. Run resets the service and sets up the screen, then for each entry of the scene table
 * paints a common frame, lets Show draw the scene and waits for a key or a timeout. Drawing state
 * such as font, colours and glyph size lives in the service and outlasts a call, so scenes put
 * back what they change and the frame resets the basics. Esc ends the loop early. A matching input
 * script lets the same tour run without a person.
 */
#include "Tour.h"

#include <array>
#include <string>

#include "TourClient.h"
#include "TourControls.h"
#include "TourDialog.h"
#include "TourPrograms.h"
#include "platform/Clock.h"

namespace velmor {

namespace {

// Run turns a position in Scenes into one of these values by a cast, so both lists must keep the
// same order. A scene added to one goes into the other at the same place and into the switch in
// Show.
enum class Scene : std::uint8_t {
    Desktop,
    Colours,
    Patterns,
    Text,
    Lines,
    Shapes,
    Image,
    Fonts,
    Fill,
    Scrolling,
    ScrollBars,
    ListBox,
    Editor,
    Grid,
    Dialog,
    CommandList,
    Child,
    Pointer,
};

constexpr std::array<TourScene, 18> Scenes = {{
    {"desktop", "The desktop: a two-byte pattern, painted from row 3 down"},
    {"colours", "The sixteen colours"},
    {"patterns", "Cell rectangles with two-byte patterns in the drawing colour"},
    {"text", "Text in cells: plain, scaled 2 x 2, and greyed"},
    {"lines", "Lines and boxes, drawn and XORed"},
    {"shapes", "Ellipses: the seven shape operations"},
    {"image", "An image taken with GetImage and put back with PutImage"},
    {"fonts", "Proportional text in each font of the catalogue"},
    {"fill", "Seed fill: an outline, and the same outline filled"},
    {"scrolling", "Scrolling a window of text up by rows"},
    {"scrollbars", "Scroll bars: vertical and horizontal, with and without ends"},
    {"listbox", "A list box with scroll bars, paged and scrolled by keys"},
    {"editor", "The line editor: a numeric field, and a field being edited"},
    {"grid", "The grid chooser over cells the client drew"},
    {"dialog", "A menu, a list box and a line editor"},
    {"commands", "A command list: a picture as data, drawn by one call"},
    {"child", "A child program run by the service"},
    {"pointer", "The pointer follows the mouse"},
}};

constexpr int ScreenRows = 60;  // the tour's 480-line screen

// Longest wait of a scene: a person who does nothing still sees the whole tour.
constexpr std::uint64_t SceneTimeUs = 6'000'000;
// Bound on polls of one wait, for a machine whose keyboard service answers nothing.
constexpr int MaxPollsPerWait = 100'000;

// The scaled font the tour builds: the system font's 8 x 8 glyphs doubled
// both ways, 2 x 2 tiles a glyph, for the codes of a whole bank.
constexpr int ScaledTiles = 4;
// 256 codes of 32 bytes each, 8192 bytes in all: a glyph is four tiles of 8 bytes.
constexpr std::uint32_t ScaledFontBytes = 256 * 8 * ScaledTiles;
// The slot number sits from bit 5 up, so 0x20 >> 5 = 1 is the slot that BuildScaledFont fills.
constexpr std::uint8_t ScaledFontSelector = 0x20;  // slot 1, bank 0
constexpr std::uint8_t FirstPrintable = 0x20;
constexpr std::uint8_t LastPrintable = 0x7E;

// The image the image scene captures: 160 x 96 pixels, four planes.
constexpr int ImageWidth = 160;
constexpr int ImageHeight = 96;
// One bit per pixel in each plane: 160 / 8 = 20 bytes a row, times 96 rows and 4 planes, is 7680
// bytes.
constexpr std::uint32_t ImageBytes = 4 * (ImageWidth / 8) * ImageHeight;

// Catalogue entries are 16 bytes; the count is a byte.
constexpr std::uint32_t FontListBytes = 16 * 256;

// The eight bits of a byte spread to sixteen, each pixel twice.
std::uint16_t Doubled(std::uint8_t bits) {
    std::uint16_t wide = 0;
    for (int b = 7; b >= 0; --b)
        wide = static_cast<std::uint16_t>((wide << 2) | ((bits >> b) & 1) * 3);
    return wide;
}

// Holds the two blocks of machine memory that scenes reuse; the call, text and drawing helpers
// come from TourClient. The scene methods assume that Frame has just run, and leave font 0 and
// colour 0 behind them.
class Tour : public tour::TourClient {
public:
    using TourClient::TourClient;

    // The screen every scene starts from: the desktop with a caption of two
    // rows, at the top unless the scene needs the top rows itself.
    void Frame(const TourScene& scene, int number, int captionRow, TourMode mode) {
        // Undoes whatever the scene before left selected, so that the caption looks the same in
        // each frame.
        Font(0);
        TextColour(0);
        Colour(0);
        Call(Function::ClearScreen);
        Registers pattern;
        pattern.SetBH(0xAA);
        pattern.SetBL(0x55);
        // The pattern has to be set before PaintDesktop uses it. The caption comes after both,
        // because a caption row further down would otherwise be painted over.
        Call(Function::SetDesktopPattern, pattern);
        Registers desktop;
        desktop.SetAL(3);
        Call(Function::PaintDesktop, desktop);
        // The caption, a blank row so that the 8 x 8 glyphs of the two lines do
        // not touch, and the keys, where the screen has room for them.
        const bool keys = mode == TourMode::Window && captionRow + 2 < ScreenRows;
        Cells(Function::ClearCells, captionRow, 0, 80, keys ? 3 : 2);
        String(captionRow, 1,
               "velmor tour " + std::to_string(number) + "/" + std::to_string(Scenes.size()) +
                   ": " + scene.caption);
        if (keys) String(captionRow + 2, 1, "Any key: next scene    Esc: end of the tour");
    }

    void Colours() {
        for (int c = 0; c < 16; ++c) {
            // Two rows of eight, 72 pixels apart and 150 down. Colour 9 lands at x = 112, y = 230,
            // with its number in row (230 + 108) / 8 = 42, column 16. The cleared areas are 72
            // wide as well, so neighbours join into one white band.
            int x = 40 + (c % 8) * 72, y = 80 + (c / 8) * 150;
            Pixels(Function::ClearPixels, x - 4, y - 4, 72, 140);
            Pixels(Function::FillPixels, x, y, 64, 100, static_cast<std::uint8_t>(c));
            Box(x - 1, y - 1, x + 64, y + 100);  // so that white shows on white
            String((y + 108) / 8, x / 8 + 2, std::to_string(c));
        }
    }

    void Patterns() {
        static constexpr std::array<std::uint16_t, 8> Bx = {0x0000, 0xFFFF, 0x55AA, 0xAA55,
                                                            0x00FF, 0x3366, 0x8811, 0x0F0F};
        for (std::size_t i = 0; i < Bx.size(); ++i) {
            Colour(static_cast<std::uint8_t>(i + 1));
            Registers r;
            r.bx = Bx[i];
            // Four patterns to a row, 19 columns apart, and the second row 24 rows lower: i = 5
            // gives CH = 30 and CL = 23. The drawing colour is i + 1, so black is left out.
            r.SetCH(static_cast<std::uint8_t>(6 + (i / 4) * 24));
            r.SetCL(static_cast<std::uint8_t>(4 + (i % 4) * 19));
            r.si = 16;
            r.di = 18;
            Call(Function::PatternCells, r);
        }
        Colour(0);
    }

    // The scaled blitter draws glyphs of W x H tiles, so the tour lays out
    // such a font in its own memory (the system font doubled) and points
    // slot 1 at it.
    void BuildScaledFont() {
        // Built once per tour; the block and its address stay good for later calls.
        if (!scaledFont_.IsNull()) return;
        Memory& memory = machine().memory();
        Registers main = Call(Function::GetMainFont);
        // GetMainFont answers with the offset in SI and the segment in DI, the order in which
        // FarPtr takes them.
        const FarPtr system{main.si, main.di};
        scaledFont_ = session().AllocateBlock(ScaledFontBytes);
        // Codes outside this range stay blank, because AllocateBlock hands out zeroed memory.
        for (int code = FirstPrintable; code <= LastPrintable; ++code) {
            const FarPtr glyph = scaledFont_.Advanced(code * 8 * ScaledTiles);
            for (int row = 0; row < 8; ++row) {
                const std::uint16_t wide = Doubled(memory.Read8(system.Advanced(code * 8 + row)));
                // Tile row row / 4: tiles 0 and 1 above, 2 and 3 below, left tile first.
                const int tileRow = row / 4, line = (row % 4) * 2;
                for (int half = 0; half < 2; ++half) {
                    const FarPtr tile = glyph.Advanced((tileRow * 2 + half) * 8);
                    const auto bits = static_cast<std::uint8_t>(half == 0 ? wide >> 8 : wide);
                    memory.Write8(tile.Advanced(line), bits);
                    memory.Write8(tile.Advanced(line + 1), bits);
                }
            }
        }
        // The slot gets its pointer only after the glyphs are complete.
        Registers slot;
        slot.SetAL(ScaledFontSelector >> 5);
        slot.es = scaledFont_.segment;
        slot.si = scaledFont_.offset;
        Call(Function::AccessFontSlot, slot);
    }

    void GlyphSize(int width, int height) {
        Registers r;
        r.SetBL(static_cast<std::uint8_t>(width));
        r.SetBH(static_cast<std::uint8_t>(height));
        Call(Function::SetGlyphSize, r);
    }

    void Greyed(bool on) {
        Registers r;
        r.SetAL(on ? 1 : 0);
        Call(Function::SetGreyedGlyphs, r);
    }

    void TextScene() {
        Panel();
        String(6, 4, "Plain: the system font, one cell per character.");
        // The font must be in its slot before a string names its selector, and the glyph size must
        // be 2 x 2 while such strings are drawn. It goes back to 1 x 1 before the next string in
        // the system font.
        BuildScaledFont();
        GlyphSize(2, 2);
        String(9, 4, "Scaled 2 x 2", ScaledFontSelector);
        TextColour(1);
        String(12, 4, "from a font of 2 x 2 tiles", ScaledFontSelector);
        GlyphSize(1, 1);
        TextColour(0);
        Greyed(true);
        String(17, 4, "Greyed glyphs: for what cannot be chosen now");
        // Greying stays on until it is switched off, and would otherwise carry over to the strings
        // below and to later scenes.
        Greyed(false);
        String(20, 4, "And back to plain: 0123456789 !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~");
        static constexpr std::array<std::uint8_t, 4> Inks = {0, 1, 4, 2};
        for (std::size_t c = 0; c < Inks.size(); ++c) {
            TextColour(Inks[c]);
            String(24 + static_cast<int>(c) * 2, 4,
                   "The quick brown fox jumps over the lazy dog, in colour " +
                       std::to_string(Inks[c]) + ".");
        }
        TextColour(0);
    }

    void Lines() {
        Panel();
        for (int i = 0; i < 16; ++i) {
            // The last line takes 8 in place of 15, since white would not show on the white panel.
            Colour(static_cast<std::uint8_t>(i == 15 ? 8 : i));
            Line(40, 430, 40 + i * 18, 70);
            Line(40, 430, 330, 430 - i * 24);
        }
        for (int i = 0; i < 8; ++i) {
            Colour(static_cast<std::uint8_t>(9 + i % 6));
            // Each box is 10 pixels further in on all sides. The eighth still has a size: (440,
            // 140) to (530, 160).
            Box(370 + i * 10, 70 + i * 10, 600 - i * 10, 230 - i * 10);
        }
        for (int i = 0; i < 8; ++i)
            Pixels(Function::FillPixels, 370 + i * 29, 270, 29, 160,
                   static_cast<std::uint8_t>(i + 8));
        Colour(0);
        Box(390, 290, 580, 410, Function::XorBox);
        Line(370, 270, 601, 429, Function::XorLine);
        Line(370, 429, 601, 270, Function::XorLine);
        String(55, 4, "DrawLine in the 16 colours");
        String(31, 46, "DrawBox");
        String(55, 46, "XorBox and XorLine over colours");
    }

    void Shapes() {
        Panel();
        static constexpr std::array<const char*, 7> Names = {
            "outline", "XOR outline", "black", "white", "XOR filled", "filled", "thick"};
        Registers brush;
        brush.SetBL(3);
        brush.SetBH(5);
        // The brush stays set in the service; operation 6, the thick outline, is the one drawn
        // here to show it.
        Call(Function::SetBrush, brush);
        for (int op = 0; op < 7; ++op) {
            const int cx = 64 + op * 85;
            // The two XOR operations and the white one get stripes behind them, as their effect
            // depends on what lies below. The stripes are 7 pixels high with 7 between, in colours
            // 3, 7 and 11.
            if (op == 1 || op == 3 || op == 4) {
                for (int k = 0; k < 8; ++k)
                    Pixels(Function::FillPixels, cx - 40, 96 + k * 14, 80, 7,
                           static_cast<std::uint8_t>(3 + (k % 3) * 4));
            }
            Colour(static_cast<std::uint8_t>(op == 6 ? 5 : 1));
            Ellipse(op, cx, 152, 36, 50);
            String(27, cx / 8 - 1, std::to_string(op));
            // Names alternate between rows 29 and 31. The centres are 85 pixels apart, under 11
            // columns, so "XOR outline" with its 11 characters would run into its neighbours on
            // one row.
            String(op % 2 ? 31 : 29, cx / 8 - static_cast<int>(std::string(Names[op]).size()) / 2,
                   Names[op]);
        }
        // A target of filled ellipses, and XOR outlines across it.
        for (int k = 0; k < 6; ++k) {
            Colour(static_cast<std::uint8_t>(k % 2 ? 14 : 4));
            // Drawn from the largest, 150 x 70, down to 25 x 10. The other way round each ellipse
            // would cover the ones before it.
            Ellipse(5, 180, 370, 150 - k * 25, 70 - k * 12);
        }
        Colour(1);
        for (int k = 0; k < 5; ++k) Ellipse(1, 470, 370, 40 + k * 24, 70 - k * 10);
        Colour(0);
        String(56, 8, "Filled ellipses inside each other");
        String(56, 48, "XOR outlines");
    }

    void Image() {
        Panel();
        // The picture to take: coloured cells, an ellipse, a line of text.
        Pixels(Function::FillPixels, 40, 80, ImageWidth, ImageHeight, 14);
        for (int i = 0; i < 4; ++i)
            Pixels(Function::FillPixels, 48 + i * 36, 88, 28, 28, static_cast<std::uint8_t>(1 + i));
        Colour(4);
        Ellipse(5, 120, 146, 60, 18);
        Colour(0);
        // Corners are inclusive, hence the - 1: the frame runs from 40 to 199 and stays inside the
        // 160 pixels that are captured.
        Box(40, 80, 40 + ImageWidth - 1, 80 + ImageHeight - 1);
        Colour(15);
        Line(44, 170, 196, 124);
        Colour(0);
        String(23, 5, "the image: 160 x 96 at (40, 80)");

        if (imageBuffer_.IsNull()) imageBuffer_ = session().AllocateBlock(ImageBytes);
        Registers buffer;
        buffer.es = imageBuffer_.segment;
        buffer.si = imageBuffer_.offset;
        // GetImage and PutImage are given no address of their own, so the buffer has to be set
        // before either. All four copies below read the one image taken here.
        Call(Function::SetSaveBuffer, buffer);
        Registers take;
        take.bx = 40;
        take.di = 80;
        take.dx = ImageWidth;
        take.cx = ImageHeight;
        Call(Function::GetImage, take);

        // None of these x positions is a multiple of 8, though the image was taken at x = 40, so
        // each copy has to be shifted within its bytes. 300 is 4 pixels into a byte, 429 is 5.
        static constexpr std::array<std::array<int, 2>, 4> At = {
            {{300, 80}, {429, 203}, {37, 250}, {259, 333}}};
        for (const auto& [x, y] : At) {
            Registers put;
            put.bx = static_cast<std::uint16_t>(x);
            put.di = static_cast<std::uint16_t>(y);
            put.dx = ImageWidth;
            put.cx = ImageHeight;
            Call(Function::PutImage, put);
            String((y + ImageHeight + 4) / 8, x / 8,
                   "PutImage at (" + std::to_string(x) + ", " + std::to_string(y) + ")");
        }
    }

    void Fonts() {
        Panel();
        const FarPtr names = session().AllocateBlock(FontListBytes);
        Registers list;
        list.es = names.segment;
        list.si = names.offset;
        const int count = Call(Function::ListSystemFonts, list).AL();
        int y = 56;
        // Entry n - 1 of the list describes font n, as font 0 is the one that scenes return to.
        // The loop also ends when y reaches 440, so a long catalogue does not run off the screen.
        for (int n = 1; n <= count && y < 440; ++n) {
            Font(n);
            std::string name = machine().memory().ReadString(names.Advanced(16 * (n - 1)), 16);
            // Names are padded with blanks to 16 characters. For a name of blanks alone the search
            // gives npos, npos + 1 wraps to 0, and the whole string is erased.
            name.erase(name.find_last_not_of(' ') + 1);
            TextColour(static_cast<std::uint8_t>(n % 2 ? 0 : 1));
            // The metrics are asked for after Font(n) has selected the font. With a height of 14
            // the two lines stand at y and y + 16, and the next font starts at y + 44.
            const int height = Call(Function::GetFontMetrics).cx & 0xFF;
            TextAt(32, y, name + ":");
            TextAt(160, y, "The quick brown fox jumps over the lazy dog.");
            TextAt(160, y + height + 2, "0123456789 (ABC) [xyz] {!?} \"quoted\" & 50% off");
            // Two lines of text, the 2 pixels between them and 14 of space before the next font.
            y += 2 * height + 16;
        }
        Font(0);
        TextColour(0);
        if (count == 0) String(8, 4, "The system font data holds no proportional fonts.");
    }

    void ScrollBarScene() {
        Panel();
        SchemeColour(7, 1);
        // The thumb calls do not name a bar, so each one directly follows the Init of the bar it
        // is for. Moving the second vertical Init above MoveVerticalThumbDown would leave the
        // wrong bar current. BH is the column of a vertical bar but the row of a horizontal one.
        Registers vertical;
        vertical.SetAL(1);
        vertical.SetBH(70);
        vertical.SetBL(7);
        vertical.SetCL(50);
        vertical.dx = 100;
        Call(Function::InitVerticalScrollBar, vertical);
        Registers down;
        down.bx = 40;
        Call(Function::MoveVerticalThumbDown, down);

        Registers plain = vertical;
        plain.SetAL(0);
        plain.SetBH(62);
        plain.SetBL(7);
        plain.SetCL(30);
        plain.dx = 1;
        Call(Function::InitVerticalScrollBar, plain);

        Registers horizontal;
        horizontal.SetAL(1);
        horizontal.SetBH(54);
        horizontal.SetBL(4);
        horizontal.SetCL(57);
        horizontal.dx = 1000;
        Call(Function::InitHorizontalScrollBar, horizontal);
        Registers at;
        at.dx = 700;
        Call(Function::SetHorizontalThumb, at);

        Registers bare;
        bare.SetBH(44);
        bare.SetBL(4);
        bare.SetCL(40);
        bare.dx = 10;
        Call(Function::InitHorizontalScrollBar, bare);
        Registers fourth;
        fourth.dx = 4;
        Call(Function::SetHorizontalThumb, fourth);

        SchemeColour(7, 0);
        String(8, 4, "A vertical bar with arrows (right): 100 positions,");
        String(9, 4, "the thumb moved down by 40.");
        String(12, 4, "Beside it a bar of one position: disabled.");
        String(42, 4, "Without end pieces: 10 positions, at position 4");
        String(52, 4, "With end pieces: 1000 positions, at position 700");
    }

    // A closed outline in the fill colour, with shapes of other colours inside.
    void Outline(int left) {
        Colour(4);
        static constexpr std::array<std::array<int, 2>, 10> Star = {{{130, 70},
                                                                     {160, 160},
                                                                     {250, 165},
                                                                     {178, 220},
                                                                     {205, 310},
                                                                     {130, 255},
                                                                     {55, 310},
                                                                     {82, 220},
                                                                     {10, 165},
                                                                     {100, 160}}};
        for (std::size_t i = 0; i < Star.size(); ++i) {
            const auto& a = Star[i];
            // The remainder joins the last point back to the first. The outline has to be closed,
            // or a fill inside it would leak out.
            const auto& b = Star[(i + 1) % Star.size()];
            Line(left + a[0], 40 + a[1], left + b[0], 40 + b[1]);
        }
        Colour(1);
        Box(left + 110, 230, left + 150, 260);
        Colour(2);
        Ellipse(0, left + 130, 280, 20, 10);
        Colour(0);
    }

    void Fill() {
        Panel();
        Outline(30);
        Outline(340);
        // The drawing colour is both what FillArea paints and what stops it, so it must be the
        // colour of the outline.
        Colour(4);
        Registers seed;
        // The seed, x = 470 and y = 240, lies inside the blue box of the right star. The fill
        // still reaches the rest of the star, because only red holds it back.
        seed.di = 340 + 130;
        seed.si = 40 + 200;
        Call(Function::FillArea, seed);
        Colour(2);
        Ellipse(0, 160, 418, 110, 26);
        Ellipse(0, 470, 418, 110, 26);
        Registers seed2;
        seed2.di = 470;
        seed2.si = 418;
        Call(Function::FillArea, seed2);
        Colour(0);
        String(45, 4, "The outline in red, with a blue box");
        String(46, 4, "and a green ellipse inside");
        String(45, 42, "FillArea in red inside it: every");
        String(46, 42, "colour but red is filled");
        String(56, 4, "A green ellipse outline");
        String(56, 42, "FillArea in green inside it");
    }

    void Scrolling() {
        Panel();
        static constexpr std::array<int, 2> Left = {4, 42};
        for (int column : Left) {
            Colour(0);
            // The frame lies one pixel outside the window of 34 columns and rows 7 to 44, so
            // scrolling the window leaves it whole.
            Box(column * 8 - 1, 7 * 8 - 1, (column + 34) * 8, 45 * 8);
            for (int line = 0; line < 19; ++line) {
                Colour(static_cast<std::uint8_t>(1 + line % 6));
                Pixels(Function::FillPixels, column * 8, (7 + line * 2) * 8 + 2, 12, 12,
                       static_cast<std::uint8_t>(1 + line % 6));
                String(7 + line * 2, column + 2,
                       "Line " + std::to_string(line + 1) + " of the window of text");
            }
        }
        Colour(0);
        Registers up;
        // Six rows are three lines of text, since lines stand two rows apart. DH and DL are the
        // last row and column inside the window: 44, and 42 + 33 = 75.
        up.SetAL(6);
        up.SetBH(0xFF);
        up.SetCH(7);
        up.SetCL(static_cast<std::uint8_t>(Left[1]));
        up.SetDH(44);
        up.SetDL(static_cast<std::uint8_t>(Left[1] + 33));
        Call(Function::ScrollUp, up);
        // Line index 19 takes row 7 + 16 * 2 = 39, the first one freed by the scroll; the other
        // two go to rows 41 and 43.
        for (int line = 19; line < 22; ++line)
            String(7 + (line - 3) * 2, Left[1] + 2, "Line " + std::to_string(line + 1) + ", new");
        String(48, 4, "The window");
        String(48, 42, "ScrollUp by 6 rows, filled white,");
        String(49, 42, "and three new lines");
    }

    void PointerScene() {
        Cells(Function::ClearCells, 5, 3, 56, 3);
        String(6, 4, "Move the mouse: the service draws its own pointer.");
        Registers at;
        at.cx = 320;
        at.dx = 240;
        // Placed at the middle of the 640 x 480 screen before it is shown. Run hides it again
        // after the wait, since it has to stay visible while the scene is presented.
        Call(Function::SetPointerPosition, at);
        Call(Function::ShowPointer);
    }

    // Draws the scene and presents it (shows it and waits); true when the
    // person asked to end the tour.
    bool Show(Scene scene, const std::function<bool()>& present) {
        switch (scene) {
            case Scene::Desktop:
                break;
            case Scene::Colours:
                Colours();
                break;
            case Scene::Patterns:
                Patterns();
                break;
            case Scene::Text:
                TextScene();
                break;
            case Scene::Lines:
                Lines();
                break;
            case Scene::Shapes:
                Shapes();
                break;
            case Scene::Image:
                Image();
                break;
            case Scene::Fonts:
                Fonts();
                break;
            case Scene::ScrollBars:
                ScrollBarScene();
                break;
            case Scene::Fill:
                Fill();
                break;
            case Scene::Scrolling:
                Scrolling();
                break;
            case Scene::ListBox:
                tour::ShowListBoxScene(*this);
                break;
            case Scene::Editor:
                return tour::ShowEditorScene(*this, present);  // presented while it edits
            case Scene::Grid:
                tour::ShowGridScene(*this);
                break;
            case Scene::Dialog:
                return tour::ShowDialogScene(*this, present);  // presented with its menu open
            case Scene::CommandList:
                tour::ShowCommandListScene(*this);
                break;
            case Scene::Child:
                tour::ShowChildProgramScene(*this);
                break;
            case Scene::Pointer:
                PointerScene();
                break;
        }
        // The editor and the dialog have returned by now with the answer of their own
        // presentation; coming here too would show them and wait a second time.
        return present();
    }

    // True when the person asked to end the tour.
    bool Wait() {
        const std::uint64_t deadline = machine().clock().NowUs() + SceneTimeUs;
        for (int polls = 0; polls < MaxPollsPerWait; ++polls) {
            Registers r;
            r.SetAH(0x01);
            // INT 16h function 01h reports an empty buffer by the zero flag. Setting it beforehand
            // makes a handler that changes nothing count as no key.
            r.flags |= Registers::ZeroFlag;
            machine().Interrupt(0x16, r);
            if (!r.Zero()) {
                Registers read;
                // The check leaves the key in the buffer, so it is read here with AH = 0;
                // otherwise the next scene would find it and end at once.
                machine().Interrupt(0x16, read);
                return read.ax == EscKey;
            }
            if (machine().clock().NowUs() >= deadline) break;
        }
        // Time ran out, or the polls did: the tour goes on as after any key but Esc.
        return false;
    }

    int Run(const SceneShown& shown, TourMode tourMode) {
        // Starts from the service's defaults whatever the session did before. The line count is
        // chosen before the display mode is set.
        Call(Function::ResetService);
        Registers lines;
        lines.SetAL(5);
        Call(Function::SetScreenLines, lines);
        Registers mode;
        mode.SetAL(0);
        Call(Function::SetDisplayMode, mode);
        int count = 0;
        for (const TourScene& scene : Scenes) {
            ++count;
            // count is 1-based for the caption and the callback, so the enum value is one less.
            const auto which = static_cast<Scene>(count - 1);
            Frame(scene, count, which == Scene::Dialog ? tour::DialogCaptionRow : 0, tourMode);
            const bool end = Show(which, [&] {
                if (shown) shown(count, scene);
                return Wait();
            });
            if (which == Scene::Pointer) Call(Function::HidePointer);
            if (end) break;
        }
        // In a window the last scene stays on the screen until the window closes.
        if (tourMode == TourMode::Headless) Call(Function::EndDisplay);
        // The number of the last scene shown: 3 if Esc came in the third, 18 after the whole tour.
        return count;
    }

private:
    FarPtr scaledFont_;
    FarPtr imageBuffer_;
};

}  // namespace

int RunTour(Session& session, const SceneShown& shown, TourMode mode) {
    return Tour(session).Run(shown, mode);
}

// The view stays valid to the end of the program, because the text is built once on the first call
// and kept in a static string.
std::string_view TourInputScript() {
    // A key for every scene, the mouse moving in the last, which Esc ends.
    static const std::string script = [] {
        std::string text = "# The headless tour: a key for every scene, the mouse moving in the last.\n";
        // Starts at 1 to give 17 pauses and Space keys for 18 scenes; the last scene gets the
        // mouse and Esc instead.
        for (std::size_t scene = 1; scene < Scenes.size(); ++scene) text += "pause 200\nkey Space\n";
        return text + "mouse 400 300\npause 200\nkey Esc\n";
    }();
    return script;
}

}  // namespace velmor
