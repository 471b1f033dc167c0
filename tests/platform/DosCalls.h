#pragma once
// Small helpers for the DOS and mouse driver tests: calls through the vector
// table, as a program makes them.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "platform/Dos.h"
#include "platform/Machine.h"

namespace velmor::test {

inline Registers Int(Machine& machine, std::uint8_t vector, Registers regs) {
    machine.Interrupt(vector, regs);
    return regs;
}

inline Registers Dos21(Machine& machine, std::uint16_t ax, Registers regs = {}) {
    regs.ax = ax;
    machine.Interrupt(0x21, regs);
    return regs;
}

// Load and execute from a program's own memory: the path, the tail and the
// parameter block go at segment:0200h and after, the FCB pointers are null.
inline Registers Exec(Machine& machine, std::uint16_t segment, std::string_view path,
                      std::string_view tail = {}) {
    Memory& memory = machine.memory();
    FarPtr block{0x200, segment}, tailAt{0x210, segment}, pathAt{0x300, segment};
    memory.Write8(tailAt, static_cast<std::uint8_t>(tail.size()));
    memory.WriteString(tailAt.Advanced(1), tail, false);
    memory.Write8(tailAt.Advanced(1 + static_cast<int>(tail.size())), 0x0D);
    memory.WriteString(pathAt, path);
    memory.Write16(block, 0);
    memory.WriteFarPtr(block.Advanced(2), tailAt);
    memory.WriteFarPtr(block.Advanced(6), FarPtr{});
    memory.WriteFarPtr(block.Advanced(10), FarPtr{});
    Registers regs;
    regs.ds = pathAt.segment;
    regs.dx = pathAt.offset;
    regs.es = block.segment;
    regs.bx = block.offset;
    return Dos21(machine, 0x4B00, regs);
}

// A block of the shell's own for the paths and buffers of the calls.
inline std::uint16_t Scratch(Machine& machine, std::uint16_t paragraphs) {
    Registers regs;
    regs.bx = paragraphs;
    return Dos21(machine, 0x4800, regs).ax;
}

// Maps the folder as the drive (0 = A:) and makes that the current drive.
inline void UseDrive(Machine& machine, int drive, const std::filesystem::path& folder) {
    machine.dos().MapDrive(static_cast<char>('A' + drive), folder);
    Registers regs;
    regs.dx = static_cast<std::uint16_t>(drive);
    Dos21(machine, 0x0E00, regs);
}

// A host folder of the test's own, removed at the end.
class TempFolder {
public:
    explicit TempFolder(const std::string& name)
        : path_(std::filesystem::path(::testing::TempDir()) /
                ("velmor-" + name + "-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
        path_ = std::filesystem::canonical(path_);
    }
    ~TempFolder() {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    void Write(const std::string& name, std::string_view text) const {
        std::filesystem::create_directories((path_ / name).parent_path());
        std::ofstream(path_ / name, std::ios::binary) << text;
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(path_ / name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    std::filesystem::path path_;
};

// A call that passes a zero-terminated text at DS:DX (and a second one at
// ES:DI), both placed in the scratch segment given.
inline Registers DosPath(Machine& machine, std::uint16_t ax, std::uint16_t scratch,
                         std::string_view path, Registers regs = {}, std::string_view second = {}) {
    machine.memory().WriteString(FarPtr{0x0000, scratch}, path);
    machine.memory().WriteString(FarPtr{0x0100, scratch}, second);
    regs.ds = scratch;
    regs.dx = 0x0000;
    regs.es = scratch;
    regs.di = 0x0100;
    return Dos21(machine, ax, regs);
}

}  // namespace velmor::test
