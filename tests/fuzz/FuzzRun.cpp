/*
 * Plays a decoded plan against the emulated machine and throws a Finding when a service call
 * breaks a rule. The constructor boots once, sets up the client's memory, child program and
 * re-entry trap, and keeps a snapshot that Run restores before each plan. Service calls go through
 * Call, which counts them and checks their work, the graphics controller and the memory they
 * wrote. Child programs and nested runs come back into RunSteps from inside a call, so the nested
 * levels share the step cursor, call depth and pending inner-step count.
 */
#include "fuzz/FuzzRun.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

#include "client/Client.h"
#include "client/Host.h"
#include "core/Catalogue.h"
#include "core/WorkCounter.h"
#include "platform/Dos.h"
#include "platform/HostInput.h"

namespace velmor::fuzz {

namespace {

constexpr std::uint8_t ResetService = 0x07;
constexpr std::uint8_t ResetWithReentry = 0x18;
constexpr std::uint8_t LeaveNestedRun = 0x19;
constexpr std::uint8_t RunCommandList = 0x55;
constexpr std::uint8_t RunProgram = 0x83;
constexpr std::uint8_t EnterReentryPoint = 0x84;
constexpr std::uint16_t ChildParagraphs = 0x100;
constexpr std::uint16_t EntryOffset = 0x0010;
constexpr std::uint16_t RecordOffset = 0x0020;

// The run has spent its work budget.
struct BudgetSpent {};

// Plans also call numbers from E8h up, which have no Catalogue entry to index.
std::string FunctionName(std::uint8_t function) {
    return Machine::Hex(function) + " " +
           (function < FunctionCount ? Catalogue()[function].name : "(no function)");
}

}  // namespace

FuzzRun::FuzzRun() {
    MachineOptions options;
    options.inputStarveBoundUs = StarveBoundUs;
    options.timeBoundUs = TimeBoundUs;
    machine_ = std::make_unique<Machine>(options);
    fontSegment_ = LoadSystemFont(*machine_).segment;
    service_ = &StartService(*machine_);
    Registers regs;
    // DOS function 48h allocates BX paragraphs, here 256 KB, and returns the segment in AX, or
    // sets carry on failure.
    regs.ax = 0x4800;
    regs.bx = ClientAreaParagraphs;
    machine_->Interrupt(0x21, regs);
    if (regs.Carry()) throw std::runtime_error("no memory for the fuzzer's client area");
    areaSegment_ = regs.ax;

    const auto codeSegment = static_cast<std::uint16_t>(areaSegment_ + ClientCodeParagraph);
    machine_->dos().RegisterProgram(
        ChildProgramPath,
        [this](ProgramContext& program) {
            Memory::WriterScope client(machine_->memory(), Writer::Client);
            const auto block = machine_->dos().arena().FindAllocated(program.psp);
            const std::uint32_t end = block ? program.psp + std::uint32_t{block->sizeParagraphs}
                                            : program.psp + std::uint32_t{ChildParagraphs};
            writes_->GiveChild(program.environment * 16u, end * 16u);
            // Taken and cleared before the steps run, so that a child or nested run started by one
            // of them cannot take this count again.
            const int count = innerToRun_;
            innerToRun_ = 0;
            RunSteps(count);
            return 0;
        },
        ChildParagraphs);
    machine_->SetTrap(FarPtr{EntryOffset, codeSegment}, [this](Registers& running) {
        Memory::WriterScope client(machine_->memory(), Writer::Client);
        const int count = innerToRun_;
        // Copied now because a nested run among the inner steps sets leave_ for itself.
        const bool leave = leave_;
        innerToRun_ = 0;
        RunSteps(count);
        if (leave) {
            Registers regs = running;
            regs.cx = 0x5A5A;
            Call(LeaveNestedRun, regs);
        }
    });
    writes_ = std::make_unique<WriteCheck>(*machine_, areaSegment_, ClientAreaParagraphs,
                                           fontSegment_);
    // Every call, a command of a list too, ends the run once the budget is spent.
    service_->SetCallObserver([this](const Registers&, const Registers&) {
        // Measured from unitsAtStart_, the counter's value when the run began. The exception
        // unwinds through nested calls up to Run.
        if (service_->Context().work.Units() - unitsAtStart_ > InputWorkBudget) throw BudgetSpent{};
    });
    // Taken last, so that a restored machine already has the service started and the client area
    // allocated.
    booted_ = machine_->Snapshot();
}

FuzzRun::~FuzzRun() = default;

// Returns the number of calls started, including the opening reset and a call that a fault cuts
// short. MachineFault, InputStarved and BudgetSpent end the run early without a report.
int FuzzRun::Run(const FuzzPlan& plan) {
    machine_->Restore(*booted_);
    plan_ = &plan;
    next_ = 0;
    calls_ = 0;
    returns_.clear();
    innerToRun_ = 0;
    leave_ = false;
    held_ = 0;
    unitsAtStart_ = service_->Context().work.Units();
    std::vector<WriteCheck::Range> blocks;
    for (const FuzzBlock& block : plan.blocks) {
        const std::uint32_t at = FarPtr{0, block.segment}.Linear();
        machine_->memory().WriteBlock(at, block.bytes);
        blocks.push_back({at, at + block.sizeBytes});
    }
    writes_->SetBlocks(std::move(blocks));
    try {
        Call(ResetService, {});
        RunSteps(static_cast<int>(plan.steps.size()));
    } catch (const MachineFault&) {
    } catch (const InputStarved&) {
    } catch (const BudgetSpent&) {
    }
    return calls_;
}

// next_ is shared with the steps run inside a child or nested run: if step 0 enters a nested run
// of two, that run consumes steps 1 and 2 and the outer loop goes on at 3. A count reaching beyond
// the plan's end stops there.
void FuzzRun::RunSteps(int count) {
    for (int i = 0; i < count && next_ < plan_->steps.size(); ++i) RunStep(plan_->steps[next_++]);
}

Registers FuzzRun::Call(std::uint8_t function, Registers regs) {
    const bool outermost = depth_ == 0;
    writes_->BeginCall(regs, outermost);
    const auto sawSaveBuffer = [this] {
        if (!service_->State().contextBlock.saveBuffer.IsNull()) writes_->SawSaveBuffer();
    };
    sawSaveBuffer();
    ++calls_;
    // Lowers the depth on exceptions too, so the next Run starts at depth 0 although it does not
    // reset it.
    struct Depth {
        int& depth;
        ~Depth() { --depth; }
    } depth{++depth_};
    WorkCounter& work = service_->Context().work;
    work.ClearPeak();
    const auto started = std::chrono::steady_clock::now();
    const std::uint64_t unitsBefore = work.Units();
    Registers out = regs;
    CallService(*machine_, function, out);
    // Inner calls run within the outermost call's time and work, so recording them too would count
    // both twice. Run does not clear times_, which adds up over plans; a call cut short by an
    // exception is not recorded.
    if (outermost) {
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        CallTime& time = times_[function];
        ++time.calls;
        time.seconds += seconds;
        time.units += work.Units() - unitsBefore;
        time.slowest = std::max(time.slowest, seconds);
    }
    if (work.PeakCall() > WorkCounter::BoundPerCall)
        throw Finding("function " + FunctionName(function) + " did " +
                      std::to_string(work.PeakCall()) + " units of work, over the bound of a call");
    if (!machine_->vga().AtRest())
        throw Finding("function " + FunctionName(function) + " left the graphics controller busy");
    returns_.push_back(out);
    // The call itself may have set a save buffer, so it is looked up again before the writes are
    // explained.
    sawSaveBuffer();
    if (outermost)
        if (auto unexplained = writes_->Explain(function)) throw Finding(*unexplained);
    return out;
}

// Enters the client's nested run or child program through `enter`, which must
// leave the ContextBlock as it was.
template <typename Enter>
static void KeepingContext(const ServiceState& state, std::uint8_t function, Enter enter) {
    // The copy is compared byte for byte once enter returns; an exception from enter skips the
    // comparison.
    const ContextBlock before = state.contextBlock;
    enter();
    if (std::memcmp(&before, &state.contextBlock, sizeof before) != 0)
        throw Finding("function " + FunctionName(function) + " did not put the ContextBlock back");
}

void FuzzRun::EnterNestedRun(const FuzzStep& step) {
    Registers reentry;
    // BX:CX must be the address where the constructor set the trap, or entering would not reach
    // the inner steps.
    reentry.cx = EntryOffset;
    reentry.bx = static_cast<std::uint16_t>(areaSegment_ + ClientCodeParagraph);
    reentry.dx = areaSegment_;
    reentry.di = static_cast<std::uint16_t>(areaSegment_ + ClientStackParagraph);
    reentry.si = 0xFFF0;
    // This call stays outside KeepingContext, so what it changes in the ContextBlock is not
    // compared.
    Call(ResetWithReentry, reentry);
    KeepingContext(service_->State(), EnterReentryPoint, [&] {
        innerToRun_ = step.innerSteps;
        leave_ = step.leave;
        Call(EnterReentryPoint, {});
    });
}

void FuzzRun::RunStep(const FuzzStep& step) {
    HostInput& input = machine_->input();
    Memory& memory = machine_->memory();
    switch (step.kind) {
        case StepKind::Call:
            Call(step.function, step.regs);
            break;
        case StepKind::Key:
            input.PushKey(step.key, static_cast<KeyModifiers>(step.modifiers));
            break;
        case StepKind::MouseMove:
            input.PushMouseMove(step.x, step.y);
            break;
        case StepKind::MousePress:
            // PushMouseButtons gets the whole set of held buttons: with 1 held, pressing 2 sends
            // 3, and then releasing 1 sends 2.
            held_ |= step.buttons;
            input.PushMouseButtons(held_);
            break;
        case StepKind::MouseRelease:
            held_ &= static_cast<std::uint8_t>(~step.buttons);
            input.PushMouseButtons(held_);
            break;
        case StepKind::MouseClick:
            input.PushClick(step.x, step.y, step.buttons);
            break;
        case StepKind::Write:
            memory.WriteBlock(step.linear, step.bytes);
            break;
        case StepKind::CommandList: {
            memory.WriteBlock(step.linear, step.bytes);
            Registers regs = step.regs;
            // Splits the linear address into segment and offset, 23456h giving 2345h:0006h, in
            // place of the ES and SI the plan drew.
            regs.es = static_cast<std::uint16_t>(step.linear >> 4);
            regs.si = static_cast<std::uint16_t>(step.linear & 0x0F);
            Call(RunCommandList, regs);
            break;
        }
        case StepKind::ChildProgram: {
            const FarPtr record{RecordOffset, static_cast<std::uint16_t>(areaSegment_ + ClientCodeParagraph)};
            memory.WriteString(record, std::string("\xEE\xEE\xEE\xEE") + ChildProgramPath);
            Registers regs;
            regs.bp = record.segment;
            regs.si = record.offset;
            KeepingContext(service_->State(), RunProgram, [&] {
                innerToRun_ = step.innerSteps;
                Call(RunProgram, regs);
            });
            break;
        }
        case StepKind::NestedRun:
            EnterNestedRun(step);
            break;
        case StepKind::Pause:
            input.PushPauseMs(step.pauseMs);
            break;
    }
}

}  // namespace velmor::fuzz
