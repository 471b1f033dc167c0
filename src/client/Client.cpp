/*
 * Calls the service by interrupt and lays out, in the machine's memory, the data such calls point
 * to. Each Put form reserves its block through Alloc, then writes into it.
 */
#include "client/Client.h"

#include <stdexcept>
#include <vector>

#include "platform/Hardware.h"

namespace velmor {

// Only AH is replaced; AL and the other registers go in as the caller set them.
void CallService(Machine& machine, std::uint8_t function, Registers& regs) {
    regs.SetAH(function);
    machine.Interrupt(Vector::Service, regs);
}

ClientArena::ClientArena(Machine& machine, FarPtr base, std::uint32_t sizeBytes)
    : machine_(machine), base_(base.Normalised()), size_(sizeBytes) {}

FarPtr ClientArena::Alloc(std::uint32_t bytes) {
    // Rounds up to a paragraph so that a segment alone can address the block: with 20 bytes used,
    // start is 32, two segments past the base.
    std::uint32_t start = (used_ + 15) & ~15u;
    // Thrown before used_ moves, so a refused request takes no space.
    if (start + bytes > size_) throw std::length_error("client arena is full");
    used_ = start + bytes;
    FarPtr at{0, static_cast<std::uint16_t>(base_.segment + start / 16)};
    for (std::uint32_t i = 0; i < bytes; ++i) machine_.memory().Write8(at.Linear() + i, 0);
    return at;
}

FarPtr ClientArena::Put(std::span<const std::uint8_t> bytes) {
    FarPtr at = Alloc(static_cast<std::uint32_t>(bytes.size()));
    machine_.memory().WriteBlock(at, bytes);
    return at;
}

FarPtr ClientArena::Put(std::initializer_list<std::uint8_t> bytes) {
    return Put(std::span<const std::uint8_t>(bytes.begin(), bytes.size()));
}

FarPtr ClientArena::PutString(std::string_view text, bool terminate) {
    FarPtr at = Alloc(static_cast<std::uint32_t>(text.size() + (terminate ? 1 : 0)));
    machine_.memory().WriteString(at, text, terminate);
    return at;
}

FarPtr ClientArena::PutWords(std::initializer_list<std::uint16_t> words) {
    std::vector<std::uint8_t> bytes;
    for (std::uint16_t w : words) {
        // Low byte first, the x86 order: 0x1234 is stored as 34 12.
        bytes.push_back(static_cast<std::uint8_t>(w));
        bytes.push_back(static_cast<std::uint8_t>(w >> 8));
    }
    return Put(bytes);
}

}  // namespace velmor
