// The picture in docs/windows.png: windows with titles and both title-bar
// styles, boxes with and without icons and button labels over the desktop,
// all drawn through the service with the default system font. The test
// draws it and compares it with the file exactly; with VELMOR_WRITE_DOCS=1
// it writes the file anew.

#include <cstdlib>
#include <string>

#include "DefaultFont.h"
#include "WindowFixture.h"
#include "platform/Png.h"
#include "support/DocPicture.h"

namespace velmor::test {
namespace {

class WindowPictureTest : public WindowTest {
protected:
    Registers Text(Registers r, const char* text) {
        FarPtr at = arena->PutString(text);
        r.es = at.segment;
        r.si = at.offset;
        return r;
    }
    void Title(int top, int left, int right, const char* text) {
        Registers r = Text(Corners(top, left, 0, right), text);
        r.SetAL(0);
        Call(Function::DrawWindowTitle, r);
    }
    void String(int row, int column, const char* text) {
        Call(Function::DrawString, Text(StringRegs(row, column, 0, FarPtr{}), text));
    }
    void Button(int row, int column, int inner, const char* text) {
        Registers r;
        r.SetBH(static_cast<std::uint8_t>(row));
        r.SetBL(static_cast<std::uint8_t>(column));
        r.SetAL(static_cast<std::uint8_t>(inner));
        r.SetDL(0);
        Call(Function::DrawButtonLabel, Text(r, text));
    }

    Rgba DrawPicture() {
        OpenGraphicsScreen();
        LendSaveBuffer(0x9000);
        Registers scheme;  // icon, desktop, text, frame, menu, title, bars: client colours
        scheme.SetBH(1);
        scheme.SetBL(1);
        scheme.SetCH(0);
        scheme.SetCL(1);
        scheme.SetDH(0);
        scheme.SetDL(4);
        Call(Function::SetColourScheme, scheme);
        CallAL(Function::PaintDesktop, 0);  // the desktop

        CallAL(Function::SetSaveUnder, 1);
        Call(Function::OpenWindow, Corners(2, 2, 26, 40));
        Title(2, 2, 40, "Windows and boxes");
        String(5, 4, "A window opened with save-under,");
        String(6, 4, "two icon boxes and two buttons.");
        Call(Function::DrawBoxWithIcon1, Box(9, 5, 11, 6));
        Call(Function::DrawBoxWithIcon2, Box(9, 20, 11, 6));
        String(16, 6, "Icon 1");
        String(16, 21, "Icon 2");
        Button(19, 5, 4, " OK");
        Button(19, 14, 8, " Cancel");

        Call(Function::DrawWindowFrame, Corners(30, 30, 54, 76));
        CallAL(Function::DrawTitleBar, 1, Corners(30, 30, 54, 76));
        Title(30, 30, 76, "The second title-bar style");
        Call(Function::DrawGlyphBox, Box(34, 34, 24, 6));
        String(36, 36, "A plain glyph box");
        Call(Function::DrawPlainGlyphBox, Box(42, 34, 38, 9));
        String(44, 36, "Boxes save what they cover,");
        String(45, 36, "and taking one away puts");
        String(46, 36, "the screen back.");
        Call(Function::RemoveGlyphBox, Box(9, 20, 11, 6));  // the second icon box again removed
        Call(Function::DrawBoxWithIcon2, Box(9, 20, 11, 6));
        CallAL(Function::DrawTitleBar, 0, Corners(2, 46, 3, 76));
        Title(2, 46, 76, "A bare title bar");

        Rgba screen;
        vga().Render(screen);
        return screen;
    }
};

TEST_F(WindowPictureTest, WindowsTitlesBoxesAndButtonsAsInTheDocs) {
    ASSERT_GE(DefaultSystemFontData().size(), 4096u) << "no system font built";
    Rgba picture = DrawPicture();
    EXPECT_TRUE(MatchesDocPicture(picture, "windows.png", "test_text"));
}

}  // namespace
}  // namespace velmor::test
