// Drives: the host folders behind them, the current drive and directory, and
// the way from a DOS path to a host path, which never leads out of the drive's
// folder.

#include <algorithm>
#include <system_error>

#include "platform/Dos.h"
#include "platform/DosFileName.h"
#include "platform/Machine.h"

namespace velmor {

namespace fs = std::filesystem;

namespace {

std::string UpperAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

// The entry of folder whose name is component in DOS's upper case: the exact
// spelling first, then the first of the others in sorted order, so a folder
// holding both "a.txt" and "A.txt" gives the same file on every run.
fs::path FindEntry(const fs::path& folder, const std::string& component) {
    fs::path exact = folder / component;
    std::error_code error;
    if (fs::symlink_status(exact, error).type() != fs::file_type::not_found && !error) return exact;
    std::vector<fs::path> matches;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        if (UpperAscii(entry.path().filename().string()) == component)
            matches.push_back(entry.path());
    }
    if (matches.empty()) return exact;
    return *std::min_element(matches.begin(), matches.end());
}

}  // namespace

bool IsWithinFolder(const fs::path& path, const fs::path& folder) {
    fs::path relative = path.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != "..";
}

void Dos::MapDrive(char letter, fs::path folder) {
    int drive = UpperAscii(std::string(1, letter))[0] - 'A';
    if (drive < 0 || drive >= DriveCount) return;
    std::error_code error;
    fs::path absolute = fs::absolute(folder, error);
    driveFolders_[drive] = error ? folder : absolute;
    driveMask_ |= 1u << drive;
}

bool Dos::SetCurrentDirectory(std::string_view path) {
    int drive = currentDrive_;
    if (path.size() >= 2 && path[1] == ':') drive = UpperAscii(std::string(1, path[0]))[0] - 'A';
    if (!DriveExists(drive)) return false;
    auto canonical = CanonicalDosFolder(path, currentDrive_, currentDirectory_[currentDrive_]);
    if (canonical && drive != currentDrive_)
        canonical = CanonicalDosFolder(path, drive, currentDirectory_[drive]);
    if (!canonical || canonical->size() - 2 > MaxFolderLength) return false;
    if (driveFolders_.contains(drive)) {
        HostName host = ResolveHostFolder(*canonical);
        std::error_code error;
        if (host.error != 0 || !fs::is_directory(host.path, error)) return false;
    }
    currentDrive_ = drive;
    currentDirectory_[drive] = canonical->substr(2);
    return true;
}

std::optional<std::string> Dos::CanonicalPath(std::string_view path) const {
    auto canonical = CanonicalDosPath(path, currentDrive_, currentDirectory_[currentDrive_]);
    if (!canonical) return std::nullopt;
    // A relative path on another drive is relative to that drive's directory.
    int drive = (*canonical)[0] - 'A';
    if (drive != currentDrive_) {
        canonical = CanonicalDosPath(path, drive, currentDirectory_[drive]);
    }
    if (!canonical || !DriveExists(drive)) return std::nullopt;
    return canonical;
}

std::optional<fs::path> Dos::HostPath(std::string_view path) const {
    HostName host = ResolveHost(path);
    if (host.error != 0) return std::nullopt;
    return host.path;
}

HostName Dos::ResolveHost(std::string_view path) const {
    if (path.size() > MaxPathLength || path.find('\0') != std::string_view::npos)
        return HostName{DosError::PathNotFound, {}};
    return Resolve(CanonicalPath(path), false);
}

HostName Dos::ResolveHostFolder(std::string_view path) const {
    if (path.size() > MaxPathLength || path.find('\0') != std::string_view::npos)
        return HostName{DosError::PathNotFound, {}};
    int drive = currentDrive_;
    if (path.size() >= 2 && path[1] == ':') drive = UpperAscii(std::string(1, path[0]))[0] - 'A';
    if (!DriveExists(drive)) return HostName{DosError::PathNotFound, {}};
    return Resolve(CanonicalDosFolder(path, drive, currentDirectory_[drive]), true);
}

HostName Dos::Resolve(std::optional<std::string> canonical, bool folder) const {
    if (!canonical || canonical->size() > MaxPathLength)
        return HostName{DosError::PathNotFound, {}};
    // A drive with no folder holds no files (it may hold native programs).
    auto mapped = driveFolders_.find((*canonical)[0] - 'A');
    if (mapped == driveFolders_.end()) return HostName{DosError::FileNotFound, {}};
    const std::vector<std::string> components = DosPathComponents(*canonical);
    for (const std::string& component : components) {
        if (!IsDosName(component)) return HostName{DosError::PathNotFound, {}};
        if (IsDeviceName(component)) return HostName{DosError::AccessDenied, {}};
    }

    std::error_code error;
    fs::path root = fs::weakly_canonical(mapped->second, error);
    if (error) return HostName{DosError::PathNotFound, {}};
    fs::path host = root;
    for (const std::string& component : components) {
        host = FindEntry(host, component);
        // A link must lead somewhere inside the folder: one that leads nowhere
        // would have a new file made wherever it points.
        if (fs::is_symlink(fs::symlink_status(host, error))) {
            fs::path target = fs::canonical(host, error);
            if (error || !IsWithinFolder(target, root)) return HostName{DosError::AccessDenied, {}};
        }
    }
    fs::path resolved = fs::weakly_canonical(host, error);
    if (error || !IsWithinFolder(resolved, root)) return HostName{DosError::AccessDenied, {}};
    if (!folder && resolved == root) return HostName{DosError::PathNotFound, {}};
    return HostName{0, resolved, (*canonical)[0] - 'A'};
}

std::optional<std::string> Dos::ReadPath(FarPtr at) const {
    std::string path = machine_.memory().ReadString(at, MaxPathLength + 1);
    if (path.size() > MaxPathLength) return std::nullopt;
    return path;
}

HostName Dos::ResolveAt(FarPtr at, bool folder) const {
    std::optional<std::string> path = ReadPath(at);
    if (!path) return HostName{DosError::PathNotFound, {}};
    return folder ? ResolveHostFolder(*path) : ResolveHost(*path);
}

}  // namespace velmor
