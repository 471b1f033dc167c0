#pragma once
// Open files as DOS keeps them. The system file table holds every open file
// and device of the machine, each with the count of handles that lead to it;
// each program has its own handle table (the job file table) in its program
// segment prefix: 20 bytes at PSP:18h (PSP:34h points at it, PSP:32h holds its
// size), one byte per handle, the index of the system file table entry, FFh for
// a closed handle. A program's handles are copies of its parent's, except those
// opened with the no-inherit bit; an ordinary end closes them all.
//
// The first three entries are the devices behind the standard handles:
//   entry 0  AUX  (handle 3)       entry 1  CON  (handles 0, 1, 2)
//   entry 2  PRN  (handle 4)
// Files are host files in a mapped drive's folder, open with the host's own
// file calls for as long as a handle leads to them.
//
// Capacity: 40 entries (as FILES=40), 20 handles a program.

#include <array>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>

namespace velmor {

enum class FileDevice : std::uint8_t { None, Console, Aux, Printer };

struct OpenFile {
    static constexpr std::uint8_t AccessMask = 0x03;  // 0 read, 1 write, 2 both
    static constexpr std::uint8_t NoInherit = 0x80;

    int refs = 0;  // 0: the entry is free
    FileDevice device = FileDevice::None;
    int fd = -1;
    std::uint8_t mode = 2;
    int drive = 0;         // 0 = A:
    bool written = false;  // IOCTL reports a file nothing was written to
    // Date and time set by function 57h, given to the file when it closes (a
    // write after it would otherwise stamp it again).
    std::optional<std::uint32_t> stamp;

    bool CanRead() const { return (mode & AccessMask) != 1; }
    bool CanWrite() const { return (mode & AccessMask) != 0; }
};

class DosFileTable {
public:
    static constexpr int Capacity = 40;
    static constexpr int AuxEntry = 0, ConsoleEntry = 1, PrinterEntry = 2;

    DosFileTable();
    ~DosFileTable();
    DosFileTable(const DosFileTable&) = delete;
    DosFileTable& operator=(const DosFileTable&) = delete;

    // A free entry made file (one ref); -1 when the table is full (the file
    // descriptor is closed then).
    int Add(OpenFile file);
    // Null for an index out of range or a free entry.
    OpenFile* At(int index);
    void AddRef(int index);
    // Drops one ref; the last one closes the host file.
    void Release(int index);
    int OpenCount() const;
    // For Dos::KeepState: the entries as they are now (no host file open)
    // and, when put back, every host file opened since closed.
    std::function<void()> KeepState();

private:
    std::array<OpenFile, Capacity> files_;
};

// DOS's packed date and time: date = (year - 1980) << 9 | month << 5 | day,
// time = hours << 11 | minutes << 5 | seconds / 2. Stamps are date << 16 | time,
// in universal time so that every run reads the same stamps.
// Whether a host path is the folder or lies inside it (both in canonical form).
bool IsWithinFolder(const std::filesystem::path& path, const std::filesystem::path& folder);

std::uint32_t DosStamp(std::time_t seconds);
std::time_t HostSeconds(std::uint32_t stamp);

}  // namespace velmor
