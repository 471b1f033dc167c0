// velmor as the host of the clipboard: the requests a client makes through
// ClipboardRequest reach velmor's answer on INT F1h, with the texts
// converted between the PC's character set (CR LF lines) and UTF-8.

#include <gtest/gtest.h>

#include <string>

#include "Cp437.h"
#include "HostClipboard.h"
#include "Session.h"
#include "client/Client.h"

namespace velmor {
namespace {

TEST(Cp437Test, TextKeepsItsControlsAndThePcGlyphsBecomeTheirCharacters) {
    EXPECT_EQ(Cp437ToUtf8("A\r\nb\t"), "A\r\nb\t");
    EXPECT_EQ(Cp437ToUtf8("\x81\xE1\x01\xC9\xFE"), "\u00FC\u00DF\u263A\u2554\u25A0");
    EXPECT_EQ(Utf8ToCp437("\u00FC\u00DF\u263A\u2554\u25A0"), "\x81\xE1\x01\xC9\xFE");
    // Every PC code but the kept controls goes there and back.
    for (int code = 1; code < 256; ++code) {
        const std::string one(1, static_cast<char>(code));
        EXPECT_EQ(Utf8ToCp437(Cp437ToUtf8(one)), one) << "code " << code;
    }
    // What the PC cannot show, and broken UTF-8, become '?'.
    EXPECT_EQ(Utf8ToCp437("a\u20ACb\xFF"), "a?b?");
}

class HostClipboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        AttachHostClipboard(session,
                            ClipboardStore{[this] { return hostText; },
                                           [this](const std::string& t) { hostText = t; }});
        buffer = session.AllocateBlock(256);
    }
    Registers Request(std::uint8_t code, Registers regs) {
        regs.SetBH(code);
        CallService(session.machine(), Function::ClipboardRequest, regs);
        return regs;
    }

    Session session{SessionOptions{}};
    std::string hostText;
    FarPtr buffer;
};

TEST_F(HostClipboardTest, TheHostIsAnnouncedAndPutTextReachesTheHostAsUtf8Lines) {
    EXPECT_EQ(CallService(session.machine(), Function::GetHostPresent).AL(), 1);
    session.machine().memory().WriteString(buffer,
                                           "Gr\x81\xE1"
                                           "e\r\nzwei");
    Registers regs;
    regs.ds = buffer.segment;
    regs.si = buffer.offset;
    regs.cx = 11;
    regs.dx = 0x1234;
    Registers out = Request(1, regs);
    EXPECT_EQ(hostText, "Gr\u00FC\u00DFe\nzwei");
    EXPECT_EQ(out.ax, 0);
    EXPECT_EQ(out.bx, 0);
    EXPECT_EQ(out.cx, 0);  // the service's own: a host always answers
}

TEST_F(HostClipboardTest, GetTextCopiesWhatFitsWithAZeroAndTellsTheLength) {
    hostText = "eins\nzw\u00F6lf";
    Registers regs;
    regs.es = buffer.segment;
    regs.di = buffer.offset;
    regs.cx = 64;
    Registers out = Request(2, regs);
    EXPECT_EQ(out.ax, 0);
    EXPECT_EQ(out.dx, 11);
    EXPECT_EQ(session.machine().memory().ReadString(buffer, 64), "eins\r\nzw\x94lf");
    regs.cx = 5;  // room for four bytes and the zero
    out = Request(2, regs);
    EXPECT_EQ(out.dx, 4);
    EXPECT_EQ(session.machine().memory().ReadString(buffer, 64), "eins");
    EXPECT_EQ(Request(3, {}).dx, 11);  // TextLength
    EXPECT_EQ(Request(5, {}).ax, 0);   // Clear
    EXPECT_EQ(hostText, "");
    EXPECT_EQ(Request(9, {}).ax, 1);  // no such request
}

}  // namespace
}  // namespace velmor
