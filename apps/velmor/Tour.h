#pragma once
// The built-in tour: a native client that shows what the service draws, scene
// by scene (the desktop, the colours, the patterns, text in every blitter,
// lines and boxes, ellipses, images, proportional fonts, seed fill,
// scrolling, scroll bars, the list box, the line editor, the grid chooser, a
// dialog of menu, list box and line editor, a command list, a child program,
// the pointer).
// It calls the service by function number, as any client does, with the
// fonts and buffers it needs in its own memory.
//
// Between scenes it waits for a key (Esc ends the tour) or for the scene's
// time to pass, polling the keyboard through the BIOS. In a window the person
// drives it; headless, TourInputScript() queues the keys, and the host takes
// a screenshot at every scene.

#include <functional>
#include <string>
#include <string_view>

#include "Session.h"

namespace velmor {

struct TourScene {
    const char* name;  // "desktop": the file name of its screenshot, without number
    const char* caption;
};

// Called when a scene is complete on the screen, before the wait.
using SceneShown = std::function<void(int number, const TourScene& scene)>;

// In a window the caption says which keys move on and the last scene stays
// on the screen; headless the screenshots show the scenes alone and the tour
// ends with the display.
enum class TourMode { Window, Headless };

// Runs the tour; returns the number of scenes shown.
int RunTour(Session& session, const SceneShown& shown, TourMode mode);

// The headless tour's input, in the script format (input lines only).
std::string_view TourInputScript();

}  // namespace velmor
