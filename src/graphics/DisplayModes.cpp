#include "graphics/DisplayModes.h"

#include "core/HandlerList.h"
#include "input/Pointer.h"
#include "platform/Hardware.h"
#include "platform/Registers.h"

namespace velmor {

namespace {

// The mode set clears the screen, and with it the pointer's image and the
// background saved under it: the pointer is drawn anew at its next show.
void BiosSetMode(ServiceContext& ctx, std::uint8_t mode) {
    Registers bios;
    bios.SetAH(0x00);
    bios.SetAL(mode);
    ctx.machine.Interrupt(Vector::VideoService, bios);
    DropPointerImage(ctx);
}

std::uint8_t GraphicsModeFor(std::uint16_t screenLines) {
    switch (screenLines) {
        case 480:
            return VideoMode::Graphics480;
        case 350:
            return VideoMode::Graphics350;
        default:
            return VideoMode::Graphics200;
    }
}

struct ScreenSize {
    std::uint8_t code;
    std::uint16_t lines;
    std::uint8_t rows;
};
constexpr std::array<ScreenSize, 3> ScreenSizes{{{1, 200, 25}, {2, 350, 43}, {5, 480, 60}}};
}  // namespace

void SetDisplayModeHandler(ServiceContext& ctx, Registers& regs) {
    SetDisplayMode(ctx, regs.AL() != 0);
}

void SelectDisplayKindHandler(ServiceContext& ctx, Registers& regs) {
    SelectDisplayKind(ctx, regs.AL());
}

// With `keepScreen` 1 the client's screen stays as it is.
void EndDisplayHandler(ServiceContext& ctx, Registers&) {
    ServiceState& s = ctx.state;
    if (s.contextBlock.keepScreen == 1) return;
    HidePointer(ctx);
    BiosSetMode(ctx, VideoMode::Text80x25);
    s.textMode = 1;
    s.videoSegment = TextSegment;
}

void GetScreenMetricsHandler(ServiceContext& ctx, Registers& regs) {
    regs.SetAL(80);
    regs.SetAH(ctx.state.textRows);
    regs.bx = 640;
    regs.cx = ctx.state.screenLines;
    regs.dx = 16;
    regs.si = 4;
}

// Other codes change nothing. The adapter mode is not touched: SetDisplayMode
// follows to bring the new height to the screen.
void SetScreenLinesHandler(ServiceContext& ctx, Registers& regs) {
    for (const ScreenSize& size : ScreenSizes) {
        if (size.code != regs.AL()) continue;
        ServiceState& s = ctx.state;
        s.screenLines = size.lines;
        s.textRows = size.rows;
        s.contextBlock.run.clipBottom = static_cast<std::uint16_t>(size.lines - 1);
        s.contextBlock.run.bottomRow = static_cast<std::uint8_t>(size.rows - 1);
        return;
    }
}

void GetScreenLinesCodeHandler(ServiceContext& ctx, Registers& regs) {
    switch (ctx.state.screenLines) {
        case 200:
            regs.SetAL(1);
            break;
        case 350:
            regs.SetAL(2);
            break;
        default:
            regs.SetAL(5);
            break;
    }
}

// For a client that sets the adapter mode itself: the modes below 4 and the
// monochrome mode 7 are text.
void GetVideoModeHandler(ServiceContext& ctx, Registers& regs) {
    Registers bios = regs;
    bios.SetAH(0x0F);
    ctx.machine.Interrupt(Vector::VideoService, bios);
    std::uint8_t mode = bios.AL();
    bool text = mode < 4 || mode == VideoMode::Monochrome;
    ctx.state.videoSegment = text ? TextSegment : GraphicsSegment;
    regs.SetAH(mode);
    regs.SetAL(text ? 1 : 0);
    regs.SetBH(bios.BH());
}

void SelectDisplayKind(ServiceContext& ctx, std::uint8_t kind) {
    bool text = kind != 0;
    ctx.state.textMode = kind;
    ctx.table.SelectKind(text);
    ctx.state.contextBlock.desktopPattern = text ? TextDesktopPattern : GraphicsDesktopPattern;
}

void SetDisplayMode(ServiceContext& ctx, bool text) {
    ServiceState& s = ctx.state;
    BiosSetMode(ctx, text ? VideoMode::Text80x25 : GraphicsModeFor(s.screenLines));
    s.videoSegment = text ? TextSegment : GraphicsSegment;
    SelectDisplayKind(ctx, text ? 1 : 0);
    // The mode set left the map mask at all planes.
    ctx.RestoreDrawColour();
}

}  // namespace velmor
