#include "fuzz/FuzzScript.h"

#include <cstdio>
#include <sstream>

#include "core/Catalogue.h"
#include "platform/FarPtr.h"

namespace velmor::fuzz {

namespace {

std::string Hex(unsigned value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

std::string Address(std::uint32_t linear) {
    return Hex(linear >> 4, 4) + ":" + Hex(linear & 0x0F, 4);
}

// "db 1, 2, 3" as hex numbers, in lines of at most 16 bytes each written at
// its own address.
void WriteBytes(std::ostringstream& out, const std::string& prefix, std::uint32_t linear,
                const std::vector<std::uint8_t>& bytes) {
    for (std::size_t i = 0; i < bytes.size(); i += 16) {
        out << prefix << "write " << Address(linear + static_cast<std::uint32_t>(i)) << " db";
        for (std::size_t j = i; j < bytes.size() && j < i + 16; ++j)
            out << " 0x" << Hex(bytes[j], 2);
        out << "\n";
    }
}

std::string Registers9(const Registers& r) {
    std::ostringstream out;
    out << "al=0x" << Hex(r.AL(), 2);
    const std::pair<const char*, std::uint16_t> words[] = {
        {"bx", r.bx}, {"cx", r.cx}, {"dx", r.dx}, {"si", r.si},
        {"di", r.di}, {"bp", r.bp}, {"ds", r.ds}, {"es", r.es}};
    for (const auto& [name, value] : words) out << " " << name << "=0x" << Hex(value, 4);
    return out.str();
}

void WriteCall(std::ostringstream& out, const std::string& prefix, std::uint8_t function,
               const Registers& regs) {
    if (function < FunctionCount) {
        out << prefix << "call " << Hex(function, 2) << " " << Registers9(regs) << "    # "
            << Catalogue()[function].name << "\n";
    } else {
        // Numbers past the catalogue are called as a client raises the interrupt.
        std::string text = Registers9(regs);
        out << prefix << "int F3 ax=0x" << Hex(function, 2) << Hex(regs.AL(), 2)
            << text.substr(text.find(' ')) << "\n";
    }
}

const char* ButtonName(std::uint8_t buttons) {
    return buttons == 2 ? "right" : buttons == 4 ? "middle" : "left";
}

class ScriptWriter {
public:
    explicit ScriptWriter(const FuzzPlan& plan) : plan_(plan) {}

    std::string Write(const std::string& finding) {
        out_ << "# A finding of the service fuzzer: " << finding << "\n"
             << "# The fuzzer's waits starve after 200 ms of machine time (a script's after 30 s),\n"
             << "# and its 16-bit code stops 2 s into the machine's time (a script's after 120 s).\n"
             << "int 21 ax=4800h bx=" << Hex(ClientAreaParagraphs, 4) << "h    # the client's area: "
             << Hex(plan_.areaSegment, 4) << "h\n";
        for (const FuzzBlock& block : plan_.blocks)
            WriteBytes(out_, "", FarPtr{0, block.segment}.Linear(), block.bytes);
        out_ << "call ResetService\n";
        while (next_ < plan_.steps.size()) Step("");
        return out_.str();
    }

private:
    static std::string Comment(const std::string& prefix) { return prefix.empty() ? "# " : prefix; }
    void Steps(int count, const std::string& prefix) {
        for (int i = 0; i < count && next_ < plan_.steps.size(); ++i) Step(prefix);
    }

    void Step(const std::string& prefix) {
        const FuzzStep& step = plan_.steps[next_++];
        static constexpr const char* Modifiers[] = {"Shift+", "Ctrl+", "Alt+"};
        switch (step.kind) {
            case StepKind::Call:
                WriteCall(out_, prefix, step.function, step.regs);
                break;
            case StepKind::Key:
                out_ << prefix << "key ";
                for (int m = 0; m < 3; ++m)
                    if (step.modifiers & (1 << m)) out_ << Modifiers[m];
                out_ << step.key << "\n";
                break;
            case StepKind::MouseMove:
                out_ << prefix << "mouse " << step.x << " " << step.y << "\n";
                break;
            case StepKind::MousePress:
            case StepKind::MouseRelease:
                out_ << prefix << "mouse " << (step.kind == StepKind::MousePress ? "down " : "up ")
                     << ButtonName(step.buttons) << "\n";
                break;
            case StepKind::MouseClick:
                out_ << prefix << "click " << step.x << " " << step.y << " "
                     << ButtonName(step.buttons) << "\n";
                break;
            case StepKind::Write:
                WriteBytes(out_, prefix, step.linear, step.bytes);
                break;
            case StepKind::CommandList: {
                WriteBytes(out_, prefix, step.linear, step.bytes);
                Registers regs = step.regs;
                regs.es = static_cast<std::uint16_t>(step.linear >> 4);
                regs.si = static_cast<std::uint16_t>(step.linear & 0x0F);
                WriteCall(out_, prefix, 0x55, regs);
                break;
            }
            case StepKind::ChildProgram:
                out_ << Comment(prefix) << "RunProgram of the fuzzer's child " << ChildProgramPath
                     << ", which runs:\n";
                Steps(step.innerSteps, Comment(prefix) + "  ");
                break;
            case StepKind::NestedRun:
                out_ << Comment(prefix) << "ResetWithReentry and EnterReentryPoint, whose code runs"
                     << (step.leave ? " (then LeaveNestedRun):\n" : ":\n");
                Steps(step.innerSteps, Comment(prefix) + "  ");
                break;
            case StepKind::Pause:
                out_ << prefix << "pause " << step.pauseMs << "\n";
                break;
        }
    }

    const FuzzPlan& plan_;
    std::ostringstream out_;
    std::size_t next_ = 0;
};

}  // namespace

std::string PlanScript(const FuzzPlan& plan, const std::string& finding) {
    return ScriptWriter(plan).Write(finding);
}

}  // namespace velmor::fuzz
