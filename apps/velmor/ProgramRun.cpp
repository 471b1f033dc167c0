#include "ProgramRun.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "platform/Dos.h"
#include "platform/DosFileName.h"
#include "platform/DosMemory.h"

namespace velmor {

namespace {

// Whether a host name can stand in a DOS path as it is: a name DOS itself
// takes (1 to 8 characters, a dot and up to 3), spelt without a bare dot at
// its end, which DOS would drop.
bool HostNameIsDosName(const std::string& name) {
    return !name.empty() && name.back() != '.' && IsDosName(name);
}

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The DOS path of `file` below `folder`, when every name on the way is a DOS name.
std::optional<std::string> PathBelow(const std::filesystem::path& file,
                                     const std::filesystem::path& folder, char letter) {
    const std::filesystem::path relative = file.lexically_relative(folder);
    if (relative.empty() || *relative.begin() == "..") return std::nullopt;
    std::string dos{letter, ':'};
    for (const auto& part : relative) {
        if (!HostNameIsDosName(part.string())) return std::nullopt;
        dos += '\\' + Upper(part.string());
    }
    return dos;
}

}  // namespace

std::optional<std::string> DosPathOf(Session& session, const std::filesystem::path& file,
                                     std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = "no program file " + file.string();
        return std::nullopt;
    }
    const std::filesystem::path absolute = std::filesystem::weakly_canonical(file, ec);
    if (!session.Drives().contains('C')) session.MapDrive('C', std::filesystem::current_path());
    for (const auto& [letter, folder] : session.Drives())
        if (auto path = PathBelow(absolute, folder, letter)) return path;
    if (!HostNameIsDosName(absolute.filename().string())) {
        error = absolute.filename().string() +
                " is no DOS file name (at most 8 characters, a dot and 3 more)";
        return std::nullopt;
    }
    for (char letter = 'D'; letter <= 'Z'; ++letter) {
        if (session.Drives().contains(letter)) continue;
        session.MapDrive(letter, absolute.parent_path());
        return std::string{letter, ':', '\\'} + Upper(absolute.filename().string());
    }
    error = "no free drive letter for the folder of " + file.string();
    return std::nullopt;
}

ProgramOutcome RunProgramFile(Session& session, const std::filesystem::path& file,
                              const std::string& tail, std::ostream* output) {
    ProgramOutcome outcome;
    std::string error;
    std::optional<std::string> path = DosPathOf(session, file, error);
    if (!path) {
        outcome.end = ProgramOutcome::End::NotStarted;
        outcome.message = error;
        return outcome;
    }
    Dos& dos = session.machine().dos();
    dos.SetCurrentDirectory("C:\\");
    if (output) {
        dos.SetOutputSink([output](std::string_view text) {
            output->write(text.data(), static_cast<std::streamsize>(text.size()));
            output->flush();
        });
    }
    // The sink goes with the run, however it ends.
    struct Unhook {
        Dos& dos;
        ~Unhook() { dos.SetOutputSink({}); }
    } unhook{dos};
    // The tail as a shell gives it: the arguments after a blank, which programs
    // that take the tail from 81h unchanged rely on.
    const std::string shellTail = tail.empty() ? std::string{} : std::string(1, ' ').append(tail);
    try {
        if (std::uint16_t dosError = dos.StartProgram(*path, shellTail); dosError != 0) {
            outcome.end = ProgramOutcome::End::NotStarted;
            outcome.message = "DOS could not start " + *path + ": error " +
                              std::to_string(dosError) +
                              (dosError == DosError::NoMemory ? " (not enough memory)" : "");
            return outcome;
        }
    } catch (const InputStarved& e) {
        outcome.end = ProgramOutcome::End::Starved;
        outcome.message = e.what();
        return outcome;
    } catch (const TimeBoundReached& e) {
        outcome.end = ProgramOutcome::End::TimeOver;
        outcome.message = e.what();
        return outcome;
    } catch (const MachineFault& e) {
        outcome.end = ProgramOutcome::End::Faulted;
        outcome.message = e.what();
        return outcome;
    }
    outcome.exitCode = dos.ReturnCode() & 0xFF;
    return outcome;
}

}  // namespace velmor
