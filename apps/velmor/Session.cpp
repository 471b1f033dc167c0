/*
 * Builds a machine, installs the service on it and connects the optional printer and trace files.
 * Order matters: the font is loaded before the service starts, and the trace opens last because it
 * needs the service. AllocateBlock then gets client memory through DOS on the same machine.
 */
#include "Session.h"

#include "client/Host.h"
#include "platform/Bios.h"

namespace velmor {

Session::Session(const SessionOptions& options) {
    MachineOptions machineOptions;
    machineOptions.realTime = options.realTime;
    machine_ = std::make_unique<Machine>(machineOptions);
    if (!options.printerPath.empty()) {
        printer_ = std::make_unique<std::ofstream>(options.printerPath,
                                                   std::ios::binary | std::ios::trunc);
        if (!*printer_) throw SessionError("cannot write the printer file " + options.printerPath);
        // The sink keeps this raw pointer, so printer_ must stay in place while the machine can
        // still print.
        std::ofstream* file = printer_.get();
        machine_->bios().SetPrinterSink([file](int, std::uint8_t byte) {
            file->put(static_cast<char>(byte));
            file->flush();
        });
    }
    LoadSystemFont(*machine_);
    service_ = &StartService(*machine_);
    if (!options.tracePath.empty()) {
        trace_ = std::make_unique<CallTrace>();
        if (!trace_->Open(options.tracePath, *service_))
            throw SessionError("cannot write the trace file " + options.tracePath);
    }
}

Session::~Session() {
    // Members are destroyed in reverse order of declaration, so trace_ goes before machine_; the
    // observer is dropped first.
    if (service_) service_->SetCallObserver({});
}

FarPtr Session::AllocateBlock(std::uint32_t bytes) {
    // Rounds up to 16-byte paragraphs: 20 bytes give 35 / 16 = 2, a block of 32.
    const std::uint32_t paragraphs = (bytes + 15) / 16;
    Registers regs;
    regs.ax = 0x4800;
    regs.bx = static_cast<std::uint16_t>(paragraphs);
    machine_->Interrupt(0x21, regs);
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
