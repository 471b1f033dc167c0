// velmor exec and the exec line of scripts, end to end: the program's exit
// code, its standard output and command line, a program that faults, input
// and checks taken while a program runs, and the lines an exec line allows
// after it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "ScriptParser.h"
#include "ScriptRunner.h"
#include "Session.h"

#ifndef VELMOR_PROGRAM
#define VELMOR_PROGRAM "velmor"
#endif
#ifndef VELMOR_TEST_PROGRAMS
#define VELMOR_TEST_PROGRAMS "tests/exec"
#endif

namespace velmor {
namespace {

struct Result {
    // -1 stands for a program that could not be started or did not exit by itself; an exit code is
    // 0 to 255 and cannot be mistaken for it.
    int status = -1;
    std::string out, err;
};

// Runs velmor with the arguments in a shell, standard output and error apart.
Result Velmor(const std::string& arguments) {
    const auto errFile = std::filesystem::temp_directory_path() /
                         ("velmor-exec-test-" + std::to_string(::getpid()) + ".err");
    Result r;
    // Standard error goes to the file, so the pipe carries standard output alone.
    const std::string command =
        std::string(VELMOR_PROGRAM) + " " + arguments + " 2>" + errFile.string();
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return r;
    std::array<char, 256> chunk{};
    while (std::size_t n = std::fread(chunk.data(), 1, chunk.size(), pipe)) r.out.append(chunk.data(), n);
    // pclose waits for the program to end, so the error file is complete when it is read below. It
    // must come after the read loop, which drains the pipe so that the program cannot block on a
    // full one.
    const int raw = ::pclose(pipe);
    // The raw status packs the exit code with the way the program ended. A program killed by a
    // signal has no exit code and leaves -1.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream err(errFile);
    std::stringstream text;
    text << err.rdbuf();
    r.err = text.str();
    std::filesystem::remove(errFile);
    return r;
}

std::string TestProgram(const char* name) {
    return (std::filesystem::path(VELMOR_TEST_PROGRAMS) / name).string();
}

TEST(ExecCommand, AFaultNamesTheAddressAndEndsWithVelmorsOwnStatus) {
    Result r = Velmor("exec --headless " + TestProgram("fault.com"));
    EXPECT_EQ(r.status, 125);
    EXPECT_NE(r.err.find("fault.com"), std::string::npos) << r.err;
    // DOS loads a .com file at offset 0100h, so 0103h is the fourth byte of the file.
    EXPECT_NE(r.err.find(":0103"), std::string::npos) << r.err;  // CS:IP of the bad opcode
}

TEST(ExecCommand, MistakesOfTheCommandLineAreVelmorsOwnStatus) {
    EXPECT_EQ(Velmor("exec --help").status, 0);
    Result missing = Velmor("exec --headless no-such-program.com");
    EXPECT_EQ(missing.status, 125);
    EXPECT_NE(missing.err.find("no program file no-such-program.com"), std::string::npos)
        << missing.err;
    EXPECT_EQ(Velmor("exec --drive 1 x.com").status, 125);
    EXPECT_EQ(Velmor("exec --max-seconds 0 x.com").status, 125);
}

TEST(ExecCommand, HeadlessTheProgramsOutputIsVelmorsAndItsCodeTheStatus) {
    Result r =
        Velmor("exec --headless " + std::string(VELMOR_TEST_PROGRAMS) + "/exitcode.com one two");
    // 7 is the code the DOS program ends with, passed through unchanged, while velmor's own
    // failures give 125 in the tests above.
    EXPECT_EQ(r.status, 7) << r.err;
    EXPECT_EQ(r.out, "[ one two]\r\n");  // a blank first, as from a shell
}

TEST(ExecCommand, TheTraceNamesTheDosFunctionsThatAreNotThere) {
    const auto trace = std::filesystem::temp_directory_path() /
                       ("velmor-exec-trace-" + std::to_string(::getpid()) + ".txt");
    Result r = Velmor("exec --headless --trace " + trace.string() + " " +
                      std::string(VELMOR_TEST_PROGRAMS) + "/nofunc.com");
    EXPECT_EQ(r.status, 1) << r.err;
    std::ifstream in(trace);
    std::stringstream text;
    text << in.rdbuf();
    std::filesystem::remove(trace);
    EXPECT_NE(text.str().find("INT 21h function 5Bh is not supported"), std::string::npos)
        << text.str();
}

TEST(ExecLine, OnlyInputAndChecksCanFollowAnExecLine) {
    script::Script s = script::ParseScript(
        "call ResetService\nexec a.com one two\nkey Enter\nexpect exit = 0\ncall GetStatus\n",
        "t.vsc");
    ASSERT_EQ(s.errors.size(), 1u);
    EXPECT_EQ(s.errors[0].line, 5);
    // Index 1 is the exec line, after the call at index 0. Its first word is the program and the
    // rest is the tail, held here without the blank that the program sees in front of its
    // arguments.
    const auto& exec = std::get<script::ExecCommand>(s.commands[1].body);
    EXPECT_EQ(exec.program, "a.com");
    EXPECT_EQ(exec.tail, "one two");
}

TEST(ExecLine, TheExitCodeIsCheckedAfterTheProgramEnds) {
    Session session{SessionOptions{}};
    std::ostringstream out, err;
    script::ScriptRunner runner(session, out, err);
    const std::string script = "exec " + TestProgram("exitcode.com") +
                               " x\nexpect exit = 7\nprint exit\n";
    EXPECT_EQ(runner.Run(script::ParseScript(script, "t.vsc")), script::RunPassed) << err.str();
    // Whatever the output holds before its first "exit" is cut off, and the rest must be the
    // printed line and nothing more. Without an "exit" in it, substr throws and the test fails.
    EXPECT_EQ(out.str().substr(out.str().find("exit")), "exit = 7\n");
    const std::string failing = "exec " + TestProgram("fault.com") + "\n";
    EXPECT_EQ(runner.Run(script::ParseScript(failing, "u.vsc")), script::RunError);
    EXPECT_NE(err.str().find("u.vsc:1: "), std::string::npos) << err.str();
}

}  // namespace
}  // namespace velmor
