// The write observer: every way into the address space reports its bytes and
// who wrote them; reads and views taken to read report nothing.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "client/Client.h"
#include "client/Host.h"
#include "platform/DosMemory.h"
#include "platform/Dos.h"
#include "platform/Machine.h"
#include "platform/Memory.h"
#include "platform/Vga.h"

namespace velmor {
namespace {

// One report to the observer. The defaulted equality lets a test compare whole vectors of these,
// which pins the order of the reports and the way a write is split as well as address, size and
// writer.
struct Seen {
    std::uint32_t linear;
    std::size_t count;
    Writer writer;
    bool operator==(const Seen&) const = default;
};

// Keeps reports in the order they arrive. Memory is given only its address, so a recorder has to
// stay alive while writes can still reach it, or be taken off with SetWriteObserver(nullptr).
class Recorder : public WriteObserver {
public:
    void Wrote(std::uint32_t linear, std::size_t count, Writer writer) override {
        seen.push_back({linear, count, writer});
    }
    // Sums bytes, not calls, so a block reported whole and the same block reported byte by byte
    // give the same total; a writer that never appeared gives 0.
    std::size_t Bytes(Writer writer) const {
        std::size_t n = 0;
        for (const Seen& s : seen)
            if (s.writer == writer) n += s.count;
        return n;
    }
    std::vector<Seen> seen;
};

TEST(WriteObserver, EveryWritePathReportsItsBytesAndReadsNone) {
    Vga vga;
    Memory memory(vga);
    Recorder recorder;
    memory.SetWriteObserver(&recorder);
    const std::array<std::uint8_t, 3> three{1, 2, 3};
    // Expected addresses are segment * 16 + offset, and FarPtr takes the offset first: {4, 0x2000}
    // is 0x20004. At offset 0xFFFF of segment 0x1000 the second byte of a word goes to offset 0 of
    // the same segment, 0x10000 and not 0x20000, so one write makes two reports. The row for the
    // written view stores nothing through it: taking the view reports all 64 bytes at once.
    const struct {
        const char* path;
        void (*write)(Memory&, std::span<const std::uint8_t>);
        std::vector<Seen> expected;
    } cases[] = {
        {"Write8 by linear address", [](Memory& m, auto) { m.Write8(0x12345, 1); },
         {{0x12345, 1, Writer::Client}}},
        {"Write16 in RAM", [](Memory& m, auto) { m.Write16(FarPtr{0x10, 0x1000}, 1); },
         {{0x10010, 2, Writer::Client}}},
        {"Write16 wrapping its segment",
         [](Memory& m, auto) { m.Write16(FarPtr{0xFFFF, 0x1000}, 1); },
         {{0x1FFFF, 1, Writer::Client}, {0x10000, 1, Writer::Client}}},
        {"WriteBlock in RAM", [](Memory& m, auto b) { m.WriteBlock(FarPtr{4, 0x2000}, b); },
         {{0x20004, 3, Writer::Client}}},
        {"WriteBlock into the text buffer",
         [](Memory& m, auto b) { m.WriteBlock(FarPtr{0, 0xB800}, b); },
         {{0xB8000, 1, Writer::Client}, {0xB8001, 1, Writer::Client}, {0xB8002, 1, Writer::Client}}},
        {"WriteString with its zero",
         [](Memory& m, auto) { m.WriteString(FarPtr{0, 0x3000}, "ab"); },
         {{0x30000, 2, Writer::Client}, {0x30002, 1, Writer::Client}}},
        {"a view taken to write",
         [](Memory& m, auto) { m.PlainRamView(0x40000, 64, RamAccess::Write); },
         {{0x40000, 64, Writer::Client}}},
        {"reads and a view taken to read",
         [](Memory& m, auto) {
             m.Read8(0x100);
             m.Read16(FarPtr{0, 0x10});
             m.ReadString(FarPtr{0, 0x20});
             m.PlainRamView(0x40000, 64);
         },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        recorder.seen.clear();
        c.write(memory, three);
        EXPECT_EQ(recorder.seen, c.expected);
    }
    recorder.seen.clear();
    memory.SetWriteObserver(nullptr);
    memory.Write8(0x100, 1);
    EXPECT_TRUE(recorder.seen.empty());
}

TEST(WriteObserver, WritersNestAndComeBack) {
    Vga vga;
    Memory memory(vga);
    Recorder recorder;
    memory.SetWriteObserver(&recorder);
    {
        // With no scope open the writer is Client. The write to 0x502 is the telling one: the end
        // of the inner scope has to bring back Service, the writer of the scope around it, not the
        // default.
        Memory::WriterScope service(memory, Writer::Service);
        memory.Write8(0x500, 1);
        {
            Memory::WriterScope client(memory, Writer::Client);
            memory.Write8(0x501, 1);
        }
        memory.Write8(0x502, 1);
    }
    memory.Write8(0x503, 1);
    const std::vector<Seen> expected = {{0x500, 1, Writer::Service},
                                        {0x501, 1, Writer::Client},
                                        {0x502, 1, Writer::Service},
                                        {0x503, 1, Writer::Client}};
    EXPECT_EQ(recorder.seen, expected);
}

TEST(WriteObserver, TheServiceWritesAsItselfAndDosHeadersAsThePlatform) {
    Machine machine;
    LoadSystemFont(machine);
    StartService(machine);
    // Attached only after StartService, so the writes of the start-up are not counted.
    Recorder recorder;
    machine.memory().SetWriteObserver(&recorder);
    // SetDisplayMode to the graphics screen: the service writes (through the BIOS).
    Registers regs;
    regs.SetAL(0);
    CallService(machine, 0x03, regs);
    EXPECT_GT(recorder.Bytes(Writer::Service), 0u);
    EXPECT_EQ(recorder.Bytes(Writer::Client), 0u);
    EXPECT_EQ(machine.memory().CurrentWriter(), Writer::Client);
    // A DOS allocation writes arena headers only, as the platform.
    recorder.seen.clear();
    regs = {};
    // Function 48h asks for BX paragraphs of 16 bytes, here 256 bytes.
    regs.ax = 0x4800;
    regs.bx = 0x10;
    machine.Interrupt(0x21, regs);
    ASSERT_FALSE(regs.Carry());
    // An empty list would let the loop below pass without comparing a single writer.
    ASSERT_FALSE(recorder.seen.empty());
    for (const Seen& s : recorder.seen) EXPECT_EQ(s.writer, Writer::Platform) << std::hex << s.linear;
    // The recorder is declared after the machine and so destroyed before it; its address is
    // withdrawn first.
    machine.memory().SetWriteObserver(nullptr);
}

}  // namespace
}  // namespace velmor
