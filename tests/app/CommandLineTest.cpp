// The program's messages for files it cannot use: each says which file and why.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace velmor {
namespace {

#ifndef VELMOR_PROGRAM
#define VELMOR_PROGRAM "velmor"
#endif

// The standard error of `velmor ARGS`, and its exit status.
std::string ErrorOutput(const std::string& args, int& status) {
    // The process id in the name keeps test runs going on at the same time from writing to one
    // file.
    const auto log = std::filesystem::temp_directory_path() /
                     ("velmor-cli-" + std::to_string(::getpid()) + ".txt");
    // This is the wait status as std::system gives it, not the exit code: on Linux an exit code of
    // 1 arrives here as 256. Callers can compare it with 0 but not with a code.
    status = std::system((std::string(VELMOR_PROGRAM) + " " + args + " 2>" + log.string()).c_str());
    std::stringstream text;
    text << std::ifstream(log).rdbuf();
    std::filesystem::remove(log);
    return text.str();
}

TEST(CommandLine, AScriptThatCannotBeReadIsNamedWithTheReason) {
    // The folder serves both cases: it is itself the path that is no file, and missing.vsc is
    // never created in it.
    const auto folder = std::filesystem::temp_directory_path() /
                        ("velmor-cli-folder-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    struct Case {
        std::string path, reason;
    } cases[] = {{(folder / "missing.vsc").string(), "no such file"},
                 {folder.string(), "it is a folder"}};
    for (const Case& c : cases) {
        int status = 0;
        const std::string message = ErrorOutput("run " + c.path, status);
        EXPECT_NE(status, 0) << c.path;
        EXPECT_NE(message.find("cannot read " + c.path + ": " + c.reason), std::string::npos)
            << message;
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace velmor
