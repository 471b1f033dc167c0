// Loading real programs: .COM and .EXE images from the mapped drives, the
// overlays of 4Bh 03h, the programs that 4Bh 01h loads without running, and
// the start of a loaded program on the CPU.

#include "platform/DosLoader.h"

#include <algorithm>
#include <fstream>

#include "platform/Dos.h"
#include "platform/DosLaunch.h"
#include "platform/Machine.h"

namespace velmor {

namespace {

constexpr std::size_t HeaderBytes = 0x1C;
constexpr std::uint16_t LoadOffsetParagraphs = 0x10;  // the module follows the PSP

// Where a program starts: a few bytes in the DOS area that switch to the
// program's stack and jump to its entry. Machine::CallFar pushes its return
// address on a stack of its own, so the program sees its stack as DOS built it
// (a .COM program's word 0 on top).
constexpr std::uint16_t StartSegment = 0x0060;
constexpr std::uint16_t StartStackTop = 0x0100;
constexpr std::uint8_t StartCode[] = {
    0x2E, 0x8E, 0x16, 0x11, 0x00,  // mov ss, cs:[0011h]
    0x2E, 0x8B, 0x26, 0x0F, 0x00,  // mov sp, cs:[000Fh]
    0x2E, 0xFF, 0x2E, 0x13, 0x00,  // jmp far cs:[0013h]
};
constexpr std::uint16_t StartStack = 0x0F, StartEntry = 0x13;  // far pointers: SP:SS, IP:CS

std::uint16_t Word(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

}  // namespace

std::uint32_t ProgramImage::MinParagraphs() const {
    if (!exe) {
        return std::min<std::uint32_t>(
            Dos::DefaultProgramParagraphs,
            Dos::PspParagraphs + (module.size() + ComStackBytes + 15) / 16);
    }
    return Dos::PspParagraphs + ModuleParagraphs() + minExtraParagraphs;
}

std::uint32_t ProgramImage::MaxParagraphs() const {
    if (!exe) return Dos::DefaultProgramParagraphs;
    return std::max(MinParagraphs(), Dos::PspParagraphs + ModuleParagraphs() + maxExtraParagraphs);
}

std::uint16_t ReadProgramImage(std::span<const std::uint8_t> file, ProgramImage& image) {
    image = ProgramImage{};
    const bool signature = file.size() >= 2 && ((file[0] == 'M' && file[1] == 'Z') ||
                                                (file[0] == 'Z' && file[1] == 'M'));
    if (!signature) {
        if (file.size() > ProgramImage::ComImageLimit) return DosError::NoMemory;
        image.module.assign(file.begin(), file.end());
        image.entry = FarPtr{0x100, 0};
        return 0;
    }
    if (file.size() < HeaderBytes) return DosError::BadFormat;
    const std::uint16_t lastPage = Word(file, 0x02), pages = Word(file, 0x04);
    const std::uint16_t relocationCount = Word(file, 0x06);
    const std::size_t headerBytes = std::size_t{Word(file, 0x08)} * 16;
    const std::size_t tableAt = Word(file, 0x18);
    std::size_t end = std::size_t{pages} * 512;
    if (lastPage != 0 && lastPage < 512 && pages != 0) end -= 512 - lastPage;
    end = std::min(end, file.size());
    if (headerBytes < HeaderBytes || headerBytes > end ||
        tableAt + std::size_t{relocationCount} * 4 > file.size()) {
        return DosError::BadFormat;
    }
    image.exe = true;
    image.module.assign(file.begin() + static_cast<std::ptrdiff_t>(headerBytes),
                        file.begin() + static_cast<std::ptrdiff_t>(end));
    for (std::size_t i = 0; i < relocationCount; ++i) {
        std::uint32_t at =
            std::uint32_t{Word(file, tableAt + 4 * i + 2)} * 16 + Word(file, tableAt + 4 * i);
        // A word outside the module would be patched in memory the program does not own.
        if (at + 2 > image.module.size()) return DosError::BadFormat;
        image.relocations.push_back(at);
    }
    image.minExtraParagraphs = Word(file, 0x0A);
    image.maxExtraParagraphs = Word(file, 0x0C);
    image.stack = FarPtr{Word(file, 0x10), Word(file, 0x0E)};
    image.entry = FarPtr{Word(file, 0x14), Word(file, 0x16)};
    if (image.MinParagraphs() > 0xFFFF) return DosError::NoMemory;
    return 0;
}

void PlaceImage(Memory& memory, const ProgramImage& image, std::uint16_t segment,
                std::uint16_t relocationFactor) {
    const std::uint32_t base = std::uint32_t{segment} << 4;
    memory.WriteBlock(base, image.module);
    for (std::uint32_t at : image.relocations) {
        memory.Write16(base + at,
                       static_cast<std::uint16_t>(memory.Read16(base + at) + relocationFactor));
    }
}

std::uint16_t Dos::ExecFile(std::uint8_t how, const std::string& path, Registers& regs,
                            const ExecRequest& request) {
    HostName host = ResolveHost(path);
    if (host.error != 0) return host.error;
    std::error_code error;
    if (!std::filesystem::exists(host.path, error)) {
        return std::filesystem::is_directory(host.path.parent_path(), error)
                   ? DosError::FileNotFound
                   : DosError::PathNotFound;
    }
    if (!std::filesystem::is_regular_file(host.path, error)) return DosError::AccessDenied;
    const std::uintmax_t size = std::filesystem::file_size(host.path, error);
    if (error) return DosError::AccessDenied;
    if (size > ProgramImage::FileLimit) return DosError::NoMemory;
    std::ifstream in(host.path, std::ios::binary);
    std::vector<std::uint8_t> file(static_cast<std::size_t>(size));
    if (!in.read(reinterpret_cast<char*>(file.data()), static_cast<std::streamsize>(size)))
        return DosError::AccessDenied;
    ProgramImage image;
    if (std::uint16_t failed = ReadProgramImage(file, image); failed != 0) return failed;

    if (how == 3) return LoadOverlay(image, regs);
    Launch launch;
    if (std::uint16_t failed = Prepare(
            path, static_cast<std::uint16_t>(image.MinParagraphs()),
            static_cast<std::uint16_t>(std::min<std::uint32_t>(image.MaxParagraphs(), 0xFFFF)),
            request, launch);
        failed != 0) {
        return failed;
    }
    StartImage(image, launch);
    if (how == 1) {
        // The loader's own stack layout: SS:SP, then CS:IP, with the start AX on the stack.
        Memory& memory = machine_.memory();
        launch.regs.sp = static_cast<std::uint16_t>(launch.regs.sp - 2);
        memory.Write16(FarPtr{launch.regs.sp, launch.regs.ss}, launch.regs.ax);
        FarPtr block{regs.bx, regs.es};
        memory.WriteFarPtr(block.Advanced(0x0E), FarPtr{launch.regs.sp, launch.regs.ss});
        memory.WriteFarPtr(block.Advanced(0x12), FarPtr{launch.regs.ip, launch.regs.cs});
        loadedOnly_[launch.psp] = currentPsp_;
        return 0;
    }
    const Registers start = launch.regs;
    return Run(launch, [this, start](ProgramContext&) {
        Memory& memory = machine_.memory();
        const FarPtr code{0, StartSegment};
        memory.WriteBlock(code, StartCode);
        memory.WriteFarPtr(code.Advanced(StartStack), FarPtr{start.sp, start.ss});
        memory.WriteFarPtr(code.Advanced(StartEntry), FarPtr{start.ip, start.cs});
        Registers call = start;
        call.ss = StartSegment;
        call.sp = StartStackTop;
        machine_.CallFar(code, call);
        return static_cast<int>(call.AL());  // it returned far to the machine: an ordinary end
    });
}

std::uint16_t Dos::LoadOverlay(const ProgramImage& image, Registers& regs) {
    Memory& memory = machine_.memory();
    const FarPtr block{regs.bx, regs.es};
    const std::uint16_t segment = memory.Read16(block);
    const std::uint16_t factor = memory.Read16(block.Advanced(2));
    if ((std::uint32_t{segment} << 4) + image.module.size() > Memory::GraphicsBase)
        return DosError::NoMemory;
    PlaceImage(memory, image, segment, image.exe ? factor : 0);
    return 0;
}

void Dos::StartImage(const ProgramImage& image, Launch& launch) {
    Memory& memory = machine_.memory();
    Registers& regs = launch.regs;
    const std::uint16_t psp = launch.psp;
    if (image.exe) {
        const auto load = static_cast<std::uint16_t>(psp + LoadOffsetParagraphs);
        PlaceImage(memory, image, load, load);
        regs.cs = static_cast<std::uint16_t>(load + image.entry.segment);
        regs.ip = image.entry.offset;
        regs.ss = static_cast<std::uint16_t>(load + image.stack.segment);
        regs.sp = image.stack.offset;
    } else {
        memory.WriteBlock(FarPtr{0x100, psp}, image.module);
        regs.cs = regs.ss = psp;
        regs.ip = 0x100;
        regs.sp = static_cast<std::uint16_t>(
            std::min<std::uint32_t>(std::uint32_t{launch.sizeParagraphs} * 16, 0x10000) - 2);
        memory.Write16(FarPtr{regs.sp, regs.ss}, 0);  // a near return leads to PSP:0, INT 20h
    }
    regs.ds = regs.es = psp;
    // AL and AH say whether the drives of the two FCBs exist.
    auto driveStatus = [&](std::uint16_t fcb) -> std::uint8_t {
        std::uint8_t drive = memory.Read8(FarPtr{fcb, psp});
        return drive == 0 || DriveExists(drive - 1) ? 0x00 : 0xFF;
    };
    regs.ax = static_cast<std::uint16_t>(driveStatus(0x6C) << 8 | driveStatus(0x5C));
    regs.bx = regs.cx = 0;
    regs.dx = psp;
}

}  // namespace velmor
