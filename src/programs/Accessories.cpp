// The accessory menu, the accessory starts, the clipboard request and the host call.

#include "programs/Accessories.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/HandlerList.h"
#include "core/Service.h"
#include "platform/DosMemory.h"
#include "platform/Hardware.h"
#include "programs/ChildPrograms.h"
#include "programs/ProgramArea.h"

namespace velmor {

namespace {

// Routes a clipboard request to a host or to a child program, and starts the two accessories
// through StartChildProgram. On the child path the request travels through the shared
// clipboardRequest array: it is filled before the start, the running program fetches it and writes
// its reply into the same array, and the caller's registers are loaded from it once the start
// returns. Running accessory 1 is a clipboard request with fixed arguments, so it takes the same
// route, host included.
enum Accessory : std::uint8_t { Clipboard = 1, Utility = 2 };
constexpr std::uint8_t AccessoryCount = 2;
constexpr std::array<std::string_view, AccessoryCount> AccessoryFiles{"clipbrd.exe",
                                                                      "runautil.exe"};
constexpr std::string_view SystemFolder = "system\\";

constexpr std::uint16_t AccessoryMenuBytes = 50;
constexpr std::string_view AccessoryMenu{
    " Clipboard              \0"
    " Run a Utility          \0",
    AccessoryMenuBytes};
// The two indexes pin the padding: entries start at 0 and 25, so a label one character too long or
// short fails the build.
static_assert(AccessoryMenu[24] == '\0' && AccessoryMenu[49] == '\0');

// RunAccessory results.
constexpr std::uint8_t Ran = 0;
constexpr std::uint8_t NoSuchAccessory = 1;
constexpr std::uint8_t NotFound = 2;
constexpr std::uint8_t OtherError = 3;
constexpr std::uint8_t NoMemory = 4;
constexpr std::uint8_t RequestFailed = 5;

// The clipboard request that RunAccessory 1 makes.
constexpr std::uint8_t RunAccessoryRequest = 4;
constexpr std::uint8_t RunAccessoryArgument = 0x1F;
// What a request answers when the clipboard program could not be started.
constexpr std::uint16_t FailedRequestAX = 0x0601;
constexpr std::uint8_t FailedRequestBH = 6;


// clipboardRequest, in its order.
enum RequestWord { ReqAX, ReqBX, ReqCX, ReqDX, ReqDI, ReqSI, ReqDS, ReqES };

// Composes the accessory's path in the image; nothing when it would not fit.
std::optional<FarPtr> ComposeAccessoryPath(ServiceContext& ctx, Accessory accessory) {
    std::string path{static_cast<char>(ctx.state.pathDrive), ':'};
    // No separator is added after the configured path, so it must bring its own: drive C and
    // "\APP\" give "C:\APP\system\clipbrd.exe".
    for (char c : ctx.state.configPath) {
        if (c == 0) break;
        path += c;
    }
    path += SystemFolder;
    path += AccessoryFiles[accessory - 1];
    // The 1 is for the terminating zero: in an area of 79 bytes, 78 characters fit and 79 do not.
    if (path.size() + 1 > ProgramArea::AccessoryPathBytes) return std::nullopt;
    const FarPtr at{ProgramArea::AccessoryPath, ctx.service.Segment()};
    ctx.memory.WriteString(at, path);
    return at;
}

std::uint16_t StartAccessory(ServiceContext& ctx, Accessory accessory, const Registers& caller) {
    std::optional<FarPtr> path = ComposeAccessoryPath(ctx, accessory);
    if (!path) return DosError::PathNotFound;
    return StartChildProgram(ctx, *path, caller);
}

// The request to the host's service, with the ContextBlock kept around it.
void CallHost(ServiceContext& ctx, Registers& regs) {
    const ContextBlock saved = ctx.state.contextBlock;
    // The host works on a copy, so its DS, ES, SS, SP and flags never reach the caller.
    Registers host = regs;
    host.SetAH(regs.BH());
    ctx.machine.Interrupt(Vector::Host, host);
    RestoreContext(ctx, saved);
    regs.ax = host.ax;
    regs.bx = host.bx;
    // Must follow the BX copy, which would overwrite BH: host AX = 0102h and BX = 0304h come back
    // as BX = 0104h.
    regs.SetBH(host.AH());
    // RunAccessoryHandler reads CX = 0 as success, whatever the host answered in AX.
    regs.cx = 0;
    regs.dx = host.dx;
    regs.si = host.si;
    regs.di = host.di;
    regs.bp = host.bp;
}

// Error 3 also stands for a path that did not fit, and error 8 for child programs nested too deep;
// neither of these reached DOS.
std::uint8_t UtilityResult(std::uint16_t dosError) {
    switch (dosError) {
        case 0:
            return Ran;
        case DosError::InvalidFunction:
        case DosError::FileNotFound:
        case DosError::PathNotFound:
            return NotFound;
        case DosError::NoMemory:
            return NoMemory;
        default:
            return OtherError;
    }
}

}  // namespace

void ClipboardRequestHandler(ServiceContext& ctx, Registers& regs) {
    ProgramState& programs = ctx.state.programs;
    if (programs.hostPresent != 0) {
        CallHost(ctx, regs);
        return;
    }
    auto& request = programs.clipboardRequest;
    request = {regs.ax, regs.bx, regs.cx, regs.dx, regs.di, regs.si, regs.ds, regs.es};
    // Returns only after the program has ended, so its reply, if any, is in place; without one the
    // caller gets its own AX, BX and DX back.
    const std::uint16_t result = StartAccessory(ctx, Clipboard, regs);
    regs.cx = result;
    regs.ax = request[ReqAX];
    regs.bx = request[ReqBX];
    regs.dx = request[ReqDX];
    // BL and DX keep what the array holds; a missing file gives CX = 2, AX = 0601h, BH = 6.
    if (result != 0) {
        regs.ax = FailedRequestAX;
        regs.SetBH(FailedRequestBH);
    }
}

void RunAccessoryHandler(ServiceContext& ctx, Registers& regs) {
    switch (regs.AL()) {
        case Clipboard: {
            Registers request = regs;
            request.SetBH(RunAccessoryRequest);
            request.SetAL(RunAccessoryArgument);
            ClipboardRequestHandler(ctx, request);
            regs = request;
            // Set after the copy so that the result replaces the reply's AL: a failed request's AX
            // = 0601h ends as 0605h.
            regs.SetAL(request.cx == 0 ? Ran : RequestFailed);
            break;
        }
        case Utility:
            regs.SetAL(UtilityResult(StartAccessory(ctx, Utility, regs)));
            break;
        default:
            regs.SetAL(NoSuchAccessory);
            break;
    }
}

// Entry order must match the Accessory values, since RunAccessory takes the entry's position
// counted from 1.
void GetAccessoryMenuHandler(ServiceContext& ctx, Registers& regs) {
    const FarPtr out{regs.si, regs.es};
    for (std::uint16_t i = 0; i < AccessoryMenuBytes; ++i) {
        ctx.memory.Write8(out.Advanced(i), static_cast<std::uint8_t>(AccessoryMenu[i]));
    }
    regs.SetAL(AccessoryCount);
}

// For the clipboard program: the client's request, with the client's DS and
// ES so that it can reach the client's memory.
void GetClipboardRequestHandler(ServiceContext& ctx, Registers& regs) {
    const auto& request = ctx.state.programs.clipboardRequest;
    regs.ax = request[ReqAX];
    regs.bx = request[ReqBX];
    regs.cx = request[ReqCX];
    regs.dx = request[ReqDX];
    regs.di = request[ReqDI];
    regs.si = request[ReqSI];
    regs.ds = request[ReqDS];
    regs.es = request[ReqES];
    ctx.ReturnSegments();
}

// CX has no place in the reply, because ClipboardRequestHandler returns the start's result there.
void SetClipboardReplyHandler(ServiceContext& ctx, Registers& regs) {
    auto& request = ctx.state.programs.clipboardRequest;
    request[ReqAX] = regs.ax;
    request[ReqBX] = regs.bx;
    request[ReqDX] = regs.dx;
}

// From here on clipboard requests bypass clipboardRequest and the clipboard program.
void SetHostPresentHandler(ServiceContext& ctx, Registers&) {
    ctx.state.programs.hostPresent = 1;
}

void GetHostPresentHandler(ServiceContext& ctx, Registers& regs) {
    regs.SetAL(ctx.state.programs.hostPresent);
}

void SetSparePairHandler(ServiceContext& ctx, Registers& regs) {
    ctx.state.programs.sparePair = {regs.bx, regs.cx};
}

}  // namespace velmor
