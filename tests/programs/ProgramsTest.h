#pragma once
// The fixture of the child-program, nested-run and accessory tests: the
// service fixture with helpers to start programs and to mark the ContextBlock
// so that its restore can be seen.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/Dos.h"
#include "support/ServiceTest.h"

namespace velmor::test {

// A child's block: small, so that many fit inside one another.
inline constexpr std::uint16_t ChildParagraphs = 0x100;

class ProgramsTest : public ServiceTest {
protected:
    void Register(std::string_view path, NativeProgram program) {
        machine->dos().RegisterProgram(path, std::move(program), ChildParagraphs);
    }

    // The program record of RunProgram: four bytes the service skips, then the path.
    FarPtr ProgramRecord(std::string_view path) {
        return arena->PutString(std::string("\xEE\xEE\xEE\xEE", 4) + std::string(path));
    }

    Registers RunProgram(FarPtr record, Registers regs = {}) {
        regs.bp = record.segment;
        regs.si = record.offset;
        return Call(Function::RunProgram, regs);
    }
    Registers RunProgram(std::string_view path) { return RunProgram(ProgramRecord(path)); }

    void SetCommandTail(std::string_view text) {
        FarPtr at = arena->PutString(text);
        Registers regs;
        regs.si = at.segment;
        regs.di = at.offset;
        Call(Function::SetCommandTail, regs);
    }
    std::string CommandTailText() const {
        const auto& tail = service->State().programs.commandTail;
        return std::string(tail.begin() + 1, tail.begin() + 1 + tail[0]);
    }

    void OpenGraphicsScreen() { OpenGraphics(); }

    // A ContextBlock unlike the one a reset leaves: inverse Polarity, a
    // drawing colour, narrow clip windows; and the Alt watcher mid-tap.
    void MarkContext() {
        CommandListRun& run = State().contextBlock.run;
        run.drawColour = 0x0A;
        run.normalPolarity = 0;
        run.clipLeft = 8;
        run.clipTop = 16;
        run.clipRight = 300;
        run.clipBottom = 200;
        run.leftColumn = 1;
        run.topRow = 2;
        run.rightColumn = 37;
        run.bottomRow = 25;
        State().altSeen = 0x08;
        State().altTap = 2;
    }
    void ExpectContextMarked() {
        const CommandListRun& run = State().contextBlock.run;
        EXPECT_EQ(run.drawColour, 0x0A);
        EXPECT_EQ(run.normalPolarity, 0);
        EXPECT_EQ(run.clipLeft, 8);
        EXPECT_EQ(run.clipTop, 16);
        EXPECT_EQ(run.clipRight, 300);
        EXPECT_EQ(run.clipBottom, 200);
        EXPECT_EQ(run.leftColumn, 1);
        EXPECT_EQ(run.topRow, 2);
        EXPECT_EQ(run.rightColumn, 37);
        EXPECT_EQ(run.bottomRow, 25);
        EXPECT_EQ(State().altSeen, 0);
        EXPECT_EQ(State().altTap, 0);
    }
};

}  // namespace velmor::test
