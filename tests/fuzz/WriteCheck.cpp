/*
 * Records what the service writes outside the paragraphs always open to it and, when the client's
 * call ends, looks for a byte that nothing accounts for. The constructor registers the object as
 * the memory's observer, and Wrote then sorts out writes cheaply by paragraph. BeginCall takes the
 * DOS chain and the vectors as they stood before the call; Explain takes the chain after it and
 * tests each kept byte against both. An input therefore goes through SetBlocks, then BeginCall,
 * the writes and Explain for each outermost call.
 */
#include "fuzz/WriteCheck.h"

#include <algorithm>

#include "core/Catalogue.h"
#include "platform/Dos.h"

namespace velmor::fuzz {

namespace {
constexpr std::uint32_t VectorTableEnd = 0x400;
constexpr std::uint32_t SegmentBytes = 0x10000;

std::string Address(std::uint32_t linear) {
    char text[32];
    std::snprintf(text, sizeof text, "%05Xh", static_cast<unsigned>(linear));
    return text;
}
}  // namespace

WriteCheck::WriteCheck(Machine& machine, std::uint16_t areaSegment, std::uint16_t areaParagraphs,
                       std::uint16_t fontSegment)
    : machine_(machine), fontSegment_(fontSegment) {
    // One flag per 16-byte paragraph, so 10000h flags cover 1 MiB. The bounds below are paragraph
    // numbers with the end left out: 40h to 100h opens 00400h to 00FFFh.
    open_.assign(0x10000, false);
    const auto open = [&](std::uint32_t from, std::uint32_t to) {
        std::fill(open_.begin() + from, open_.begin() + to, true);
    };
    open(0x40, 0x100);  // the BIOS data and DOS areas
    open(0xA000, 0x10000);  // the screen, ROM
    open(areaSegment, std::uint32_t{areaSegment} + areaParagraphs);
    // Read once, so vector F3h must already be set when the check is built. InServiceMemory
    // compares block owners with this segment.
    servicePsp_ = machine.Vector(0xF3).segment;
    machine.memory().SetWriteObserver(this);
}

// The memory holds a bare pointer to this object, so it must be detached here, and the machine
// must outlive the check.
WriteCheck::~WriteCheck() {
    machine_.memory().SetWriteObserver(nullptr);
}

// Fetches the block chain again only after something marked it stale, as this runs for each
// paragraph written outside the open ones.
bool WriteCheck::AllocatedNow(std::uint32_t paragraph) {
    if (chainStale_) {
        chainNow_ = machine_.dos().arena().Blocks();
        chainStale_ = false;
    }
    return std::any_of(chainNow_.begin(), chainNow_.end(), [&](const DosMemory::Block& b) {
        return b.owner != DosMemory::FreeOwner && b.segment != fontSegment_ &&
               paragraph >= b.segment && paragraph < b.segment + std::uint32_t{b.sizeParagraphs};
    });
}

void WriteCheck::Wrote(std::uint32_t linear, std::size_t count, Writer writer) {
    // A platform write may have changed the arena, so the cached chain is dropped before the
    // service's next write is judged.
    if (writer == Writer::Platform) chainStale_ = true;
    if (writer != Writer::Service) return;
    // Ranges here never wrap: the callers split their blocks at segment ends.
    const std::uint32_t end = linear + static_cast<std::uint32_t>(count);
    // Splits the write at paragraph bounds: 20h bytes at 12345h become 12345h-12350h,
    // 12350h-12360h and 12360h-12365h, ends excluded. Pieces that touch the last kept range are
    // joined to it again.
    for (std::uint32_t p = linear >> 4; p <= (end - 1) >> 4 && p < 0x10000; ++p) {
        if (open_[p] || AllocatedNow(p)) continue;
        const std::uint32_t from = std::max(linear, p << 4), to = std::min(end, (p + 1) << 4);
        if (!kept_.empty() && kept_.back().end == from)
            kept_.back().end = to;
        else
            kept_.push_back({from, to});
    }
}

void WriteCheck::BeginCall(const Registers& regs, bool outermost) {
    if (outermost) {
        kept_.clear();
        children_.clear();
        pointersRead_ = false;
        saveBuffer_ = false;
        chainStale_ = true;  // the machine may have been put back since
        chainBefore_ = machine_.dos().arena().Blocks();
        vectorsBefore_.clear();
        for (int v = 0; v < 256; ++v) vectorsBefore_.push_back(machine_.Vector(static_cast<std::uint8_t>(v)));
    }
    // Added for nested calls too, and not cleared between calls: a segment counts as given until
    // SetBlocks starts the next input.
    for (std::uint16_t value : {regs.ax, regs.bx, regs.cx, regs.dx, regs.si, regs.di, regs.bp,
                                regs.ds, regs.es})
        segments_.push_back(value);
}

// Looks at both chains because the block may have been allocated or freed during the call. Explain
// must have filled chainAfter_ first.
bool WriteCheck::InServiceMemory(FarPtr vector) const {
    const std::uint32_t at = vector.Linear();
    for (const auto* chain : {&chainBefore_, &chainAfter_})
        for (const DosMemory::Block& b : *chain)
            if (b.owner == servicePsp_ && at >= b.segment * 16u &&
                at < (b.segment + std::uint32_t{b.sizeParagraphs}) * 16u)
                return true;
    return false;
}

bool WriteCheck::InGivenSegment(std::uint32_t linear) const {
    // A segment near the top of the address space runs on past 1 MiB to its
    // start, as on the machine (the vector table from FFFF:0010h on).
    const auto covers = [linear](std::uint16_t segment) {
        // With segment FFFFh the base is FFFF0h, and address 00010h lies (10h - FFFF0h) masked to
        // 20 bits = 20h bytes into it. An address below the base gives a large distance and isn't
        // covered.
        return ((linear - segment * 16u) & (Memory::Size - 1)) < SegmentBytes;
    };
    return std::any_of(segments_.begin(), segments_.end(), covers) ||
           std::any_of(pointerSegments_.begin(), pointerSegments_.end(), covers);
}

bool WriteCheck::Explained(std::uint32_t linear) const {
    if (linear < VectorTableEnd) {
        // Four bytes per vector: 00084h to 00087h all belong to vector 21h.
        const auto v = static_cast<std::uint8_t>(linear / 4);
        if (InServiceMemory(vectorsBefore_[v]) || InServiceMemory(machine_.Vector(v))) return true;
    }
    const std::uint32_t paragraph = linear >> 4;
    for (const auto* chain : {&chainBefore_, &chainAfter_}) {
        for (const DosMemory::Block& b : *chain) {
            if (b.owner == DosMemory::FreeOwner || b.segment == fontSegment_) continue;
            if (paragraph >= b.segment && paragraph < b.segment + std::uint32_t{b.sizeParagraphs})
                return true;
        }
    }
    for (const Range& r : children_)
        if (linear >= r.begin && linear < r.end) return true;
    return InGivenSegment(linear);
}

std::optional<std::string> WriteCheck::Explain(std::uint8_t function) {
    if (saveBuffer_) kept_.clear();
    if (kept_.empty()) return std::nullopt;
    chainAfter_ = machine_.dos().arena().Blocks();
    // The blocks are scanned at most once per outermost call, and only if a write was kept.
    if (!pointersRead_) {
        pointersRead_ = true;
        pointerSegments_.clear();
        Memory& memory = machine_.memory();
        // Tries every byte offset, since a pointer may lie unaligned. The segment is the upper
        // word, hence at + 2; a block of 6 bytes gives three candidates.
        for (const Range& block : blocks_)
            for (std::uint32_t at = block.begin; at + 4 <= block.end; ++at)
                if (std::uint16_t segment = memory.Read16(at + 2); segment != 0)
                    pointerSegments_.push_back(segment);
        std::sort(pointerSegments_.begin(), pointerSegments_.end());
        pointerSegments_.erase(std::unique(pointerSegments_.begin(), pointerSegments_.end()),
                               pointerSegments_.end());
    }
    for (const Range& r : kept_) {
        // All ones marks that no unexplained byte was found yet. The count covers this range
        // alone, as the first range with such a byte ends the search.
        std::uint32_t first = ~0u, count = 0;
        for (std::uint32_t at = r.begin; at < r.end; ++at) {
            if (Explained(at)) continue;
            if (first == ~0u) first = at;
            ++count;
        }
        if (count != 0) {
            kept_.clear();
            return "function " + Machine::Hex(function) + " " +
                   std::string(function < FunctionCount ? Catalogue()[function].name : "(none)") +
                   " wrote " + std::to_string(count) + " byte(s) from " + Address(first) +
                   " in memory it was not given";
        }
    }
    kept_.clear();
    return std::nullopt;
}

}  // namespace velmor::fuzz
