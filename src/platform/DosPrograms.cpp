// Starting, running and ending programs: INT 21h functions 4Bh, 4Ch and 31h,
// INT 20h and INT 27h, the environment and the program segment prefix.

#include <algorithm>
#include <cassert>
#include <vector>

#include "platform/Dos.h"
#include "platform/DosFileName.h"
#include "platform/DosLaunch.h"
#include "platform/Machine.h"

namespace velmor {

namespace {

// Thrown by the ending functions and caught by the 4Bh that started the
// program; it never leaves that 4Bh. Deliberately not a std::exception, so that
// no handler for ordinary errors takes it on its way.
struct ProgramEnd {
    // The innermost running program, as Terminate() fills it in; Run() asserts that it is its own.
    std::uint16_t psp;
    std::uint8_t code;
    Termination how;
    // Counted from the PSP and used only when how is Resident; EndProgram() limits it to the
    // block's size.
    std::uint32_t keepParagraphs;
};

// Program segment prefix fields.
constexpr std::uint16_t PspTopOfMemory = 0x02;
// BuildPsp() saves the three vectors here, four bytes apart, and EndProgram() puts them back.
constexpr std::uint16_t PspTerminateVector = 0x0A;  // vectors 22h, 23h, 24h follow
constexpr std::uint16_t PspParent = 0x16;
constexpr std::uint16_t PspHandles = 0x18;
constexpr std::uint16_t PspEnvironment = 0x2C;
constexpr std::uint16_t PspHandleCount = 0x32;
constexpr std::uint16_t PspHandleTable = 0x34;
constexpr std::uint16_t PspPreviousPsp = 0x38;
constexpr std::uint16_t PspDosCall = 0x50;
constexpr std::uint16_t PspFcb1 = 0x5C;
constexpr std::uint16_t PspFcb2 = 0x6C;
constexpr std::uint16_t PspTail = 0x80;
constexpr std::size_t PspBytes = 0x100;
// The two FCB areas fill the space up to the tail exactly, 16 and 20 bytes, so copying them cannot
// spill into the next field.
static_assert(Fcb1Bytes == PspFcb2 - PspFcb1 && Fcb2Bytes == PspTail - PspFcb2);
// The table of one-byte handles at 18h ends at 18h + 20 = 2Ch, right where the environment field
// begins.
constexpr std::size_t HandleCount = 20;
constexpr std::uint8_t CarriageReturn = 0x0D;

// The host shell's own start area (StartProgram): parameter block, FCBs, tail, path.
constexpr std::uint16_t StartParagraphs = 0x18;
// The parameter block uses bytes 0 to 13, below this. Each FCB needs 37 bytes: the second ends at
// 40h + 25h = 65h, before the tail at 70h.
constexpr std::uint16_t StartFcb1 = 0x10;
constexpr std::uint16_t StartFcb2 = 0x40;
constexpr std::uint16_t StartTail = 0x70;
constexpr std::uint16_t StartPath = 0xF0;
constexpr std::size_t FcbBytes = 37;

constexpr int VectorCount = 256;

// Collects the strings up to the first empty one or the size limit. What follows the empty string,
// such as the old program's path, is not read, so EnvironmentText() can add a new one. Segment 0
// gives no strings.
std::vector<std::string> ReadEnvironment(Memory& memory, std::uint16_t segment) {
    std::vector<std::string> strings;
    if (segment == 0) return strings;
    std::size_t offset = 0;
    while (offset < Dos::MaxEnvironmentBytes) {
        FarPtr at{static_cast<std::uint16_t>(offset), segment};
        std::string text = memory.ReadString(at, Dos::MaxEnvironmentBytes - offset);
        if (text.empty()) break;
        offset += text.size() + 1;
        strings.push_back(std::move(text));
    }
    return strings;
}

// The strings, an empty string, then (for a program) a word 1 and its path.
// Strings are dropped from the end until the whole fits the environment limit.
std::string EnvironmentText(std::vector<std::string> strings, std::string_view programPath) {
    // This single zero byte is the empty string that closes the list. The length is passed with
    // the word 1 below because that literal contains a zero byte.
    std::string trailer(1, '\0');
    if (!programPath.empty())
        trailer += std::string("\x01\x00", 2) + std::string(programPath) + '\0';
    constexpr std::size_t capacity = Dos::MaxEnvironmentParagraphs * 16;
    auto size = [&] {
        std::size_t total = trailer.size();
        for (const std::string& s : strings) total += s.size() + 1;
        return total;
    };
    while (!strings.empty() && size() > capacity) strings.pop_back();
    std::string text;
    for (const std::string& s : strings) text += s + '\0';
    return text + trailer;
}

// Rounds up: 16 bytes take 1 paragraph, 17 take 2.
std::uint16_t Paragraphs(std::size_t bytes) {
    return static_cast<std::uint16_t>((bytes + 15) / 16);
}

// "A:\VELMOR\SYSTEM\CLIPBRD.EXE" -> "CLIPBRD", as the block's owner name.
std::string ProgramName(std::string_view path) {
    // Without a backslash rfind() gives npos, and npos + 1 is 0, so the whole path is the name.
    // Without a dot the limit of 8 characters applies alone.
    std::string_view name = path.substr(path.rfind('\\') + 1);
    return std::string(name.substr(0, std::min<std::size_t>(name.find('.'), 8)));
}

}  // namespace

// Byte 0, the drive, stays 0, and the 11 bytes of name and extension become blanks. bytes must be
// at least 12.
std::vector<std::uint8_t> BlankFcb(std::size_t bytes) {
    std::vector<std::uint8_t> fcb(bytes, 0);
    std::fill(fcb.begin() + 1, fcb.begin() + 12, ' ');
    return fcb;
}

void ProgramContext::Exit(std::uint8_t code) {
    // Works on a copy, so the program's registers stay as they were. The interrupt is expected to
    // leave by an exception; the throw below catches a handler that returns instead.
    Registers call = regs;
    call.ax = static_cast<std::uint16_t>(0x4C00 | code);
    machine.Interrupt(0x21, call);
    throw MachineFault("INT 21h function 4Ch returned to the program");
}

void ProgramContext::StayResident(std::uint16_t bytesKept) {
    Registers call = regs;
    // INT 27h finds the program through CS, which must hold the PSP segment. DX counts the bytes
    // to keep from there.
    call.cs = psp;
    call.dx = bytesKept;
    machine.Interrupt(0x27, call);
    throw MachineFault("INT 27h returned to the program");
}

void Dos::RegisterProgram(std::string_view path, NativeProgram program,
                          std::uint16_t sizeParagraphs) {
    std::optional<std::string> canonical = CanonicalDosPath(
        path, currentDrive_, currentDirectory_[static_cast<std::size_t>(currentDrive_)]);
    assert(canonical && "a program needs a valid DOS path");
    // Covers builds in which assert is compiled out: an invalid path registers nothing.
    if (!canonical) return;
    // One bit for each drive, A: being bit 0, so a program on C: sets bit 2.
    driveMask_ |= 1u << ((*canonical)[0] - 'A');
    // The canonical path is the key that Exec() looks up; registering the same path again replaces
    // the entry. The size is raised to hold at least a PSP.
    programs_[*canonical] =
        ProgramEntry{std::move(program), std::max(sizeParagraphs, PspParagraphs)};
}

void Dos::BootRootProgram() {
    // "PATH=A:\" is 8 characters; with its zero and the closing zero that makes 10 bytes, or one
    // paragraph.
    std::string environment = EnvironmentText({"PATH=A:\\"}, {});
    std::uint16_t environmentParagraphs = Paragraphs(environment.size());
    DosMemory::Result block =
        memory_.AllocatePair(environmentParagraphs, PspParagraphs, DosMemory::DosOwner);
    assert(block.error == 0);
    rootPsp_ = static_cast<std::uint16_t>(block.segment + environmentParagraphs + 1);
    // The PSP segment is known only once the pair is allocated, so both blocks start out as
    // DosOwner's and are handed over here.
    memory_.SetOwner(block.segment, rootPsp_);
    memory_.SetOwner(rootPsp_, rootPsp_);
    memory_.SetName(rootPsp_, "SHELL");
    machine_.memory().WriteString(FarPtr{0, block.segment}, environment, false);
    // Passing the PSP as its own parent marks the root: BuildPsp() then sets up the standard
    // handles instead of inheriting any.
    BuildPsp(rootPsp_, rootPsp_, PspParagraphs, block.segment, ExecRequest{});
    currentPsp_ = rootPsp_;
    dta_ = FarPtr{PspTail, rootPsp_};
}

void Dos::Exec(Registers& regs) {
    // Success clears carry and leaves AX alone; an error goes into AX with carry set.
    auto finish = [&](std::uint16_t error) {
        if (error != 0) regs.ax = error;
        regs.SetCarry(error != 0);
    };
    const std::uint8_t how = regs.AL();
    if (how != 0 && how != 1 && how != 3) {
        Unsupported(regs);
        return finish(DosError::InvalidFunction);
    }
    std::optional<std::string> path = ReadPath(FarPtr{regs.dx, regs.ds});
    if (!path) return finish(DosError::PathNotFound);
    std::optional<std::string> canonical = CanonicalPath(*path);
    if (!canonical) return finish(DosError::PathNotFound);
    // Only load-and-run nests a program inside this call, so the depth limit does not apply to
    // loading alone.
    if (how == 0 && depth_ >= MaxProgramDepth) return finish(DosError::NoMemory);
    ExecRequest request;
    // An overlay call (3) has a different parameter block, without environment, tail or FCBs.
    if (how != 3) ReadExecRequest(regs, request);

    auto program = programs_.find(*canonical);
    if (program == programs_.end()) return finish(ExecFile(how, *canonical, regs, request));
    // A native program has no image to load or overlay.
    if (how != 0) return finish(DosError::BadFormat);
    const ProgramEntry& entry = program->second;
    Launch launch;
    // With minimum and maximum equal, the program gets exactly its registered size or the call
    // fails.
    if (std::uint16_t error =
            Prepare(*canonical, entry.sizeParagraphs, entry.sizeParagraphs, request, launch);
        error != 0) {
        return finish(error);
    }
    Registers& start = launch.regs;
    start.cs = start.ds = start.es = start.ss = launch.psp;
    start.ip = 0x100;
    // The stack starts at the top of the block or of the 64 KB segment, whichever is lower, less
    // one word: 100h paragraphs give 0FFEh, 2000h give FFFEh.
    start.sp = static_cast<std::uint16_t>(
        std::min<std::uint32_t>(std::uint32_t{entry.sizeParagraphs} * 16, 0x10000) - 2);
    finish(Run(launch, entry.program));
}

void Dos::ReadExecRequest(Registers& regs, ExecRequest& request) {
    Memory& memory = machine_.memory();
    FarPtr block{regs.bx, regs.es};
    request.environment = memory.Read16(block);
    FarPtr tail = memory.ReadFarPtr(block.Advanced(2));
    if (!tail.IsNull()) {
        // The first byte is the length, limited to MaxTailLength. The text starts one byte later,
        // and its closing carriage return is not copied, since BuildPsp() writes one.
        std::size_t count = std::min<std::size_t>(memory.Read8(tail), MaxTailLength);
        request.tail.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            request.tail[i] =
                static_cast<char>(memory.Read8(tail.Advanced(static_cast<int>(1 + i))));
        }
    }
    // Offsets 6 and 10 hold the FCB pointers. A null pointer leaves the request's default contents
    // in place.
    for (auto [at, fcb] : {std::pair{6, &request.fcb1}, std::pair{10, &request.fcb2}}) {
        FarPtr source = memory.ReadFarPtr(block.Advanced(at));
        if (!source.IsNull()) memory.ReadBlock(source, *fcb);
    }
}

std::uint16_t Dos::Prepare(const std::string& path, std::uint16_t minParagraphs,
                           std::uint16_t maxParagraphs, const ExecRequest& request,
                           Launch& launch) {
    Memory& memory = machine_.memory();
    // Environment 0 in the request means a copy of the current program's, found through its PSP.
    std::uint16_t source = request.environment != 0
                               ? request.environment
                               : memory.Read16(FarPtr{PspEnvironment, currentPsp_});
    std::string environment = EnvironmentText(ReadEnvironment(memory, source), path);
    std::uint16_t environmentParagraphs = Paragraphs(environment.size());
    // The program gets what it asks for when that is free, else what is there.
    std::uint32_t room = memory_.LargestFree();
    // The pair comes out of one free block and needs one more paragraph for the inner header: from
    // 1000h with an environment of 10h, FEFh remains for the program.
    room = room > environmentParagraphs + 1u ? room - environmentParagraphs - 1 : 0;
    auto size = static_cast<std::uint16_t>(std::min<std::uint32_t>(maxParagraphs, room));
    // Tested before anything is allocated, so there is nothing to undo on this path.
    if (size < minParagraphs) return DosError::NoMemory;
    DosMemory::Result block =
        memory_.AllocatePair(environmentParagraphs, size, DosMemory::DosOwner);
    if (block.error != 0) return block.error;
    const std::uint16_t env = block.segment;
    const auto psp = static_cast<std::uint16_t>(env + environmentParagraphs + 1);
    memory_.SetOwner(env, psp);
    memory_.SetOwner(psp, psp);
    memory_.SetName(psp, ProgramName(path));
    memory.WriteString(FarPtr{0, env}, environment, false);
    BuildPsp(psp, currentPsp_, size, env, request);
    // The registers are left at their defaults; the caller sets the entry point and stack, as
    // Exec() does.
    launch = Launch{env, psp, size, request.tail, Registers{}};
    return 0;
}

std::uint16_t Dos::Run(Launch& launch, const NativeProgram& program) {
    // Taken before the program can change a vector, so that EndProgram() can undo those that lead
    // into the memory it frees.
    std::array<FarPtr, VectorCount> vectorsBefore;
    for (int v = 0; v < VectorCount; ++v)
        vectorsBefore[v] = machine_.Vector(static_cast<std::uint8_t>(v));

    const std::uint16_t psp = launch.psp;
    ProgramContext context{machine_, psp, launch.environment, launch.tail, launch.regs};
    const std::uint16_t parent = currentPsp_;
    const FarPtr parentDta = dta_;
    // From here on the program is current. EndProgram() undoes currentPsp_, running_ and depth_,
    // while dta_ is restored by this method on both ways out.
    currentPsp_ = psp;
    dta_ = FarPtr{PspTail, psp};
    running_.push_back(psp);
    ++depth_;
    std::uint8_t code = 0;
    Termination how = Termination::Normal;
    std::uint32_t keepParagraphs = 0;
    try {
        // Simply returning is a normal end with the low byte of the result as exit code. Exit()
        // and StayResident() come back through the catch below.
        code = static_cast<std::uint8_t>(program(context));
    } catch (const ProgramEnd& end) {
        assert(end.psp == psp);
        code = end.code;
        how = end.how;
        keepParagraphs = end.keepParagraphs;
    } catch (...) {
        // An ordinary error still ends the program and frees its memory before travelling on to
        // the caller; returnCode_ keeps its old value.
        EndProgram(psp, parent, Termination::Normal, 0, vectorsBefore);
        dta_ = parentDta;
        throw;
    }
    EndProgram(psp, parent, how, keepParagraphs, vectorsBefore);
    dta_ = parentDta;
    // How the program ended is in the high byte, its code in the low one: a how of 3 with code 5
    // gives 0305h.
    returnCode_ = static_cast<std::uint16_t>((static_cast<unsigned>(how) << 8) | code);
    return 0;
}

void Dos::EndProgram(std::uint16_t psp, std::uint16_t parent, Termination how,
                     std::uint32_t keepParagraphs,
                     const std::array<FarPtr, VectorCount>& vectorsBefore) {
    Memory& memory = machine_.memory();
    // Has to come before the release, as the saved vectors lie in the program's own PSP: for
    // vector 24h, at 0Ah + 8 = 12h.
    for (int i = 0; i < 3; ++i) {
        FarPtr saved =
            memory.ReadFarPtr(FarPtr{static_cast<std::uint16_t>(PspTerminateVector + 4 * i), psp});
        machine_.SetVector(static_cast<std::uint8_t>(0x22 + i), saved);
    }
    if (how == Termination::Resident) {
        // The PSP itself always stays; a block never grows by staying resident.
        if (auto block = memory_.FindAllocated(psp)) {
            // The first limit keeps the whole PSP even for a request of 0; the second keeps
            // Resize() from having to grow the block.
            std::uint32_t kept = std::max<std::uint32_t>(keepParagraphs, PspParagraphs);
            kept = std::min<std::uint32_t>(kept, block->sizeParagraphs);
            memory_.Resize(psp, static_cast<std::uint16_t>(kept));
        }
    } else {
        // The handle table lies in the PSP, so the handles are closed while that memory still
        // belongs to the program.
        CloseHandles(psp);
        // What the program loaded and never ran goes with it.
        std::vector<std::uint16_t> owners{psp};
        for (auto it = loadedOnly_.begin(); it != loadedOnly_.end();) {
            if (it->second != psp) {
                ++it;
                continue;
            }
            CloseHandles(it->first);
            owners.push_back(it->first);
            it = loadedOnly_.erase(it);
        }
        // A vector left leading into the released memory would lead nowhere.
        std::vector<std::pair<std::uint32_t, std::uint32_t>> released;
        // The ranges are noted before the release, which sets the owners to free and may merge the
        // blocks.
        for (const DosMemory::Block& block : memory_.Blocks()) {
            if (std::find(owners.begin(), owners.end(), block.owner) == owners.end()) continue;
            std::uint32_t begin = std::uint32_t{block.segment} << 4;
            released.emplace_back(begin, begin + (std::uint32_t{block.sizeParagraphs} << 4));
        }
        for (std::uint16_t owner : owners) memory_.ReleaseOwnedBy(owner);
        for (int v = 0; v < VectorCount; ++v) {
            std::uint32_t at = machine_.Vector(static_cast<std::uint8_t>(v)).Linear();
            for (auto [begin, end] : released) {
                // Vectors leading elsewhere keep what the program set. A block at 2000h of 100h
                // paragraphs spans 20000h up to but not including 21000h, so 2000:0FFF is reset
                // and 2100:0000 is not.
                if (at >= begin && at < end)
                    machine_.SetVector(static_cast<std::uint8_t>(v), vectorsBefore[v]);
            }
        }
    }
    currentPsp_ = parent;
    running_.pop_back();
    --depth_;
}

void Dos::Terminate(std::uint8_t code, Termination how, std::uint32_t keepParagraphs) {
    // With no Run() active nobody would catch ProgramEnd, so this is reported as a machine fault.
    if (depth_ == 0) {
        throw MachineFault("INT 21h: a program end with no program running (the host's shell)");
    }
    throw ProgramEnd{running_.back(), code, how, keepParagraphs};
}

void Dos::BuildPsp(std::uint16_t psp, std::uint16_t parent, std::uint16_t sizeParagraphs,
                   std::uint16_t environment, const ExecRequest& request) {
    Memory& memory = machine_.memory();
    auto at = [psp](std::uint16_t offset) { return FarPtr{offset, psp}; };
    // Memory may hold remains of earlier use, so fields not set below must read as 0.
    for (std::uint16_t i = 0; i < PspBytes; ++i) memory.Write8(at(i), 0);
    memory.Write8(at(0), 0xCD);  // INT 20h
    memory.Write8(at(1), 0x20);
    // The first segment past the block, not the block's size.
    memory.Write16(at(PspTopOfMemory), static_cast<std::uint16_t>(psp + sizeParagraphs));
    for (int i = 0; i < 3; ++i) {
        memory.WriteFarPtr(at(static_cast<std::uint16_t>(PspTerminateVector + 4 * i)),
                           machine_.Vector(static_cast<std::uint8_t>(0x22 + i)));
    }
    memory.Write16(at(PspParent), parent);
    memory.Write16(at(PspEnvironment), environment);
    memory.Write16(at(PspHandleCount), HandleCount);
    memory.WriteFarPtr(at(PspHandleTable), FarPtr{PspHandles, psp});
    if (parent != psp) {
        InheritHandles(psp, parent);
    } else {
        // The shell: standard input, output, error, auxiliary and printer, then closed handles.
        const std::uint8_t handles[] = {DosFileTable::ConsoleEntry, DosFileTable::ConsoleEntry,
                                        DosFileTable::ConsoleEntry, DosFileTable::AuxEntry,
                                        DosFileTable::PrinterEntry};
        for (std::uint16_t i = 0; i < HandleCount; ++i) {
            memory.Write8(at(static_cast<std::uint16_t>(PspHandles + i)),
                          i < 5 ? handles[i] : 0xFF);
            // One reference for each handle, so the console entry, which fills three slots, is
            // counted three times.
            if (i < 5) files_.AddRef(handles[i]);
        }
    }
    memory.WriteFarPtr(at(PspPreviousPsp), FarPtr{0xFFFF, 0xFFFF});
    memory.Write8(at(PspDosCall), 0xCD);  // INT 21h, RETF
    memory.Write8(at(PspDosCall + 1), 0x21);
    memory.Write8(at(PspDosCall + 2), 0xCB);
    memory.WriteBlock(at(PspFcb1), request.fcb1);
    memory.WriteBlock(at(PspFcb2), request.fcb2);
    // The length leaves out the carriage return written after the text.
    memory.Write8(at(PspTail), static_cast<std::uint8_t>(request.tail.size()));
    memory.WriteString(at(PspTail + 1), request.tail, false);
    memory.Write8(at(static_cast<std::uint16_t>(PspTail + 1 + request.tail.size())),
                  CarriageReturn);
}

std::uint16_t Dos::StartProgram(std::string_view path, std::string_view tail) {
    // INT 21h takes its arguments as far pointers, so path, tail, FCBs and parameter block need a
    // place in the machine's memory. The area is held until the program has ended.
    DosMemory::Result area = memory_.Allocate(StartParagraphs, currentPsp_);
    if (area.error != 0) return area.error;
    const std::uint16_t segment = area.segment;
    Memory& memory = machine_.memory();
    auto at = [segment](std::uint16_t offset) { return FarPtr{offset, segment}; };

    // One character beyond the limit is kept, so an overlong path stays overlong and does not turn
    // into a shorter, different one.
    memory.WriteString(at(StartPath), path.substr(0, MaxPathLength + 1));
    tail = tail.substr(0, MaxTailLength);
    memory.Write8(at(StartTail), static_cast<std::uint8_t>(tail.size()));
    memory.WriteString(at(StartTail + 1), tail, false);
    memory.Write8(at(static_cast<std::uint16_t>(StartTail + 1 + tail.size())), CarriageReturn);

    // The FCBs hold the first two words of the tail, as the shell gives them.
    for (std::uint16_t fcb : {StartFcb1, StartFcb2}) memory.WriteBlock(at(fcb), BlankFcb(FcbBytes));
    ParseFileName(memory, at(StartTail + 1), at(StartFcb1), 0, driveMask_);
    // Skips leading blanks and the first word to find where the second parse starts: in " A.TXT
    // B.TXT" that is offset 6. With a single word it is the carriage return.
    std::size_t offset = 0;
    while (offset < tail.size() && tail[offset] == ' ') ++offset;
    while (offset < tail.size() && tail[offset] != ' ') ++offset;
    ParseFileName(memory, at(static_cast<std::uint16_t>(StartTail + 1 + offset)), at(StartFcb2), 0,
                  driveMask_);

    // Zero makes Prepare() copy the environment of the current program.
    memory.Write16(at(0), 0);  // the shell's environment
    memory.WriteFarPtr(at(2), at(StartTail));
    memory.WriteFarPtr(at(6), at(StartFcb1));
    memory.WriteFarPtr(at(10), at(StartFcb2));

    Registers regs;
    regs.ax = 0x4B00;
    regs.ds = segment;
    regs.dx = StartPath;
    regs.es = segment;
    regs.bx = 0;
    try {
        machine_.Interrupt(0x21, regs);
    } catch (...) {
        // The start area is released on this path too, or each failed start would leave a block
        // behind.
        memory_.Release(segment);
        throw;
    }
    memory_.Release(segment);
    // AX is an error code only when carry is set; otherwise its contents are ignored.
    return regs.Carry() ? regs.ax : 0;
}

}  // namespace velmor
