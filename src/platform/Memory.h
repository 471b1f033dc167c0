#pragma once
// The machine's 1 MiB real-mode address space. Every access by linear address
// or far pointer goes through here: A0000h-AFFFFh reaches the planar model of
// the adapter (reads load its latches), B8000h-BFFFFh its text buffer.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/FarPtr.h"

namespace velmor {

class Vga;

// Who writes, as a write observer is told: the service while it runs one of
// its functions (and the platform services it calls), the platform's own
// bookkeeping (DOS's arena headers), a client or the host otherwise.
enum class Writer : std::uint8_t { Client, Service, Platform };

// Told of every write to the address space while it is set: the bytes
// [linear, linear + count) (count is at most 64 KiB; wrapping at 1 MiB is
// the observer's to apply) and who wrote them. For checks of who touches what.
class WriteObserver {
public:
    virtual ~WriteObserver() = default;
    virtual void Wrote(std::uint32_t linear, std::size_t count, Writer writer) = 0;
};

// Whether a direct view of RAM is taken to read or to write its bytes.
enum class RamAccess : std::uint8_t { Read, Write };

class Memory {
public:
    static constexpr std::uint32_t Size = 0x100000;
    static constexpr std::uint32_t GraphicsBase = 0xA0000;
    static constexpr std::uint32_t TextBase = 0xB8000;

    explicit Memory(Vga& vga);

    std::uint8_t Read8(std::uint32_t linear);
    void Write8(std::uint32_t linear, std::uint8_t value);
    // Little-endian; the two bytes are linear and linear + 1 (wrapping at 1 MiB).
    std::uint16_t Read16(std::uint32_t linear);
    void Write16(std::uint32_t linear, std::uint16_t value);

    // By far pointer: a word's second byte wraps its offset within the segment.
    std::uint8_t Read8(FarPtr p) { return Read8(p.Linear()); }
    void Write8(FarPtr p, std::uint8_t value) { Write8(p.Linear(), value); }
    std::uint16_t Read16(FarPtr p);
    void Write16(FarPtr p, std::uint16_t value);
    FarPtr ReadFarPtr(FarPtr p);  // offset word, then segment word
    void WriteFarPtr(FarPtr p, FarPtr value);

    // Blocks: byte i is at p.Advanced(i), so they wrap inside the segment.
    void ReadBlock(FarPtr p, std::span<std::uint8_t> out);
    void WriteBlock(FarPtr p, std::span<const std::uint8_t> bytes);
    // By linear address: byte i is at linear + i, wrapping at 1 MiB, so they
    // run on across segments (a buffer of more than 64 KiB).
    void ReadBlock(std::uint32_t linear, std::span<std::uint8_t> out);
    void WriteBlock(std::uint32_t linear, std::span<const std::uint8_t> bytes);
    // Bytes up to (not including) the first zero, at most maxLength of them.
    std::string ReadString(FarPtr p, std::size_t maxLength = 0x10000);
    // The bytes of text and, when asked, a terminating zero.
    void WriteString(FarPtr p, std::string_view text, bool terminate = true);

    // Direct view of ordinary RAM (not the adapter's windows) for the host.
    std::uint8_t* Raw() { return ram_.get(); }
    // The bytes at [linear, linear + size) when they are all ordinary RAM
    // below the adapter's windows, for one bulk copy; empty otherwise. The
    // view is for the copy in progress only, never to be kept; a view taken
    // to write counts as a write of all its bytes.
    std::span<std::uint8_t> PlainRamView(std::uint32_t linear, std::size_t size,
                                         RamAccess access = RamAccess::Read) {
        if (linear + size > GraphicsBase) return {};
        if (access == RamAccess::Write) Observe(linear, size);
        return std::span(ram_.get() + linear, size);
    }

    // Write observation: off (null) by default, so that the writes pay one
    // test of a pointer only.
    void SetWriteObserver(WriteObserver* observer) { observer_ = observer; }
    Writer CurrentWriter() const { return writer_; }
    // Who writes while the scope lasts; the writer before it comes back after.
    class WriterScope {
    public:
        WriterScope(Memory& memory, Writer writer) : memory_(memory), outer_(memory.writer_) {
            memory.writer_ = writer;
        }
        ~WriterScope() { memory_.writer_ = outer_; }
        WriterScope(const WriterScope&) = delete;
        WriterScope& operator=(const WriterScope&) = delete;

    private:
        Memory& memory_;
        Writer outer_;
    };

private:
    static bool IsGraphics(std::uint32_t linear) { return (linear & 0xF0000) == GraphicsBase; }
    static bool IsText(std::uint32_t linear) { return (linear & 0xF8000) == TextBase; }
    bool PlainRam(FarPtr p, std::size_t size) const;
    void Observe(std::uint32_t linear, std::size_t count) {
        if (observer_ != nullptr) [[unlikely]]
            observer_->Wrote(linear, count, writer_);
    }

    Vga& vga_;
    // Zeroed by calloc: a fresh block of the system's comes zeroed already, so
    // a new machine touches only the pages it uses (booting is most of a
    // fuzzer input's time).
    struct Free {
        void operator()(std::uint8_t* p) const { std::free(p); }
    };
    std::unique_ptr<std::uint8_t[], Free> ram_;
    WriteObserver* observer_ = nullptr;
    Writer writer_ = Writer::Client;
};

}  // namespace velmor
