#pragma once
// Child programs, nested runs, accessories and the host call: the part of the
// ServiceState they keep. None of it lies in the ContextBlock, so none of it is
// brought back when a nested run or a child program ends.

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/FarPtr.h"

namespace velmor {

// Nested runs that may be in progress at once.
inline constexpr std::uint8_t MaxNestedRuns = 8;
// Child programs that may run inside one another (the caller's stack is kept
// for each one while DOS runs it).
inline constexpr std::uint16_t MaxChildPrograms = 5;

// DOS command tail: a count byte, at most 129 characters, a carriage return.
inline constexpr std::size_t CommandTailBytes = 1 + 130;
inline constexpr std::size_t MaxCommandTailChars = CommandTailBytes - 2;
inline constexpr std::uint8_t CommandTailEnd = 0x0D;  // carriage return

// The empty tail, as at load and after every child program: count 0, then
// carriage returns.
constexpr std::array<std::uint8_t, CommandTailBytes> EmptyCommandTail() {
    std::array<std::uint8_t, CommandTailBytes> tail{};
    for (std::size_t i = 1; i < tail.size(); ++i) tail[i] = CommandTailEnd;
    return tail;
}

// The re-entry point of nested runs, registered by ResetWithReentry.
struct ReentryRecord {
    // Registered while its offset is not 0.
    FarPtr reentryPoint;
    std::uint16_t reentryDS = 0;
    // The stack the first level of nested runs starts on.
    std::uint16_t reentrySS = 0;
    std::uint16_t reentrySP = 0;
    // Nested runs in progress, 0 to MaxNestedRuns.
    std::uint8_t reentryDepth = 0;
    // The suspended caller's stack at each depth: SP, then SS.
    std::array<std::uint16_t, 2 * MaxNestedRuns> reentrySaved{};
};

struct ProgramState {
    ReentryRecord reentry;

    // The tail the next child program gets (SetCommandTail), emptied after
    // every start.
    std::array<std::uint8_t, CommandTailBytes> commandTail = EmptyCommandTail();
    // The caller's stack across each DOS start, SS then SP, one entry per
    // child program running inside another; execSavedTop is the byte index of
    // the next free entry (0, 4, ... 20).
    std::array<std::uint16_t, 2 * MaxChildPrograms> execSaved{};
    std::uint16_t execSavedTop = 0;

    // BX and DX words of the host-call register record (Configure 6 and 7).
    std::uint16_t hostCallBX = 0;
    std::uint16_t hostCallDX = 0;
    // 1 once a host has announced itself (SetHostPresent): clipboard requests
    // then go to INT F1h. Nothing clears it.
    std::uint8_t hostPresent = 0;
    // The registers of the last clipboard request, in the order AX, BX, CX,
    // DX, DI, SI, DS, ES; the clipboard program's reply replaces AX, BX, DX.
    std::array<std::uint16_t, 8> clipboardRequest{};
    // Two words that SetSparePair stores and nothing reads (BX, CX).
    std::array<std::uint16_t, 2> sparePair{};
};

}  // namespace velmor
