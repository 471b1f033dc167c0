// The script runner on a real session: checks that hold and fail, reading
// state without changing it, raw adapter access through the latches, input
// for waits, the errors that end a run, and the host's outputs.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ScriptParser.h"
#include "ScriptRunner.h"
#include "Session.h"
#include "StateView.h"

namespace velmor::script {
namespace {

// Reads the whole file as raw bytes. A file that can't be opened gives an empty string, not an
// error, so a missing trace or picture shows up in the caller's check of the contents.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Each run gets a new runner, so what carries over from one run to the next lives in the session.
// Run replaces the session, while RunOn keeps it, which lets a test prepare the machine first or
// look at it between two scripts.
class ScriptRunnerTest : public ::testing::Test {
protected:
    // Runs the script on a fresh session (or the given one); returns the exit status.
    int Run(const std::string& text, SessionOptions options = {}) {
        // The new session is built before the assignment destroys the old one.
        session = std::make_unique<Session>(options);
        return RunOn(text);
    }
    // Needs a session already in place, since it dereferences the pointer. Both streams are
    // emptied first, so they hold the output of the last run alone, and line numbers in messages
    // start again at 1 for each text.
    int RunOn(const std::string& text) {
        out.str("");
        err.str("");
        ScriptRunner runner(*session, out, err);
        return runner.Run(ParseScript(text, "t.vsc"));
    }
    std::filesystem::path TempDir() {
        // The process id and the test's name together keep test processes running side by side out
        // of each other's files.
        auto dir = std::filesystem::temp_directory_path() /
                   ("velmor-test-" + std::to_string(::getpid()) + "-" +
                    std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(dir);
        return dir;
    }

    // Null until Run or the test itself fills it. Tests that read a trace or printer file reset it
    // first, so that the file is complete.
    std::unique_ptr<Session> session;
    std::ostringstream out, err;
};

TEST_F(ScriptRunnerTest, ExpectationsThatHoldPrintNothing) {
    // 10 cells of 8 pixels are 80, or 50h, and the way back gives 10 again. The script writes the
    // same number in decimal and in hexadecimal.
    EXPECT_EQ(Run("call ResetService\n"
                  "call CellsToPixels si=10\n"
                  "expect si=80 cl=3\n"
                  "call PixelsToCells si=0x50\n"
                  "expect si=10\n"
                  "expect status = 0\n"),
              RunPassed)
        << err.str();
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "");
}

TEST_F(ScriptRunnerTest, FailedExpectationsNameLineExpectedAndActualAndTheRunGoesOn) {
    EXPECT_EQ(Run("call CellsToPixels si=10\n"
                  "expect si=81\n"
                  "expect pixel 0 0 = 3\n"
                  "print \"still running\"\n"),
              RunFailedExpectations);
    // Script values in decimal are reported in hexadecimal: 81 is 0051h and the real 80 is 0050h.
    EXPECT_NE(err.str().find("t.vsc:2: expected SI=0051h, got SI=0050h"), std::string::npos)
        << err.str();
    // The match stops before the actual colour, so the test doesn't depend on what the pixel
    // holds.
    EXPECT_NE(err.str().find("t.vsc:3: expected pixel 0,0 = 3, got pixel 0,0 = "),
              std::string::npos)
        << err.str();
    EXPECT_EQ(out.str(), "still running\n");
}

TEST_F(ScriptRunnerTest, ParseErrorsStopTheRunBeforeItStarts) {
    EXPECT_EQ(Run("print \"first\"\ncall Nowhere\n"), RunError);
    EXPECT_EQ(out.str(), "");
    EXPECT_NE(err.str().find("t.vsc:2: unknown function 'Nowhere'"), std::string::npos)
        << err.str();
}

TEST_F(ScriptRunnerTest, StatusAndStateAreReadWithoutClearingOrChangingAnything) {
    session = std::make_unique<Session>(SessionOptions{});
    // The code is planted directly in the state, so no call has to fail to produce it.
    session->service().State().statusCode = 0x21;
    // Takes every variable from the runner's own list as text, so a variable added to that list is
    // compared as well.
    auto readAll = [&] {
        std::string all;
        for (const StateVariable& v : StateVariables())
            all += v.name + "=" + ReadState(v, session->service().State()).text + "\n";
        return all;
    };
    const std::string before = readAll();
    // Two layers of escapes are at work. C++ turns the last literal into "\"\\VELMOR\\\"" for the
    // script, whose own escapes then leave "\VELMOR\" with its quotes as the value.
    EXPECT_EQ(
        RunOn(
            "print status\nexpect status = 21h\nprint state drawColour\nexpect state textMode = 2\n"
            "expect state configPath = \"\\\"\\\\VELMOR\\\\\\\"\"\n"),
        RunPassed)
        << err.str();
    EXPECT_EQ(out.str(), "status=21h\ndrawColour=00h\n");
    EXPECT_EQ(readAll(), before) << "reading changed the state";
    // GetStatus still finds the code, and clears it.
    EXPECT_EQ(RunOn("call GetStatus\nexpect al=21h\nexpect status = 0\n"), RunPassed) << err.str();
}

TEST_F(ScriptRunnerTest, BlocksComeFromDosAndFarPointersFillRegisterPairs) {
    // GetStatus serves here only to load ES:DI. The dd entry stores offset, then segment, and the
    // dw pair stores segment, then offset, hence the order off, seg, seg, off in the four word
    // checks. The write of 'a' comes after the print, so the printed bytes still show 65h.
    EXPECT_EQ(Run("block title db \"Hello\",0\n"
                  "block table dd title dw title.seg, title.off\n"
                  "call GetStatus es:di=title+2\n"
                  "print es\n"
                  "print di\n"
                  "print bytes title 6\n"
                  "expect bytes title = \"Hel\"\n"
                  "expect bytes title+4 = 6Fh 0\n"
                  "write title+1 db 'a'\n"
                  "expect byte title+1 = 'a'\n"
                  "expect es=title.seg di=title.off+2\n"
                  "expect word table = title.off\n"
                  "expect word table+2 = title.seg\n"
                  "expect word table+4 = title.seg\n"
                  "expect word table+6 = title.off\n"),
              RunPassed)
        << err.str();
    // The segment isn't known in advance, so it is taken from the printed ES line and used to
    // build the expected bytes line.
    std::istringstream lines(out.str());
    std::string es, di, bytes;
    std::getline(lines, es);
    std::getline(lines, di);
    std::getline(lines, bytes);
    EXPECT_EQ(di, "DI=0002h");
    // "ES=", four digits and "h" make 8 characters. The check must stop the test here, because
    // substr throws on a line shorter than its start position.
    ASSERT_EQ(es.size(), 8u);
    const std::string segment = es.substr(3, 4);
    EXPECT_NE(segment, "0000");
    EXPECT_EQ(bytes, "bytes " + segment + ":0000 = 48h 65h 6Ch 6Ch 6Fh 00h");
}

TEST_F(ScriptRunnerTest, AdapterReadsLoadTheLatchesAndPortsProgramTheControllerAsAProgramWould) {
    session = std::make_unique<Session>(SessionOptions{});
    Vga& vga = session->machine().vga();
    // Gives the planes 11h, 22h, 33h and 44h at offset 10h, so that each value tells which plane
    // it came from.
    for (int p = 0; p < 4; ++p)
        vga.SetPlaneByte(p, 0x10, static_cast<std::uint8_t>(0x11 * (p + 1)));
    // The first print fills the latches from offset 10h. Write mode 1 then stores them at 20h and
    // ignores the data byte 0, which is why planes 0 and 3 receive 11h and 44h. The last out gives
    // an index without a value, selecting the bit mask that the in reads back.
    EXPECT_EQ(RunOn("print byte A000:0010\n"  // plane 0 through read map 0, and the latches
                    "out 3ce 05 01\n"         // write mode 1: latches to memory
                    "write A000:0020 db 0\n"
                    "out 3ce 05 00\n"
                    "expect plane 0 0020 = 11h\n"
                    "expect plane 3 0020 = 44h\n"
                    "out 3ce 04 02\n"  // read map 2
                    "expect byte A000:0010 = 33h\n"
                    "out 3ce 04 00\n"
                    "out 3ce 08\n"
                    "in 3cf\n"),
              RunPassed)
        << err.str();
    EXPECT_EQ(out.str(), "byte A000:0010 = 11h\nin 3CF = FFh\n");
}

TEST_F(ScriptRunnerTest, PlaneBytesAreSetDirectlyWithoutTouchingTheLatches) {
    session = std::make_unique<Session>(SessionOptions{});
    const std::uint32_t latches = session->machine().vga().Latches();
    // The byte read loads zeros into the latches before the planes are set. In the row, pixels 0
    // to 3 have plane 0 alone (1), 4 to 7 planes 0 and 1 (3), 8 to 11 plane 2 (4), and pixel 15
    // plane 3 (8).
    EXPECT_EQ(RunOn("int 10 ax=0012\n"
                    "expect byte A000:0100 = 0\n"  // latches: zero
                    "planes 0 \"FF 00\" \"0F00\" \"00F0\" \"0001\"\n"
                    "expect row 0 0 = \"1111333344440008\"\n"
                    "expect plane 3 0001 = 1\n"),
              RunPassed)
        << err.str();
    EXPECT_EQ(session->machine().vga().Latches(), latches);
    // Three plane strings instead of four are an error.
    EXPECT_EQ(RunOn("planes 0 \"FF\" \"FF\" \"FF\"\n"), RunError);
    EXPECT_NE(err.str().find("t.vsc:1:"), std::string::npos) << err.str();
}

TEST_F(ScriptRunnerTest, QueuedInputFeedsTheWaitsThatFollow) {
    // Keys come back in the order queued, as scan code and character: 1E41h is A, 3062h is b. The
    // Alt tap leaves no key for INT 16h, so Enter follows Ctrl+Left directly.
    EXPECT_EQ(Run("type \"Ab\"\n"
                  "key Ctrl+Left\n"
                  "alttap\n"
                  "key Enter\n"
                  "int 16 ax=0000\nexpect ax=1E41h\n"
                  "int 16 ax=0000\nexpect ax=3062h\n"
                  "int 16 ax=0000\nexpect ax=7300h\n"
                  "int 16 ax=0000\nexpect ax=1C0Dh\n"),
              RunPassed)
        << err.str();
}

TEST_F(ScriptRunnerTest, AStarvedWaitEndsTheRunNamingLineAndWaiter) {
    EXPECT_EQ(Run("key A\nint 16 ax=0000\nint 16 ax=0000\nprint \"never\"\n"), RunError);
    EXPECT_NE(err.str().find("t.vsc:3: input starved: INT 16h"), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "");
}

TEST_F(ScriptRunnerTest, AMachineFaultEndsTheRunAtItsLine) {
    // The vector of INT 20h lies at 20h * 4 = 80h, offset word first, so 5678h 1234h points to
    // 1234h:5678h.
    EXPECT_EQ(Run("write 0000:0080 dw 5678h 1234h\nint 20\n"), RunError);
    EXPECT_NE(err.str().find("t.vsc:2: machine fault: INT 20h leads to 1234h:5678h"),
              std::string::npos)
        << err.str();
}

TEST_F(ScriptRunnerTest, ScreenshotsArePngFilesOfTheScreen) {
    auto dir = TempDir();
    auto file = dir / "shot.png";
    auto square = dir / "square.png";
    EXPECT_EQ(Run("int 10 ax=0010\nscreenshot " + file.string() + "\nscreenshot " +
                  square.string() + " 4:3\n"),
              RunPassed)
        << err.str();
    std::string png = ReadFile(file);
    // The PNG signature is 8 bytes long, with the letters at positions 1 to 3.
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    EXPECT_NE(png.find("pHYs"), std::string::npos) << "a 350-line screen keeps its shape";
    EXPECT_TRUE(std::filesystem::exists(square));
    // Either kind of failure is accepted here; the message must still name the line.
    EXPECT_NE(Run("screenshot /nonexistent-folder/x.png\n"), RunPassed);
    EXPECT_NE(err.str().find("t.vsc:1:"), std::string::npos) << err.str();
}

TEST_F(ScriptRunnerTest, TheTraceNamesEveryCallWithRegistersStatusAndChangedState) {
    auto trace = TempDir() / "calls.trace";
    SessionOptions options;
    options.tracePath = trace.string();
    EXPECT_EQ(Run("call ResetService\ncall SetSpareByte al=5\n", options), RunPassed) << err.str();
    session.reset();  // closes the trace
    std::string text = ReadFile(trace);
    EXPECT_NE(text.find("# t.vsc:1: call ResetService\n07 ResetService"), std::string::npos)
        << text;
    EXPECT_NE(text.find("drawColour 00->0F"), std::string::npos) << text;
    EXPECT_NE(text.find("26 SetSpareByte"), std::string::npos) << text;
    // AH holds the function number 26h and AL the argument 5.
    EXPECT_NE(text.find("AX=2605"), std::string::npos) << text;
    EXPECT_NE(text.find("status=00"), std::string::npos) << text;
}

TEST_F(ScriptRunnerTest, TheTraceOfAStringShowsTheCursorAndTheStringEndMoving) {
    auto trace = TempDir() / "string.trace";
    SessionOptions options;
    options.tracePath = trace.string();
    // Five characters from column 10 leave the cursor at column 15, or 0Fh, and the string's zero
    // byte is at offset 5.
    EXPECT_EQ(Run("call ResetService\ncall SetScreenLines al=5\ncall SetDisplayMode al=0\n"
                  "block title db \"Hello\", 0\n"
                  "call DrawString bh=5 bl=10 dh=0 es:si=title\n",
                  options),
              RunPassed)
        << err.str();
    session.reset();
    std::string text = ReadFile(trace);
    const std::size_t call = text.find("0A DrawString");
    // Must stop the test when the call isn't found, since substr would throw on npos.
    ASSERT_NE(call, std::string::npos) << text;
    // Cuts out the one trace line, so that changes made by other calls can't satisfy the checks.
    const std::string line = text.substr(call, text.find('\n', call) - call);
    EXPECT_NE(line.find("textColumn 00->0F"), std::string::npos) << line;
    EXPECT_NE(line.find("stringEnd 0000->0005"), std::string::npos) << line;
}

TEST_F(ScriptRunnerTest, SoundsAreHeardOnceByScriptsAndByTheTraceOfTheCallThatMadeThem) {
    auto trace = TempDir() / "sound.trace";
    SessionOptions options;
    options.tracePath = trace.string();
    EXPECT_EQ(Run("call PlayTone si=1000 di=20\n"
                  "print sound\n"
                  "print sound\n"
                  "call Beep\n"
                  "expect sound = 1, 1000 Hz 20 ms\n"
                  "expect sound = 0\n",
                  options),
              RunFailedExpectations);
    EXPECT_EQ(out.str(), "sound = 1, 1000 Hz 20 ms\nsound = 0\n");
    EXPECT_NE(err.str().find(
                  "t.vsc:5: expected sound = 1, 1000 Hz 20 ms, got sound = 1, 918 Hz 100 ms\n"),
              std::string::npos)
        << err.str();
    session.reset();
    std::string text = ReadFile(trace);
    // The trace still has the sound that the script took; 0014 is the 20 ms in DX.
    EXPECT_NE(text.find("DX=0014 status=00 sound=1, 1000 Hz 20 ms\n"), std::string::npos) << text;
    EXPECT_NE(text.find("status=00 sound=1, 918 Hz 100 ms\n"), std::string::npos) << text;
}

TEST_F(ScriptRunnerTest, PrinterOutputGoesToTheFileNamed) {
    auto printer = TempDir() / "printer.txt";
    SessionOptions options;
    options.printerPath = printer.string();
    EXPECT_EQ(Run("call PrintCharacter al=0 bh='O'\ncall PrintCharacter al=0 bh='K'\n", options),
              RunPassed)
        << err.str();
    // The session has to go before the file is read, so that its output is all there.
    session.reset();
    EXPECT_EQ(ReadFile(printer), "OK");
}

}  // namespace
}  // namespace velmor::script
