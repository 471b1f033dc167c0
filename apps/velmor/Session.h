#pragma once
// One run of the program as the host of the original setting: a booted
// machine with the system font block at vector F4h and the service
// installed, the client memory blocks a script or the tour asks for, and the
// host's outputs (the call trace, the printer file).

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "CallTrace.h"
#include "core/Service.h"
#include "platform/Machine.h"

namespace velmor {

struct SessionOptions {
    bool realTime = false;  // the viewer's wall clock; scripts and headless runs are deterministic
    std::string tracePath;  // empty: no call trace
    std::string printerPath;  // empty: no printer attached
    // Host folders as drives, besides A:, which holds the service's own
    // programs (the system folder built beside velmor) unless given here.
    std::map<char, std::filesystem::path> drives;
    // Deterministic runs: 16-bit code ends once the machine's time passes
    // this (0: the machine's own bound).
    std::uint64_t timeBoundUs = 0;
};

// The folder that velmor maps as A: by default: it holds \VELMOR\SYSTEM\ with
// the accessory programs. Empty when velmor was built without it.
std::filesystem::path SystemDriveFolder();

// A host file could not be opened, or the machine refused something the host needs.
class SessionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Session {
public:
    explicit Session(const SessionOptions& options);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    Machine& machine() { return *machine_; }
    Service& service() { return *service_; }
    CallTrace* trace() { return trace_.get(); }

    // A block of client memory of at least `bytes` bytes, zeroed, at offset 0
    // of its own segment, from DOS (INT 21h 48h) as a client gets one.
    FarPtr AllocateBlock(std::uint32_t bytes);

    // Maps a drive letter ('A' to 'Z') to a host folder, and remembers it.
    void MapDrive(char letter, const std::filesystem::path& folder);
    // The mapped drives, by upper-case letter, with absolute folders.
    const std::map<char, std::filesystem::path>& Drives() const { return drives_; }

private:
    std::unique_ptr<Machine> machine_;
    Service* service_ = nullptr;
    std::unique_ptr<CallTrace> trace_;
    std::unique_ptr<std::ofstream> printer_;
    std::map<char, std::filesystem::path> drives_;
};

}  // namespace velmor
