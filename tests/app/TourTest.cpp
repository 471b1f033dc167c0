// The tour run headless from its own input: every scene is shown once, in
// order; the scenes that run a control show it at work (the dialog while its
// menu runs, the pull-down open over the list box's bar and the editor's
// field; the line editor while it edits), and the child program's scene shows
// the child's drawing and the client's after it.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ScriptParser.h"
#include "ScriptRunner.h"
#include "Session.h"
#include "Tour.h"

namespace velmor {
namespace {

constexpr int Black = 0, Red = 4, Yellow = 14, White = 15;

struct Probe {
    const char* what;
    int x, y;
    int colour;
};

// Pixels that show each scene of the controls and programs doing its part.
// Column 0 of a text cell is never ink, so it shows an inversion alone.
const std::map<std::string, std::vector<Probe>>& Probes() {
    static const std::map<std::string, std::vector<Probe>> probes = {
        {"listbox",
         {{"the bar, paged and scrolled to the third grid column", 30 * 8, 12 * 8 + 4, Black},
          {"the item under it has none", 30 * 8, 13 * 8 + 4, White},
          // Two white pixels side by side: the thumb, not the checkered track.
          {"the vertical thumb, moved down with the view", 446, 21 * 8 + 3, White},
          {"the vertical thumb, its next pixel", 447, 21 * 8 + 3, White}}},
        {"editor",
         {{"the insert cursor, scan lines 1 to 5, while editing", 25 * 8, 24 * 8 + 3, Black},
          {"the cell after it has none", 26 * 8, 24 * 8 + 3, White}}},
        {"grid",
         {{"the bar on the chosen cell, S", 22 * 8 + 1, 18 * 8 + 1, Black},
          {"not on T", 26 * 8 + 1, 18 * 8 + 1, White}}},
        {"dialog",
         {{"File's last column: the title is inverted", 3 * 8 + 7, 0, Black},
          {"the space after it is not", 4 * 8 + 4, 0, White},
          {"Save's row in the pull-down: highlighted", 8 * 8 + 4, 4 * 8, Black},
          {"Open's row is not", 8 * 8 + 4, 3 * 8, White},
          {"the list box's bar on Figs, past its text", 26 * 8 + 4, 14 * 8, Black},
          {"Grapes has none", 38 * 8 + 4, 14 * 8, White}}},
        {"commands",
         {{"the first origin's frame", 352, 72, Black},
          {"its yellow inside", 352 + 4, 72 + 2, Yellow},
          {"the second origin's frame", 416, 240, Black}}},
        {"child",
         {{"the child's red ellipse", 320, 240, Red},
          {"the client's black outline round it after the child ended", 320, 240 - 46, Black}}},
    };
    return probes;
}

TEST(TourTest, EveryScenePresentsOnceShowingItsControlAtWork) {
    Session session(SessionOptions{});
    std::ostringstream out, err;
    script::ScriptRunner queue(session, out, err);
    ASSERT_EQ(queue.Run(script::ParseScript(TourInputScript(), "tour input")), script::RunPassed)
        << err.str();

    std::vector<std::string> names;
    std::map<std::string, std::vector<int>> seen;
    const int count = RunTour(
        session,
        [&](int number, const TourScene& scene) {
            EXPECT_EQ(number, static_cast<int>(names.size()) + 1);
            names.emplace_back(scene.name);
            const auto probes = Probes().find(scene.name);
            if (probes == Probes().end()) return;
            const Vga& vga = session.machine().vga();
            for (const Probe& probe : probes->second)
                seen[scene.name].push_back(vga.PixelColour(probe.x, probe.y));
        },
        TourMode::Headless);
    EXPECT_EQ(count, 18);
    ASSERT_EQ(names.size(), 18u);
    EXPECT_EQ(names.front(), "desktop");
    EXPECT_EQ(names.back(), "pointer");
    for (const auto& [scene, probes] : Probes()) {
        EXPECT_EQ(std::count(names.begin(), names.end(), scene), 1) << scene;
        ASSERT_EQ(seen[scene].size(), probes.size()) << scene;
        for (std::size_t i = 0; i < probes.size(); ++i)
            EXPECT_EQ(seen[scene][i], probes[i].colour) << scene << ": " << probes[i].what;
    }
}

}  // namespace
}  // namespace velmor
