/*
 * Keeps a DOS memory chain inside the machine's own memory and allocates, resizes and frees blocks
 * of it. Nothing about the chain is cached: Blocks() walks and checks the headers afresh and
 * returns a copy, so callers may rewrite headers while looping over it. The allocating and
 * resizing calls start with Coalesce(), which fails on a damaged chain, and then cut blocks to
 * size with Split(). Format() has to come first, since the rest reads whatever lies at
 * FirstMcbSegment. Sizes count 16-byte paragraphs, and a block's segment is its header's segment
 * plus one.
 */
#include "platform/DosMemory.h"

#include <algorithm>

#include "platform/Machine.h"

namespace velmor {

namespace {

constexpr std::uint8_t MiddleSignature = 'M';
constexpr std::uint8_t LastSignature = 'Z';
constexpr int NameOffset = 8;
constexpr int NameLength = 8;

// Takes 32 bits so that an end segment of A000h gives A0000h. Unlike FarPtr::Linear(), it does not
// wrap to 20 bits.
std::uint32_t Linear(std::uint32_t segment) {
    return segment << 4;
}

}  // namespace

DosMemory::Mcb DosMemory::ReadMcb(std::uint16_t mcbSegment) const {
    Memory& memory = machine_.memory();
    return Mcb{memory.Read8(FarPtr{0, mcbSegment}), memory.Read16(FarPtr{1, mcbSegment}),
               memory.Read16(FarPtr{3, mcbSegment})};
}

void DosMemory::WriteMcb(std::uint16_t mcbSegment, const Mcb& mcb) {
    Memory& memory = machine_.memory();
    memory.Write8(FarPtr{0, mcbSegment}, mcb.signature);
    memory.Write16(FarPtr{1, mcbSegment}, mcb.owner);
    memory.Write16(FarPtr{3, mcbSegment}, mcb.sizeParagraphs);
    // Bytes 5 to 7 are cleared but the name from byte 8 on is left, so a header rewritten by
    // Coalesce() or Resize() keeps its name until SetName() runs.
    for (std::uint16_t i = 5; i < NameOffset; ++i) memory.Write8(FarPtr{i, mcbSegment}, 0);
}

void DosMemory::Format() {
    // The header takes one paragraph itself: A000h - 0100h - 1 = 9EFFh, and 0100h + 1 + 9EFFh ends
    // exactly at A000h.
    WriteMcb(FirstMcbSegment, Mcb{LastSignature, FreeOwner,
                                  static_cast<std::uint16_t>(TopSegment - FirstMcbSegment - 1)});
    SetName(FirstMcbSegment + 1, "");
}

std::vector<DosMemory::Block> DosMemory::Blocks() const {
    std::vector<Block> blocks;
    std::uint32_t mcbSegment = FirstMcbSegment;
    for (std::uint32_t count = 0; count < MaxBlocks; ++count) {
        Mcb mcb = ReadMcb(static_cast<std::uint16_t>(mcbSegment));
        // Held in 32 bits so that a corrupt size cannot wrap round to a plausible segment: 9000h +
        // 1 + FFFFh = 19000h, which is refused below.
        std::uint32_t end = mcbSegment + 1 + mcb.sizeParagraphs;
        bool last = mcb.signature == LastSignature;
        // A block that claims a successor must end below the top, where the next header has to
        // fit. The last block may end at the top or short of it.
        if ((!last && mcb.signature != MiddleSignature) || end > TopSegment ||
            (!last && end >= TopSegment)) {
            return {};
        }
        blocks.push_back(
            Block{static_cast<std::uint16_t>(mcbSegment + 1), mcb.owner, mcb.sizeParagraphs});
        if (last) return blocks;
        mcbSegment = end;
    }
    return {};
}

std::optional<DosMemory::Block> DosMemory::FindAllocated(std::uint16_t segment) const {
    for (const Block& block : Blocks()) {
        if (block.segment == segment && block.owner != FreeOwner) return block;
    }
    return std::nullopt;
}

bool DosMemory::Coalesce() {
    std::vector<Block> blocks = Blocks();
    if (blocks.empty()) return false;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const Block& first = blocks[i];
        if (first.owner != FreeOwner) continue;
        std::size_t j = i + 1;
        std::uint32_t size = first.sizeParagraphs;
        while (j < blocks.size() && blocks[j].owner == FreeOwner) {
            // Each neighbour adds its size and the paragraph its header held: free blocks of 10h
            // and 20h merge into 31h.
            size += 1 + blocks[j].sizeParagraphs;
            ++j;
        }
        if (j == i + 1) continue;
        auto mcbSegment = static_cast<std::uint16_t>(first.segment - 1);
        bool last = j == blocks.size();
        WriteMcb(mcbSegment, Mcb{last ? LastSignature : MiddleSignature, FreeOwner,
                                 static_cast<std::uint16_t>(size)});
        i = j - 1;
    }
    return true;
}

// The block must be at least paragraphs long, or the size of the rest would wrap. Cutting 8 from
// 20h leaves 20h - 8 - 1 = 17h; cutting one less than the whole leaves a free block of size 0, a
// bare header.
void DosMemory::Split(std::uint16_t mcbSegment, std::uint16_t paragraphs) {
    Mcb mcb = ReadMcb(mcbSegment);
    if (mcb.sizeParagraphs == paragraphs) return;
    auto restSegment = static_cast<std::uint16_t>(mcbSegment + 1 + paragraphs);
    // The rest inherits the old signature, so it ends the chain if the original block did. The
    // front part now has a successor and becomes 'M'.
    WriteMcb(restSegment, Mcb{mcb.signature, FreeOwner,
                              static_cast<std::uint16_t>(mcb.sizeParagraphs - paragraphs - 1)});
    SetName(static_cast<std::uint16_t>(restSegment + 1), "");
    WriteMcb(mcbSegment, Mcb{MiddleSignature, mcb.owner, paragraphs});
}

DosMemory::Result DosMemory::Allocate(std::uint16_t paragraphs, std::uint16_t owner) {
    if (!Coalesce()) return Result{DosError::BlocksDestroyed};
    std::uint16_t largest = 0;
    for (const Block& block : Blocks()) {
        if (block.owner != FreeOwner) continue;
        if (block.sizeParagraphs >= paragraphs) {
            auto mcbSegment = static_cast<std::uint16_t>(block.segment - 1);
            Split(mcbSegment, paragraphs);
            SetOwner(block.segment, owner);
            SetName(block.segment, "");
            return Result{0, block.segment, 0};
        }
        largest = std::max(largest, block.sizeParagraphs);
    }
    return Result{DosError::NoMemory, 0, largest};
}

std::uint16_t DosMemory::LargestFree() {
    if (!Coalesce()) return 0;
    std::uint16_t largest = 0;
    for (const Block& block : Blocks()) {
        if (block.owner == FreeOwner) largest = std::max(largest, block.sizeParagraphs);
    }
    return largest;
}

DosMemory::Result DosMemory::AllocatePair(std::uint16_t lowerParagraphs,
                                          std::uint16_t upperParagraphs, std::uint16_t owner) {
    if (!Coalesce()) return Result{DosError::BlocksDestroyed};
    // One free block must hold both parts and the header between them. In 32 bits, FFFFh + 1 +
    // FFFFh cannot wrap to a small size that would seem to fit.
    std::uint32_t needed = std::uint32_t{lowerParagraphs} + 1 + upperParagraphs;
    for (const Block& block : Blocks()) {
        if (block.owner != FreeOwner || block.sizeParagraphs < needed) continue;
        auto mcbSegment = static_cast<std::uint16_t>(block.segment - 1);
        // The first cut frees what lies beyond the pair, the second places the inner header. For 4
        // and 10h, needed is 15h, and the second cut leaves 15h - 4 - 1 = 10h for the upper block.
        Split(mcbSegment, static_cast<std::uint16_t>(needed));
        Split(mcbSegment, lowerParagraphs);
        auto upper = static_cast<std::uint16_t>(block.segment + lowerParagraphs + 1);
        SetOwner(block.segment, owner);
        SetOwner(upper, owner);
        SetName(block.segment, "");
        SetName(upper, "");
        return Result{0, block.segment, 0};
    }
    return Result{DosError::NoMemory};
}

std::uint16_t DosMemory::Release(std::uint16_t segment) {
    if (Blocks().empty()) return DosError::BlocksDestroyed;
    // A copy from before the merge: afterwards the header may be absorbed or show a larger size,
    // while ForgetTraps() needs the block's own.
    auto block = FindAllocated(segment);
    if (!block) return DosError::BadBlock;
    SetOwner(segment, FreeOwner);
    SetName(segment, "");
    Coalesce();
    // The chain is settled first: a host object's destructor may call DOS again.
    machine_.DropResident(segment);
    ForgetTraps(segment, block->sizeParagraphs);
    return 0;
}

DosMemory::Result DosMemory::Resize(std::uint16_t segment, std::uint16_t paragraphs) {
    if (!Coalesce()) return Result{DosError::BlocksDestroyed};
    auto block = FindAllocated(segment);
    if (!block) return Result{DosError::BadBlock};
    auto mcbSegment = static_cast<std::uint16_t>(segment - 1);
    if (paragraphs <= block->sizeParagraphs) {
        if (paragraphs == block->sizeParagraphs) return Result{0, segment, 0};
        Split(mcbSegment, paragraphs);
        Coalesce();
        // The range runs from the new header's paragraph to the old end: shrinking 20h to 8 covers
        // 18h paragraphs.
        ForgetTraps(static_cast<std::uint16_t>(segment + paragraphs),
                    block->sizeParagraphs - paragraphs);
        return Result{0, segment, 0};
    }
    // Growing takes the free block that follows, if there is one.
    Mcb mcb = ReadMcb(mcbSegment);
    std::uint32_t available = mcb.sizeParagraphs;
    Mcb next{};
    auto nextSegment = static_cast<std::uint16_t>(segment + mcb.sizeParagraphs);
    if (mcb.signature == MiddleSignature) {
        next = ReadMcb(nextSegment);
        if (next.owner == FreeOwner) available += 1 + next.sizeParagraphs;
    }
    if (paragraphs > available) {
        return Result{DosError::NoMemory, 0, static_cast<std::uint16_t>(available)};
    }
    // Reached only when the next block is free, since otherwise available is the old size, which
    // is less than paragraphs. So next has been read, and its signature suits the joined block.
    WriteMcb(mcbSegment, Mcb{next.signature, mcb.owner, static_cast<std::uint16_t>(available)});
    Split(mcbSegment, paragraphs);
    return Result{0, segment, 0};
}

void DosMemory::ReleaseOwnedBy(std::uint16_t owner) {
    if (owner == FreeOwner) return;
    // Release() looks each block of this snapshot up again, so one that has gone in the meantime
    // only yields an error, which is ignored.
    for (const Block& block : Blocks()) {
        if (block.owner == owner) Release(block.segment);
    }
}

void DosMemory::SetOwner(std::uint16_t segment, std::uint16_t owner) {
    machine_.memory().Write16(FarPtr{1, static_cast<std::uint16_t>(segment - 1)}, owner);
}

void DosMemory::SetName(std::uint16_t segment, std::string_view name) {
    FarPtr at{NameOffset, static_cast<std::uint16_t>(segment - 1)};
    // All eight bytes are written: a longer name is cut and then has no terminator, and an empty
    // one clears the field.
    for (int i = 0; i < NameLength; ++i) {
        auto c = static_cast<std::uint8_t>(i < static_cast<int>(name.size()) ? name[i] : 0);
        machine_.memory().Write8(at.Advanced(i), c);
    }
}

void DosMemory::ForgetTraps(std::uint16_t segment, std::uint32_t paragraphs) {
    machine_.RemoveTrapsIn(Linear(segment), Linear(segment + paragraphs));
}

}  // namespace velmor
