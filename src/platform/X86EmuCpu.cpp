// The processor on libx86emu. The library calls one handler for every memory
// and port access (ours: faster than its own page tables, measured) and one
// for every interrupt before it dispatches it. Native code never runs inside
// those handlers: a trap stops the library's run, and the machine runs the
// trap between runs, so exceptions and nested runs never cross the library.

#include <x86emu.h>

#include <cstring>
#include <exception>
#include <utility>
#include <vector>

#include "platform/Cpu.h"
#include "platform/Machine.h"

namespace velmor {
namespace {

constexpr std::uint32_t AddressMask = Memory::Size - 1;
constexpr std::uint32_t OverflowFlag = 0x0800;
constexpr std::uint8_t HltOpcode = 0xF4;

bool IsPrefix(std::uint8_t b) {
    switch (b) {
        case 0x26: case 0x2E: case 0x36: case 0x3E: case 0x64: case 0x65:
        case 0x66: case 0x67: case 0xF0: case 0xF2: case 0xF3:
            return true;
        default:
            return false;
    }
}

// The shift group: D0h-D3h and C0h-C1h, SAR being /7.
bool IsShiftGroup(std::uint8_t b) {
    return (b >= 0xD0 && b <= 0xD3) || b == 0xC0 || b == 0xC1;
}

class X86EmuCpu final : public Cpu {
public:
    explicit X86EmuCpu(Machine& machine)
        : machine_(machine), ram_(machine.memory().Raw()),
          emu_(x86emu_new(X86EMU_PERM_RWX, 0)) {
        emu_->_private = this;
        x86emu_set_memio_handler(emu_, &X86EmuCpu::MemIo);
        x86emu_set_intr_handler(emu_, &X86EmuCpu::OnInterrupt);
        Registers start;
        SetState(start);
    }
    ~X86EmuCpu() override { x86emu_done(emu_); }
    X86EmuCpu(const X86EmuCpu&) = delete;
    X86EmuCpu& operator=(const X86EmuCpu&) = delete;

    Registers State() const override {
        const x86emu_regs_t& x = emu_->x86;
        Registers r;
        r.ax = x.R_AX, r.bx = x.R_BX, r.cx = x.R_CX, r.dx = x.R_DX;
        r.si = x.R_SI, r.di = x.R_DI, r.bp = x.R_BP, r.sp = x.R_SP;
        r.ds = x.R_DS, r.es = x.R_ES, r.ss = x.R_SS, r.cs = x.R_CS, r.ip = x.R_IP;
        r.flags = static_cast<std::uint16_t>(x.R_FLG);
        return r;
    }

    void SetState(const Registers& r) override {
        x86emu_regs_t& x = emu_->x86;
        x.R_AX = r.ax, x.R_BX = r.bx, x.R_CX = r.cx, x.R_DX = r.dx;
        x.R_SI = r.si, x.R_DI = r.di, x.R_BP = r.bp, x.R_SP = r.sp;
        x.R_EIP = r.ip;
        x.R_EFLG = r.flags | F_ALWAYS_ON;
        SetSegment(R_DS_INDEX, r.ds);
        SetSegment(R_ES_INDEX, r.es);
        SetSegment(R_SS_INDEX, r.ss);
        SetSegment(R_CS_INDEX, r.cs);
        // An interrupt the library still holds would be delivered at the
        // first instruction of code that has nothing to do with it.
        x.intr_type = 0;
        lastPushSp_ = NoPush;
    }

    CpuEvent Run(std::uint64_t maxInstructions) override {
        event_ = CpuEvent{};
        const std::uint64_t start = emu_->x86.R_TSC;
        emu_->max_instr = start + maxInstructions;  // the library counts from its reset
        const unsigned why = x86emu_run(emu_, X86EMU_RUN_MAX_INSTR);
        FinishSar();
        event_.instructions = emu_->x86.R_TSC - start;
        if (fakeHalt_) {
            // The HLT handed out in place of the instruction at a stop point
            // does not count: CS:IP goes back to that instruction.
            fakeHalt_ = false;
            BackToInstruction();
            if (event_.instructions > 0) --event_.instructions;
        } else if (!stopped_ && (emu_->x86.mode & _MODE_HALTED) && !(why & X86EMU_RUN_MAX_INSTR)) {
            event_.stop = CpuStop::Halt;
        }
        // The pushing instruction has run; the report names it.
        if (event_.stop == CpuStop::StackWrap) BackToInstruction();
        stopped_ = false;
        if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
        return event_;
    }

    void Save() override { saved_.push_back(Saved{emu_->x86, lastPushSp_, lastPushSs_}); }
    void Restore() override {
        const Saved& s = saved_.back();
        emu_->x86 = s.regs;
        lastPushSp_ = s.lastPushSp;
        lastPushSs_ = s.lastPushSs;
        saved_.pop_back();
    }
    std::function<void()> KeepState() override {
        return [this, kept = Saved{emu_->x86, lastPushSp_, lastPushSs_}, stack = saved_] {
            emu_->x86 = kept.regs;
            lastPushSp_ = kept.lastPushSp;
            lastPushSs_ = kept.lastPushSs;
            saved_ = stack;
        };
    }

private:
    static constexpr std::uint32_t NoPush = 0x10000;

    struct Saved {
        x86emu_regs_t regs;
        std::uint32_t lastPushSp;
        std::uint16_t lastPushSs;
    };

    // Loading a segment register costs more than the rest of a trap's return.
    void SetSegment(int index, std::uint16_t selector) {
        sel_t& seg = emu_->x86.seg[index];
        if (seg.sel != selector || seg.base != static_cast<std::uint32_t>(selector) << 4)
            x86emu_set_seg_register(emu_, &seg, selector);
    }

    static X86EmuCpu& Of(x86emu_t* emu) { return *static_cast<X86EmuCpu*>(emu->_private); }

    void Stop(CpuStop stop) {
        event_.stop = stop;
        stopped_ = true;
        x86emu_stop(emu_);
    }

    // CS:IP back at the start of the instruction now running.
    void BackToInstruction() {
        x86emu_regs_t& x = emu_->x86;
        x.R_EIP = x.saved_eip;
        if (x.R_CS != x.saved_cs) x86emu_set_seg_register(emu_, x.R_CS_SEL, x.saved_cs);
    }

    // --- Memory and ports -------------------------------------------------

    static unsigned MemIo(x86emu_t* emu, u32 addr, u32* val, unsigned type) {
        X86EmuCpu& cpu = Of(emu);
        const unsigned size = type & 0xFF;
        const unsigned bytes = size == X86EMU_MEMIO_16 ? 2 : size == X86EMU_MEMIO_32 ? 4 : 1;
        switch (type & ~0xFFu) {
            case X86EMU_MEMIO_R:
                *val = cpu.Read(addr, bytes);
                break;
            case X86EMU_MEMIO_W:
                cpu.Write(addr, *val, bytes);
                break;
            case X86EMU_MEMIO_X:
                *val = cpu.Fetch(addr, bytes);
                break;
            case X86EMU_MEMIO_I:
                *val = cpu.PortIn(addr, bytes);
                break;
            case X86EMU_MEMIO_O:
                cpu.PortOut(addr, *val, bytes);
                break;
            default:
                break;
        }
        return 0;
    }

    // Plain RAM below the adapter's windows in one go; anything else byte by
    // byte through Memory, so that a word across the edge of a window is two
    // byte accesses, each to its own side.
    std::uint32_t Read(std::uint32_t addr, unsigned bytes) {
        if (addr + bytes <= Memory::GraphicsBase) {
            // Fixed sizes: a copy of a variable size went byte by byte and
            // stalled the wider load after it.
            const std::uint8_t* at = ram_ + addr;
            if (bytes == 1) return *at;
            if (bytes == 2) {
                std::uint16_t v;
                std::memcpy(&v, at, 2);
                return v;
            }
            std::uint32_t v;
            std::memcpy(&v, at, 4);
            return v;
        }
        Memory& memory = machine_.memory();
        std::uint32_t v = 0;
        for (unsigned i = 0; i < bytes; ++i)
            v |= static_cast<std::uint32_t>(memory.Read8((addr + i) & AddressMask)) << (8 * i);
        return v;
    }

    void Write(std::uint32_t addr, std::uint32_t value, unsigned bytes) {
        if (bytes > 1) WatchPush(addr);
        if (addr + bytes <= Memory::GraphicsBase) {
            std::uint8_t* at = ram_ + addr;
            if (bytes == 1) {
                *at = static_cast<std::uint8_t>(value);
            } else if (bytes == 2) {
                const auto word = static_cast<std::uint16_t>(value);
                std::memcpy(at, &word, 2);
            } else {
                std::memcpy(at, &value, 4);
            }
            return;
        }
        Memory& memory = machine_.memory();
        for (unsigned i = 0; i < bytes; ++i)
            memory.Write8((addr + i) & AddressMask, static_cast<std::uint8_t>(value >> (8 * i)));
    }

    // A push that takes SP from the bottom of its segment round to the top
    // overwrites whatever lies there: the stack has overflowed.
    void WatchPush(std::uint32_t addr) {
        const x86emu_regs_t& x = emu_->x86;
        if (addr != x.R_SS_BASE + x.R_SP) return;
        const std::uint32_t sp = x.R_SP;
        if (sp >= 0xFFF0 && lastPushSp_ < 0x0010 && lastPushSs_ == x.R_SS) Stop(CpuStop::StackWrap);
        lastPushSp_ = sp;
        lastPushSs_ = x.R_SS;
    }

    std::uint32_t PortIn(std::uint32_t port, unsigned bytes) {
        std::uint32_t v = 0;
        try {
            for (unsigned i = 0; i < bytes; ++i)
                v |= static_cast<std::uint32_t>(machine_.In(static_cast<std::uint16_t>(port + i)))
                     << (8 * i);
        } catch (...) {
            Fail();
        }
        return v;
    }

    void PortOut(std::uint32_t port, std::uint32_t value, unsigned bytes) {
        try {
            for (unsigned i = 0; i < bytes; ++i)
                machine_.Out(static_cast<std::uint16_t>(port + i),
                             static_cast<std::uint8_t>(value >> (8 * i)));
        } catch (...) {
            Fail();
        }
    }

    void Fail() {
        failure_ = std::current_exception();
        stopped_ = true;
        x86emu_stop(emu_);
    }

    // --- Instruction fetch ------------------------------------------------

    std::uint32_t Fetch(std::uint32_t addr, unsigned bytes) {
        const unsigned at = emu_->x86.instr_len;
        if (at == 0) {
            FinishSar();
            const std::uint32_t linear = addr & AddressMask;
            if (machine_.IsStopPoint(linear)) return FakeHalt(CpuStop::StopPoint);
            if (!machine_.MayHoldCode(linear)) return FakeHalt(CpuStop::NoCode);
        }
        const std::uint32_t v = Read(addr, bytes);
        if (at == 0 || sarState_ != SarState::None) WatchSar(at, v);
        return v;
    }

    std::uint32_t FakeHalt(CpuStop stop) {
        fakeHalt_ = true;
        Stop(stop);
        return HltOpcode;
    }

    // The library leaves the overflow flag as it was after a SAR; the
    // processor clears it. The instruction is recognised as it is fetched
    // (prefixes, opcode, ModR/M with /7) and the flag cleared before the next
    // one starts, when the count was not 0.
    enum class SarState : std::uint8_t { None, Prefixes, ModRm, Found };

    void WatchSar(unsigned at, std::uint32_t v) {
        const auto b = static_cast<std::uint8_t>(v);
        switch (sarState_) {
            case SarState::None:
            case SarState::Prefixes:
                if (IsShiftGroup(b)) {
                    sarOpcode_ = b;
                    sarState_ = SarState::ModRm;
                } else {
                    sarState_ = IsPrefix(b) && at < 14 ? SarState::Prefixes : SarState::None;
                }
                break;
            case SarState::ModRm:
                if (((b >> 3) & 7) != 7) {
                    sarState_ = SarState::None;
                    break;
                }
                sarState_ = SarState::Found;
                sarCount_ = sarOpcode_ <= 0xD1 ? 1 : emu_->x86.R_CL;
                break;
            case SarState::Found:
                // C0h/C1h: the last byte fetched is the count.
                if (sarOpcode_ <= 0xC1) sarCount_ = b;
                break;
        }
    }

    void FinishSar() {
        if (sarState_ == SarState::Found && (sarCount_ & 0x1F) != 0)
            emu_->x86.R_FLG &= ~OverflowFlag;
        sarState_ = SarState::None;
    }

    // --- Interrupts -------------------------------------------------------

    static int OnInterrupt(x86emu_t* emu, u8 number, unsigned type) {
        return Of(emu).Interrupt(number, type) ? 1 : 0;
    }

    // True when the interrupt is the machine's to handle (the run stops).
    bool Interrupt(std::uint8_t number, unsigned type) {
        const bool fault = (type & (INTR_TYPE_FAULT | INTR_MODE_RESTART)) != 0;
        if (fault) {
            BackToInstruction();  // a fault reports the instruction that caused it
            if (number == 0x06 && IsCoprocessorInstruction()) {
                Stop(CpuStop::Coprocessor);
                return true;
            }
        }
        const std::uint32_t entry = static_cast<std::uint32_t>(number) * 4;
        const FarPtr target{static_cast<std::uint16_t>(ram_[entry] | ram_[entry + 1] << 8),
                            static_cast<std::uint16_t>(ram_[entry + 2] | ram_[entry + 3] << 8)};
        event_.vector = number;
        event_.fault = fault;
        if (machine_.IsStopPoint(target.Linear())) {
            Stop(CpuStop::Interrupt);
            return true;
        }
        if (!machine_.MayHoldCode(target.Linear())) {
            BackToInstruction();  // the run ends here: the report names the INT
            Stop(CpuStop::NoHandler);
            return true;
        }
        return false;  // the program's own handler
    }

    bool IsCoprocessorInstruction() {
        const x86emu_regs_t& x = emu_->x86;
        for (unsigned i = 0; i < 15; ++i) {
            const std::uint8_t b =
                machine_.memory().Read8(FarPtr{static_cast<std::uint16_t>(x.saved_eip + i),
                                               x.saved_cs});
            if (b >= 0xD8 && b <= 0xDF) return true;
            if (!IsPrefix(b)) return false;
        }
        return false;
    }

    Machine& machine_;
    std::uint8_t* ram_;
    x86emu_t* emu_;
    CpuEvent event_;
    bool stopped_ = false;
    bool fakeHalt_ = false;
    std::exception_ptr failure_;
    SarState sarState_ = SarState::None;
    std::uint8_t sarOpcode_ = 0;
    std::uint32_t sarCount_ = 0;
    std::uint32_t lastPushSp_ = NoPush;
    std::uint16_t lastPushSs_ = 0;
    std::vector<Saved> saved_;
};

}  // namespace

std::unique_ptr<Cpu> MakeCpu(Machine& machine) {
    return std::make_unique<X86EmuCpu>(machine);
}

}  // namespace velmor
