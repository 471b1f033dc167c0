#pragma once
// Runs a parsed script on a session: memory blocks, calls, raw machine
// access, queued input, prints and checks. Every failed expectation is
// reported with its line and the run goes on; an error (a starved wait, a
// machine fault, a block DOS cannot give) ends the run at its line.

#include <functional>
#include <map>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

#include "ScriptTypes.h"
#include "Session.h"
#include "SoundWatch.h"
#include "platform/Vga.h"

namespace velmor::script {

// Thrown by a host hook (the viewer's, when its window closes) to end the
// run at once; not an error. Deliberately no std::exception, so that no
// handler for errors takes it.
struct StopRun {};

// Exit statuses of a run.
inline constexpr int RunPassed = 0;
inline constexpr int RunFailedExpectations = 1;
inline constexpr int RunError = 2;

class ScriptRunner {
public:
    // Prints go to `out`, messages (failed expectations, errors) to `err`.
    ScriptRunner(Session& session, std::ostream& out, std::ostream& err);

    // RunPassed, RunFailedExpectations or RunError. A script with parse
    // errors is not run: every error is reported and the result is RunError.
    int Run(const Script& script);

    int FailedExpectations() const { return failed_; }

    // Called after every command (the viewer presents its window there).
    void SetAfterCommand(std::function<void()> hook) { afterCommand_ = std::move(hook); }
    // Takes the screenshots instead of their files (the web page shows them).
    using ScreenshotSink = std::function<void(const std::string& path, const Rgba& picture)>;
    void SetScreenshotSink(ScreenshotSink sink) { screenshotSink_ = std::move(sink); }

    // Queues the input of the commands from `first` on (up to an exec line or
    // the end) and defers their prints, checks and screenshots to the moments
    // the running program has consumed the input before them (see
    // HostInput's markers). Returns the index of the first command not taken.
    std::size_t QueueProgramInput(const Script& script, std::size_t first);
    // Runs the line when the input queued before it has been consumed.
    void DeferLine(const Command& command);
    void RunDeferred(const Command& command);
    // The exit code of the last program an exec line ran.
    void SetExitCode(int code) { exitCode_ = code; }

private:
    void Execute(const Command& command);
    void Do(const BlockCommand& c);
    void Do(const WriteCommand& c);
    void Do(const CallCommand& c);
    void Do(const IntCommand& c);
    void Do(const OutCommand& c);
    void Do(const KeyInput& c);
    void Do(const TypeInput& c);
    void Do(const AltTapInput& c);
    void Do(const MouseInput& c);
    void Do(const PauseInput& c);
    void Do(const PrintCommand& c);
    void Do(const ExpectCommand& c);
    void Do(const ScreenshotCommand& c);
    void Do(const PlanesCommand& c);
    void Do(const ExecCommand& c);
    // Runs one command, reporting what goes wrong at its line; false when the run must end.
    bool Step(const Command& command, int& status);

    FarPtr Resolve(const Address& address) const;
    std::uint32_t Resolve(const Value& value) const;  // far pointers as segment << 16 | offset
    Registers Load(const std::vector<RegAssign>& assigns) const;
    void WriteData(FarPtr at, const DataList& data);
    std::string Show(const Subject& s);
    void ExpectSounds(const Expected& e);

    Session& session_;
    std::ostream& out_;
    std::ostream& err_;
    std::string fileName_;
    const Command* current_ = nullptr;
    std::map<std::string, FarPtr> blocks_;
    Registers last_;
    std::uint8_t queuedButtons_ = 0;
    std::string interruptName_;
    SoundWatch sounds_;  // what the speaker did since the last print or expect of it
    int failed_ = 0;
    int exitCode_ = 0;
    // The screenshots deferred among the script's input, not taken yet; those
    // no wait reaches are taken when the script ends.
    std::vector<std::pair<const Command*, std::shared_ptr<bool>>> deferred_;
    std::function<void()> afterCommand_;
    ScreenshotSink screenshotSink_;
};

}  // namespace velmor::script
