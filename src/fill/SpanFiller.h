#pragma once
// The scan-line fill behind the four seed-fill functions.
//
// Fill(x, y) fills the run of fillable pixels through (x, y) (a span), then
// scans the row below and the row above the span for fillable pixels and
// fills from each of them in turn, depth first. Pixels are classified eight
// at a time: the adapter is held in read mode 1 with the compare colour in
// the colour compare register, so one read tells which pixels of a byte have
// that colour. Spans are written in write mode 2 with the fill colour:
// masked partial bytes at the ends, whole bytes between them.
//
// In a pattern fill a span is patterned (its pattern pixels inverted with the
// XOR function) either as soon as its own scans are done, or, when the
// search may still come back to it, later from a SpanRecord in the work
// buffer: a patterned pixel would look unfilled to the boundary rule.
//
// Every walk is bounded: 8191 span attempts per call, 400 iterations per
// neighbour scan, MaxFillDepth nested fills, and the row scans stop at the
// clip window's edges. Running into a bound stops the whole fill.
//
// Adapter state while the fill runs: mode 0Ah (write mode 2, read mode 1),
// colour compare = the compare colour, bit mask FFh, function replace, map
// mask 0Fh; colour don't-care keeps its mode-set value 0Fh. Afterwards: mode
// 0, colour compare = the fill colour, bit mask FFh, replace, and the map
// mask back at the drawing colour.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/ServiceContext.h"
#include "fill/FillState.h"

namespace velmor {

// Nested fills before the fill gives up: the levels a 64 KiB stack holds at
// 16 bytes a level.
inline constexpr std::size_t MaxFillDepth = 4096;
inline constexpr std::uint16_t ScanIterations = 400;
inline constexpr std::uint16_t SpanAttemptCost = 8;
inline constexpr std::uint16_t SpanRecordBytes = 6;
inline constexpr std::uint16_t WorkBufferBytes = 2400;
inline constexpr std::uint16_t WorkBufferRecords = WorkBufferBytes / SpanRecordBytes;
inline constexpr std::uint8_t FillFlagOn = 0xFF;

// The error beep, at most once per call.
void SignalFillError(ServiceContext& ctx);
// The adapter state a fill leaves behind.
void RestoreFillEndState(ServiceContext& ctx);

class SpanFiller {
public:
    // Takes the drawing colour as the fill colour; the rule, the pattern mode,
    // the pattern and the work buffer are already in FillState.
    explicit SpanFiller(ServiceContext& ctx);

    // The fill colour is the paper colour: a fill would never end, so none starts.
    bool Refused() const;
    // Fills around (x, y), then restores the end state. False when a limit
    // stopped it; the error has then been signalled.
    bool Run(std::uint16_t x, std::uint16_t y);
    // Pattern fills, after Run: patterns the seed span, then the recorded
    // spans from the last to the first; restores the end state.
    void PatternRecorded();

private:
    struct Span {
        int left = 0;
        int right = -1;
        int row = 0;
    };
    enum class Outcome : std::uint8_t { Failed, Empty, Filled };
    enum class Phase : std::uint8_t { Below, Above };
    // One Fill in progress: its span and the neighbour scan it is running.
    struct Level {
        Span span;
        Phase phase = Phase::Below;
        bool scanning = false;  // false: the scan stands at the clip edge
        bool found = false;
        int x = 0;  // next pixel the scan tries
        std::uint16_t savedBudget = 0;
        std::uint16_t savedParentLeft = 0;
    };

    bool Fill(int x, int row);
    Outcome Enter(int x, int row, Span& span);
    void BeginScan(Level& level, Phase phase);
    void EndScan(Level& level);
    bool Found(Level& parent, const Span& span);
    bool Decide(const Level& parent, const Span& span);
    bool Fail();

    bool CountAttempt();
    Outcome FillSpan(int x, int row, Span& span);
    int RightEnd(int row, int x, std::uint8_t open);
    int LeftEnd(int row, int x, std::uint8_t open);
    int NextFillable(int row, int x, std::uint8_t atX);
    void WriteSpan(const Span& span);
    void WriteMasked(std::uint16_t at, std::uint8_t mask);
    bool PatternSpan(const Span& span);
    void InvertMasked(std::uint16_t at, std::uint8_t mask);
    void Record(const Span& span);

    void ProgramReadState();
    std::uint8_t Fillable(int row, int byte) {
        return static_cast<std::uint8_t>(vga_.Read(ByteAt(row, byte)) ^ fill_.fillInvert);
    }
    static std::uint16_t ByteAt(int row, int byte) {
        return static_cast<std::uint16_t>(row * Vga::BytesPerLine + byte);
    }

    ServiceContext& ctx_;
    Vga& vga_;
    FillState& fill_;
    int clipLeft_, clipTop_, clipRight_, clipBottom_;
    std::vector<Level> levels_;
    Span seedSpan_;
    bool seedFilled_ = false;
    std::uint8_t emptyByte_ = 0;  // the byte an empty FillSpan read, XORed to fillable bits
};

}  // namespace velmor
