/*
 * Checks the table that describes the service state by name: its layout against
 * sizeof(ServiceState), lookup, formatting, and the comparison of two states. A lookup gives a
 * pointer to the table's own entry, which the readers then apply to whichever state they are
 * handed. The comparison tests therefore copy the state first and read or change the live one
 * afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "core/StateTable.h"
#include "support/ServiceTest.h"

namespace velmor::test {
namespace {

class StateTableTest : public ServiceTest {};

TEST_F(StateTableTest, NamesAreUniqueAndLieInsideTheState) {
    std::set<std::string> names;
    std::size_t bytes = 0;
    for (const StateVariable& v : StateVariables()) {
        EXPECT_TRUE(names.insert(v.name).second) << "two variables named " << v.name;
        EXPECT_LE(v.offset + v.size, sizeof(ServiceState)) << v.path;
        // Compares addresses: the lookup must find this very entry, not one that looks like it.
        EXPECT_EQ(FindStateVariable(v.name), &v) << v.name;
        // An alias names bytes that another entry already covers, so counting it would push the
        // sum too high.
        if (!v.alias) bytes += v.size;
    }
    // Every byte of the record belongs to a variable, except padding.
    EXPECT_LE(bytes, sizeof(ServiceState));
    EXPECT_GT(bytes, sizeof(ServiceState) * 9 / 10);
}

TEST_F(StateTableTest, ValuesByNameAsTheServiceHoldsThem) {
    const ServiceState& s = State();
    EXPECT_EQ(StateNumber(*FindStateVariable("clipBottom"), s), 479u);
    EXPECT_EQ(StateNumber(*FindStateVariable("drawColour"), s), 0x0Fu);
    EXPECT_EQ(FormatState(*FindStateVariable("configPath"), s), "\"\\\\VELMOR\\\\\"");
    EXPECT_EQ(FormatState(*FindStateVariable("titleColour"), s), "11");
    EXPECT_EQ(FormatState(*FindStateVariable("desktopPattern"), s), "AAh 55h");
    // The full path and a name in other letter case lead to the same entry.
    EXPECT_EQ(FindStateVariable("contextBlock.run.clipBottom"), FindStateVariable("clipbottom"));
    EXPECT_EQ(FindStateVariable("noSuchVariable"), nullptr);
    const std::string font = FormatState(*FindStateVariable("systemFont"), s);
    // Four digits, a colon and four digits.
    EXPECT_EQ(font.size(), 9u);
    EXPECT_EQ(font[4], ':');
}

TEST_F(StateTableTest, ReadingChangesNothing) {
    ServiceState before = State();
    for (const StateVariable& v : StateVariables()) {
        (void)FormatState(v, State());
        (void)StateNumber(v, State());
        (void)StateBytes(v, State());
    }
    EXPECT_TRUE(ChangedVariables(before, State()).empty());
    EXPECT_EQ(std::memcmp(&before, &State(), sizeof before), 0);
}

TEST_F(StateTableTest, ChangesAreReportedByName) {
    ServiceState before = State();
    CallAL(Function::SetSpareByte, 0x77);
    State().textColumn = 12;
    auto changed = ChangedVariables(before, State());
    // Exactly two: the service call may leave no trace in the state beyond the byte it sets.
    ASSERT_EQ(changed.size(), 2u);
    EXPECT_EQ(changed[0]->name, "spareSetting");
    EXPECT_EQ(changed[1]->name, "textColumn");
}

}  // namespace
}  // namespace velmor::test
