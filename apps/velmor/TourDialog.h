#pragma once
// The tour's dialog scene: a menu bar with a pull-down open, a list box with
// the bar on its current item and a line editor's field, all drawn by the
// service's own menu, list box and editor, run from a playback queue as a
// client would script them.
//
// A pull-down exists only while its menu runs, so the scene is presented
// from inside the menu: a key hook, called by the menu's event wait for a
// played-back key, shows the screen and waits for the person; the next
// played-back key (Esc) closes the menu.

#include <functional>

#include "TourClient.h"

namespace velmor::tour {

// Rows of the scene's caption: the menu bar takes rows 0 and 1.
inline constexpr int DialogCaptionRow = 58;

// Draws the scene and calls `present` (show and wait; true: end the tour)
// while the pull-down is open; returns what `present` returned.
bool ShowDialogScene(TourClient& client, const std::function<bool()>& present);

}  // namespace velmor::tour
