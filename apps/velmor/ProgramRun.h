#pragma once
// Running a real DOS program file of the host on a session: the file is found
// on a mapped drive (its folder becomes a drive of its own when no mapped
// drive holds it under a DOS name), C: is the current folder unless mapped
// otherwise, and DOS loads and starts it as the host's shell would. How the
// run ended is told in one outcome, with a message for the person.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "Session.h"

namespace velmor {

struct ProgramOutcome {
    enum class End : std::uint8_t {
        Exited,      // the program ended; exitCode holds its code
        NotStarted,  // no such file, not on a drive, or DOS refused to load it
        Faulted,     // the CPU stopped at something it cannot run (the message names CS:IP)
        Starved,     // it waited for input that never came (headless runs)
        TimeOver,    // it ran past the time bound
    };
    End end = End::Exited;
    int exitCode = 0;
    std::string message;  // empty when the program exited
};

// The DOS path ("C:\EXAMPLES\HELLO.COM") of a host file on the session's
// drives, mapping C: to the current folder first when C: is not mapped, and
// the file's folder to the next free letter when no drive holds it under
// names DOS can spell. Nothing, with a reason, when the file is not there.
std::optional<std::string> DosPathOf(Session& session, const std::filesystem::path& file,
                                     std::string& error);

// Starts the program with the command tail and waits for it to end. The
// current drive becomes C: (its root) first. What the program writes to its
// standard output goes to `output` as well, when given.
ProgramOutcome RunProgramFile(Session& session, const std::filesystem::path& file,
                              const std::string& tail, std::ostream* output = nullptr);

}  // namespace velmor
