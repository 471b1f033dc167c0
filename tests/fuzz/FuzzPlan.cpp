/*
 * Turns fuzz input bytes into a plan of client memory blocks and steps without rejecting an input:
 * modulo and clamps keep indexes, sizes and places in range, and a missing byte reads as zero.
 * Decoder takes its fields from Reader strictly in order, so adding, dropping or reordering a read
 * changes what existing inputs mean. The blocks come first because register values, far pointers
 * and write addresses in the steps refer to them. Steps are then added until the input is dry or
 * the call count reaches MaxCalls.
 */
#include "fuzz/FuzzPlan.h"

#include <algorithm>
#include <array>

#include "commands/CommandTable.h"
#include "core/Catalogue.h"
#include "platform/FarPtr.h"

namespace velmor::fuzz {

namespace {

// Block places, 40h paragraphs apart, all below the client's stack.
constexpr int BlockPlaces = 0xB8;

// A key byte k gives Keys[k % 40] and modifiers k / 40, so 87 is index 7, Up, with modifier bits
// 2. Moving or adding an entry changes the keys that existing inputs press.
constexpr std::array<const char*, 40> Keys = {
    "Enter", "Esc",    "Tab",    "Space",  "Backspace", "Left", "Right", "Up",   "Down", "Home",
    "End",   "PgUp",   "PgDn",   "Ins",    "Del",       "F1",   "F2",    "F10",  "Alt",  "A",
    "F",     "X",      "Y",      "N",      "1",         "9",    "Z",     "Q",    "Shift", "Ctrl",
    "F3",    "F4",     "Keypad5", "KeypadEnter", "E",   "M",    "0",     "S",    "RightAlt", "CapsLock"};

// The input's bytes in order; past the end every read gives zero and the
// reader says it ran dry, which ends the plan.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    // True as soon as the last byte is taken, not just after a failed read. A step begun on the
    // last byte is still finished, with zeros for its other fields.
    bool Dry() const { return at_ >= bytes_.size(); }
    std::uint8_t Byte() { return at_ < bytes_.size() ? bytes_[at_++] : (at_++, 0); }
    std::uint16_t Word() {
        // The low byte is read in a statement of its own because C++ leaves the evaluation order
        // of the operands of | open; bytes 34h 12h give 1234h.
        const std::uint8_t low = Byte();
        return static_cast<std::uint16_t>(low | Byte() << 8);
    }
    std::vector<std::uint8_t> Bytes(std::size_t n) {
        std::vector<std::uint8_t> out;
        for (std::size_t i = 0; i < n && !Dry(); ++i) out.push_back(Byte());
        return out;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

class Decoder {
public:
    Decoder(std::span<const std::uint8_t> input, std::uint16_t areaSegment) : in_(input) {
        plan_.areaSegment = areaSegment;
    }

    FuzzPlan Decode() {
        const int count = 1 + in_.Byte() % MaxBlocks;
        for (int i = 0; i < count; ++i) {
            FuzzBlock block;
            // The highest place is B7h * 40h = 2DC0h paragraphs and the largest block is 100h, so
            // blocks end by 2EC0h, below the stack at 3000h. Places are 1024 bytes apart and sizes
            // reach 4096, so blocks can overlap.
            block.segment = static_cast<std::uint16_t>(plan_.areaSegment + in_.Byte() % BlockPlaces * 0x40);
            block.sizeBytes = static_cast<std::uint16_t>((in_.Byte() + 1) * 16);
            block.bytes = in_.Bytes(std::min<std::size_t>(in_.Byte(), block.sizeBytes));
            plan_.blocks.push_back(std::move(block));
        }
        while (!in_.Dry() && plan_.calls < MaxCalls) Step();
        return std::move(plan_);
    }

private:
    const FuzzBlock& BlockOf(std::uint8_t b) const { return plan_.blocks[b % plan_.blocks.size()]; }
    FarPtr PointerInto(std::uint8_t b, std::uint16_t offset) const {
        const FuzzBlock& block = BlockOf(b);
        return FarPtr{static_cast<std::uint16_t>(offset % block.sizeBytes), block.segment};
    }

    // Consumes one to four input bytes depending on the selector; 52h, for example, has 52h % 16 =
    // 2 and gives 52h / 16 = 5. A dry input gives 0.
    std::uint16_t Value() {
        const std::uint8_t s = in_.Byte();
        switch (s % 16) {
            case 0: case 1: case 2: case 3: return static_cast<std::uint16_t>(s / 16);
            case 4: case 5: return in_.Word();
            case 6: case 7: case 8: return BlockOf(in_.Byte()).segment;
            case 9: case 10: case 11: {
                const std::uint8_t b = in_.Byte();
                return PointerInto(b, in_.Word()).offset;
            }
            case 12: return 0;
            case 13: return 0xFFFF;
            case 14: return 0xA000;
            default: return 0xB800;
        }
    }

    Registers CallRegisters() {
        Registers regs;
        regs.SetAL(static_cast<std::uint8_t>(Value()));
        for (std::uint16_t* r : {&regs.bx, &regs.cx, &regs.dx, &regs.si, &regs.di, &regs.bp,
                                 &regs.ds, &regs.es})
            *r = Value();
        return regs;
    }

    // Chooses a start so that the bytes end inside the block: 5 bytes in a block of 32 leave room
    // 27, so offset 30 becomes 30 % 28 = 2. Bytes that fill or exceed the block start at offset 0.
    std::uint32_t PlaceIn(std::uint8_t b, std::uint16_t offset, std::size_t bytes) const {
        const FuzzBlock& block = BlockOf(b);
        const std::size_t room = block.sizeBytes > bytes ? block.sizeBytes - bytes : 0;
        return FarPtr{static_cast<std::uint16_t>(room == 0 ? 0 : offset % (room + 1)),
                      block.segment}
            .Linear();
    }

    void Step() {
        FuzzStep step;
        const std::uint8_t op = in_.Byte() % 16;
        if (op < 8) {
            const std::uint8_t f = in_.Byte();
            step.kind = StepKind::Call;
            // E7h becomes E7h % D7h = 10h, while the 24 values from E8h up are kept, to call
            // numbers beyond the valid range.
            step.function = f < 0xE8 ? static_cast<std::uint8_t>(f % FunctionCount) : f;
            step.regs = CallRegisters();
            ++plan_.calls;
        } else if (op == 8) {
            const int count = 1 + in_.Byte() % 4;
            for (int i = 0; i < count; ++i) {
                const std::uint8_t k = in_.Byte();
                FuzzStep key;
                key.kind = StepKind::Key;
                key.key = Keys[k % Keys.size()];
                key.modifiers = static_cast<std::uint8_t>(k / Keys.size() % 8);
                plan_.steps.push_back(std::move(key));
            }
            // The keys are already in the plan; going on to the push at the end would add a
            // default Call step.
            return;
        } else if (op == 9) {
            const std::uint8_t b = in_.Byte();
            step.buttons = static_cast<std::uint8_t>(1 << (b / 4 % 3));
            if (b % 4 == 0 || b % 4 == 3) {
                step.kind = b % 4 == 0 ? StepKind::MouseMove : StepKind::MouseClick;
                step.x = in_.Word() % 640;
                step.y = in_.Word() % 480;
            } else {
                step.kind = b % 4 == 1 ? StepKind::MousePress : StepKind::MouseRelease;
            }
        } else if (op == 10) {
            step.kind = StepKind::Write;
            const std::uint8_t b = in_.Byte();
            const std::uint16_t offset = in_.Word();
            // Read before PlaceIn, which needs the number of bytes actually obtained, not the
            // length asked for.
            step.bytes = in_.Bytes(in_.Byte());
            step.linear = PlaceIn(b, offset, step.bytes.size());
        } else if (op == 11) {
            step.kind = StepKind::Write;
            const std::uint8_t b = in_.Byte();
            const std::uint16_t offset = in_.Word();
            const std::uint8_t target = in_.Byte();
            const FarPtr p = PointerInto(target, in_.Word());
            step.bytes = {static_cast<std::uint8_t>(p.offset), static_cast<std::uint8_t>(p.offset >> 8),
                          static_cast<std::uint8_t>(p.segment),
                          static_cast<std::uint8_t>(p.segment >> 8)};
            step.linear = PlaceIn(b, offset, 4);
        } else if (op == 12) {
            step.kind = StepKind::CommandList;
            const std::uint8_t b = in_.Byte();
            const std::uint16_t offset = in_.Word();
            const int count = 1 + in_.Byte() % 8;
            for (int i = 0; i < count; ++i) {
                const std::uint8_t code = in_.Byte() % CommandCount;
                const std::size_t at = step.bytes.size();
                step.bytes.push_back(code);
                step.bytes.push_back(0);
                // Takes the same 14 bytes from the input whatever the command's length, so that a
                // command's code does not shift the fields after it.
                for (std::uint8_t byte : in_.Bytes(MaxCommandBytes - 2)) step.bytes.push_back(byte);
                // Each command as long as its code says, so that the end code follows the last.
                step.bytes.resize(at + Commands[code].lengthBytes);
            }
            step.bytes.push_back(0xFF);
            step.linear = PlaceIn(b, offset, step.bytes.size());
            step.regs = CallRegisters();
            ++plan_.calls;
        } else if (op == 13 || op == 14) {
            const std::uint8_t b = in_.Byte();
            step.kind = op == 13 ? StepKind::ChildProgram : StepKind::NestedRun;
            step.innerSteps = b % 8;
            step.leave = (b & 0x80) != 0;
            // A nested run makes two calls, one to set the re-entry point and one to enter it; a
            // child program makes one.
            plan_.calls += op == 13 ? 1 : 2;
        } else {
            step.kind = StepKind::Pause;
            step.pauseMs = in_.Byte() * 4u;
        }
        plan_.steps.push_back(std::move(step));
    }

    Reader in_;
    FuzzPlan plan_;
};

}  // namespace

std::span<const char* const> FuzzKeys() {
    return Keys;
}

FuzzPlan DecodePlan(std::span<const std::uint8_t> input, std::uint16_t areaSegment) {
    return Decoder(input, areaSegment).Decode();
}

}  // namespace velmor::fuzz
