// velmor: the host program. Subcommands run a script, show one in a window,
// or tour what the service draws.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "CommandsTool.h"
#include "Exec.h"
#include "FunctionList.h"
#include "Screenshot.h"
#include "ScriptParser.h"
#include "ScriptRunner.h"
#include "Session.h"
#include "StateView.h"
#include "Tour.h"
#include "WindowKeys.h"
#include "client/Client.h"

#ifdef VELMOR_WITH_VIEWER
#include "Viewer.h"
#include "ViewerExec.h"
#endif

namespace {

using namespace velmor;

// Exit status for a command line that cannot be used, returned here before a session is made.
constexpr int UsageError = 2;

const char* const MainHelp =
    "usage: velmor COMMAND [OPTIONS]\n"
    "\n"
    "A resident graphical user-interface service for DOS machines, on an emulated PC.\n"
    "\n"
    "commands:\n"
    "  run FILE.vsc    run a script headless; exit 0 when every expect held\n"
    "  view FILE.vsc   run a script in a window, then leave the window to you\n"
    "  exec PROGRAM    run a DOS program (.COM, .EXE) with the service installed\n"
    "  demo            the tour of what the service draws (a window, or PNG files)\n"
    "  state           the service's whole state at load and after ResetService\n"
    "  functions [X]   the functions of the service, or one function's contract\n"
    "  commands ...    command lists as text, both ways (asm, disasm, list)\n"
    "\n"
    "velmor COMMAND --help describes each command; velmor --version tells the version.\n"
    "The script format is described in docs/script.md, the window in docs/viewer.md,\n"
    "running programs in docs/exec.md.\n";

// RunCommand prints the list of script commands after this text, taken from the script language's
// own table, so the commands need no upkeep here.
const char* const RunHelp =
    "usage: velmor run [OPTIONS] FILE.vsc\n"
    "\n"
    "Runs a script on a freshly booted machine with the service installed, in\n"
    "deterministic time. Prints only what the script prints; failed expectations\n"
    "and errors go to standard error, each with its line.\n"
    "Exit status: 0 every expectation held, 1 an expectation failed, 2 an error.\n"
    "\n"
    "options:\n"
    "  --trace FILE     log every service call: name, registers in and out, status,\n"
    "                   and the state variables that changed\n"
    "  --printer FILE   printer output (INT 17h) goes to FILE\n"
    "  -h, --help       this text\n";

// Printed together with WindowKeysHelp, so the window's keys are described in one place for view
// and demo alike.
const char* const ViewHelp =
    "usage: velmor view [OPTIONS] FILE.vsc\n"
    "\n"
    "Runs a script in a window in real time; queued input is delivered, and you can\n"
    "take over with the keyboard and mouse. When the script ends the window stays\n"
    "until you close it.\n"
    "\n"
    "options:\n"
    "  --scale N          whole-number scale of the window, 1 to 8 (default: the\n"
    "                     largest that fits the screen)\n"
    "  --fit              scale the screen to fill the window, by any factor\n"
    "  --smooth           smoothed filtering instead of sharp pixels\n"
    "  --record FILE      write your keys and mouse actions, with their timing, as\n"
    "                     script lines (replay them with velmor run)\n"
    "  --wheel-keys       the mouse wheel sends Up and Down keys\n"
    "  --screenshot FILE  when the script ends, write the screen shown to FILE (PNG)\n"
    "  --quit             close the window when the script ends\n"
    "  --trace FILE       log every service call (see velmor run --help)\n"
    "  --printer FILE     printer output (INT 17h) goes to FILE\n"
    "  -h, --help         this text\n";

const char* const DemoHelp =
    "usage: velmor demo [OPTIONS]\n"
    "\n"
    "The tour of what the service draws: the desktop, the colours, patterns, text in\n"
    "every blitter, lines and boxes, ellipses, images, proportional fonts, seed\n"
    "fill, scrolling, scroll bars, a list box, the line editor, the grid chooser, a\n"
    "menu with a list box and a line editor, a command list, a child program, and\n"
    "the pointer. In a window a key goes to the next scene, Esc ends the tour, and the\n"
    "window stays until you close it.\n"
    "Without a display (no DISPLAY or WAYLAND_DISPLAY), or with --headless, the\n"
    "tour runs from its own input in deterministic time and writes one numbered\n"
    "PNG screenshot per scene.\n"
    "\n"
    "options:\n"
    "  --headless      no window, even when a display is there\n"
    "  --output DIR    where the headless tour writes its screenshots (velmor-demo)\n"
    "  --4:3           write the screenshots scaled to 4:3\n"
    "  --scale N       whole-number scale of the window, 1 to 8 (default: the\n"
    "                  largest that fits the screen)\n"
    "  --fit           scale the screen to fill the window, by any factor\n"
    "  --smooth        smoothed filtering instead of sharp pixels\n"
    "  --trace FILE    log every service call (see velmor run --help)\n"
    "  -h, --help      this text\n";

// Returns the status as well as printing, so a caller can leave with "return Usage(...)". The
// command name goes into both lines, the second pointing to that command's own help.
int Usage(const std::string& message, const char* command) {
    std::cerr << "velmor " << command << ": " << message << "\n"
              << "Try 'velmor " << command << " --help'.\n";
    return UsageError;
}

// The arguments of one subcommand: options with or without a value, and operands.
class Arguments {
public:
    // main passes 2 for first, which skips the program and the subcommand: for "velmor run a.vsc"
    // the list holds just "a.vsc". With nothing after the subcommand the list is empty and Next
    // fails at once.
    Arguments(int argc, char** argv, int first) {
        for (int i = first; i < argc; ++i) args_.emplace_back(argv[i]);
    }
    bool Next(std::string& arg) {
        if (pos_ >= args_.size()) return false;
        arg = args_[pos_++];
        return true;
    }
    // Takes the argument after the option, whatever it looks like, so a value may begin with a
    // dash. It moves the same position as Next, and the value is therefore not met again as an
    // option or operand. False means the command line ended first.
    bool Value(std::string& value) {
        if (pos_ >= args_.size()) return false;
        value = args_[pos_++];
        return true;
    }

private:
    std::vector<std::string> args_;
    // Index of the first argument not yet taken; it only grows, up to args_.size().
    std::size_t pos_ = 0;
};

// Accepts a whole number from 1 to 8 and nothing after it. "3" gives 3; "3x" fails because strtol
// stops at the x, and "9" fails the range. A number too large for long comes back as the largest
// long and fails the range too. On failure scale keeps its old value.
bool ParseScale(const std::string& text, int& scale) {
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != 0 || v < 1 || v > 8) return false;
    scale = static_cast<int>(v);
    return true;
}

// Why a file cannot be read, in a few words.
std::string WhyUnreadable(const std::string& path) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    // The type is looked at before error, since a missing path may set both; the short wording
    // then wins over the system's message. The overload with an error code is used so that the
    // lookup itself does not throw.
    if (status.type() == std::filesystem::file_type::not_found) return "no such file";
    if (status.type() == std::filesystem::file_type::directory) return "it is a folder";
    if (error) return error.message();
    const int saved = errno;
    return saved != 0 ? std::strerror(saved) : "cannot open it";
}

bool ReadScript(const std::string& path, script::Script& out, const char* command) {
    // Cleared so that a code left by earlier work is not given as the reason this file could not
    // be opened.
    errno = 0;
    std::ifstream file(path, std::ios::binary);
    // Opening a folder as a stream can succeed on some systems and fail only at the first read, so
    // folders are refused by name.
    if (!file || std::filesystem::is_directory(path)) {
        std::cerr << "velmor " << command << ": cannot read " << path << ": " << WhyUnreadable(path)
                  << '\n';
        return false;
    }
    std::stringstream text;
    text << file.rdbuf();
    // True means only that the file was read. Mistakes in the script's text are kept in the
    // Script's errors, which the caller has to look at or pass on to the runner.
    out = script::ParseScript(text.str(), path);
    return true;
}

// The window's options, shared by the commands that open one; false when
// `arg` is not one of them.
bool TakeWindowOption(const std::string& arg, Arguments& args, int& scale, bool& fit, bool& smooth,
                      bool& bad) {
    // The return value says whether the argument was a window option, bad whether its value was
    // usable. "--scale 12" therefore returns true with bad set, and the caller must test bad after
    // a true return. bad is written only for --scale, so callers start it as false.
    if (arg == "--scale") {
        std::string v;
        bad = !args.Value(v) || !ParseScale(v, scale);
    } else if (arg == "--fit") {
        fit = true;
    } else if (arg == "--smooth") {
        smooth = true;
    } else {
        return false;
    }
    return true;
}

#ifdef VELMOR_WITH_VIEWER
// A variable that is set but empty counts as no display, the same as one that is not set. This
// looks at the environment only; opening the window can still fail and is handled by the callers.
bool HaveDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}
#endif

struct CommonOptions {
    SessionOptions session;
    std::string file;
};

// Options shared by the subcommands; false when `arg` is not one of them.
bool TakeCommon(const std::string& arg, Arguments& args, CommonOptions& common, bool& bad,
                std::string& message) {
    // Points at the path the option fills, so both options share the one check for a missing value
    // below. As in TakeWindowOption, true means the argument was recognised, even when bad is set.
    std::string* target = nullptr;
    if (arg == "--trace")
        target = &common.session.tracePath;
    else if (arg == "--printer")
        target = &common.session.printerPath;
    else
        return false;
    if (!args.Value(*target)) {
        bad = true;
        message = arg + " needs a file name";
    }
    return true;
}

// The commands of the script language, one line each.
void PrintScriptCommands() {
    std::cout << "\nscript commands (docs/script.md):\n";
    for (const script::ScriptCommand& c : script::ScriptCommands()) {
        std::string usage(c.word);
        if (!c.operands.empty()) usage.append(1, ' ').append(c.operands);
        // Width of the usage column. A usage of 10 characters gets 21 spaces, so its help starts
        // after 33 characters, counting the indent of 2. One of 31 or more would leave no gap, so
        // its help goes on the next line, indented by the same 33.
        constexpr std::size_t Column = 31;
        std::cout << "  " << usage;
        if (usage.size() < Column)
            std::cout << std::string(Column - usage.size(), ' ');
        else
            std::cout << "\n" << std::string(Column + 2, ' ');
        std::cout << c.help << "\n";
    }
}

// Reads the options, then the script, and only then boots a machine, so a wrong command line or an
// unreadable file costs no boot. The exit status is the runner's own unless something fails before
// or around the run.
int RunCommand(Arguments& args) {
    CommonOptions common;
    std::string arg, message;
    while (args.Next(arg)) {
        bool bad = false;
        // Help is answered where it is met: options before it have already been checked, those
        // after it are not looked at.
        if (arg == "-h" || arg == "--help") {
            std::cout << RunHelp;
            PrintScriptCommands();
            return 0;
        }
        if (TakeCommon(arg, args, common, bad, message)) {
            if (bad) return Usage(message, "run");
        } else if (arg.starts_with("-") && arg != "-") {
            // A lone "-" is not treated as an option; it falls through and is taken as the file
            // name.
            return Usage("unknown option " + arg, "run");
        } else if (common.file.empty()) {
            common.file = arg;
        } else {
            return Usage("one script at a time", "run");
        }
    }
    if (common.file.empty()) return Usage("missing the script to run", "run");
    script::Script parsed;
    if (!ReadScript(common.file, parsed, "run")) return script::RunError;
    try {
        Session session(common.session);
        script::ScriptRunner runner(session, std::cout, std::cerr);
        // The script's own output goes to standard output and the runner's complaints to standard
        // error, which keeps the two apart when output is redirected.
        return runner.Run(parsed);
    } catch (const SessionError& e) {
        std::cerr << "velmor run: " << e.what() << '\n';
        return script::RunError;
    }
}

int ViewCommand(Arguments& args) {
    CommonOptions common;
    // A person watches and types, so this session follows the clock; the run command leaves the
    // setting at its default.
    common.session.realTime = true;
#ifdef VELMOR_WITH_VIEWER
    ViewerOptions viewer;
#endif
    // Collected in plain variables because ViewerOptions exists only when the window is built in.
    // Both builds thus accept the same options, and the one without the window still reports wrong
    // ones.
    int scale = 0;
    bool wheelKeys = false, quit = false, fit = false, smooth = false;
    std::string record, screenshot, arg, message;
    while (args.Next(arg)) {
        bool bad = false;
        if (arg == "-h" || arg == "--help") {
            std::cout << ViewHelp << '\n' << WindowKeysHelp;
            return 0;
        }
        if (TakeCommon(arg, args, common, bad, message)) {
            if (bad) return Usage(message, "view");
        } else if (TakeWindowOption(arg, args, scale, fit, smooth, bad)) {
            if (bad) return Usage("--scale takes 1 to 8", "view");
        } else if (arg == "--record") {
            if (!args.Value(record)) return Usage("--record needs a file name", "view");
        } else if (arg == "--screenshot") {
            if (!args.Value(screenshot)) return Usage("--screenshot needs a file name", "view");
        } else if (arg == "--wheel-keys") {
            wheelKeys = true;
        } else if (arg == "--quit") {
            quit = true;
        } else if (arg.starts_with("-") && arg != "-") {
            return Usage("unknown option " + arg, "view");
        } else if (common.file.empty()) {
            common.file = arg;
        } else {
            return Usage("one script at a time", "view");
        }
    }
    if (common.file.empty()) return Usage("missing the script to show", "view");
    script::Script parsed;
    if (!ReadScript(common.file, parsed, "view")) return script::RunError;
#ifdef VELMOR_WITH_VIEWER
    // Tested after the script is read, so an unreadable script is reported first, with or without
    // a display.
    if (!HaveDisplay()) {
        std::cerr << "velmor view: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                     "velmor run runs the script without a window\n";
        return script::RunError;
    }
    // A script with parse errors never opens a window. The runner gets a session with default
    // options, so the trace and printer paths of the command line are not used, and its status
    // becomes the exit status.
    if (!parsed.errors.empty()) {
        Session none({});
        script::ScriptRunner report(none, std::cout, std::cerr);
        return report.Run(parsed);
    }
    try {
        // Held by pointer so a reset can replace the session while the window stays open. It is
        // declared before the window, so the window is destroyed first and never outlives the
        // machine it shows.
        auto session = std::make_unique<Session>(common.session);
        viewer.scale = scale;
        viewer.fit = fit;
        viewer.smooth = smooth;
        viewer.wheelKeys = wheelKeys;
        viewer.recordPath = record;
        viewer.screenshotPath = screenshot;
        viewer.quitAtEnd = quit;
        viewer.title = "velmor - " + std::filesystem::path(common.file).filename().string();
        Viewer window(*session, viewer);
        std::string error;
        if (!window.Open(error)) {
            std::cerr << "velmor view: cannot open a window: " << error << '\n';
            return script::RunError;
        }
        // Goes round again only after ResetRun; every other way out returns or throws. The parsed
        // script is reused, so a reset does not read the file again.
        for (;;) {
            try {
                script::ScriptRunner runner(*session, std::cout, std::cerr);
                // Keeps the window alive between commands, in addition to the machine's idle
                // points. Pump may throw from here, so a reset can cut the script short after any
                // command.
                runner.SetAfterCommand([&window] { window.Pump(); });
                int status = runner.Run(parsed);
                try {
                    // Closing the window is the normal end of this wait, so StopRun is swallowed
                    // and the script's status is still returned. ResetRun is not caught here: it
                    // reaches the outer handler and starts the script again.
                    window.Finish();
                } catch (const script::StopRun&) {
                }
                return status;
            } catch (const ResetRun&) {
                // The same script from the start, on a machine booted anew.
                auto fresh = std::make_unique<Session>(common.session);
                // The window must move to the new session before the assignment below destroys the
                // old one; in the other order it would refer to a dead machine. If booting the new
                // session throws SessionError, the handler at the end of this function reports it.
                window.Attach(*fresh);
                session = std::move(fresh);
            }
        }
    } catch (const SessionError& e) {
        std::cerr << "velmor view: " << e.what() << '\n';
        return script::RunError;
    }
#else
    (void)scale;
    (void)fit;
    (void)smooth;
    (void)wheelKeys;
    (void)quit;
    std::cerr << "velmor view: this velmor was built without the window (SDL2); use velmor run\n";
    return script::RunError;
#endif
}

// Runs the tour without a window: the input is queued, RunTour plays the scenes, and the callback
// writes one PNG for each. why is a short phrase for the final message, telling the user how the
// tour came to run this way.
int HeadlessTour(const SessionOptions& options, const std::string& folder, bool fourThree,
                 const char* why) {
    std::error_code ec;
    // A folder that is already there is no error, so a second tour can write into the same place.
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::cerr << "velmor demo: cannot make the folder " << folder << ": " << ec.message()
                  << '\n';
        return script::RunError;
    }
    try {
        Session session(options);
        script::Script input = script::ParseScript(TourInputScript(), "tour input");
        std::ostringstream quiet;
        // Whatever the input script prints is thrown away, while its errors still reach standard
        // error.
        script::ScriptRunner queue(session, quiet, std::cerr);
        // Must come before RunTour: nobody is at a keyboard here, so the keys that lead through
        // the scenes have to be waiting already.
        if (queue.Run(input) != script::RunPassed) return script::RunError;
        std::vector<std::string> written;
        std::string failure;
        int scenes = RunTour(
            session,
            [&](int number, const TourScene& scene) {
                char name[64];
                // Two digits with a leading zero keep the files in scene order when sorted by
                // name: number 3 with the name "lines" gives "03-lines.png". snprintf cuts a
                // longer name to the 63 characters that fit.
                std::snprintf(name, sizeof name, "%02d-%s.png", number, scene.name);
                std::string path = (std::filesystem::path(folder) / name).string();
                std::string error;
                // A failed write does not stop the tour. The first error is kept and reported
                // after the last scene, so the command then fails although other screenshots may
                // have been written.
                if (WriteScreenshot(path, CaptureScreen(session.machine().vga()), fourThree, error))
                    written.push_back(path);
                else if (failure.empty())
                    failure = error;
            },
            TourMode::Headless);
        if (!failure.empty()) {
            std::cerr << "velmor demo: " << failure << '\n';
            return script::RunError;
        }
        std::cout << "velmor demo: " << why << "; the tour of " << scenes << " scenes is in "
                  << written.size() << " screenshots in " << folder << "/ ("
                  << std::filesystem::path(written.front()).filename().string() << " to "
                  << std::filesystem::path(written.back()).filename().string() << ")\n";
        return 0;
    } catch (const InputStarved& e) {
        std::cerr << "velmor demo: " << e.what() << '\n';
    } catch (const std::exception& e) {
        std::cerr << "velmor demo: " << e.what() << '\n';
    }
    return script::RunError;
}

// Picks between two tours: the window when it is built in, a display is there and --headless was
// not given, otherwise HeadlessTour. It takes no operands, so an argument that is not an option is
// refused.
int DemoCommand(Arguments& args) {
    SessionOptions options;
    // bad can live outside the loop, since the command returns as soon as it is set.
    bool headless = false, fourThree = false, fit = false, smooth = false, bad = false;
    int scale = 0;
    std::string folder = "velmor-demo", arg;
    while (args.Next(arg)) {
        if (arg == "-h" || arg == "--help") {
            std::cout << DemoHelp << '\n' << WindowKeysHelp;
            return 0;
        } else if (TakeWindowOption(arg, args, scale, fit, smooth, bad)) {
            if (bad) return Usage("--scale takes 1 to 8", "demo");
        } else if (arg == "--headless") {
            headless = true;
        } else if (arg == "--4:3") {
            fourThree = true;
        } else if (arg == "--output") {
            if (!args.Value(folder)) return Usage("--output needs a folder", "demo");
        } else if (arg == "--trace") {
            if (!args.Value(options.tracePath)) return Usage("--trace needs a file name", "demo");
        } else {
            return Usage("unknown argument " + arg, "demo");
        }
    }
#ifdef VELMOR_WITH_VIEWER
    if (!headless && HaveDisplay()) {
        // Set only on the window's path. The call of HeadlessTour at the end is reached without it
        // and keeps the default timing.
        options.realTime = true;
        try {
            auto session = std::make_unique<Session>(options);
            ViewerOptions viewer;
            viewer.scale = scale;
            viewer.fit = fit;
            viewer.smooth = smooth;
            viewer.title = "velmor - tour";
            Viewer window(*session, viewer);
            std::string error;
            if (!window.Open(error)) {
                // A fresh set of options, because the outer one now asks for real time and the
                // headless tour is to run in deterministic time. Only the trace path is carried
                // over. This local hides the flag of the same name.
                SessionOptions headless;
                headless.tracePath = options.tracePath;
                return HeadlessTour(headless, folder, fourThree,
                                    ("no window (" + error + ")").c_str());
            }
            for (;;) {
                try {
                    // The callback is empty because the person sees each scene in the window and
                    // no screenshots are written.
                    RunTour(*session, {}, TourMode::Window);
                    window.Finish();
                    return 0;
                } catch (const script::StopRun&) {
                    // Closing the window, during the tour or while Finish waits, counts as
                    // success.
                    return 0;
                } catch (const ResetRun&) {
                    auto fresh = std::make_unique<Session>(options);
                    // Same order as in ViewCommand: attach the window first, then let the old
                    // session go.
                    window.Attach(*fresh);
                    session = std::move(fresh);
                }
            }
        } catch (const std::exception& e) {
            std::cerr << "velmor demo: " << e.what() << '\n';
            return script::RunError;
        }
    }
    const char* why = headless ? "headless" : "no display";
#else
    (void)scale;
    (void)fit;
    (void)smooth;
    const char* why = headless ? "headless" : "built without the window";
#endif
    return HeadlessTour(options, folder, fourThree, why);
}

const char* const StateHelp =
    "usage: velmor state\n"
    "\n"
    "Boots a machine, installs the service and prints every variable of its state,\n"
    "grouped by subsystem: the value at load (installed, before any call) and the\n"
    "value after ResetService (\"=\" where it is the same).\n";

int StateCommand(Arguments& args) {
    std::string arg;
    while (args.Next(arg)) {
        if (arg == "-h" || arg == "--help") {
            std::cout << StateHelp;
            return 0;
        }
        return Usage("unknown option " + arg, "state");
    }
    try {
        Session session(SessionOptions{});
        // A copy, not a reference: it has to keep the values at load while the call below changes
        // the live state. Nothing may call the service before this line, or the first column would
        // no longer show the state at load.
        const ServiceState atLoad = session.service().State();
        CallService(session.machine(), Function::ResetService);
        PrintStateColumns(std::cout, atLoad, session.service().State(), "at load",
                          "after ResetService");
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "velmor state: " << e.what() << '\n';
        return script::RunError;
    }
}

const char* const FunctionsHelp =
    "usage: velmor functions [NAME|NUMBER|SUBSYSTEM]\n"
    "\n"
    "Without an argument lists every function of the service: number, name,\n"
    "subsystem and role. With a function's name or number (hex: 0A, 0Ah or 0x0A)\n"
    "prints its contract: the registers in and out, the registers it changes, its\n"
    "status codes, whether it waits for input or draws, and what a client must\n"
    "know. With a subsystem (core, graphics, text, menus, controls, input, fill,\n"
    "commands, programs) lists that subsystem's functions. docs/reference/ holds\n"
    "the same.\n";

int FunctionsCommand(Arguments& args) {
    std::string arg, query;
    while (args.Next(arg)) {
        if (arg == "-h" || arg == "--help") {
            std::cout << FunctionsHelp;
            return 0;
        }
        // query doubles as the mark that an argument was seen, so a second one is refused. It
        // stays empty when none was given, which lists every function.
        if (!query.empty()) return Usage("one function or subsystem at a time", "functions");
        query = arg;
    }
    // The listing and the lookup are one call; false means that nothing matched the query.
    if (PrintFunctions(std::cout, query)) return 0;
    std::cerr << "velmor functions: no function or subsystem '" << query << "'\n";
    return script::RunError;
}

}  // namespace

int main(int argc, char** argv) {
    // Help nobody asked for goes to standard error with a failing status, so a script that calls
    // velmor wrongly notices. Asked for by name it goes to standard output with status 0.
    if (argc < 2) {
        std::cerr << MainHelp;
        return UsageError;
    }
    std::string command = argv[1];
    if (command == "-h" || command == "--help" || command == "help") {
        std::cout << MainHelp;
        return 0;
    }
    if (command == "--version" || command == "-V") {
        std::cout << "velmor " << VELMOR_VERSION << '\n';
        return 0;
    }
    Arguments args(argc, argv, 2);
    if (command == "run") return RunCommand(args);
    if (command == "view") return ViewCommand(args);
    if (command == "demo") return DemoCommand(args);
    if (command == "exec") {
        // exec and commands take their arguments as a plain list instead of through Arguments,
        // since they read their options themselves.
        std::vector<std::string> rest(argv + 2, argv + argc);
#ifdef VELMOR_WITH_VIEWER
        // Only the object is made here; no window appears until its Open is called. It stays owned
        // by main and is lent to ExecMain for the length of the call. A build without the window
        // passes a null pointer instead.
        std::unique_ptr<ExecWindow> window = MakeExecWindow();
        return ExecMain(rest, window.get());
#else
        return ExecMain(rest, nullptr);
#endif
    }
    if (command == "state") return StateCommand(args);
    if (command == "functions") return FunctionsCommand(args);
    if (command == "commands")
        return CommandsCommand(std::vector<std::string>(argv + 2, argv + argc));
    std::cerr << "velmor: unknown command '" << command << "'\n" << MainHelp;
    return UsageError;
}
