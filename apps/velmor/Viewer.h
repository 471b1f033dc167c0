#pragma once
// The window (SDL2): the machine's screen scaled by a whole number, shown at
// 4:3 for the 350- and 200-line screens; the host keyboard as PC scan codes
// (set 1) and the host mouse in screen pixels, both into the machine's host
// input; the PC speaker as a square wave. Keys of its own: Alt+Enter full
// screen, F12 screenshot (numbered PNG files). The machine runs on the
// calling thread; the window is pumped from the machine's idle points and
// after every script command.

#include <memory>
#include <string>

#include "Session.h"

namespace velmor {

struct ViewerOptions {
    int scale = 2;               // 1 to 8
    bool wheelKeys = false;      // mouse wheel as Up and Down keys
    std::string recordPath;      // write the person's input as script lines
    std::string screenshotPath;  // write the screen shown when the run ends
    bool quitAtEnd = false;      // close when the script ends instead of waiting
    std::string title = "velmor";
};

class ViewerImpl;

class Viewer {
public:
    Viewer(Session& session, ViewerOptions options);
    ~Viewer();
    Viewer(const Viewer&) = delete;
    Viewer& operator=(const Viewer&) = delete;

    // Opens the window and attaches to the machine; false with a reason.
    bool Open(std::string& error);
    // Pumps events and presents a frame when one is due. Throws StopRun
    // when the window is closed.
    void Pump();
    // The run is over: writes the final screenshot if asked, then (unless
    // quitAtEnd) shows the screen until the window is closed.
    void Finish();

private:
    std::unique_ptr<ViewerImpl> impl_;
};

}  // namespace velmor
