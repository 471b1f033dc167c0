#pragma once
// What the fuzzer does with one input: the input's bytes decoded into a plan
// of client memory blocks and up to MaxCalls service calls with queued input,
// command lists, child programs and nested runs. The plan is plain data, so a
// finding can be written out as a script (FuzzScript.h) and the input's bytes
// can be made from a script (the corpus seeds).
//
// Input format (every field one byte unless said; an input that ends early
// ends the plan there):
//   block count (1 + b % MaxBlocks), then per block: its place (segment =
//   the client area + (b % B8h) * 40h), its size ((b + 1) * 16 bytes), a length n and
//   n bytes of contents (the rest is zero).
//   Then steps, each an operation byte (b % 16) and its fields:
//     0-7   call: function (b < E8h: b % D7h, the valid range; otherwise b
//           itself), then AL, BX, CX, DX, SI, DI, BP, DS, ES as values
//     8     keys: count (1 + b % 4), then per key an index into FuzzKeys
//     9     mouse: b % 4 = move (x, y words), press, release (button b / 4 %
//           3), click at (x, y)
//     10    write: block, offset word, length n, n bytes
//     11    far pointer: block, offset word, then a value pair (which block
//           and where in it) written as offset word and segment word
//     12    command list: block, offset word, count (1 + b % 8), per command
//           its code (b % 40h) and 14 bytes of words, of which the list takes
//           as many as the command's length; then RunCommandList
//     13    child program: how many of the following steps it runs (b % 8)
//     14    nested run: how many following steps it runs (b % 8), whether it
//           leaves through LeaveNestedRun (b & 80h)
//     15    pause: milliseconds (b * 4)
//   A value is a selector byte s and its fields: s % 16 = 0-3: s / 16 (a
//   small number); 4-5: a word; 6-8: a block's segment (block b); 9-11: an
//   offset into a block (block, word); 12: 0; 13: FFFFh; 14: A000h; 15: B800h.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/Registers.h"

namespace velmor::fuzz {

inline constexpr int MaxBlocks = 4;
inline constexpr int MaxCalls = 20;
// The client's memory: one DOS block; the blocks lie in it.
inline constexpr std::uint16_t ClientAreaParagraphs = 0x4000;
// The client's code, its re-entry stack and its program record, at the area's end.
inline constexpr std::uint16_t ClientCodeParagraph = 0x3F00;
inline constexpr std::uint16_t ClientStackParagraph = 0x3000;
// The child program the plan's child steps run, registered at boot.
inline constexpr const char* ChildProgramPath = "A:\\FUZZ\\CHILD.EXE";

struct FuzzBlock {
    std::uint16_t segment = 0;
    std::uint16_t sizeBytes = 0;
    std::vector<std::uint8_t> bytes;  // from the start; the rest is zero
};

enum class StepKind : std::uint8_t {
    Call, Key, MouseMove, MousePress, MouseRelease, MouseClick, Write, CommandList, ChildProgram, NestedRun,
    Pause
};

struct FuzzStep {
    StepKind kind = StepKind::Call;
    std::uint8_t function = 0;
    Registers regs;
    std::string key;  // its name; with modifiers (bit 0 Shift, 1 Ctrl, 2 Alt)
    std::uint8_t modifiers = 0;
    int x = 0, y = 0;
    std::uint8_t buttons = 0;  // the button a mouse step presses, releases or clicks
    std::uint32_t linear = 0;  // writes and command lists
    std::vector<std::uint8_t> bytes;
    int innerSteps = 0;  // child programs and nested runs: the steps they run
    bool leave = false;  // nested runs: LeaveNestedRun at the end
    std::uint32_t pauseMs = 0;
};

struct FuzzPlan {
    std::uint16_t areaSegment = 0;
    std::vector<FuzzBlock> blocks;
    std::vector<FuzzStep> steps;
    int calls = 0;  // the service calls the steps make themselves
};

// The keys a step can queue (index b % size).
std::span<const char* const> FuzzKeys();

// The plan of an input for a client area at areaSegment.
FuzzPlan DecodePlan(std::span<const std::uint8_t> input, std::uint16_t areaSegment);

}  // namespace velmor::fuzz
