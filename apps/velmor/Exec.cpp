/*
 * Runs a DOS program on an emulated PC from one command line and turns the way it ended into an
 * exit status. ExecMain parses the options, reads the input script and only then builds the
 * Session that the rest shares. The window, when there is one, opens before the clipboard is
 * attached, and the script is queued before the program starts. After the run come the screenshot,
 * the closing of the window and the exit status, in which a failed expect line counts only if the
 * program itself ended with 0.
 */
#include "Exec.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "ProgramRun.h"
#include "Screenshot.h"
#include "ScriptParser.h"
#include "ScriptRunner.h"
#include "platform/HostInput.h"

namespace velmor {

const char* const ExecHelp =
    "usage: velmor exec [OPTIONS] PROGRAM.COM|PROGRAM.EXE [ARGUMENTS...]\n"
    "\n"
    "Runs a real-mode DOS program on the emulated PC with the service installed:\n"
    "in a window when a display is there, headless otherwise (or with --headless),\n"
    "where time is virtual and what the program writes to its standard output\n"
    "goes to velmor's. The current folder is drive C: (and the current drive);\n"
    "A: holds the service's own programs. Everything after PROGRAM is its\n"
    "command line.\n"
    "Exit status: the program's exit code; 124 an expect line of --input did not\n"
    "hold; 125 velmor could not run it to its end (a bad option, no such program,\n"
    "a fault of the program, input that never came, the time bound).\n"
    "\n"
    "options:\n"
    "  --headless          no window, even when a display is there\n"
    "  --drive X=DIR       the host folder DIR as drive X: (C=. unless given)\n"
    "  --input FILE.vsc    input for the program, in the script language: key,\n"
    "                      type, alttap, mouse, click and pause lines, and print,\n"
    "                      expect and screenshot lines, taken when the program has\n"
    "                      consumed the input before them and waits for more\n"
    "  --trace FILE        log every service call (see velmor run --help)\n"
    "  --screenshot FILE   when the program ends, write the screen to FILE (PNG)\n"
    "  --max-seconds N     headless: end the program after N seconds of virtual\n"
    "                      time (default 600)\n"
    "  --host-clipboard    velmor answers the clipboard requests of programs with\n"
    "                      the host's clipboard (on by default in the window)\n"
    "  --no-host-clipboard the clipboard program of the service answers them\n"
    "  --clipboard-file F  headless: the host's clipboard is the file F (UTF-8)\n"
    "  --printer FILE      printer output (INT 17h) goes to FILE\n"
    "  --scale N           whole-number scale of the window, 1 to 8 (default 2)\n"
    "  -h, --help          this text\n";

namespace {

constexpr double DefaultHeadlessSeconds = 600;

struct ExecOptions {
    SessionOptions session;
    bool headless = false;
    std::string inputPath, screenshotPath, clipboardFile;
    int hostClipboard = -1;  // -1: the default (on in the window)
    double maxSeconds = 0;   // 0: the default
    int scale = 2;
    std::string program;
    std::string tail;
};

int Usage(const std::string& message) {
    std::cerr << "velmor exec: " << message << "\nTry 'velmor exec --help'.\n";
    return ExecError;
}

// A variable that is set but empty counts as no display.
bool HaveDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

// Parses the options; an empty message and true when the run can go ahead.
bool ParseOptions(const std::vector<std::string>& args, ExecOptions& o, std::string& message,
                  bool& help) {
    std::size_t i = 0;
    // Steps i onto the value, so that the loop goes on after it. The next word is taken whatever
    // it looks like: --trace --headless logs to a file named --headless.
    auto value = [&](const std::string& option, std::string& out) {
        if (i + 1 >= args.size()) {
            message = option + " needs a value";
            return false;
        }
        out = args[++i];
        return true;
    };
    for (; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string v;
        // Help ends the parsing at once, so no program is needed. After PROGRAM the same word
        // belongs to the program's command line.
        if (arg == "-h" || arg == "--help") {
            help = true;
            return true;
        } else if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--drive") {
            if (!value(arg, v)) return false;
            // The size test refuses an empty folder: C= has two characters, C=. has three. The
            // casts to unsigned char are needed because isalpha and toupper are undefined for
            // other negative values than EOF.
            if (v.size() < 3 || v[1] != '=' || !std::isalpha(static_cast<unsigned char>(v[0]))) {
                message = "--drive takes a letter, = and a folder (C=games)";
                return false;
            }
            o.session.drives[static_cast<char>(std::toupper(static_cast<unsigned char>(v[0])))] =
                v.substr(2);
        } else if (arg == "--input") {
            if (!value(arg, o.inputPath)) return false;
        } else if (arg == "--trace") {
            if (!value(arg, o.session.tracePath)) return false;
        } else if (arg == "--printer") {
            if (!value(arg, o.session.printerPath)) return false;
        } else if (arg == "--screenshot") {
            if (!value(arg, o.screenshotPath)) return false;
        } else if (arg == "--clipboard-file") {
            if (!value(arg, o.clipboardFile)) return false;
        } else if (arg == "--host-clipboard") {
            o.hostClipboard = 1;
        } else if (arg == "--no-host-clipboard") {
            o.hostClipboard = 0;
        } else if (arg == "--max-seconds") {
            if (!value(arg, v)) return false;
            char* end = nullptr;
            o.maxSeconds = std::strtod(v.c_str(), &end);
            // *end catches trailing text such as 10s. Written as !(x > 0), the test also refuses
            // NaN, and it keeps 0 free to mean the default.
            if (v.empty() || *end != 0 || !(o.maxSeconds > 0)) {
                message = "--max-seconds takes a number of seconds above 0";
                return false;
            }
        } else if (arg == "--scale") {
            if (!value(arg, v)) return false;
            o.scale = std::atoi(v.c_str());
            // atoi reads 2x as 2, so the digits are checked as well; an empty value reads as 0 and
            // is refused by the range.
            if (o.scale < 1 || o.scale > 8 || v.find_first_not_of("0123456789") != std::string::npos) {
                message = "--scale takes 1 to 8";
                return false;
            }
        } else if (arg.starts_with("-")) {
            message = "unknown option " + arg;
            return false;
        } else {
            o.program = arg;
            // Options end at the program's name. The rest is joined with single spaces: -x and "a
            // b" become the tail -x a b.
            for (++i; i < args.size(); ++i) {
                if (!o.tail.empty()) o.tail += ' ';
                o.tail += args[i];
            }
            return true;
        }
    }
    message = "missing the program to run";
    return false;
}

bool ReadInput(const std::string& path, script::Script& out) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::cerr << "velmor exec: cannot read " << path << '\n';
        return false;
    }
    std::stringstream text;
    text << file.rdbuf();
    out = script::ParseScript(text.str(), path);
    // Lines that parse but do not belong in an input script join the parser's errors, so that one
    // run reports them all, and any error stops the program from starting.
    for (const script::Command& c : out.commands)
        if (!script::IsProgramRunLine(c.body))
            out.errors.push_back({c.line, "an input script holds only input, print, expect and "
                                          "screenshot lines"});
    for (const script::ParseError& e : out.errors)
        std::cerr << path << ":" << e.line << ": " << e.message << '\n';
    return out.errors.empty();
}

// Only a program that exited passes its own code on; the other ends give ExecError, and Starved
// adds a hint about --input.
int Report(const ProgramOutcome& outcome, const std::string& program) {
    switch (outcome.end) {
        case ProgramOutcome::End::Exited:
            return outcome.exitCode;
        case ProgramOutcome::End::Starved:
            std::cerr << "velmor exec: " << program << " " << outcome.message
                      << " (give it input with --input)\n";
            return ExecError;
        default:
            std::cerr << "velmor exec: " << program << ": " << outcome.message << '\n';
            return ExecError;
    }
}

}  // namespace

int ExecMain(const std::vector<std::string>& args, ExecWindow* window) {
    ExecOptions o;
    std::string message;
    bool help = false;
    if (!ParseOptions(args, o, message, help)) return Usage(message);
    if (help) {
        std::cout << ExecHelp;
        return 0;
    }
    const bool windowed = !o.headless && window != nullptr && HaveDisplay();
    o.session.realTime = windowed;
    // Converts seconds to microseconds: the default 600 gives 600,000,000.
    o.session.timeBoundUs = static_cast<std::uint64_t>(
        (o.maxSeconds > 0 ? o.maxSeconds : DefaultHeadlessSeconds) * 1e6);
    script::Script input;
    if (!o.inputPath.empty() && !ReadInput(o.inputPath, input)) return ExecError;
    try {
        // Standard exceptions from here on, the session's constructor included, end as ExecError.
        Session session(o.session);
        std::string error;
        if (windowed && !window->Open(session, "velmor - " + o.program, o.scale, error)) {
            std::cerr << "velmor exec: cannot open a window: " << error << '\n';
            return ExecError;
        }
        // -1 follows the window; 1 and 0 are the user's choice and override it.
        const bool hostClipboard = o.hostClipboard == -1 ? windowed : o.hostClipboard == 1;
        if (hostClipboard) {
            // A --clipboard-file wins over the window's clipboard; headless without one, the text
            // lives in memory for this run. The option alone does not attach a clipboard to a
            // headless run, which also needs --host-clipboard.
            AttachHostClipboard(session, windowed && o.clipboardFile.empty()
                                             ? window->Clipboard()
                                         : o.clipboardFile.empty() ? MemoryClipboard()
                                                                   : FileClipboard(o.clipboardFile));
        }
        script::ScriptRunner runner(session, std::cout, std::cerr);
        runner.QueueProgramInput(input, 0);
        ProgramOutcome outcome;
        try {
            outcome = RunProgramFile(session, o.program, o.tail, windowed ? nullptr : &std::cout);
            // Runs inside the inner try, so a StopRun from here is taken as a closed window too.
            // The call comes before FailedExpectations is read, so that failures found here still
            // count.
            if (outcome.end == ProgramOutcome::End::Exited)
                session.machine().input().RunRemainingMarkers();
        } catch (const script::StopRun&) {
            // If RunProgramFile was interrupted, outcome was never assigned, so Report returns the
            // exit code that ProgramOutcome starts with.
            outcome.end = ProgramOutcome::End::Exited;  // the window was closed
        }
        // Taken whatever way the outcome says the program ended, and before the window closes. A
        // failure here is printed but does not change the status.
        if (!o.screenshotPath.empty() &&
            !WriteScreenshot(o.screenshotPath, CaptureScreen(session.machine().vga()), false,
                             error))
            std::cerr << "velmor exec: " << error << '\n';
        if (windowed) window->Close();
        const int status = Report(outcome, o.program);
        // A program that exits with 3 keeps its 3 even when expect lines failed; 124 replaces only
        // a 0.
        if (status == 0 && runner.FailedExpectations() > 0) return ExecFailedExpectations;
        return status;
    } catch (const std::exception& e) {
        std::cerr << "velmor exec: " << e.what() << '\n';
        return ExecError;
    }
}

}  // namespace velmor
