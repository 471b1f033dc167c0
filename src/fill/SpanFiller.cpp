#include "fill/SpanFiller.h"

#include <algorithm>
#include <bit>

#include "core/ServiceContext.h"
#include "core/Timing.h"
#include "graphics/PlaneWriting.h"
#include "platform/Hardware.h"

namespace velmor {

namespace {

constexpr std::uint8_t ReadCompareWriteMode2 = 0x0A;
constexpr std::uint8_t AllPlanes = 0x0F;
constexpr std::uint8_t AllBits = 0xFF;
constexpr std::uint8_t NormalPaper = 0x0F;
constexpr std::uint8_t InversePaper = 0x00;

// The pixels of x's byte from x to the right, from x to the left, and left of x.
std::uint8_t BitsFrom(int x) {
    return static_cast<std::uint8_t>(AllBits >> (x & 7));
}
std::uint8_t BitsUpTo(int x) {
    return static_cast<std::uint8_t>(AllBits << (7 - (x & 7)));
}
std::uint8_t BitsBefore(int x) {
    return static_cast<std::uint8_t>(AllBits << (8 - (x & 7)));
}

// The record decision compares 16-bit values as signed.
std::int16_t Signed(int v) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(v));
}

std::uint8_t PaperColour(const ServiceState& s) {
    return s.contextBlock.run.normalPolarity != 0 ? NormalPaper : InversePaper;
}

}  // namespace

void SignalFillError(ServiceContext& ctx) {
    FillState& fill = ctx.state.fill;
    if (fill.fillErrorSignalled != 0) return;
    Beep(ctx);
    fill.fillErrorSignalled = FillFlagOn;
}

void RestoreFillEndState(ServiceContext& ctx) {
    ctx.vga.SetGc(GcRegister::Mode, 0);
    ctx.vga.SetGc(GcRegister::ColourCompare, ctx.state.fill.fillColour);
    ctx.vga.SetGc(GcRegister::BitMask, AllBits);
    ctx.vga.SetGc(GcRegister::DataRotate, GcFunction::Replace);
    ctx.RestoreDrawColour();
}

SpanFiller::SpanFiller(ServiceContext& ctx) : ctx_(ctx), vga_(ctx.vga), fill_(ctx.state.fill) {
    const CommandListRun& run = ctx.state.contextBlock.run;
    clipLeft_ = run.clipLeft;
    clipTop_ = run.clipTop;
    clipRight_ = run.clipRight;
    clipBottom_ = run.clipBottom;
    fill_.spanCount = 0;
    // Only the low four bits are a colour; the adapter compares and writes no others.
    fill_.fillColour = static_cast<std::uint8_t>((run.drawColour ^ 0x0F) & 0x0F);
}

bool SpanFiller::Refused() const {
    return fill_.fillColour == PaperColour(ctx_.state);
}

bool SpanFiller::Run(std::uint16_t x, std::uint16_t y) {
    fill_.fillRow = y;
    ProgramReadState();
    bool done = Fill(x, y);
    RestoreFillEndState(ctx_);
    return done;
}

void SpanFiller::ProgramReadState() {
    std::uint8_t compare =
        fill_.fillCompareColour == 0xFF ? fill_.fillColour : fill_.fillCompareColour;
    vga_.SetGc(GcRegister::Mode, ReadCompareWriteMode2);
    vga_.SetGc(GcRegister::ColourCompare, compare);
    vga_.SetGc(GcRegister::BitMask, AllBits);
    ctx_.SetPlaneMask(AllPlanes);
    vga_.SetGc(GcRegister::DataRotate, GcFunction::Replace);
}

// The recursion of Fill, ScanBelow and ScanAbove, with the levels kept in a
// vector rather than on the host's stack. Each level runs its scan below,
// then its scan above; a span found by a scan becomes a new level, and when
// that level is done its span goes back to the scan that found it.
bool SpanFiller::Fill(int x, int row) {
    levels_.clear();
    seedFilled_ = false;
    Span span;
    Outcome outcome = Enter(x, row, span);
    if (outcome == Outcome::Failed) return Fail();
    if (outcome == Outcome::Empty) return true;
    seedSpan_ = span;
    seedFilled_ = true;
    while (!levels_.empty()) {
        Level& level = levels_.back();
        if (level.x <= level.span.right) {
            if (fill_.scanBudget == 0) return Fail();
            --fill_.scanBudget;
            const int nextRow =
                level.phase == Phase::Below ? level.span.row + 1 : level.span.row - 1;
            const int from = level.x;
            Span found;
            outcome = Enter(from, nextRow, found);  // a new level may move `level`
            if (outcome == Outcome::Failed) return Fail();
            if (outcome == Outcome::Empty)
                levels_.back().x = NextFillable(nextRow, from, emptyByte_);
            continue;
        }
        EndScan(level);
        if (level.phase == Phase::Below) {
            BeginScan(level, Phase::Above);
            continue;
        }
        const Span done = level.span;
        levels_.pop_back();
        if (levels_.empty()) break;
        if (!Found(levels_.back(), done)) return Fail();
    }
    return true;
}

// Fill(x, row) up to its scans: the depth check, the span, and the start of
// the scan below it.
SpanFiller::Outcome SpanFiller::Enter(int x, int row, Span& span) {
    if (levels_.size() >= MaxFillDepth) return Outcome::Failed;
    Outcome outcome = FillSpan(x, row, span);
    if (outcome != Outcome::Filled) return outcome;
    levels_.push_back(Level{span});
    BeginScan(levels_.back(), Phase::Below);
    return outcome;
}

void SpanFiller::BeginScan(Level& level, Phase phase) {
    const bool below = phase == Phase::Below;
    level.phase = phase;
    level.found = false;
    const bool atEdge = below ? level.span.row >= clipBottom_ : level.span.row <= clipTop_;
    if (atEdge) {
        (below ? fill_.belowNothing : fill_.aboveNothing) = FillFlagOn;
        level.scanning = false;
        level.x = level.span.right + 1;
        return;
    }
    level.scanning = true;
    level.savedBudget = fill_.scanBudget;
    if (below) {
        level.savedParentLeft = fill_.parentLeftLimit;
        fill_.parentLeftLimit = static_cast<std::uint16_t>(level.span.left - 2);
    }
    fill_.scanBudget = ScanIterations;
    fill_.fillRow = static_cast<std::uint16_t>(below ? level.span.row + 1 : level.span.row - 1);
    level.x = level.span.left;
}

void SpanFiller::EndScan(Level& level) {
    if (!level.scanning) return;
    const bool below = level.phase == Phase::Below;
    (below ? fill_.belowNothing : fill_.aboveNothing) = level.found ? 0 : FillFlagOn;
    fill_.fillRow = static_cast<std::uint16_t>(level.span.row);
    fill_.scanBudget = level.savedBudget;
    if (below) fill_.parentLeftLimit = level.savedParentLeft;
}

// A scan's Fill came back with a span: in a pattern fill, a span above is
// patterned at once and a span below as the record decision says.
bool SpanFiller::Found(Level& parent, const Span& span) {
    parent.found = true;
    if (fill_.patternMode != 0) {
        bool patterned = parent.phase == Phase::Below ? Decide(parent, span) : PatternSpan(span);
        if (!patterned) return false;
    }
    parent.x = span.right + 2;  // span.right + 1 is what ended the span
    return true;
}

// Whether the search may still come back to a span found below its parent:
// then it is recorded and patterned at the end, otherwise patterned now.
bool SpanFiller::Decide(const Level& parent, const Span& span) {
    bool record = false;
    if (fill_.aboveNothing == 0) {
        record = false;
    } else if (fill_.belowNothing != 0) {
        record = true;
    } else if (Signed(span.right) > Signed(parent.span.right + 2)) {
        record = true;
    } else if (Signed(span.left) < Signed(fill_.parentLeftLimit)) {
        record = true;
    }
    if (!record) return PatternSpan(span);
    Record(span);
    return true;
}

bool SpanFiller::Fail() {
    SignalFillError(ctx_);
    return false;
}

bool SpanFiller::CountAttempt() {
    unsigned count = unsigned{fill_.spanCount} + SpanAttemptCost;
    if (count > 0xFFFF) {
        fill_.spanCount = 0xFFFF;
        return false;
    }
    fill_.spanCount = static_cast<std::uint16_t>(count);
    return true;
}

SpanFiller::Outcome SpanFiller::FillSpan(int x, int row, Span& span) {
    if (!CountAttempt()) return Outcome::Failed;
    std::uint8_t open = Fillable(row, x >> 3);
    if ((open & (0x80 >> (x & 7))) == 0) {
        emptyByte_ = open;
        return Outcome::Empty;
    }
    span.row = row;
    span.right = std::min(RightEnd(row, x, open) - 1, clipRight_);
    span.left = std::max(LeftEnd(row, x, open) + 1, clipLeft_);
    WriteSpan(span);
    return Outcome::Filled;
}

// The first pixel right of x (x's byte already read as `open`) that is not
// fillable; past the byte that holds clipRight when there is none.
int SpanFiller::RightEnd(int row, int x, std::uint8_t open) {
    int byte = x >> 3;
    const int lastByte = clipRight_ >> 3;
    auto blocked = static_cast<std::uint8_t>(~open & BitsFrom(x));
    if (blocked == 0 && byte < lastByte) {
        const Vga::ReadHit hit =
            vga_.FirstReadHit(ByteAt(row, byte + 1), static_cast<std::uint32_t>(lastByte - byte),
                              static_cast<std::uint8_t>(~fill_.fillInvert));
        byte = hit.value != 0 ? byte + 1 + static_cast<int>(hit.index) : lastByte;
        blocked = hit.value;
    }
    if (blocked == 0) return (lastByte + 1) * 8;
    return byte * 8 + std::countl_zero(blocked);
}

// The first pixel left of x that is not fillable; before the byte that holds
// clipLeft when there is none.
int SpanFiller::LeftEnd(int row, int x, std::uint8_t open) {
    int byte = x >> 3;
    const int firstByte = clipLeft_ >> 3;
    auto blocked = static_cast<std::uint8_t>(~open & BitsBefore(x));
    while (blocked == 0 && byte > firstByte)
        blocked = static_cast<std::uint8_t>(~Fillable(row, --byte));
    if (blocked == 0) return firstByte * 8 - 1;
    return byte * 8 + 7 - std::countr_zero(blocked);
}

// The first fillable pixel right of x, at most clipRight + 1. x's byte was
// just read as `atX`, with nothing written since: a second read of it would
// give the same bits and leave the same latches.
int SpanFiller::NextFillable(int row, int x, std::uint8_t atX) {
    const int from = x + 1;
    if (from > clipRight_) return clipRight_ + 1;
    int byte = from >> 3;
    const int lastByte = clipRight_ >> 3;
    auto open =
        static_cast<std::uint8_t>((byte == x >> 3 ? atX : Fillable(row, byte)) & BitsFrom(from));
    if (open == 0 && byte < lastByte) {
        const Vga::ReadHit hit = vga_.FirstReadHit(
            ByteAt(row, byte + 1), static_cast<std::uint32_t>(lastByte - byte), fill_.fillInvert);
        byte = hit.value != 0 ? byte + 1 + static_cast<int>(hit.index) : lastByte;
        open = hit.value;
    }
    if (open == 0) return clipRight_ + 1;
    return std::min(byte * 8 + std::countl_zero(open), clipRight_ + 1);
}

void SpanFiller::WriteSpan(const Span& span) {
    const int first = span.left >> 3;
    const int last = span.right >> 3;
    if (first == last) {
        WriteMasked(ByteAt(span.row, first), BitsFrom(span.left) & BitsUpTo(span.right));
        return;
    }
    WriteMasked(ByteAt(span.row, first), BitsFrom(span.left));
    if (last - first > 1) {
        vga_.FillSpan(ByteAt(span.row, first + 1), static_cast<std::uint32_t>(last - first - 1),
                      fill_.fillColour);
    }
    WriteMasked(ByteAt(span.row, last), BitsUpTo(span.right));
}

// The bit mask rests at FFh during the fill; a partial byte loads the latches
// first so that its other pixels are written back as they were.
void SpanFiller::WriteMasked(std::uint16_t at, std::uint8_t mask) {
    if (mask == AllBits) {
        vga_.Write(at, fill_.fillColour);
        return;
    }
    vga_.WriteThroughBits(at, mask, fill_.fillColour);
}

// Inverts the span's pattern pixels: XOR with FFh through a bit mask of the
// span's pixels AND the row's pattern byte. A span that does not lie in one
// 80-byte row is a failure.
bool SpanFiller::PatternSpan(const Span& span) {
    const std::uint8_t pattern = fill_.fillPattern[span.row & 7];
    if (pattern == 0) return true;
    const int first = span.left >> 3;
    const int last = span.right >> 3;
    if (span.left < 0 || span.left > span.right || last >= Vga::BytesPerLine) return false;
    const GcAtRest rest(vga_, {GcRegister::DataRotate, GcRegister::BitMask});
    vga_.SetGc(GcRegister::DataRotate, GcFunction::Xor);
    if (first == last) {
        InvertMasked(ByteAt(span.row, first), BitsFrom(span.left) & BitsUpTo(span.right) & pattern);
    } else {
        InvertMasked(ByteAt(span.row, first), BitsFrom(span.left) & pattern);
        if (last - first > 1) {
            vga_.SetGc(GcRegister::BitMask, pattern);
            vga_.ReadWriteSpan(ByteAt(span.row, first + 1),
                               static_cast<std::uint32_t>(last - first - 1), AllBits);
        }
        InvertMasked(ByteAt(span.row, last), BitsUpTo(span.right) & pattern);
    }
    return true;
}

// The bit mask goes back to FFh when the span is done.
void SpanFiller::InvertMasked(std::uint16_t at, std::uint8_t mask) {
    if (mask != 0) vga_.WriteThroughBits(at, mask, AllBits);
}

// A full buffer signals the error; the fill goes on and the span stays solid.
void SpanFiller::Record(const Span& span) {
    if (int{fill_.spanBufferEnd} - int{fill_.spanWrite} < SpanRecordBytes) {
        SignalFillError(ctx_);
        return;
    }
    Memory& memory = ctx_.memory;
    FarPtr at{fill_.spanWrite, fill_.spanBuffer.segment};
    memory.Write16(at, static_cast<std::uint16_t>(span.left));
    memory.Write16(at.Advanced(2), static_cast<std::uint16_t>(span.right));
    memory.Write16(at.Advanced(4), static_cast<std::uint16_t>(span.row));
    fill_.spanWrite = static_cast<std::uint16_t>(fill_.spanWrite + SpanRecordBytes);
}

// The records lie in client memory: a row beyond the screen ends the replay,
// as does a span that cannot be patterned.
void SpanFiller::PatternRecorded() {
    ProgramReadState();
    if (seedFilled_ && !PatternSpan(seedSpan_)) SignalFillError(ctx_);
    const std::uint16_t start = fill_.spanBuffer.offset;
    std::uint16_t end = fill_.spanWrite;
    for (std::uint16_t n = 0; n < WorkBufferRecords && end - start >= SpanRecordBytes; ++n) {
        end = static_cast<std::uint16_t>(end - SpanRecordBytes);
        FarPtr at{end, fill_.spanBuffer.segment};
        Span span;
        span.left = ctx_.memory.Read16(at);
        span.right = ctx_.memory.Read16(at.Advanced(2));
        span.row = ctx_.memory.Read16(at.Advanced(4));
        if (span.row >= ctx_.state.screenLines) break;
        if (!PatternSpan(span)) {
            SignalFillError(ctx_);
            break;
        }
    }
    RestoreFillEndState(ctx_);
}

}  // namespace velmor
