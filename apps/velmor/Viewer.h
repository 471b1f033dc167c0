#pragma once
// The window (SDL2): the machine's screen shown at 4:3 (the 350- and 200-line
// screens and the text screen stretched to it), by the largest whole factor
// that fits the window and centred, or by any factor (fit); the host keyboard
// as PC scan codes (set 1) and the host mouse in screen pixels, both into the
// machine's host input; the PC speaker as a square wave. Keys of its own
// (WindowKeys.h): Alt+Enter full screen, F12 screenshot, and Ctrl with a
// function key for help, pause, reset, sound, mouse capture and speed. The
// machine runs on the calling thread; the window is pumped from the machine's
// idle points and after every script command.

#include <memory>
#include <string>

#include "Session.h"

namespace velmor {

// The person asked for the run to start again (Ctrl+F3): thrown from the
// window's pumping; the command makes a new session and calls Attach.
struct ResetRun {};

struct ViewerOptions {
    int scale = 0;               // 1 to 8; 0: the largest that fits the screen
    bool fit = false;            // any factor that fills the window, not only whole ones
    bool smooth = false;         // smoothed filtering instead of nearest pixels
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
    // Shows another session's machine (a new run after ResetRun).
    void Attach(Session& session);
    // Pumps events and presents a frame when one is due. Throws StopRun
    // when the window is closed, ResetRun when the person resets.
    void Pump();
    // The run is over: writes the final screenshot if asked, then (unless
    // quitAtEnd) shows the screen until the window is closed.
    void Finish();

private:
    std::unique_ptr<ViewerImpl> impl_;
};

}  // namespace velmor
