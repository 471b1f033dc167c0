// Hostile program names through RunProgram: names that leave the drive, are
// too long, have no end, name no drive or hold control codes. Each start
// fails with a DOS error in BX and CX, and leaves the ContextBlock, the DOS
// memory chain, the status and the command tail as they were.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/DosMemory.h"
#include "programs/ProgramsTest.h"

namespace velmor::test {
namespace {

class ProgramNamesTest : public ProgramsTest {};

TEST_F(ProgramNamesTest, HostileNamesFailWithADosErrorAndChangeNothing) {
    // A real program beside the names, so that a name that reached it would show.
    bool started = false;
    Register("A:\\APPS\\REAL.EXE", [&](ProgramContext&) {
        started = true;
        return 0;
    });
    const std::vector<std::string> names = {
        "",
        "..\\..\\..\\..\\etc\\passwd",
        "A:\\..\\..\\APPS\\REAL.EXE\\..\\..\\..\\X",
        "/etc/passwd",
        "Q:\\APPS\\REAL.EXE",  // a drive nothing maps
        "A:\\APPS\\REAL.EXE\x01\x02",
        std::string(300, 'A'),
        "A:\\" + std::string(200, 'B') + "\\REAL.EXE",
        "A:\\APPS\\REAL.EXE" + std::string(130, ' '),
    };
    for (const std::string& name : names) {
        SCOPED_TRACE("name of " + std::to_string(name.size()) + " characters: " + name.substr(0, 40));
        MarkContext();
        const auto chain = machine->dos().arena().Blocks();
        const Registers out = RunProgram(ProgramRecord(name));
        EXPECT_FALSE(started);
        EXPECT_NE(out.bx, 0);
        EXPECT_EQ(out.cx, out.bx);
        ExpectContextMarked();
        EXPECT_EQ(State().statusCode, 0);
        EXPECT_EQ(State().programs.commandTail[0], 0);
        EXPECT_EQ(machine->dos().arena().Blocks(), chain);
    }
}

TEST_F(ProgramNamesTest, ANameWithoutItsEndStopsAtTheSegment) {
    // A record that fills its segment: no zero anywhere after the four skipped bytes.
    const FarPtr record = arena->Alloc(0x8000);
    for (std::uint32_t i = 0; i < 0x8000; ++i) memory().Write8(record.Advanced(static_cast<int>(i)), 'N');
    for (std::uint32_t i = 0x8000; i < 0x10000; ++i)
        memory().Write8(FarPtr{static_cast<std::uint16_t>(i), record.segment}, 'N');
    MarkContext();
    const auto chain = machine->dos().arena().Blocks();
    const Registers out = RunProgram(record);
    EXPECT_NE(out.bx, 0);
    ExpectContextMarked();
    EXPECT_EQ(machine->dos().arena().Blocks(), chain);
}

}  // namespace
}  // namespace velmor::test
