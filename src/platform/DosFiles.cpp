// Files by handle: INT 21h functions 3Ch-46h and 57h, the system file table
// and the handle tables in the program segment prefixes.

#include "platform/DosFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <stdexcept>
#include <vector>

#include "platform/Dos.h"
#include "platform/DosFileName.h"
#include "platform/Machine.h"

namespace velmor {

namespace fs = std::filesystem;

namespace {

// Offsets in the PSP: a word with the size of the handle table, then a far pointer to the table,
// which therefore need not lie inside the PSP.
constexpr std::uint16_t PspHandleCount = 0x32;
constexpr std::uint16_t PspHandleTable = 0x34;
constexpr std::uint8_t ClosedHandle = 0xFF;
constexpr std::uint16_t MaxHandles = 0xFF;

// IOCTL device information: a device has bit 7, and the console bits 0 (its
// input), 1 (its output), 4 (output fast) and 6 (no end of input); a file's bit
// 6 says nothing was written to it.
constexpr std::uint16_t ConsoleInformation = 0x80D3, OtherDeviceInformation = 0x80C0;
constexpr std::uint16_t NotWritten = 0x0040;

constexpr std::uint8_t ReadOnlyAttribute = 0x01;

// Anything not listed becomes AccessDenied, including ELOOP, which open gives under O_NOFOLLOW
// when the last name is a link.
std::uint16_t ErrorOf(int host) {
    switch (host) {
        case ENOENT:
            return DosError::FileNotFound;
        case ENOTDIR:
            return DosError::PathNotFound;
        case EMFILE:
        case ENFILE:
            return DosError::TooManyOpenFiles;
        default:
            return DosError::AccessDenied;
    }
}

// Looks at the owner's write bit alone. A missing file is not read-only, so OpenFileHandle goes on
// to the open, which finds the right error.
bool ReadOnly(const fs::path& path) {
    std::error_code error;
    fs::perms perms = fs::status(path, error).permissions();
    return !error && (perms & fs::perms::owner_write) == fs::perms::none;
}

}  // namespace

// --- The system file table --------------------------------------------------

DosFileTable::DosFileTable() {
    files_[AuxEntry].device = FileDevice::Aux;
    files_[ConsoleEntry].device = FileDevice::Console;
    files_[PrinterEntry].device = FileDevice::Printer;
}

DosFileTable::~DosFileTable() {
    for (OpenFile& file : files_) {
        if (file.fd >= 0) ::close(file.fd);
    }
}

// Takes over file.fd in either case: when the table is full it closes the descriptor and returns
// -1, so the caller must not close it again. The new entry starts with one reference, meant for
// the handle about to be made.
int DosFileTable::Add(OpenFile file) {
    for (int i = PrinterEntry + 1; i < Capacity; ++i) {
        if (files_[i].refs == 0) {
            file.refs = 1;
            files_[i] = std::move(file);
            return i;
        }
    }
    if (file.fd >= 0) ::close(file.fd);
    return -1;
}

OpenFile* DosFileTable::At(int index) {
    // Indices come from handle tables in the machine's memory, where a program can put any byte.
    if (index < 0 || index >= Capacity) return nullptr;
    // The devices stay usable even when every handle to them was closed.
    if (files_[index].refs == 0 && files_[index].device == FileDevice::None) return nullptr;
    return &files_[index];
}

void DosFileTable::AddRef(int index) {
    if (OpenFile* file = At(index)) ++file->refs;
}

void DosFileTable::Release(int index) {
    OpenFile* file = At(index);
    // The test for 0 keeps a device, which can be used with no references, from counting below
    // zero.
    if (file == nullptr || file->refs == 0 || --file->refs > 0) return;
    // A device entry is never reset, or At would no longer find it.
    if (file->device != FileDevice::None) return;
    // WriteFile drops the stamp, so one that is still here was set after the last write through
    // this entry. UTIME_OMIT leaves the access time alone.
    if (file->stamp) {
        const timespec times[2] = {{0, UTIME_OMIT}, {HostSeconds(*file->stamp), 0}};
        ::futimens(file->fd, times);
    }
    ::close(file->fd);
    *file = OpenFile{};
}

int DosFileTable::OpenCount() const {
    int count = 0;
    // A file with several handles counts once, and devices do not count.
    for (const OpenFile& file : files_) count += file.device == FileDevice::None && file.refs > 0;
    return count;
}

std::function<void()> DosFileTable::KeepState() {
    // The saved copy would hold a descriptor as a mere number, which after a close could belong to
    // another file or to none.
    for (const OpenFile& file : files_)
        if (file.fd >= 0) throw std::logic_error("a snapshot of DOS with a host file open");
    // The function holds this table's address, so the table must outlive it. Files opened since
    // the snapshot are closed before the old entries overwrite them, or their descriptors would be
    // lost.
    return [this, saved = files_] {
        for (OpenFile& file : files_)
            if (file.fd >= 0) ::close(file.fd);
        files_ = saved;
    };
}

// Packs a host time as DOS does, date in the high word and time in the low one: 14:30:20 gives 14
// << 11 | 30 << 5 | 10 = 0x73CA. Seconds are halved, so an odd one is lost. UTC here and in
// HostSeconds keeps the round trip independent of the host's time zone.
std::uint32_t DosStamp(std::time_t seconds) {
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    // The year has seven bits counted from 1980. A time outside that range gets the nearest year
    // that fits and keeps its month, day and hour.
    int year = std::clamp(parts.tm_year + 1900, 1980, 2107);
    auto date =
        static_cast<std::uint32_t>((year - 1980) << 9 | (parts.tm_mon + 1) << 5 | parts.tm_mday);
    auto time =
        static_cast<std::uint32_t>(parts.tm_hour << 11 | parts.tm_min << 5 | parts.tm_sec / 2);
    return date << 16 | time;
}

std::time_t HostSeconds(std::uint32_t stamp) {
    std::tm parts{};
    // DOS counts years from 1980 and tm_year from 1900, hence the 80.
    parts.tm_year = static_cast<int>(stamp >> 25) + 80;
    parts.tm_mon = static_cast<int>(stamp >> 21 & 0x0F) - 1;
    parts.tm_mday = static_cast<int>(stamp >> 16 & 0x1F);
    parts.tm_hour = static_cast<int>(stamp >> 11 & 0x1F);
    parts.tm_min = static_cast<int>(stamp >> 5 & 0x3F);
    parts.tm_sec = static_cast<int>(stamp & 0x1F) * 2;
    // timegm carries fields that are out of range: a stamp of 0, with month 0 and day 0, lands in
    // late 1979 instead of failing.
    return timegm(&parts);
}

// --- Handle tables ----------------------------------------------------------

FarPtr Dos::HandleTable(std::uint16_t psp, std::uint16_t& count) {
    Memory& memory = machine_.memory();
    // The word lies in memory that the program can change, so the count is capped here for every
    // user of the table.
    count = std::min(memory.Read16(FarPtr{PspHandleCount, psp}), MaxHandles);
    return memory.ReadFarPtr(FarPtr{PspHandleTable, psp});
}

// Two steps: the handle picks a byte in the current program's table, and that byte is the index in
// files_. The result is -1 when the handle is past the table or its byte names a free entry;
// otherwise At(entry) is not null.
int Dos::EntryOf(std::uint16_t handle) {
    std::uint16_t count = 0;
    FarPtr table = HandleTable(currentPsp_, count);
    if (handle >= count) return -1;
    std::uint8_t entry = machine_.memory().Read8(table.Advanced(handle));
    return files_.At(entry) != nullptr ? entry : -1;
}

// Takes the lowest free handle; a byte naming an entry that is no longer in use counts as free,
// too. It adds no reference: OpenHost hands over the one from Add, and DuplicateHandle adds its
// own.
std::uint16_t Dos::NewHandle(int entry, std::uint16_t& handle) {
    std::uint16_t count = 0;
    FarPtr table = HandleTable(currentPsp_, count);
    Memory& memory = machine_.memory();
    for (std::uint16_t h = 0; h < count; ++h) {
        if (files_.At(memory.Read8(table.Advanced(h))) == nullptr) {
            memory.Write8(table.Advanced(h), static_cast<std::uint8_t>(entry));
            handle = h;
            return 0;
        }
    }
    return DosError::TooManyOpenFiles;
}

// Fills the whole table of psp, closing handles beyond the parent's count. Old contents are
// overwritten without a Release, so the table must not hold open handles yet.
void Dos::InheritHandles(std::uint16_t psp, std::uint16_t parent) {
    std::uint16_t parentCount = 0, count = 0;
    FarPtr from = HandleTable(parent, parentCount);
    FarPtr to = HandleTable(psp, count);
    Memory& memory = machine_.memory();
    for (std::uint16_t h = 0; h < count; ++h) {
        std::uint8_t entry = h < parentCount ? memory.Read8(from.Advanced(h)) : ClosedHandle;
        OpenFile* file = files_.At(entry);
        if (file == nullptr || (file->mode & OpenFile::NoInherit)) entry = ClosedHandle;
        memory.Write8(to.Advanced(h), entry);
        // The child's handle owns a reference of its own, which CloseHandles gives back, so either
        // program can close first.
        if (entry != ClosedHandle) files_.AddRef(entry);
    }
}

void Dos::CloseHandles(std::uint16_t psp) {
    std::uint16_t count = 0;
    FarPtr table = HandleTable(psp, count);
    Memory& memory = machine_.memory();
    for (std::uint16_t h = 0; h < count; ++h) {
        std::uint8_t entry = memory.Read8(table.Advanced(h));
        if (entry == ClosedHandle) continue;
        files_.Release(entry);
        // Marking the handle closed makes a second call for the same PSP release nothing twice.
        memory.Write8(table.Advanced(h), ClosedHandle);
    }
}

// --- Opening and closing ----------------------------------------------------

std::uint16_t Dos::OpenHost(const HostName& host, int flags, std::uint8_t mode,
                            std::uint16_t& handle) {
    // Resolve has already followed any links, so a link found at the last name now appeared since
    // then, and O_NOFOLLOW makes the open fail. The permissions matter only with O_CREAT.
    int fd = ::open(host.path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (errno != ENOENT) return ErrorOf(errno);
        std::error_code error;
        // The host reports ENOENT for a missing file and a missing folder alike; DOS tells them
        // apart, so the parent is looked up.
        return fs::is_directory(host.path.parent_path(), error) ? DosError::FileNotFound
                                                                : DosError::PathNotFound;
    }
    struct stat info {};
    // A read-only open also succeeds on a folder. The check uses the descriptor, so it is about
    // the very file that was opened.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return DosError::AccessDenied;
    }
    OpenFile file;
    file.fd = fd;
    file.mode = mode;
    file.drive = host.drive;
    int entry = files_.Add(std::move(file));
    // Add has already closed the descriptor.
    if (entry < 0) return DosError::TooManyOpenFiles;
    if (std::uint16_t error = NewHandle(entry, handle); error != 0) {
        // Drops the only reference, which closes the file and frees the entry.
        files_.Release(entry);
        return error;
    }
    return 0;
}

std::uint16_t Dos::CreateFile(Registers& regs) {
    HostName host = ResolveAt(FarPtr{regs.dx, regs.ds}, false);
    if (host.error != 0) return host.error;
    std::error_code error;
    // Has to precede the open, whose O_TRUNC would already have emptied an existing file.
    if (fs::is_directory(host.path, error) || (fs::exists(host.path, error) && ReadOnly(host.path)))
        return DosError::AccessDenied;
    std::uint16_t handle = 0;
    if (std::uint16_t failed = OpenHost(host, O_RDWR | O_CREAT | O_TRUNC, 2, handle); failed != 0)
        return failed;
    // Set after the open, so the new handle can still write to a file created read-only. A failure
    // here does not fail the call.
    if (regs.CL() & ReadOnlyAttribute) {
        fs::permissions(host.path,
                        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove, error);
    }
    regs.ax = handle;
    return 0;
}

std::uint16_t Dos::OpenFileHandle(Registers& regs) {
    const std::uint8_t mode = regs.AL();
    const int access = mode & OpenFile::AccessMask;
    // Keeps the index into flags below within its three values.
    if (access > 2) return DosError::InvalidAccess;
    HostName host = ResolveAt(FarPtr{regs.dx, regs.ds}, false);
    if (host.error != 0) return host.error;
    // Asked separately because the host would let a privileged user such as root open a read-only
    // file for writing.
    if (access != 0 && ReadOnly(host.path)) return DosError::AccessDenied;
    static constexpr int flags[] = {O_RDONLY, O_WRONLY, O_RDWR};
    std::uint16_t handle = 0;
    // The whole mode byte is stored, not just the access, since InheritHandles later looks for
    // NoInherit in it.
    if (std::uint16_t error = OpenHost(host, flags[access], mode, handle); error != 0) return error;
    regs.ax = handle;
    return 0;
}

std::uint16_t Dos::CloseFile(Registers& regs) {
    int entry = EntryOf(regs.bx);
    if (entry < 0) return DosError::InvalidHandle;
    std::uint16_t count = 0;
    FarPtr table = HandleTable(currentPsp_, count);
    // Only this handle goes: the file stays open while a duplicate refers to it. Closing the same
    // handle again finds no entry and gives InvalidHandle.
    machine_.memory().Write8(table.Advanced(regs.bx), ClosedHandle);
    files_.Release(entry);
    return 0;
}

std::uint16_t Dos::DuplicateHandle(Registers& regs) {
    int entry = EntryOf(regs.bx);
    if (entry < 0) return DosError::InvalidHandle;
    std::uint16_t handle = 0;
    if (std::uint16_t error = NewHandle(entry, handle); error != 0) return error;
    // Added only once a handle exists, so a full table leaves the count as it was. Both handles
    // share one entry and thus one file position.
    files_.AddRef(entry);
    regs.ax = handle;
    return 0;
}

std::uint16_t Dos::ForceDuplicate(Registers& regs) {
    int entry = EntryOf(regs.bx);
    std::uint16_t count = 0;
    FarPtr table = HandleTable(currentPsp_, count);
    if (entry < 0 || regs.cx >= count) return DosError::InvalidHandle;
    // Without this, Release could drop the last reference and close the very file being
    // duplicated. It follows the check of entry, so a closed handle is still an error.
    if (regs.cx == regs.bx) return 0;
    if (int old = EntryOf(regs.cx); old >= 0) files_.Release(old);
    machine_.memory().Write8(table.Advanced(regs.cx), static_cast<std::uint8_t>(entry));
    files_.AddRef(entry);
    return 0;
}

// --- Reading, writing, moving -----------------------------------------------

std::uint16_t Dos::ReadFile(Registers& regs) {
    int entry = EntryOf(regs.bx);
    if (entry < 0) return DosError::InvalidHandle;
    OpenFile& file = *files_.At(entry);
    const FarPtr buffer{regs.dx, regs.ds};
    switch (file.device) {
        case FileDevice::Console:
            regs.ax = ReadConsoleHandle(buffer, regs.cx);
            return 0;
        case FileDevice::Aux:
        case FileDevice::Printer:
            // Zero bytes read is how DOS reports the end of a file.
            regs.ax = 0;
            return 0;
        case FileDevice::None:
            break;
    }
    if (!file.CanRead()) return DosError::AccessDenied;
    std::vector<std::uint8_t> bytes(regs.cx);
    ssize_t got = ::read(file.fd, bytes.data(), bytes.size());
    if (got < 0) return DosError::AccessDenied;
    // Only the bytes actually read reach the program's buffer. CX is 16 bits, so got always fits
    // in AX.
    machine_.memory().WriteBlock(buffer, std::span(bytes).first(static_cast<std::size_t>(got)));
    regs.ax = static_cast<std::uint16_t>(got);
    return 0;
}

std::uint16_t Dos::WriteFile(Registers& regs) {
    int entry = EntryOf(regs.bx);
    if (entry < 0) return DosError::InvalidHandle;
    OpenFile& file = *files_.At(entry);
    std::vector<std::uint8_t> bytes(regs.cx);
    machine_.memory().ReadBlock(FarPtr{regs.dx, regs.ds}, bytes);
    switch (file.device) {
        case FileDevice::Console:
            for (std::uint8_t c : bytes) ConsoleOut(c);
            regs.ax = regs.cx;
            return 0;
        case FileDevice::Printer:
            for (std::uint8_t c : bytes) {
                // Each character gets its own register set, so the interrupt's results do not end
                // up in the program's registers.
                Registers print;
                print.SetAL(c);
                machine_.Interrupt(0x17, print);
            }
            regs.ax = regs.cx;
            return 0;
        case FileDevice::Aux:
            // The bytes are dropped but reported as written.
            regs.ax = regs.cx;
            return 0;
        case FileDevice::None:
            break;
    }
    if (!file.CanWrite()) return DosError::AccessDenied;
    file.written = true;
    // New data outdates a stamp set earlier, so the file takes the host's time of writing unless
    // the program sets a stamp again.
    file.stamp.reset();
    if (bytes.empty()) {
        // Writing nothing sets the file's end at the position.
        off_t at = ::lseek(file.fd, 0, SEEK_CUR);
        // At position 100 a 300-byte file is cut to 100 bytes, and a 50-byte one grows to 100 with
        // zeros.
        if (at < 0 || ::ftruncate(file.fd, at) != 0) return DosError::AccessDenied;
        regs.ax = 0;
        return 0;
    }
    ssize_t put = ::write(file.fd, bytes.data(), bytes.size());
    if (put < 0) return DosError::AccessDenied;
    // May be less than CX; the program learns of a short write from AX, with no error.
    regs.ax = static_cast<std::uint16_t>(put);
    return 0;
}

std::uint16_t Dos::Seek(Registers& regs) {
    if (regs.AL() > 2) {
        Unsupported(regs);
        return DosError::InvalidFunction;
    }
    int entry = EntryOf(regs.bx);
    if (entry < 0) return DosError::InvalidHandle;
    OpenFile& file = *files_.At(entry);
    if (file.device != FileDevice::None) {
        // Devices have no position, so any move succeeds and reports 0.
        regs.ax = regs.dx = 0;
        return 0;
    }
    // From the start, CX:DX is unsigned and reaches up to 4 GB. For the other two origins
    // FFFF:FFF6 must mean 10 bytes back, not 4294967286 forward, hence the narrowing cast below.
    auto distance = static_cast<std::int64_t>(static_cast<std::uint32_t>(regs.cx) << 16 | regs.dx);
    if (regs.AL() != 0)
        distance = static_cast<std::int32_t>(distance);  // signed from here and the end
    static constexpr int whence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    off_t at = ::lseek(file.fd, static_cast<off_t>(distance), whence[regs.AL()]);
    // The new position goes back in DX:AX, so it has to fit in 32 bits. A target before the start
    // of the file makes lseek itself fail.
    if (at < 0 || at > 0xFFFFFFFF) return DosError::SeekError;
    regs.ax = static_cast<std::uint16_t>(at);
    regs.dx = static_cast<std::uint16_t>(at >> 16);
    return 0;
}

std::uint16_t Dos::Ioctl(Registers& regs) {
    if (regs.AL() != 0) {
        Unsupported(regs);
        return DosError::InvalidFunction;
    }
    int entry = EntryOf(regs.bx);
    if (entry < 0) return DosError::InvalidHandle;
    const OpenFile& file = *files_.At(entry);
    switch (file.device) {
        case FileDevice::Console:
            regs.dx = ConsoleInformation;
            break;
        case FileDevice::Aux:
        case FileDevice::Printer:
            regs.dx = OtherDeviceInformation;
            break;
        case FileDevice::None:
            // A file on C: (drive 2) gives 0x42 until the first write and 0x02 after it.
            regs.dx = static_cast<std::uint16_t>(file.drive | (file.written ? 0 : NotWritten));
            break;
    }
    regs.ax = regs.dx;
    return 0;
}

std::uint16_t Dos::FileStamp(Registers& regs) {
    if (regs.AL() > 1) {
        Unsupported(regs);
        return DosError::InvalidFunction;
    }
    int entry = EntryOf(regs.bx);
    if (entry < 0) return DosError::InvalidHandle;
    OpenFile& file = *files_.At(entry);
    if (file.device != FileDevice::None) return DosError::InvalidHandle;
    if (regs.AL() == 1) {
        // Only noted here; Release puts it on the host file when the last handle closes.
        file.stamp = static_cast<std::uint32_t>(regs.dx) << 16 | regs.cx;
        return 0;
    }
    std::uint32_t stamp = 0;
    // A stamp not yet on the host file takes precedence, so a program reads back what it has just
    // set.
    if (file.stamp) {
        stamp = *file.stamp;
    } else {
        struct stat info {};
        if (::fstat(file.fd, &info) != 0) return DosError::AccessDenied;
        stamp = DosStamp(info.st_mtime);
    }
    regs.cx = static_cast<std::uint16_t>(stamp);
    regs.dx = static_cast<std::uint16_t>(stamp >> 16);
    return 0;
}

}  // namespace velmor
