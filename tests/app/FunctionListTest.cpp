// `velmor functions`: the list of functions and one function's contract, from
// the catalogue that the function table makes.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "FunctionList.h"

namespace velmor {
namespace {

std::string Printed(const std::string& query, bool& found) {
    std::ostringstream out;
    // The result is handed out beside the text so that a test can check both: a query that finds
    // nothing prints nothing and returns false.
    found = PrintFunctions(out, query);
    return out.str();
}

TEST(FunctionList, ANameOrNumberPrintsThatFunctionsContract) {
    // All six queries mean function 0Ah: its name in either case, and its number in hex with or
    // without a mark or a leading zero.
    for (const char* query : {"DrawString", "drawstring", "0A", "0Ah", "0x0A", "a"}) {
        bool found = false;
        const std::string text = Printed(query, found);
        EXPECT_TRUE(found) << query;
        // rfind with position 0 can match only at the start, so this tests the beginning of the
        // text.
        EXPECT_EQ(text.rfind("0Ah DrawString (text)", 0), 0u) << query << ": " << text;
    }
}

TEST(FunctionList, ASubsystemListsItsFunctionsAndNothingListsThemAll) {
    bool found = false;
    const std::string fill = Printed("fill", found);
    EXPECT_TRUE(found);
    EXPECT_NE(fill.find("54h FillArea"), std::string::npos) << fill;
    EXPECT_EQ(fill.find("DrawString"), std::string::npos) << fill;
    const std::string all = Printed("", found);
    // One line for each function: D7h is 215 lines, for the numbers 00h to D6h. That makes D7 the
    // first number past the table in the next test.
    EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 0xD7);
    EXPECT_EQ(all.rfind("00h ClearScreen", 0), 0u);
}

TEST(FunctionList, AnUnknownNameOrANumberPastTheTableFindsNothing) {
    for (const char* query : {"NoSuchFunction", "D7", "100h", "0x"}) {
        // It starts as true so that the query has to clear it.
        bool found = true;
        EXPECT_EQ(Printed(query, found), "") << query;
        EXPECT_FALSE(found) << query;
    }
}

}  // namespace
}  // namespace velmor
