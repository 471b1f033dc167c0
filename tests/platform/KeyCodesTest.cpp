/*
 * Checks the tables that turn key names and characters into scan codes, then types text through
 * the whole keyboard path to see that they agree with the BIOS. A key is a scan code plus an
 * extended flag, and both are needed to tell keys apart. Character sequences hold presses and
 * releases, including those of Shift or Ctrl.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "BiosCalls.h"
#include "platform/HostInput.h"
#include "platform/KeyCodes.h"
#include "platform/Machine.h"

namespace velmor {
namespace {

using test::Call;
using test::Hex4;

TEST(KeyCodes, NamesFindTheirKeysIgnoringCase) {
    struct Case {
        const char* name;
        PhysicalKey key;
    };
    // Left and Keypad4 share scan code 0x4B and differ only in the extended flag, as do Enter and
    // KeypadEnter with 0x1C.
    for (Case c :
         {Case{"Enter", {0x1C, false}}, Case{"esc", {0x01, false}}, Case{"F1", {0x3B, false}},
          Case{"F12", {0x58, false}}, Case{"Left", {0x4B, true}}, Case{"PGDN", {0x51, true}},
          Case{"Keypad4", {0x4B, false}}, Case{"KeypadEnter", {0x1C, true}},
          Case{"A", {0x1E, false}}, Case{"z", {0x2C, false}}, Case{"0", {0x0B, false}},
          Case{"/", {0x35, false}}, Case{"Delete", {0x53, true}}, Case{"RightAlt", {0x38, true}}}) {
        std::optional<PhysicalKey> found = FindKey(c.name);
        ASSERT_TRUE(found) << c.name;
        EXPECT_EQ(*found, c.key) << c.name;
    }
    EXPECT_FALSE(FindKey("F13"));
    EXPECT_FALSE(FindKey(""));
}

TEST(KeyCodes, EveryKeyHasOneUniqueName) {
    std::set<std::string> names;
    std::set<std::pair<int, bool>> keys;
    for (const KeyName& entry : KeyNames()) {
        // insert reports false in second for a value already in the set, so a duplicate name or
        // key fails at its own entry.
        EXPECT_TRUE(names.insert(std::string(entry.name)).second) << entry.name;
        EXPECT_TRUE(keys.insert({entry.key.scan, entry.key.extended}).second) << entry.name;
    }
    // Every key of the main block, the function keys and the keypad has a name.
    for (int scan = 0x01; scan <= 0x58; ++scan) {
        if (scan >= 0x54 && scan <= 0x56) continue;  // SysReq and the keys of other layouts
        EXPECT_TRUE(keys.contains({scan, false})) << "scan code " << Hex4(scan);
    }
}

TEST(KeyCodes, CharacterSequencesUseShiftOrCtrlWhenNeeded) {
    using Codes = std::vector<std::uint8_t>;
    EXPECT_EQ(ScanCodesForCharacter('a'), (Codes{0x1E, 0x9E}));
    // Shift goes down before the key and up after it. A release is the press plus 0x80, so 0x2A
    // ends as 0xAA.
    EXPECT_EQ(ScanCodesForCharacter('A'), (Codes{0x2A, 0x1E, 0x9E, 0xAA}));
    EXPECT_EQ(ScanCodesForCharacter('?'), (Codes{0x2A, 0x35, 0xB5, 0xAA}));
    EXPECT_EQ(ScanCodesForCharacter('\n'), (Codes{0x1C, 0x9C}));
    EXPECT_EQ(ScanCodesForCharacter('\x03'), (Codes{0x1D, 0x2E, 0xAE, 0x9D}));
    EXPECT_TRUE(ScanCodesForCharacter('\0').empty());
    EXPECT_TRUE(ScanCodesForCharacter('\x7F').empty());
}

TEST(KeyCodes, TypingEveryCharacterThroughTheBiosGivesItBack) {
    std::string text;
    for (int c = 0x20; c < 0x7F; ++c) text += static_cast<char>(c);
    // Control characters typed with Ctrl or with a key of their own. The text has '\r' but not
    // '\n', because both are typed with Enter, which reads back as 0Dh.
    text += "\x01\x1A\b\t\r\x1B";
    Machine machine;
    // 95 printable characters and 6 others are far more than the 15 keys the BIOS buffer holds, so
    // the reads below must draw the rest from the queue.
    ASSERT_TRUE(machine.input().PushText(text));
    for (char expected : text) {
        Registers regs = Call(machine, 0x16, 0x0000);
        EXPECT_EQ(regs.AL(), static_cast<std::uint8_t>(expected)) << "KeyCode " << Hex4(regs.ax);
    }
    EXPECT_TRUE(machine.input().Empty());
}

}  // namespace
}  // namespace velmor
