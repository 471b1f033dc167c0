#pragma once
// Screenshots of the machine's screen as PNG files that keep the screen's
// shape: the 350- and 200-line screens (and the 400-line text screen) are
// shown at 4:3, so their file carries that pixel aspect (pHYs), or, with
// fourThree, has its lines repeated so the picture itself is 4:3.

#include <string>

#include "platform/Vga.h"

namespace velmor {

bool WriteScreenshot(const std::string& path, const Rgba& image, bool fourThree,
                     std::string& error);

// The machine's current screen.
Rgba CaptureScreen(const Vga& vga);

}  // namespace velmor
