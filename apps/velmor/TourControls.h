#pragma once
// The tour's scenes of the dialog controls one by one, each run by the
// service from a playback queue as a client would script it:
// - a list box of the service's functions with both scroll bars, paged and
//   scrolled by keys, the bar left on the item chosen;
// - the line editor: a numeric field that refused keys, and a text field
//   shown while it is being edited (in insert mode, from a key hook);
// - the grid chooser over a character table that the client drew itself.

#include <functional>

#include "TourClient.h"

namespace velmor::tour {

void ShowListBoxScene(TourClient& client);
// Calls `present` (show and wait; true: end the tour) while the text field is
// being edited; returns what `present` returned.
bool ShowEditorScene(TourClient& client, const std::function<bool()>& present);
void ShowGridScene(TourClient& client);

}  // namespace velmor::tour
