// The window under a virtual X server: a script with queued keys and mouse
// runs in the window in real time, the viewer's own screenshot option takes
// the screen at the end, and it must equal, pixel for pixel, the screenshot
// of the same script run headless. Skipped when the window was not built or
// Xvfb is missing.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Png.h"

namespace velmor {
namespace {

#ifndef VELMOR_PROGRAM
#define VELMOR_PROGRAM "velmor"
#endif
#ifndef VELMOR_VIEWER_BUILT
#define VELMOR_VIEWER_BUILT 0
#endif

// A 640 x 480 screen drawn from the keys and the mouse position the script queues.
constexpr const char* Body = R"(int 10 ax=0012
type "Hi"
mouse 123 45
pause 30
key Ctrl+Right
int 16 ax=0000
expect ax=2348h
int 16 ax=0000
expect ax=1769h
int 16 ax=0000
expect ax=7400h
int 33 ax=0003
expect cx=123 dx=45
out 3c4 02 04
write A000:0000 db 0FFh 0F0h 0Fh 55h
out 3c4 02 09
write A000:0FA0 db 0AAh 0AAh 0AAh
out 3c4 02 0F
block title db "Hi",0
call CellsToPixels si=6
expect si=48
)";

bool Have(const char* program) {
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

int Shell(const std::string& command) {
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Viewer, AScriptInTheWindowEndsOnTheSameScreenAsHeadless) {
    if (!VELMOR_VIEWER_BUILT) GTEST_SKIP() << "built without the window";
    if (!Have("xvfb-run") || !Have("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    // One folder per test process, so that suites running side by side do not meet.
    auto dir = std::filesystem::temp_directory_path() /
               ("velmor-viewer-test-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const auto windowScript = dir / "window.vsc", headlessScript = dir / "headless.vsc";
    const auto windowShot = dir / "window.png", headlessShot = dir / "headless.png";
    std::ofstream(windowScript) << Body;
    std::ofstream(headlessScript) << Body << "screenshot " << headlessShot.string() << "\n";

    const std::string program = VELMOR_PROGRAM;
    ASSERT_EQ(Shell(program + " run " + headlessScript.string()), 0);
    // Leak checking stays off for the window's run: the X libraries keep what they allocate.
    ASSERT_EQ(
        Shell("ASAN_OPTIONS=detect_leaks=0 timeout 120 xvfb-run -a -s '-screen 0 1400x1100x24' " +
              program + " view --quit --scale 1 --screenshot " + windowShot.string() + " " +
              windowScript.string()),
        0);

    Rgba window, headless;
    std::string error;
    ASSERT_TRUE(ReadPng(windowShot.string(), window, &error)) << error;
    ASSERT_TRUE(ReadPng(headlessShot.string(), headless, &error)) << error;
    ASSERT_EQ(window.width, headless.width);
    ASSERT_EQ(window.height, headless.height);
    int differing = 0, first = -1;
    for (std::size_t i = 0; i < window.pixels.size(); ++i) {
        if (window.pixels[i] == headless.pixels[i]) continue;
        if (first < 0) first = static_cast<int>(i);
        ++differing;
    }
    EXPECT_EQ(differing, 0) << "first at x " << first % window.width << " y "
                            << first / window.width;
    EXPECT_NE(headless.pixels[0], headless.pixels[window.width * 479])
        << "the picture shows the drawing";
}

}  // namespace
}  // namespace velmor
