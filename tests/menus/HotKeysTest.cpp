// The hot-key filter in its three modes, through TestHotKey as a client
// sees it and through the operation the interactive loops call.

#include <gtest/gtest.h>

#include "menus/HotKeys.h"
#include "support/ServiceTest.h"

namespace velmor::test {
namespace {

// Checks which keys the filter calls hot in scan-code, key-list and range mode, and when its
// result is set and cleared. A setter chooses the mode and stores the codes or the address of a
// list. TestHotKey then tests the key in BX, and ExpectFiltered drives that path for a table of
// keys. FilterHotKey is the entry for the interactive loops, which differs in letting played-back
// keys through untested.
class HotKeysTest : public ServiceTest {
protected:
    ControlRunState& Run() { return State().controlRun; }

    struct Case {
        KeyCode key;
        bool hot;
    };
    // Each key through 96h: AL = exitReason, AH = the mode; a hot key lands in exitCode.
    void ExpectFiltered(std::uint8_t mode, std::initializer_list<Case> cases) {
        for (const Case& c : cases) {
            // A marker that none of the cases uses as a key: a key that is not hot must leave
            // exitCode as it was.
            Run().exitCode = 0x5555;
            Registers in;
            in.bx = c.key;
            Registers out = Call(Function::TestHotKey, in);
            EXPECT_EQ(out.AL(), c.hot ? 1 : 0) << "key " << Machine::Hex(c.key);
            EXPECT_EQ(out.AH(), mode);
            EXPECT_EQ(Run().exitCode, c.hot ? c.key : 0x5555) << "key " << Machine::Hex(c.key);
        }
    }
    // The list setters take the segment in DI and the offset in SI, the same registers in which
    // GetHotKeySettings returns them.
    void UseList(Function function, FarPtr list) {
        Registers r;
        r.di = list.segment;
        r.si = list.offset;
        Call(function, r);
    }
};

TEST_F(HotKeysTest, ScanCodeModeComparesAllSixCodes) {
    Registers r;
    r.bx = 0x3C3B;  // BL = 3Bh (F1), BH = 3Ch (F2)
    Call(Function::SetHotKeyScanCodes, r);
    // Only the high byte of the key is compared. 3B00h matches by 3Bh, while 1E61h fails because
    // 1Eh is not among the six.
    ExpectFiltered(1, {{0x3B00, true},
                       {0x3C00, true},
                       {0x5400, false},
                       {0x1E61, false},
                       // the four unused codes are 00h, so scan code 00h is hot too
                       {0x00E9, true}});
}

TEST_F(HotKeysTest, KeyListModeMatchesWholeKeyCodes) {
    // 0000h ends the list, so the 1C0Dh behind it is not reached. 0161h shares scan code 01h with
    // the entry 011Bh and still fails, because the whole word has to match.
    UseList(Function::SetHotKeyList, arena->PutWords({0x011B, 0x0000, 0x1C0D}));
    ExpectFiltered(2, {{0x011B, true}, {0x0161, false}, {0x1C0D, false}});
}

TEST_F(HotKeysTest, RangeModeMakesEveryCharacterOutsideTheRangesHot) {
    // Pairs of lowest and highest character, ended by a pair that starts with FFh. The low byte of
    // the key is tested: 4800h gives 00h, outside 20h to 7Eh and so hot, while 2B7Eh gives 7Eh,
    // which still belongs to the range.
    UseList(Function::SetHotKeyRanges, arena->Put({0x20, 0x7E, 0xFF, 0x00}));
    ExpectFiltered(3, {{0x1C0D, true},
                       {0x011B, true},
                       {0x4800, true},
                       {0x1E61, false},
                       {0x3920, false},
                       {0x2B7E, false}});
    State().contextBlock.menus.hotKeyMode = 7;  // any larger mode reads ranges too
    ExpectFiltered(7, {{0x4800, true}, {0x1E61, false}});
}

TEST_F(HotKeysTest, ModeOffFlagsNothing) {
    ExpectFiltered(0, {{0x011B, false}, {0x3B00, false}});
}

TEST_F(HotKeysTest, OnlyTheScanCodeFunctionClearsTheLastResult) {
    // Stands for an earlier hot key. Both list setters must leave it, while SetHotKeyScanCodes and
    // ClearHotKeys reset it.
    Run().exitReason = 1;
    UseList(Function::SetHotKeyList, arena->PutWords({0}));
    EXPECT_EQ(Run().exitReason, 1);
    UseList(Function::SetHotKeyRanges, arena->Put({0xFF, 0}));
    EXPECT_EQ(Run().exitReason, 1);
    Call(Function::SetHotKeyScanCodes);
    EXPECT_EQ(Run().exitReason, 0);
    // Set once more because the call before has cleared it, and ClearHotKeys needs something to
    // clear.
    Run().exitReason = 1;
    Call(Function::ClearHotKeys);
    EXPECT_EQ(State().contextBlock.menus.hotKeyMode, 0);
    EXPECT_EQ(Run().exitReason, 0);
}

TEST_F(HotKeysTest, SettingsReadBack) {
    Registers codes;
    codes.bx = 0x0201;
    codes.cx = 0x0403;
    codes.dx = 0x0605;
    Call(Function::SetHotKeyScanCodes, codes);
    // FarPtr takes the offset first. Nothing is tested against this list, so no memory is prepared
    // for it. The call also sets mode 2, expected in AL, and must leave the six codes alone.
    UseList(Function::SetHotKeyList, FarPtr{0x0012, 0x7000});
    Registers out = Call(Function::GetHotKeySettings);
    EXPECT_EQ(out.AL(), 2);
    EXPECT_EQ(out.bx, 0x0201);
    EXPECT_EQ(out.cx, 0x0403);
    EXPECT_EQ(out.dx, 0x0605);
    EXPECT_EQ(out.si, 0x0012);
    EXPECT_EQ(out.di, 0x7000);
}

TEST_F(HotKeysTest, PlayedBackKeysAreNeverHotButTestHotKeyAlwaysTests) {
    UseList(Function::SetHotKeyList, arena->PutWords({0x011B, 0}));
    State().contextBlock.input.eventFromPlayback = 1;
    // Finds the playback flag set, clears it and does not test the key. The same key is therefore
    // hot at the second call.
    FilterHotKey(Context(), 0x011B);
    EXPECT_EQ(Run().exitReason, 0);
    EXPECT_EQ(State().contextBlock.input.eventFromPlayback, 0) << "the flag serves one key";
    FilterHotKey(Context(), 0x011B);
    EXPECT_EQ(Run().exitReason, 1);

    State().contextBlock.input.eventFromPlayback = 1;
    ExpectFiltered(2, {{0x011B, true}});
}

TEST_F(HotKeysTest, AnUnterminatedListEndsAfterOneSegment) {
    // A whole segment of 4141h words: no 0000h end and no FFh pair.
    const FarPtr segment{0, 0x8000};
    for (std::uint32_t i = 0; i < 0x10000; ++i) memory().Write8(segment.Advanced(int(i)), 0x41);
    UseList(Function::SetHotKeyList, segment);
    // 4141h matches at the first word. 4242h matches nowhere, so the search has to stop by itself
    // after going through the segment once.
    ExpectFiltered(2, {{0x4141, true}, {0x4242, false}});
    UseList(Function::SetHotKeyRanges, segment);
    // Read as ranges, the bytes are pairs 41h to 41h that hold one character. 1E41h is inside and
    // not hot, 1E42h is outside.
    ExpectFiltered(3, {{0x1E41, false}, {0x1E42, true}});
}

TEST_F(HotKeysTest, ResetTurnsTheFilterOffAndKeepsItsLists) {
    Registers codes;
    codes.bx = 0x3C3B;
    Call(Function::SetHotKeyScanCodes, codes);
    Run().exitReason = 1;
    Call(Function::ResetService);
    EXPECT_EQ(State().contextBlock.menus.hotKeyMode, 0);
    EXPECT_EQ(Run().exitReason, 0);
    EXPECT_EQ(Call(Function::GetHotKeySettings).bx, 0x3C3B);
}

}  // namespace
}  // namespace velmor::test
