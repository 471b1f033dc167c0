// The tour run headless from its own input: every scene is shown once, in
// order, and the dialog scene is shown while its menu runs, the pull-down
// open over the list box's bar and the editor's field.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "ScriptParser.h"
#include "ScriptRunner.h"
#include "Session.h"
#include "Tour.h"

namespace velmor {
namespace {

constexpr int Black = 0, White = 15;

TEST(TourTest, EveryScenePresentsOnceAndTheDialogSceneWithItsMenuOpen) {
    Session session(SessionOptions{});
    std::ostringstream out, err;
    script::ScriptRunner queue(session, out, err);
    ASSERT_EQ(queue.Run(script::ParseScript(TourInputScript(), "tour input")), script::RunPassed)
        << err.str();

    std::vector<std::string> names;
    std::vector<int> dialog;
    const int count = RunTour(
        session,
        [&](int number, const TourScene& scene) {
            EXPECT_EQ(number, static_cast<int>(names.size()) + 1);
            names.emplace_back(scene.name);
            if (names.back() != "dialog") return;
            const Vga& vga = session.machine().vga();
            dialog = {
                vga.PixelColour(3 * 8 + 7, 0),        // File's last column: the title is inverted
                vga.PixelColour(4 * 8 + 4, 0),        // the space after it is not
                vga.PixelColour(8 * 8 + 4, 4 * 8),    // Save's row in the pull-down: highlighted
                vga.PixelColour(8 * 8 + 4, 3 * 8),    // Open's row is not
                vga.PixelColour(26 * 8 + 4, 14 * 8),  // the list box's bar on Figs, past its text
                vga.PixelColour(38 * 8 + 4, 14 * 8),  // Grapes has none
            };
        },
        TourMode::Headless);
    EXPECT_EQ(count, 13);
    ASSERT_EQ(names.size(), 13u);
    EXPECT_EQ(names[11], "dialog");
    EXPECT_EQ(names.back(), "pointer");
    EXPECT_EQ(dialog, (std::vector<int>{Black, White, Black, White, Black, White}));
}

}  // namespace
}  // namespace velmor
