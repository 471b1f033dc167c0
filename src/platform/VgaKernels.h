#pragma once
// The adapter's inner loops over plane words, shared by the span helpers and
// the renderer. Each walks `rows` runs of `width` words that start `stride`
// words apart; buffers of bytes hold the runs packed, `width` bytes each. The
// caller keeps every run inside the plane (no wrap) and the runs in the order
// of the byte loop they stand for; where a destination and a source overlap,
// the loop's order is kept.
//
// The loops run as wide as the machine allows: where the processor has AVX2
// they use it (chosen once, at first use), elsewhere plain C++. A wide form
// is kept only where it is clearly faster than the plain one in the service
// call that uses it.

#include <cstddef>
#include <cstdint>

namespace velmor::vgakernels {

struct Runs {
    std::uint32_t width;
    std::uint32_t rows;
    std::uint32_t stride;
};

// word = (word AND keep) OR set
void Fill(std::uint32_t* p, Runs runs, std::uint32_t keep, std::uint32_t set);
// word = ((word AND a) OR o) XOR x
void Modify(std::uint32_t* p, Runs runs, std::uint32_t a, std::uint32_t o, std::uint32_t x);
// dst[i] = (dst[i] AND keep) OR (src[i] AND NOT keep), i upwards or downwards
void MergeForward(std::uint32_t* dst, const std::uint32_t* src, std::uint32_t n,
                  std::uint32_t keep);
void MergeBackward(std::uint32_t* dst, const std::uint32_t* src, std::uint32_t n,
                   std::uint32_t keep);
// out = byte `plane` of each word
void PlaneBytes(std::uint8_t* out, const std::uint32_t* p, Runs runs, int plane);
// out = bit i set where every cared-for plane's bit i equals its compare bit
void CompareColours(std::uint8_t* out, const std::uint32_t* p, Runs runs, std::uint32_t compare,
                    std::uint32_t care);
// word = (word AND keep) OR (the byte in every plane AND through) OR fixed
void StoreSpreadBytes(std::uint32_t* p, const std::uint8_t* in, Runs runs, std::uint32_t keep,
                      std::uint32_t through, std::uint32_t fixed);
// The four plane bytes of each word to four buffers (out[p] gets byte p),
// whose lines lie outLine bytes apart.
void SplitPlanes(std::uint8_t* const out[4], const std::uint32_t* p, Runs runs,
                 std::size_t outLine);
// word = (word AND keep) OR (the word made of in[0..3]'s bytes AND through) OR
// fixed, the buffers' lines inLine bytes apart.
void JoinPlanes(std::uint32_t* p, const std::uint8_t* const in[4], Runs runs, std::size_t inLine,
                std::uint32_t keep, std::uint32_t through, std::uint32_t fixed);
// The plane words of image lines at any bit position. With s = shift (0 to
// 7), L = the bits of each plane byte that stay in it when shifted left by s
// and R = those that a right shift by 8 - s brings in:
// out[p][r * outLine + i] = byte p of (w[i] << s AND L) OR (w[i + 1] >> (8 - s) AND R),
// w the run's words; each run is read for width + 1 words. (The runs come by
// reference: small structures passed by value are put together in memory and
// read back wider, which stalls the call.)
void SplitShiftedPlanes(std::uint8_t* const out[4], const std::uint32_t* p, const Runs& runs,
                        std::size_t outLine, int shift);
// The reverse, image bytes shifted right by s = in.shift onto the words. With
// J(i) the word made of in.planes[0..3]'s byte i of the run's line (lines
// in.lineBytes apart), J(i) = 0 where i lies outside [in.have.first,
// in.have.end), and
// V(i) = (J(i - 1) << (8 - s) AND L') OR (J(i) >> s AND R'), L' and R' keeping
// each part within its plane byte:
// word i = (word AND NOT t) OR (V(i) AND t), t = through.first for word 0,
// through.last for the last word of a run of two or more, through.middle for
// the others. Only the bytes of [have.first, have.end) are read. (By
// reference, as above.)
struct LineBytes {
    std::ptrdiff_t first;
    std::ptrdiff_t end;
};
struct EdgeBits {
    std::uint32_t first;
    std::uint32_t middle;
    std::uint32_t last;
};
struct ShiftedLines {
    const std::uint8_t* const* planes;  // four
    std::size_t lineBytes;
    int shift;
    LineBytes have;
};
void JoinShiftedPlanes(std::uint32_t* p, const ShiftedLines& in, const Runs& runs,
                       const EdgeBits& through);
// Eight pixels per word (bit 7 of each plane byte the leftmost, plane p giving
// bit p of the colour), each pixel the palette's entry for its colour.
void RenderPlanar(const std::uint32_t* words, std::uint32_t count, const std::uint32_t* palette,
                  std::uint32_t* pixels);

// One scan line of text cells: cell c's eight pixels are fg[c] where bits[c]
// has a 1 (bit 7 the leftmost) and bg[c] elsewhere.
void TextLine(const std::uint8_t* bits, const std::uint32_t* fg, const std::uint32_t* bg,
              std::uint32_t cells, std::uint32_t* pixels);

// The plain C++ forms of the loops that have a hand-written wide form, for
// machines without AVX2 (and for the tests that compare the two).
namespace portable {
void PlaneBytes(std::uint8_t* out, const std::uint32_t* p, Runs runs, int plane);
void StoreSpreadBytes(std::uint32_t* p, const std::uint8_t* in, Runs runs, std::uint32_t keep,
                      std::uint32_t through, std::uint32_t fixed);
void RenderPlanar(const std::uint32_t* words, std::uint32_t count, const std::uint32_t* palette,
                  std::uint32_t* pixels);
void SplitPlanes(std::uint8_t* const out[4], const std::uint32_t* p, Runs runs,
                 std::size_t outLine);
void JoinPlanes(std::uint32_t* p, const std::uint8_t* const in[4], Runs runs, std::size_t inLine,
                std::uint32_t keep, std::uint32_t through, std::uint32_t fixed);
void SplitShiftedPlanes(std::uint8_t* const out[4], const std::uint32_t* p, const Runs& runs,
                        std::size_t outLine, int shift);
void JoinShiftedPlanes(std::uint32_t* p, const ShiftedLines& in, const Runs& runs,
                       const EdgeBits& through);
}  // namespace portable

// The widest forms this processor runs. Tests lower the limit to compare each
// form with the plain one; the drawing code never changes it.
enum class KernelWidth { Plain, Avx2 };
KernelWidth WidestKernels();
void LimitKernels(KernelWidth widest);

}  // namespace velmor::vgakernels
