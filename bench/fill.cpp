// A seed fill of a large area, the inside of a 600 x 400 box on the 480-line
// screen, through the service interrupt (FillArea, 54h), beside its roofline:
// a memset of the plane bytes the fill writes (the inside's 398 rows of 76
// bytes in all four planes). The screen is put back before every timed fill,
// outside the timing. The counter x_roofline is the fill's time divided by
// the roofline's (fastest of several timings of each).

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Roofline.h"
#include "client/Client.h"
#include "client/Host.h"
#include "core/Service.h"

namespace velmor {
namespace {

constexpr int BoxLeft = 20, BoxTop = 40, BoxRight = 619, BoxBottom = 439;
constexpr int InsideRows = BoxBottom - BoxTop - 1;
constexpr int FirstByte = (BoxLeft + 1) / 8, LastByte = (BoxRight - 1) / 8;
constexpr int BytesPerRow = LastByte - FirstByte + 1;
constexpr std::uint8_t FillColour = 1;

struct BoxScreen {
    BoxScreen() {
        LoadSystemFont(machine);
        service = &StartService(machine);
        CallService(machine, Function::ResetService);
        Vga& vga = machine.vga();
        vga.SetMode(0x12);
        ServiceState& s = service->State();
        s.textMode = 0;
        s.contextBlock.run.drawColour = FillColour ^ 0x0F;
        for (std::uint16_t at = 0; at < 480 * Vga::BytesPerLine; ++at) vga.SetPlaneWord(at, ~0u);
        for (int x = BoxLeft; x <= BoxRight; ++x) {
            SetPixel(x, BoxTop);
            SetPixel(x, BoxBottom);
        }
        for (int y = BoxTop; y <= BoxBottom; ++y) {
            SetPixel(BoxLeft, y);
            SetPixel(BoxRight, y);
        }
        for (std::uint16_t at = 0; at < saved.size(); ++at) saved[at] = vga.PlaneWord(at);
    }
    void SetPixel(int x, int y) {
        Vga& vga = machine.vga();
        auto at = static_cast<std::uint16_t>(y * Vga::BytesPerLine + x / 8);
        std::uint32_t bit = SpreadByte(static_cast<std::uint8_t>(0x80 >> (x & 7)));
        std::uint32_t colour = NibbleToPlanes(FillColour);
        vga.SetPlaneWord(at, (vga.PlaneWord(at) & ~bit) | (colour & bit));
    }
    void Restore() {
        Vga& vga = machine.vga();
        for (std::uint16_t at = 0; at < saved.size(); ++at) vga.SetPlaneWord(at, saved[at]);
    }
    void Fill() {
        Registers regs;
        regs.di = (BoxLeft + BoxRight) / 2;
        regs.si = (BoxTop + BoxBottom) / 2;
        CallService(machine, Function::FillArea, regs);
    }

    Machine machine;
    Service* service = nullptr;
    std::vector<std::uint32_t> saved = std::vector<std::uint32_t>(480 * Vga::BytesPerLine);
};

void FillLargeArea(benchmark::State& state) {
    BoxScreen screen;
    std::vector<std::uint32_t> planes(480 * Vga::BytesPerLine);
    auto roofline = [&] {
        for (int row = BoxTop + 1; row < BoxBottom; ++row) {
            std::memset(&planes[static_cast<std::size_t>(row * Vga::BytesPerLine + FirstByte)],
                        0x0E, BytesPerRow * sizeof(std::uint32_t));
        }
        benchmark::DoNotOptimize(planes.data());
    };
    for (auto _ : state) {
        state.PauseTiming();
        screen.Restore();
        state.ResumeTiming();
        screen.Fill();
    }
    if (screen.machine.vga().PixelColour(BoxLeft + 1, BoxTop + 1) != FillColour) {
        state.SkipWithError("the fill did not fill the box");
        return;
    }
    state.SetBytesProcessed(state.iterations() * InsideRows * BytesPerRow * 4);
    double fillNs = bench::FastestAfterResetNs([&] { screen.Restore(); }, [&] { screen.Fill(); });
    double roofNs = bench::FastestNs(roofline);
    state.counters["x_roofline"] = fillNs / roofNs;
}
BENCHMARK(FillLargeArea)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmor
