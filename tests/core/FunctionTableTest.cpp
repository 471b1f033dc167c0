// The function-table tool refuses a faulty table with a message that names
// the table's line, so a contract written wrong stops the build where it is.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace velmor {
namespace {

namespace fs = std::filesystem;

// The tool is built beside the tests: build/apps/functionc/functionc next to build/tests/.
fs::path TableTool() {
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() /
           "apps/functionc/functionc";
}

std::string TableText() {
    std::ifstream in(std::string(VELMOR_SOURCE_DIR) + "/src/core/Functions.txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The line number of the first line that starts with `start`.
int LineOf(const std::string& text, const std::string& start) {
    std::istringstream lines(text);
    std::string line;
    for (int n = 1; std::getline(lines, line); ++n)
        if (line.rfind(start, 0) == 0) return n;
    return 0;
}

struct Case {
    const char* what;
    std::string after;     // the line that the faulty line follows
    std::string inserted;  // the faulty line
    std::string message;
};

TEST(FunctionTable, AFaultyLineIsNamedWithItsLine) {
    const fs::path dir =
        fs::temp_directory_path() / ("velmor-functionc-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string table = TableText();
    const Case cases[] = {
        {"register", "function 01h Beep", "    in QX: a register no PC has",
         "'QX' is not a register"},
        {"function number", "function 01h Beep", "    in AH: the number",
         "AH holds the function number"},
        {"key", "function 01h Beep", "    colour: red", "unknown key 'colour'"},
        {"number twice", "function 01h Beep", "function 01h Beep", "function 01h appears twice"},
        {"name twice", "function 01h Beep", "function 02h Beep", "the name Beep is already"},
        {"status", "function 01h Beep", "    status 1: one", "expected 'status NNh: meaning'"},
        {"prose", "function 01h Beep", "> prose away from its header",
         "a '>' line belongs right after"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int after = LineOf(table, c.after);
        ASSERT_GT(after, 0) << c.after;
        std::string faulty = table;
        std::size_t at = 0;
        for (int n = 0; n < after; ++n) at = faulty.find('\n', at) + 1;
        faulty.insert(at, c.inserted + "\n");
        const fs::path path = dir / "Functions.txt";
        std::ofstream(path) << faulty;
        const std::string command = TableTool().string() + " sources " + path.string() + " " +
                                    (dir / "out").string() + " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string output;
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
        EXPECT_NE(pclose(pipe), 0) << output;
        const std::string where = path.string() + ":" + std::to_string(after + 1) + ": ";
        EXPECT_NE(output.find(where + c.message), std::string::npos) << output;
        EXPECT_FALSE(fs::exists(dir / "out")) << "nothing is written from a faulty table";
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace velmor
