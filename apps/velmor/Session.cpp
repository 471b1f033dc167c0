/*
 * Boots a machine and dresses it as a host for the service: options, printer, drives, system font,
 * service, trace, in that order. The constructor does all of this, so a Session that exists is
 * ready for calls, and anything that fails on the way leaves as a SessionError. Afterwards callers
 * only map more drives or take client memory, both of which go through the machine's DOS.
 */
#include "Session.h"

#include <cctype>

#include "client/Host.h"
#include "platform/Bios.h"
#include "platform/Dos.h"
#include "platform/Hardware.h"

namespace velmor {

std::filesystem::path SystemDriveFolder() {
#ifdef VELMOR_SYSTEM_DRIVE
    // The error_code overload keeps a missing folder from throwing; it just leaves A: unmapped.
    std::error_code ec;
    std::filesystem::path folder = VELMOR_SYSTEM_DRIVE;
    if (std::filesystem::is_directory(folder, ec)) return folder;
#endif
    return {};
}

Session::Session(const SessionOptions& options) {
    MachineOptions machineOptions;
    machineOptions.realTime = options.realTime;
    if (options.timeBoundUs != 0) machineOptions.timeBoundUs = options.timeBoundUs;
    machine_ = std::make_unique<Machine>(machineOptions);
    if (!options.printerPath.empty()) {
        printer_ = std::make_unique<std::ofstream>(options.printerPath,
                                                   std::ios::binary | std::ios::trunc);
        if (!*printer_) throw SessionError("cannot write the printer file " + options.printerPath);
        // The sink keeps a bare pointer, while printer_ owns the stream for the life of the
        // Session.
        std::ofstream* file = printer_.get();
        machine_->bios().SetPrinterSink([file](int, std::uint8_t byte) {
            file->put(static_cast<char>(byte));
            file->flush();
        });
    }
    if (!options.drives.contains('A') && !SystemDriveFolder().empty())
        MapDrive('A', SystemDriveFolder());
    for (const auto& [letter, folder] : options.drives) MapDrive(letter, folder);
    LoadSystemFont(*machine_);
    service_ = &StartService(*machine_);
    if (!options.tracePath.empty()) {
        trace_ = std::make_unique<CallTrace>();
        if (!trace_->Open(options.tracePath, *service_))
            throw SessionError("cannot write the trace file " + options.tracePath);
        CallTrace* trace = trace_.get();
        machine_->dos().SetUnsupportedHook([trace](const std::string& function) {
            trace->Note(function + " is not supported: carry set, AX = 1");
        });
    }
}

Session::~Session() {
    // trace_ is destroyed before machine_, so the observer is removed first and the service cannot
    // call into a trace that is gone.
    if (service_) service_->SetCallObserver({});
}

void Session::MapDrive(char letter, const std::filesystem::path& folder) {
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    std::error_code ec;
    // weakly_canonical also accepts paths that do not exist, hence the separate folder test.
    std::filesystem::path absolute = std::filesystem::weakly_canonical(folder, ec);
    if (ec || !std::filesystem::is_directory(absolute, ec))
        throw SessionError("cannot map drive " + std::string(1, upper) + ": " + folder.string() +
                           " is no folder");
    machine_->dos().MapDrive(upper, absolute);
    drives_[upper] = absolute;
}

FarPtr Session::AllocateBlock(std::uint32_t bytes) {
    // DOS counts in 16-byte paragraphs: 100 bytes become 7 of them, and all 112 bytes are cleared
    // below.
    const std::uint32_t paragraphs = (bytes + 15) / 16;
    Registers regs;
    regs.ax = 0x4800;
    regs.bx = static_cast<std::uint16_t>(paragraphs);
    machine_->Interrupt(Vector::DosService, regs);
    if (regs.Carry()) {
        throw SessionError("DOS has no memory block of " + std::to_string(bytes) +
                           " bytes (error " + std::to_string(regs.ax) + ", largest free " +
                           std::to_string(regs.bx * 16) + " bytes)");
    }
    FarPtr block{0, regs.ax};
    for (std::uint32_t i = 0; i < paragraphs * 16; ++i)
        machine_->memory().Write8(block.Linear() + i, 0);
    return block;
}

}  // namespace velmor
