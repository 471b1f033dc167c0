#pragma once
// velmor exec: a real DOS program (.COM or MZ .EXE) on the emulated PC with
// the service installed, in the window or headless. The command's options
// and its exit statuses are described in ExecHelp (velmor exec --help) and
// in docs/exec.md.

#include <memory>
#include <string>
#include <vector>

#include "HostClipboard.h"
#include "Session.h"

namespace velmor {

// Statuses of velmor's own (the program's exit code otherwise).
inline constexpr int ExecFailedExpectations = 124;  // an expect line of --input did not hold
inline constexpr int ExecError = 125;  // bad usage, no program, a fault, starved, out of time

extern const char* const ExecHelp;

// The window of a run, when velmor has one (main.cpp provides it).
class ExecWindow {
public:
    virtual ~ExecWindow() = default;
    // Opens the window on the session; false with a reason.
    virtual bool Open(Session& session, const std::string& title, int scale,
                      std::string& error) = 0;
    // The host computer's clipboard, once the window is open.
    virtual ClipboardStore Clipboard() = 0;
    // The program has ended: closes the window.
    virtual void Close() = 0;
};

// Runs the command on its arguments (those after "exec"). `window` is null
// when velmor was built without one.
int ExecMain(const std::vector<std::string>& args, ExecWindow* window);

}  // namespace velmor
