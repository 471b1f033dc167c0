// The font tool refuses faulty sources with a message that names the file and
// line, and builds nothing from them.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace velmor {
namespace {

namespace fs = std::filesystem;

// The tool is built beside the tests: build/apps/fontc/fontc next to build/tests/.
fs::path FontTool() {
    // Goes up from the running test program, build/tests/NAME, to build, so the result doesn't
    // depend on the current folder. It relies on Linux's /proc.
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "apps/fontc/fontc";
}

struct ToolRun {
    // The wait status as pclose returns it, not the exit code: an exit with 1 reads as 256. It is
    // -1 when the pipe couldn't be opened, so tests only compare it with 0.
    int status;
    std::string output;
};

// The arguments go through the shell unquoted, so paths in them must not contain spaces. A tool
// that is missing still gives a pipe, and the shell then ends with a nonzero status; that is why
// the tests look for the tool's own message as well.
ToolRun RunTool(const std::string& arguments) {
    const std::string command = FontTool().string() + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {-1, "cannot start " + command};
    std::string output;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    // The output has been read to its end before pclose waits for the tool, so a long message
    // can't block it on a full pipe.
    return {pclose(pipe), output};
}

// Each test works in a folder named after the process, made before it and removed with all its
// contents afterwards. An output file found there can thus only come from the test's own runs.
class FontToolTest : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("velmor-fontc-" + std::to_string(getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Replaces a file of the same name, which lets the loops reuse one name for each case. The
    // temporary stream closes at the end of its statement, so the text is on disk before the tool
    // starts.
    std::string Write(const std::string& name, const std::string& text) {
        const fs::path path = dir_ / name;
        std::ofstream(path) << text;
        return path.string();
    }
    std::string Output() const { return (dir_ / "out.cpp").string(); }

    fs::path dir_;
};

// Gives count lines, each ended by a newline; by default they are blank rows of the right width.
std::string Rows(int count, const char* row = "........") {
    std::string text;
    for (int i = 0; i < count; ++i) text += std::string(row) + "\n";
    return text;
}

TEST_F(FontToolTest, RejectsFaultyGlyphArtNamingFileAndLine) {
    const struct {
        std::string art;
        int line;
        const char* says;
    } cases[] = {
        {"41 A\n" + Rows(1, "#......") + Rows(7), 2, "must be 8 characters wide, found 7"},
        {"41 A\n" + Rows(1, "#..x....") + Rows(7), 2, "character 'x'"},
        {"41 A\n" + Rows(5) + "42 B\n" + Rows(8), 7, "ends after 5 of its 8 rows"},
        {"41 A\n" + Rows(3) + "\n" + Rows(5), 5, "blank line inside the art of glyph 41h (A)"},
        {"41 A\n" + Rows(2), 3, "file ends inside the art of glyph 41h (A)"},
        {"; art\n4G A\n" + Rows(8), 2, "expected a glyph header"},
        {Rows(8), 1, "art row without a glyph header"},
        {"01 reserved\n" + Rows(8), 1, "hold the block header"},
        {"41 A\n" + Rows(8) + "40 wide 2x1\n" + Rows(8, "................"), 10,
         "glyph 41h is drawn twice (first at line 1)"},
        {"FF big 2x1\n" + Rows(8, "................"), 1, "run past glyph FFh"},
        {"80 big 3\n" + Rows(8), 1, "picture size '3' must be WxH"},
    };
    // The project's own assets supply the other sources, so the faulty one is the only reason to
    // refuse.
    const std::string assets = std::string(VELMOR_SOURCE_DIR) + "/assets";
    for (const auto& c : cases) {
        const std::string bank0 = Write("bank0.txt", c.art);
        const ToolRun run =
            RunTool("build-system " + Output() + " --assets " + assets + " --bank0 " + bank0);
        SCOPED_TRACE(c.art);
        EXPECT_NE(run.status, 0);
        EXPECT_NE(run.output.find(bank0 + ":" + std::to_string(c.line) + ": "), std::string::npos)
            << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
        // Also guards the next case, which uses the same output path.
        EXPECT_FALSE(fs::exists(Output()));
    }
}

TEST_F(FontToolTest, RejectsFaultyFontListNamingFileAndLine) {
    const struct {
        std::string list;
        int line;
        const char* says;
    } cases[] = {
        {"\"Sans\" DejaVuSans.ttf 2 1\n", 1, "PIXELS must be a number from 4 to 64"},
        {"; fonts\n\"A name longer than 16\" DejaVuSans.ttf 10 1\n", 2, "1 to 16 characters"},
        {"\"A\" DejaVuSans.ttf 10 1 default\n\"B\" DejaVuSans.ttf 12 1 default\n", 2,
         "a second default font"},
        {"Sans DejaVuSans.ttf 10 1\n", 1, "expected '\"NAME\" FILE PIXELS LINEGAP"},
    };
    const std::string assets = std::string(VELMOR_SOURCE_DIR) + "/assets";
    for (const auto& c : cases) {
        const std::string list = Write("fonts.txt", c.list);
        const ToolRun run =
            RunTool("build-system " + Output() + " --assets " + assets + " --fonts " + list);
        SCOPED_TRACE(c.list);
        EXPECT_NE(run.status, 0);
        EXPECT_NE(run.output.find(list + ":" + std::to_string(c.line) + ": "), std::string::npos)
            << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
        EXPECT_FALSE(fs::exists(Output()));
    }
}

TEST_F(FontToolTest, RejectsFontFilesItCannotReadNamingTheFile) {
    // A folder with a font's name exists but can't be read as a file.
    fs::create_directories(dir_ / "Folder.ttf");
    Write("Empty.ttf", "");
    Write("Junk.ttf", std::string(3000, '\x9C'));
    {
        // The first bytes of a real font, cut short.
        std::ifstream real("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
        // Starts as zeros, so if the real font isn't installed the file still holds 100 bytes that
        // are no font.
        std::string head(100, '\0');
        real.read(head.data(), static_cast<std::streamsize>(head.size()));
        Write("Cut.ttf", head);
    }
    const std::string assets = std::string(VELMOR_SOURCE_DIR) + "/assets";
    // Missing.ttf is the one name for which nothing was created above.
    for (const char* file : {"Missing.ttf", "Empty.ttf", "Junk.ttf", "Cut.ttf", "Folder.ttf"}) {
        SCOPED_TRACE(file);
        const std::string list = Write("fonts.txt", "\"Sans\" " + std::string(file) + " 10 1\n");
        ToolRun run = RunTool("build-system " + Output() + " --assets " + assets + " --fonts " +
                              list + " --font-dir " + dir_.string());
        EXPECT_NE(run.status, 0);
        EXPECT_NE(run.output.find(file), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("cannot open this font file"), std::string::npos) << run.output;
        EXPECT_FALSE(fs::exists(Output()));
        // The text font is named directly by its path, without a list or a font folder, and must
        // be refused in the same way.
        run = RunTool("build-textfont " + Output() + " --text-font " + (dir_ / file).string());
        EXPECT_NE(run.status, 0);
        EXPECT_NE(run.output.find(file), std::string::npos) << run.output;
        EXPECT_FALSE(fs::exists(Output()));
    }
}

}  // namespace
}  // namespace velmor
