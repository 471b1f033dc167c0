#pragma once
// Conventional memory as DOS keeps it: a chain of memory control blocks (MCBs)
// from FirstMcbSegment up to the top of conventional memory (A000h). Each block
// of memory is preceded, one paragraph below its first segment, by a 16-byte MCB:
//
//   offset 0   signature: 'M' (4Dh) for a block with another after it, 'Z' (5Ah)
//              for the last block of the chain
//   offset 1   word: owner, the program segment prefix that owns the block;
//              0 = free
//   offset 3   word: size of the block in paragraphs, not counting the MCB
//   offset 5   3 bytes reserved (0)
//   offset 8   8 bytes: name of the owning program, zero-padded (PSP blocks only)
//
// The next MCB lies at segment (this MCB + 1 + size). The chain lives in the
// machine's memory, where a client can overwrite it; every walk checks the
// signatures and the sizes and reports a damaged chain (error 7) instead of
// following it. Free neighbours are merged before every allocation and after
// every release, so a free block is always as large as it can be.
//
// Releasing a block (and cutting a block shorter) also ends what lived in the
// released memory: the host object of a resident program whose program segment
// prefix is the block (Machine::DropResident) and every native trap inside it.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace velmor {

class Machine;

// The DOS error codes that the platform reports in AX with carry set.
struct DosError {
    static constexpr std::uint16_t InvalidFunction = 1;
    static constexpr std::uint16_t FileNotFound = 2;
    static constexpr std::uint16_t PathNotFound = 3;
    static constexpr std::uint16_t TooManyOpenFiles = 4;
    static constexpr std::uint16_t AccessDenied = 5;
    static constexpr std::uint16_t InvalidHandle = 6;
    static constexpr std::uint16_t BlocksDestroyed = 7;
    static constexpr std::uint16_t NoMemory = 8;
    static constexpr std::uint16_t BadBlock = 9;
    static constexpr std::uint16_t BadFormat = 11;
    static constexpr std::uint16_t InvalidAccess = 12;
    static constexpr std::uint16_t BadDrive = 15;
    static constexpr std::uint16_t CurrentDirectory = 16;  // the current folder cannot go
    static constexpr std::uint16_t NotSameDevice = 17;
    static constexpr std::uint16_t NoMoreFiles = 18;
    static constexpr std::uint16_t SeekError = 25;
};

class DosMemory {
public:
    // Below the first MCB: the vector table (0000h-03FFh), the BIOS data area
    // (0400h-04FFh) and the DOS area (0500h-0FFFh).
    static constexpr std::uint16_t FirstMcbSegment = 0x0100;
    static constexpr std::uint16_t TopSegment = 0xA000;
    static constexpr std::uint16_t FreeOwner = 0;
    static constexpr std::uint16_t DosOwner = 8;  // DOS's own blocks
    // Every block is at least one paragraph with its MCB: no chain has more.
    static constexpr std::uint32_t MaxBlocks = TopSegment - FirstMcbSegment;

    struct Block {
        std::uint16_t segment;  // first paragraph of the block (the MCB is one below)
        std::uint16_t owner;
        std::uint16_t sizeParagraphs;
        friend bool operator==(const Block&, const Block&) = default;
    };

    // error 0: done; segment: the block (allocations); largest: the largest
    // size that would have succeeded (failed allocations and resizes).
    struct Result {
        std::uint16_t error = 0;
        std::uint16_t segment = 0;
        std::uint16_t largest = 0;
    };

    explicit DosMemory(Machine& machine) : machine_(machine) {}

    // One free block from the first MCB to the top of memory.
    void Format();

    // First fit.
    Result Allocate(std::uint16_t paragraphs, std::uint16_t owner);
    // Two blocks, the second directly above the first (a program's environment
    // and its program segment prefix); segment is the first. Both owned by owner.
    Result AllocatePair(std::uint16_t lowerParagraphs, std::uint16_t upperParagraphs,
                        std::uint16_t owner);
    // Error 9 when no allocated block starts at segment.
    std::uint16_t Release(std::uint16_t segment);
    Result Resize(std::uint16_t segment, std::uint16_t paragraphs);
    void ReleaseOwnedBy(std::uint16_t owner);

    void SetOwner(std::uint16_t segment, std::uint16_t owner);
    void SetName(std::uint16_t segment, std::string_view name);

    // The size of the largest free block (0 when the chain is damaged).
    std::uint16_t LargestFree();

    // The chain, lowest block first; empty when it is damaged (a sound chain
    // has one block at least).
    std::vector<Block> Blocks() const;
    // The allocated block that starts at segment.
    std::optional<Block> FindAllocated(std::uint16_t segment) const;

private:
    struct Mcb {
        std::uint8_t signature;
        std::uint16_t owner;
        std::uint16_t sizeParagraphs;
    };
    Mcb ReadMcb(std::uint16_t mcbSegment) const;
    void WriteMcb(std::uint16_t mcbSegment, const Mcb& mcb);
    // Merges runs of free blocks; false when the chain is damaged.
    bool Coalesce();
    // Makes the free block behind mcbSegment exactly paragraphs long, the rest
    // becoming a free block after it.
    void Split(std::uint16_t mcbSegment, std::uint16_t paragraphs);
    // Removes the traps that lived in [segment, segment + paragraphs).
    void ForgetTraps(std::uint16_t segment, std::uint32_t paragraphs);

    Machine& machine_;
};

}  // namespace velmor
