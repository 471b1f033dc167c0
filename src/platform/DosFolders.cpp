// Folders and names: INT 21h functions 39h-3Bh, 41h, 43h, 47h, 4Eh, 4Fh and
// 56h, on the host folders behind the mapped drives.

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <system_error>

#include "platform/Dos.h"
#include "platform/DosFileName.h"
#include "platform/Machine.h"

namespace velmor {

namespace fs = std::filesystem;

namespace {

constexpr std::uint8_t ReadOnlyAttribute = 0x01;
constexpr std::uint8_t VolumeAttribute = 0x08;
constexpr std::uint8_t FolderAttribute = 0x10;
constexpr std::uint8_t ArchiveAttribute = 0x20;
// Attributes a program may set: read-only (kept), hidden, system, archive (accepted).
constexpr std::uint8_t SettableAttributes = 0x27;

// The DTA as find leaves it.
constexpr int DtaDrive = 0x00, DtaPattern = 0x01, DtaAttributes = 0x0C, DtaIndex = 0x0D;
// The index and the search number are words at 0Dh and 0Fh. FindFirst clears everything below 15h;
// the found entry starts there and is written by FindFrom.
constexpr int DtaSearch = 0x0F, DtaReservedEnd = 0x15;
constexpr int DtaFound = 0x15, DtaTime = 0x16, DtaDate = 0x18, DtaSize = 0x1A, DtaName = 0x1E;
constexpr int DtaNameBytes = 13;

// Changes just a to z, so bytes of 80h and above pass through untouched whatever the host's
// locale.
std::string UpperAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

// A name that does not exist: 2 when its folder does, 3 when that is missing too.
std::uint16_t Missing(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path.parent_path(), error) ? DosError::FileNotFound
                                                       : DosError::PathNotFound;
}

// Looks at the name itself without following a link, so a link to nothing still counts as taken.
// An error while looking counts as not existing.
bool Exists(const fs::path& path) {
    std::error_code error;
    return fs::symlink_status(path, error).type() != fs::file_type::not_found && !error;
}

// Goes by the owner's write bit alone, the same bit that Attributes sets and clears. When the
// status can't be read the answer is false.
bool IsReadOnly(const fs::path& path) {
    std::error_code error;
    fs::perms perms = fs::status(path, error).permissions();
    return !error && (perms & fs::perms::owner_write) == fs::perms::none;
}

// A folder gives 10h and nothing else; a file gives 20h, or 21h without the owner's write bit.
// Hidden and system are not reported, even after a program has set them.
std::uint8_t AttributesOf(const fs::path& path) {
    std::error_code error;
    if (fs::is_directory(path, error)) return FolderAttribute;
    return static_cast<std::uint8_t>(ArchiveAttribute | (IsReadOnly(path) ? ReadOnlyAttribute : 0));
}

// Splits "A:\DIR\*.TXT" into the folder "A:\DIR\" and the pattern "*.TXT".
std::pair<std::string, std::string> SplitSearchPath(const std::string& path) {
    std::size_t cut = path.find_last_of("\\/");
    // Without a separator the drive's colon is the cut: "C:*.TXT" gives "C:" and "*.TXT", while
    // plain "*.TXT" gives an empty folder.
    if (cut == std::string::npos && path.size() >= 2 && path[1] == ':') cut = 1;
    if (cut == std::string::npos) return {"", path};
    return {path.substr(0, cut + 1), path.substr(cut + 1)};
}

}  // namespace

// --- Folders ----------------------------------------------------------------

std::uint16_t Dos::MakeFolder(Registers& regs) {
    HostName host = ResolveAt(FarPtr{regs.dx, regs.ds}, false);
    if (host.error != 0) return host.error;
    if (Exists(host.path)) return DosError::AccessDenied;
    std::error_code error;
    // create_directory makes just the last level, so a missing parent is found here to give its
    // own error instead of access denied.
    if (!fs::is_directory(host.path.parent_path(), error)) return DosError::PathNotFound;
    if (!fs::create_directory(host.path, error)) return DosError::AccessDenied;
    return 0;
}

std::uint16_t Dos::RemoveFolder(Registers& regs) {
    HostName host = ResolveAt(FarPtr{regs.dx, regs.ds}, false);
    if (host.error != 0) return host.error;
    std::error_code error;
    if (!fs::is_directory(host.path, error)) return DosError::PathNotFound;
    // The current folder that matters is the one of the drive named in the path, which need not be
    // the selected drive. It is resolved to a host path so that two spellings of one folder
    // compare equal.
    HostName current = ResolveHostFolder(std::string{static_cast<char>('A' + host.drive), ':'} +
                                         currentDirectory_[host.drive]);
    if (current.error == 0 && current.path == host.path) return DosError::CurrentDirectory;
    // This counts host entries, including those ListFolder leaves out, so a folder that looks
    // empty to the program can still be refused.
    if (!fs::is_empty(host.path, error) || error) return DosError::AccessDenied;
    if (!fs::remove(host.path, error)) return DosError::AccessDenied;
    return 0;
}

std::uint16_t Dos::ChangeFolder(Registers& regs) {
    std::optional<std::string> path = ReadPath(FarPtr{regs.dx, regs.ds});
    if (!path) return DosError::PathNotFound;
    const int drive = currentDrive_;
    if (!SetCurrentDirectory(*path)) return DosError::PathNotFound;
    currentDrive_ = drive;  // changing a drive's folder does not select the drive
    return 0;
}

std::uint16_t Dos::CurrentFolder(Registers& regs) {
    // DL counts from 1 with 0 for the selected drive, while the tables count from 0: DL = 3 gives
    // 2, drive C:.
    int drive = regs.DL() == 0 ? currentDrive_ : regs.DL() - 1;
    if (!DriveExists(drive)) return DosError::BadDrive;
    // The result goes out without the leading backslash, so the root gives an empty string. The
    // stored folder must hold at least that one character, as substr(1) throws on an empty string.
    std::string folder = currentDirectory_[drive].substr(1);
    machine_.memory().WriteString(FarPtr{regs.si, regs.ds}, folder.substr(0, MaxFolderLength - 1));
    regs.ax = 0x0100;
    return 0;
}

std::uint16_t Dos::FreeSpace(Registers& regs) {
    const int drive = regs.DL() == 0 ? currentDrive_ : regs.DL() - 1;
    auto folder = driveFolders_.find(drive);
    struct statvfs info {};
    if (folder == driveFolders_.end() || ::statvfs(folder->second.c_str(), &info) != 0) {
        regs.ax = 0xFFFF;  // no such drive: AX = FFFFh, and no carry
        return 0;
    }
    // Clusters of 32 KiB (64 sectors of 512 bytes), at most FFFEh of them: 2 GiB,
    // what DOS's counts can hold.
    constexpr std::uint64_t ClusterBytes = 64 * 512;
    // Worked in 64 bits before the cap: 100,000 host blocks of 4096 bytes are 409,600,000 bytes,
    // or 12,500 clusters; 1,000,000 such blocks would be 125,000 and become FFFEh.
    auto clusters = [&](std::uint64_t blocks) {
        return static_cast<std::uint16_t>(
            std::min<std::uint64_t>(blocks * info.f_frsize / ClusterBytes, 0xFFFE));
    };
    // The program multiplies AX, CX and a cluster count to get bytes. At the cap that is 64 * 512
    // * 65,534 = 2,147,418,112, which still fits a signed 32-bit number.
    regs.ax = 64;
    regs.bx = clusters(info.f_bavail);
    regs.cx = 512;
    regs.dx = clusters(info.f_blocks);
    return 0;
}

// --- Names ------------------------------------------------------------------

std::uint16_t Dos::DeleteFile(Registers& regs) {
    HostName host = ResolveAt(FarPtr{regs.dx, regs.ds}, false);
    if (host.error != 0) return host.error;
    if (!Exists(host.path)) return Missing(host.path);
    std::error_code error;
    // The host's remove would take an empty folder too, and a file's own write bit does not stop
    // it, so both cases are refused beforehand.
    if (fs::is_directory(host.path, error) || IsReadOnly(host.path)) return DosError::AccessDenied;
    if (!fs::remove(host.path, error)) return DosError::AccessDenied;
    return 0;
}

std::uint16_t Dos::Attributes(Registers& regs) {
    if (regs.AL() > 1) {
        Unsupported(regs);
        return DosError::InvalidFunction;
    }
    HostName host = ResolveAt(FarPtr{regs.dx, regs.ds}, false);
    if (host.error != 0) return host.error;
    if (!Exists(host.path)) return Missing(host.path);
    const std::uint8_t now = AttributesOf(host.path);
    if (regs.AL() == 0) {
        regs.cx = now;
        return 0;
    }
    // The mask leaves D8h, so a volume or folder bit is refused, as is anything in CH: CX = 0021h
    // passes, 0010h does not.
    if ((regs.cx & ~SettableAttributes & 0xFF) != 0 || regs.CH() != 0) {
        return DosError::AccessDenied;
    }
    // A folder accepts the call but keeps its permissions; taking its write bit away on the host
    // would stop files from being created in it.
    if (now & FolderAttribute) return 0;
    std::error_code error;
    const fs::perms write = fs::perms::owner_write;
    fs::permissions(
        host.path, write,
        (regs.CL() & ReadOnlyAttribute) ? fs::perm_options::remove : fs::perm_options::add, error);
    return error ? DosError::AccessDenied : 0;
}

std::uint16_t Dos::Rename(Registers& regs) {
    HostName from = ResolveAt(FarPtr{regs.dx, regs.ds}, false);
    if (from.error != 0) return from.error;
    HostName to = ResolveAt(FarPtr{regs.di, regs.es}, false);
    if (to.error != 0) return to.error;
    if (!Exists(from.path)) return Missing(from.path);
    if (from.drive != to.drive) return DosError::NotSameDevice;
    // The host's rename silently replaces an existing file, so a taken target must be refused
    // before it is called.
    if (Exists(to.path)) return DosError::AccessDenied;
    std::error_code error;
    if (!fs::is_directory(to.path.parent_path(), error)) return DosError::PathNotFound;
    fs::rename(from.path, to.path, error);
    return error ? DosError::AccessDenied : 0;
}

// --- Find -------------------------------------------------------------------

std::vector<Dos::FoundName> Dos::ListFolder(const HostName& folder,
                                            const std::array<char, 11>& pattern,
                                            std::uint8_t wanted) const {
    std::error_code error;
    // IsWithinFolder needs canonical paths on both sides, and the test for the root below compares
    // against this form as well. The drive must be mapped, or at() throws.
    const fs::path root = fs::weakly_canonical(driveFolders_.at(folder.drive), error);
    std::vector<FoundName> found;
    // Of the wanted attributes just the folder bit filters: 00h lists files alone, 10h files and
    // folders together.
    auto add = [&](const std::string& name, const fs::path& path) {
        std::uint8_t attributes = AttributesOf(path);
        if ((attributes & FolderAttribute) && !(wanted & FolderAttribute)) return;
        if (!FcbNameMatches(pattern, FcbName(name))) return;
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0) return;
        // The DTA has 32 bits for the size, so a larger file is reported as FFFFFFFFh rather than
        // wrapped to a small number.
        std::uint64_t size = (attributes & FolderAttribute) ? 0 : info.st_size;
        found.push_back(
            FoundName{name, attributes, DosStamp(info.st_mtime),
                      static_cast<std::uint32_t>(std::min<std::uint64_t>(size, 0xFFFFFFFF))});
    };
    // The root of a drive has no parent to show, so the dot entries appear in subfolders alone.
    // They pass the same filters as other names.
    if (folder.path != root) {
        add(".", folder.path);
        add("..", folder.path.parent_path());
    }
    std::vector<fs::path> entries;
    for (const auto& entry : fs::directory_iterator(folder.path, error)) entries.push_back(entry);
    // The host gives entries in no fixed order. Sorting makes each run list them alike and settles
    // which of two names differing in case is kept: "A.TXT" comes before "a.txt".
    std::sort(entries.begin(), entries.end());
    std::vector<std::string> seen;
    for (const fs::path& path : entries) {
        std::string name = UpperAscii(path.filename().string());
        if (!IsDosName(name) || IsDeviceName(name)) continue;
        if (std::find(seen.begin(), seen.end(), name) != seen.end()) continue;
        seen.push_back(name);
        // A link that leads out of the folder is not there for the drive.
        fs::path target = fs::canonical(path, error);
        if (error || !IsWithinFolder(target, root)) continue;
        add(name, path);
    }
    return found;
}

std::uint16_t Dos::FindFirst(Registers& regs) {
    std::optional<std::string> searched = ReadPath(FarPtr{regs.dx, regs.ds});
    if (!searched) return DosError::PathNotFound;
    auto [folderText, pattern] = SplitSearchPath(*searched);
    if (pattern.empty()) return DosError::NoMoreFiles;
    if (!IsDosName(pattern, true)) return DosError::PathNotFound;
    HostName folder = ResolveHostFolder(folderText);
    if (folder.error != 0) return folder.error;
    std::error_code error;
    if (!fs::is_directory(folder.path, error)) return DosError::PathNotFound;

    const std::uint8_t wanted = regs.CL();
    if (wanted == VolumeAttribute) return DosError::NoMoreFiles;  // the drives have no labels
    const std::array<char, 11> fcbPattern = FcbName(pattern);
    // The whole listing is taken now, so a program that deletes or renames files between calls
    // does not shift the index of those still to come.
    std::vector<FoundName> found = ListFolder(folder, fcbPattern, wanted);

    const std::uint16_t number = nextSearch_;
    // The count goes from FFFFh to 1, since 0 in the DTA stands for no search.
    nextSearch_ = static_cast<std::uint16_t>(nextSearch_ == 0xFFFF ? 1 : nextSearch_ + 1);
    // A new search overwrites the older one in its slot. With 16 slots, for example, search 17
    // would replace search 1; FindFrom then sees that the number differs and ends the old search.
    searches_[number % searches_.size()] = Search{number, std::move(found)};
    Memory& memory = machine_.memory();
    for (int i = 0; i < DtaReservedEnd; ++i) memory.Write8(dta_.Advanced(i), 0);
    memory.Write8(dta_.Advanced(DtaDrive), static_cast<std::uint8_t>(folder.drive + 1));
    memory.WriteString(dta_.Advanced(DtaPattern), std::string_view(fcbPattern.data(), 11), false);
    memory.Write8(dta_.Advanced(DtaAttributes), wanted);
    memory.Write16(dta_.Advanced(DtaSearch), number);
    return FindFrom(dta_, number, 0);
}

// The position lives in the program's DTA, not here, so a program can interleave searches by
// switching between DTAs.
std::uint16_t Dos::FindNext(Registers&) {
    Memory& memory = machine_.memory();
    return FindFrom(dta_, memory.Read16(dta_.Advanced(DtaSearch)),
                    memory.Read16(dta_.Advanced(DtaIndex)));
}

std::uint16_t Dos::FindFrom(FarPtr dta, std::uint16_t search, std::uint16_t index) {
    const Search& found = searches_[search % searches_.size()];
    // Tested before anything is written, so at the end the DTA keeps the last entry found and its
    // index, and a further call ends the same way.
    if (search == 0 || found.number != search || index >= found.names.size())
        return DosError::NoMoreFiles;
    const FoundName& name = found.names[index];
    Memory& memory = machine_.memory();
    memory.Write16(dta.Advanced(DtaIndex), static_cast<std::uint16_t>(index + 1));
    memory.Write8(dta.Advanced(DtaFound), name.attributes);
    // The low word is the time, the high word the date: 17 May 1990 12:30:10 is stamp 14B163C5h,
    // giving time 63C5h and date 14B1h.
    memory.Write16(dta.Advanced(DtaTime), static_cast<std::uint16_t>(name.stamp));
    memory.Write16(dta.Advanced(DtaDate), static_cast<std::uint16_t>(name.stamp >> 16));
    memory.Write16(dta.Advanced(DtaSize), static_cast<std::uint16_t>(name.size));
    memory.Write16(dta.Advanced(DtaSize + 2), static_cast<std::uint16_t>(name.size >> 16));
    // Room for eight characters, a dot, three more and the closing zero. Clearing it keeps the
    // tail of a longer earlier name from showing behind a shorter one.
    for (int i = 0; i < DtaNameBytes; ++i) memory.Write8(dta.Advanced(DtaName + i), 0);
    memory.WriteString(dta.Advanced(DtaName), name.name);
    return 0;
}

}  // namespace velmor
