/*
 * Runs a parsed Script against the session's machine, one command at a time, with Step turning
 * exceptions into a message and a final status. Input lines do not act at once: they join the
 * machine's input queue, and print, expect and screenshot lines can be put between them as markers
 * that run when the input before them is consumed. Calls and interrupts leave their registers in
 * last_, which print and expect read back through the same Read and ShowReading. A failed
 * expectation is counted and the run goes on, while an error stops it. The Script must outlive the
 * run, since markers refer to its commands.
 */
#include "ScriptRunner.h"

#include <cstdio>
#include <type_traits>

#include "KeyInput.h"
#include "ProgramRun.h"
#include "Screenshot.h"
#include "ScriptRegisters.h"
#include "StateView.h"
#include "client/Client.h"
#include "platform/HostInput.h"

namespace velmor::script {

namespace {

// A mistake found while running a line (a block that does not fit, a bad path).
struct RunLineError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The digit count is a minimum width, not a limit: Hex(0x5, 4) gives 0005, but Hex(0x1234, 2)
// still gives 1234. A caller that wants a byte must mask it first.
std::string Hex(std::uint32_t v, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, v);
    return text;
}

std::string Upper(const char* s) {
    std::string out(s);
    // std::toupper is undefined for negative values other than EOF, which a signed char could
    // give; hence the unsigned cast.
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string FarText(FarPtr p) {
    char text[16];
    std::snprintf(text, sizeof text, "%04X:%04X", p.segment, p.offset);
    return text;
}

// Appends a word to a list, with a separator when the list is not empty
// (a plain append: "sep" + string temporaries trip GCC 12's overlap warning).
void Append(std::string& list, const std::string& word, char separator = ' ') {
    if (!list.empty()) list += separator;
    list += word;
}

// Escapes the backslash, the given quote and all bytes outside printable ASCII, so 1Bh shows as
// \x1B. Different texts never give the same result, which lets expect compare quoted forms instead
// of raw ones.
std::string Quoted(const std::string& s, char quote) {
    std::string out(1, quote);
    for (unsigned char c : s) {
        if (c == '\\' || c == static_cast<unsigned char>(quote)) {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7F) {
            out += "\\x";
            out += Hex(c, 2);
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + quote;
}

// What a subject holds now: a number (with the hex digits it is shown with;
// 0 shows it in decimal) or a text.
struct Reading {
    // Empty when the subject has nothing but a text; expect and ShowReading both choose their path
    // by this.
    std::optional<std::int64_t> number;
    int digits = 0;
    std::string text;   // Row, Text, Cell (the character), State, Bytes
    std::string label;  // "pixel 10,20", "AX", ...
    const char* separator = " = ";
};

// Hex carries its h, so that whatever a script prints can be pasted into it.
std::string ShowNumber(std::int64_t v, int digits) {
    // The value is cut to 32 bits but not to the digits: 10 with 2 digits gives 0Ah, while -1 with
    // 2 digits gives FFFFFFFFh unless it was masked before.
    return digits == 0 ? std::to_string(v) : Hex(static_cast<std::uint32_t>(v), digits) + "h";
}

}  // namespace

ScriptRunner::ScriptRunner(Session& session, std::ostream& out, std::ostream& err)
    : session_(session), out_(out), err_(err) {}

// Returns RunError for a script with parse errors, before any command runs. Otherwise it returns
// the status of the step that stopped the run, or the outcome of the expectations when the end is
// reached.
int ScriptRunner::Run(const Script& script) {
    fileName_ = script.fileName;
    // Watching starts before the first command, so that sounds made by it are heard as well.
    sounds_.Watch(session_.machine().pit());
    if (!script.errors.empty()) {
        for (const ParseError& e : script.errors)
            err_ << fileName_ << ":" << e.line << ": " << e.message << '\n';
        return RunError;
    }
    int status = RunPassed;
    for (std::size_t i = 0; i < script.commands.size(); ++i) {
        const Command& command = script.commands[i];
        if (std::holds_alternative<ExecCommand>(command.body)) {
            // The program's input first, then the program.
            std::size_t next = QueueProgramInput(script, i + 1);
            if (!Step(command, status)) return status;
            // next is the index of the following exec or the end of the list, and the loop adds
            // one. With an exec at 2 and the next at 5, i becomes 4 here and 5 on the next turn.
            i = next - 1;
        } else if (std::holds_alternative<ScreenshotCommand>(command.body) &&
                   !session_.machine().input().Empty()) {
            // Among queued input the picture waits for the input before it to be
            // consumed, so a wait can be shown with its menu or list open.
            auto taken = std::make_shared<bool>(false);
            // The flag is shared by the marker and the sweep after the loop. Whichever comes first
            // sets it, so a picture is taken once even if the marker is reached late.
            deferred_.emplace_back(&command, taken);
            session_.machine().input().PushMarker([this, &command, taken] {
                if (*taken) return;
                *taken = true;
                RunDeferred(command);
            });
        } else if (!Step(command, status)) {
            return status;
        }
    }
    // Takes the pictures whose markers were not reached during the run. The assignment inside the
    // condition is intended: it marks the picture as taken before Step runs and is itself true.
    for (auto& [command, taken] : deferred_)
        if (!*taken && (*taken = true) && !Step(*command, status)) return status;
    deferred_.clear();
    return failed_ ? RunFailedExpectations : RunPassed;
}

// Returns true when the run may go on. On false, status holds the value that Run returns. The hook
// afterCommand_ is called after a command that finished without an exception.
bool ScriptRunner::Step(const Command& command, int& status) {
    current_ = &command;
    std::string where = fileName_ + ":" + std::to_string(command.line) + ": ";
    // The handlers go from the special to the general: an earlier std::exception handler would
    // swallow the starved input and machine fault cases and lose their wording.
    try {
        Execute(command);
        if (afterCommand_) afterCommand_();
        return true;
    } catch (const StopRun&) {
        // StopRun is a way to end early and not an error, so the status still depends on the
        // expectations that failed so far.
        status = failed_ ? RunFailedExpectations : RunPassed;
    } catch (const InputStarved& e) {
        err_ << where << e.what() << " (queue input for it before this line)\n";
        status = RunError;
    } catch (const MachineFault& e) {
        err_ << where << "machine fault: " << e.what() << '\n';
        status = RunError;
    } catch (const std::exception& e) {
        err_ << where << e.what() << '\n';
        status = RunError;
    }
    return false;
}

// Prepares everything that belongs to one program before it starts, because the program consumes
// the queue while it runs. Input lines are executed now, which queues them, and the checks between
// them become markers at the same place in the queue. It stops at the next exec and returns its
// index, or the number of commands.
std::size_t ScriptRunner::QueueProgramInput(const Script& script, std::size_t first) {
    // Messages from deferred lines use this name, so it is set here too, for a caller that does
    // not come through Run.
    fileName_ = script.fileName;
    std::size_t i = first;
    for (; i < script.commands.size(); ++i) {
        const Command& command = script.commands[i];
        if (std::holds_alternative<ExecCommand>(command.body)) break;
        const CommandBody& body = command.body;
        if (std::holds_alternative<PrintCommand>(body) ||
            std::holds_alternative<ExpectCommand>(body) ||
            std::holds_alternative<ScreenshotCommand>(body)) {
            DeferLine(command);
        } else {
            current_ = &command;
            Execute(command);
        }
    }
    return i;
}

// Captures the command by reference, so the script must stay alive and unchanged until the marker
// has run or been cleared.
void ScriptRunner::DeferLine(const Command& command) {
    session_.machine().input().PushMarker([this, &command] { RunDeferred(command); });
}

// Runs in the middle of another command, such as a call that waits for input. current_ is switched
// so that a failed check names its own line, and put back because the outer command has not
// finished.
void ScriptRunner::RunDeferred(const Command& command) {
    const Command* outer = current_;
    current_ = &command;
    Execute(command);
    current_ = outer;
}

// The overload of Do is chosen by the type of the body, so a new kind of command does not compile
// until a Do accepts it.
void ScriptRunner::Execute(const Command& command) {
    std::visit([this](const auto& body) { Do(body); }, command.body);
}

// An address without a block name is a machine address and is returned as it is. For a block, the
// offset must lie in 0 to FFFFh and is added to the start that AllocateBlock gave; at throws for a
// name that has no block yet.
FarPtr ScriptRunner::Resolve(const Address& address) const {
    if (address.block.empty()) return address.machine;
    FarPtr base = blocks_.at(address.block);
    if (address.offset < 0 || address.offset > 0xFFFF)
        throw RunLineError("offset " + std::to_string(address.offset) +
                           " is outside the block's segment");
    return base.Advanced(static_cast<int>(address.offset));
}

// Puts any value into 32 bits. A far address has its segment in the high half: 1234:0010 becomes
// 12340010h. A negative number becomes its two's complement, so callers that take the low bits get
// FFFFh for -1.
std::uint32_t ScriptRunner::Resolve(const Value& value) const {
    if (value.kind == Value::Kind::Number) return static_cast<std::uint32_t>(value.number);
    // For the block kinds, number is not the value but the offset inside the block.
    FarPtr p = Resolve(Address{value.block, value.number, {}});
    switch (value.kind) {
        case Value::Kind::BlockOffset:
            return p.offset;
        case Value::Kind::BlockSegment:
            return p.segment;
        default:
            return static_cast<std::uint32_t>(p.segment) << 16 | p.offset;
    }
}

// Starts from a fresh Registers, so nothing carries over from the call before. The assignments are
// applied in the script's order.
Registers ScriptRunner::Load(const std::vector<RegAssign>& assigns) const {
    Registers regs;
    for (const RegAssign& a : assigns) {
        std::uint32_t v = Resolve(a.value);
        // A register pair takes both halves of a far value: with 12340010h, reg gets 1234h and
        // offsetReg gets 0010h.
        if (a.offsetReg) {
            WriteReg(regs, a.reg, static_cast<std::uint16_t>(v >> 16));
            WriteReg(regs, *a.offsetReg, static_cast<std::uint16_t>(v));
        } else {
            WriteReg(regs, a.reg, static_cast<std::uint16_t>(v));
        }
    }
    return regs;
}

void ScriptRunner::WriteData(FarPtr at, const DataList& data) {
    Memory& memory = session_.machine().memory();
    int offset = 0;
    for (const DataItem& item : data) {
        std::uint32_t v = Resolve(item.value);
        // A block's far address is stored as a pointer, offset first. The packed value has the
        // offset in its low half, hence the order of the two casts.
        if (item.width == 4 && item.value.kind == Value::Kind::BlockFar) {
            memory.WriteFarPtr(at.Advanced(offset), FarPtr{static_cast<std::uint16_t>(v),
                                                           static_cast<std::uint16_t>(v >> 16)});
        } else {
            // Other items are written low byte first, as the processor stores them: 1234h with
            // width 2 is written as 34h, 12h.
            for (int i = 0; i < item.width; ++i)
                memory.Write8(at.Advanced(offset + i), static_cast<std::uint8_t>(v >> (8 * i)));
        }
        offset += item.width;
    }
}

void ScriptRunner::Do(const BlockCommand& c) {
    // Without a written size the block is as long as its data. The parser has made sure that one
    // of the two is above 0 and that the data fits.
    std::int64_t dataBytes = 0;
    for (const DataItem& d : c.data) dataBytes += d.width;
    std::int64_t size = c.sizeBytes != 0 ? c.sizeBytes : dataBytes;
    // The address is recorded before the data is written, because the data may contain the block's
    // own address, which Resolve looks up in blocks_.
    blocks_[c.name] = session_.AllocateBlock(static_cast<std::uint32_t>(size));
    WriteData(blocks_[c.name], c.data);
}

void ScriptRunner::Do(const WriteCommand& c) {
    WriteData(Resolve(c.address), c.data);
}

void ScriptRunner::Do(const CallCommand& c) {
    // The note goes in before the call, so the script line stands ahead of whatever the call
    // itself adds to the trace.
    if (CallTrace* trace = session_.trace())
        trace->Note(fileName_ + ":" + std::to_string(current_->line) + ": " + current_->text);
    // The service works on last_ directly, so a later print or expect sees the registers it left.
    // A check deferred into a wait inside this call sees them as they are at that moment.
    last_ = Load(c.regs);
    CallService(session_.machine(), c.function, last_);
}

void ScriptRunner::Do(const IntCommand& c) {
    if (CallTrace* trace = session_.trace())
        trace->Note(fileName_ + ":" + std::to_string(current_->line) + ": " + current_->text);
    Registers regs = Load(c.regs);
    // A wait inside the interrupt is named by it in messages (input starved).
    interruptName_ = "INT " + Machine::Hex(c.vector);
    // The machine is given a plain character pointer below. The name is kept in a member of the
    // runner so that the pointer stays valid for the whole interrupt.
    Machine& machine = session_.machine();
    const char* outer = machine.RunningFunction();
    machine.SetRunningFunction(interruptName_.c_str());
    // The former name has to come back on both paths. If an exception left this one in place,
    // later messages would blame an interrupt that is over.
    try {
        machine.Interrupt(c.vector, regs);
    } catch (...) {
        machine.SetRunningFunction(outer);
        throw;
    }
    machine.SetRunningFunction(outer);
    // Unlike a call, an interrupt works on a local copy, so last_ changes when it has returned.
    // Until then a deferred check still sees the registers of the call or interrupt before it.
    last_ = regs;
}

// The two bytes are separate writes in this order, as an index register needs: port 3C4h with 02
// and 0F writes 02 to 3C4h, then 0F to 3C5h.
void ScriptRunner::Do(const OutCommand& c) {
    session_.machine().Out(c.port, c.bytes[0]);
    if (c.bytes.size() > 1)
        session_.machine().Out(static_cast<std::uint16_t>(c.port + 1), c.bytes[1]);
}

// This and the next four add to the input queue and return; the machine sees the input when
// something later consumes it.
void ScriptRunner::Do(const KeyInput& c) {
    QueueKey(session_.machine(), c);
}
void ScriptRunner::Do(const TypeInput& c) {
    QueueText(session_.machine(), c);
}
void ScriptRunner::Do(const AltTapInput&) {
    QueueAltTap(session_.machine());
}
void ScriptRunner::Do(const MouseInput& c) {
    // The button state is kept in the runner across lines, because a button pressed by one mouse
    // line is still down when the next line is queued.
    QueueMouse(session_.machine(), c, queuedButtons_);
}
void ScriptRunner::Do(const PauseInput& c) {
    QueuePause(session_.machine(), c);
}

namespace {

// Takes one reading for both print and expect, so the two cannot disagree on how a subject is
// read. The address is passed in resolved, as this function has no access to the blocks; the byte,
// word and bytes kinds use it.
Reading Read(const Subject& s, Session& session, const Registers& last, const FarPtr& at,
             int exitCode) {
    Machine& machine = session.machine();
    Vga& vga = machine.vga();
    Reading r;
    // Cells are labelled row first and column second, the reverse of the x,y order of pixels.
    auto cellLabel = [&](const char* what) {
        return std::string(what) + " " + std::to_string(s.y) + "," + std::to_string(s.x);
    };
    switch (s.kind) {
        case Subject::Kind::Register:
            r.label = Upper(RegName(s.reg));
            r.separator = "=";
            r.number = ReadReg(last, s.reg);
            r.digits = IsByteReg(s.reg) ? 2 : 4;
            break;
        case Subject::Kind::Flag:
            r.label = s.flag == Flag::Carry ? "CF" : "ZF";
            r.separator = "=";
            r.number = s.flag == Flag::Carry ? last.Carry() : last.Zero();
            break;
        case Subject::Kind::Status:
            r.label = "status";
            r.separator = "=";
            r.number = session.service().State().statusCode;
            r.digits = 2;
            break;
        case Subject::Kind::State: {
            // The result is used without a test, so the name has to be one that FindStateVariable
            // knows.
            const StateVariable* v = FindStateVariable(s.name);
            StateReading reading = ReadState(*v, session.service().State());
            r.label = v->name;
            r.separator = "=";
            r.number = reading.number;
            r.text = reading.text;
            // The number is shown with as many hex digits as its text has: a text of 2 characters
            // gives 2 digits. Expect derives its mask from the same count.
            r.digits = static_cast<int>(reading.text.size());
            break;
        }
        case Subject::Kind::Byte:
            r.label = "byte " + FarText(at);
            r.number = machine.memory().Read8(at);
            r.digits = 2;
            break;
        case Subject::Kind::Word:
            r.label = "word " + FarText(at);
            r.number = machine.memory().Read16(at);
            r.digits = 4;
            break;
        case Subject::Kind::Bytes:
            r.label = "bytes " + FarText(at);
            for (int i = 0; i < s.count; ++i)
                Append(r.text, Hex(machine.memory().Read8(at.Advanced(i)), 2) + "h");
            break;
        case Subject::Kind::Pixel:
            r.label = "pixel " + std::to_string(s.x) + "," + std::to_string(s.y);
            r.number = vga.PixelColour(s.x, s.y);
            break;
        case Subject::Kind::Row:
            r.label = "row " + std::to_string(s.x) + "," + std::to_string(s.y);
            // Each pixel becomes one hex digit, so colour 10 shows as A. The mask keeps the index
            // inside the 16 digits.
            for (int i = 0; i < s.count; ++i)
                r.text += "0123456789ABCDEF"[vga.PixelColour(s.x + i, s.y) & 15];
            r.text = Quoted(r.text, '"');
            break;
        case Subject::Kind::Plane:
            r.label = "plane " + std::to_string(s.plane) + " " + Hex(s.offset, 4);
            r.number = vga.PlaneByte(s.plane, s.offset);
            r.digits = 2;
            break;
        case Subject::Kind::Cell: {
            // A text row has 80 cells of two bytes, the character and then its attribute, hence
            // 160 bytes a row. Row 2, column 5 is at 2 * 160 + 5 * 2 = 330, with its attribute at
            // 331.
            std::uint32_t cell = static_cast<std::uint32_t>(s.y * 160 + s.x * 2);
            r.label = cellLabel("cell");
            r.text = std::string(1, static_cast<char>(vga.TextByte(cell)));
            r.number = vga.TextByte(cell + 1);
            r.digits = 2;
            break;
        }
        case Subject::Kind::Text: {
            r.label = cellLabel("text");
            std::string chars;
            for (int i = 0; i < s.count; ++i)
                chars += static_cast<char>(
                    vga.TextByte(static_cast<std::uint32_t>(s.y * 160 + s.x * 2 + i * 2)));
            r.text = Quoted(chars, '"');
            break;
        }
        case Subject::Kind::Attr:
            r.label = cellLabel("attr");
            r.number = vga.TextByte(static_cast<std::uint32_t>(s.y * 160 + s.x * 2 + 1));
            r.digits = 2;
            break;
        case Subject::Kind::ExitCode:
            r.label = "exit";
            r.separator = " = ";
            r.number = exitCode;
            break;
        case Subject::Kind::Port:
            r.label = "in " + Hex(s.port, 3);
            // This is a real read of the port, done once for each reading, so it has whatever
            // effect a read of that port has on the machine.
            r.number = machine.In(s.port);
            r.digits = 2;
            break;
        // Show answers these kinds itself and does not come here for them; they are listed so that
        // the switch names every kind it leaves empty.
        case Subject::Kind::Regs:
        case Subject::Kind::Planes:
        case Subject::Kind::Message:
        case Subject::Kind::Sound:
            break;
    }
    return r;
}

// A cell shows its character and its attribute, as in cell 2,5 = 'A' 07h. For the rest a number
// goes before a text, so a state variable with both is shown as a number.
std::string ShowReading(const Reading& r, const Subject& s) {
    std::string value;
    if (s.kind == Subject::Kind::Cell) {
        value = Quoted(r.text, '\'') + " " + ShowNumber(*r.number, 2);
    } else if (s.kind == Subject::Kind::State && !r.number) {
        value = r.text;
    } else if (r.number) {
        value = ShowNumber(*r.number, r.digits);
    } else {
        value = r.text;
    }
    return r.label + r.separator + value;
}

}  // namespace

// Handles the subjects that do not fit a single Reading and leaves the others to Read and
// ShowReading. The result has no line end; the caller adds it.
std::string ScriptRunner::Show(const Subject& s) {
    Machine& machine = session_.machine();
    switch (s.kind) {
        case Subject::Kind::Message:
            return s.name;
        case Subject::Kind::Sound: {
            SoundsHeard heard = sounds_.Take();
            return "sound = " + ShowSounds(heard.count, heard.sounds);
        }
        case Subject::Kind::Regs: {
            std::string line;
            for (Reg reg :
                 {Reg::AX, Reg::BX, Reg::CX, Reg::DX, Reg::SI, Reg::DI, Reg::BP, Reg::DS, Reg::ES})
                Append(line, Upper(RegName(reg)) + "=" + Hex(ReadReg(last_, reg), 4) + "h");
            return line + " CF=" + std::to_string(last_.Carry()) +
                   " ZF=" + std::to_string(last_.Zero());
        }
        case Subject::Kind::Planes: {
            std::string text;
            for (int plane = 0; plane < 4; ++plane) {
                // Prints 16 bytes to a line, each line with its own offset. For 20 bytes from
                // 0010h, a plane gets a line at 0010 with 16 bytes and one at 0020 with 4. Offsets
                // wrap at 64 KB through the 16-bit cast.
                for (int start = 0; start < s.count; start += 16) {
                    std::uint16_t offset = static_cast<std::uint16_t>(s.offset + start);
                    std::string line =
                        "plane " + std::to_string(plane) + " " + Hex(offset, 4) + ":";
                    for (int i = start; i < s.count && i < start + 16; ++i) {
                        line += ' ';
                        line += Hex(machine.vga().PlaneByte(
                                        plane, static_cast<std::uint16_t>(s.offset + i)),
                                    2);
                    }
                    Append(text, line, '\n');
                }
            }
            return text;
        }
        default: {
            // An address is resolved for the memory kinds alone; the others get an empty pointer,
            // which Read does not look at.
            FarPtr at = (s.kind == Subject::Kind::Byte || s.kind == Subject::Kind::Word ||
                         s.kind == Subject::Kind::Bytes)
                            ? Resolve(s.address)
                            : FarPtr{};
            return ShowReading(Read(s, session_, last_, at, exitCode_), s);
        }
    }
}

void ScriptRunner::Do(const PrintCommand& c) {
    out_ << Show(c.subject) << '\n';
}

void ScriptRunner::ExpectSounds(const Expected& e) {
    SoundsHeard heard = sounds_.Take();
    const auto count = static_cast<std::uint64_t>(*e.number);
    // Both the count and the list must match.
    if (heard.count == count && heard.sounds == e.sounds) return;
    ++failed_;
    err_ << fileName_ << ":" << current_->line
         << ": expected sound = " << ShowSounds(count, e.sounds)
         << ", got sound = " << ShowSounds(heard.count, heard.sounds) << '\n';
}

// Reads the subject as print would, builds a second Reading with the expected value and compares
// the two. A mismatch adds to failed_ and prints both in the same form, without stopping the run.
void ScriptRunner::Do(const ExpectCommand& c) {
    const Subject& s = c.subject;
    if (s.kind == Subject::Kind::Sound) return ExpectSounds(c.expected);
    Expected e = c.expected;
    // The address of a block is known once the block has been allocated, so such a value cannot be
    // worked out by the parser.
    if (e.blockPart) e.number = Resolve(*e.blockPart);
    // The expected value decides how much is read: a row expected as "0F0F" reads 4 pixels, and
    // bytes given as one item of width 2 and one of width 1 read 3.
    Subject sized = s;
    if (s.kind == Subject::Kind::Row || s.kind == Subject::Kind::Text)
        sized.count = static_cast<int>(e.text->size());
    if (s.kind == Subject::Kind::Bytes) {
        std::int64_t n = 0;
        for (const DataItem& d : e.bytes) n += d.width;
        sized.count = static_cast<int>(n);
    }
    FarPtr at = (s.kind == Subject::Kind::Byte || s.kind == Subject::Kind::Word ||
                 s.kind == Subject::Kind::Bytes)
                    ? Resolve(s.address)
                    : FarPtr{};
    Reading actual = Read(sized, session_, last_, at, exitCode_);
    // Starting from a copy gives the expected side the same label, separator and digits. It also
    // makes a part the script did not state equal by itself, such as the attribute of a cell.
    Reading wanted = actual;
    bool held = true;
    switch (s.kind) {
        case Subject::Kind::Row: {
            std::string digits = *e.text;
            // Read gives colours above 9 as capitals, so a row written with small letters has to
            // be raised before the comparison.
            for (char& ch : digits)
                ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            wanted.text = Quoted(digits, '"');
            held = wanted.text == actual.text;
            break;
        }
        case Subject::Kind::Text:
            wanted.text = Quoted(*e.text, '"');
            held = wanted.text == actual.text;
            break;
        case Subject::Kind::Cell:
            wanted.text = *e.text;
            if (e.number) wanted.number = *e.number & 0xFF;
            held = wanted.text == actual.text && wanted.number == actual.number;
            break;
        case Subject::Kind::Bytes: {
            std::string text;
            for (const DataItem& d : e.bytes) {
                std::uint32_t v = Resolve(d.value);
                // Splits each item low byte first, matching the order in which WriteData stores
                // it: 1234h with width 2 is expected as 34h 12h.
                for (int i = 0; i < d.width; ++i) Append(text, Hex((v >> (8 * i)) & 0xFF, 2) + "h");
            }
            wanted.text = text;
            held = wanted.text == actual.text;
            break;
        }
        case Subject::Kind::State:
            if (e.text) {
                wanted.text = *e.text;
                held = wanted.text == actual.text;
                break;
            }
            // A variable without a number has nothing to compare a number with. This ends the run
            // as an error and does not count as a failed expectation.
            if (!actual.number)
                throw RunLineError(std::string(s.name) + " is no number: expect it as a string");
            wanted.number = *e.number;
            wanted.text = ShowNumber(*e.number, actual.digits);
            // The expected value is cut to the width shown, 4 bits for each digit: with 2 digits
            // the mask is FFh, so -1 matches FFh.
            held = (static_cast<std::uint64_t>(*e.number) & ((1ULL << (4 * actual.digits)) - 1)) ==
                   static_cast<std::uint64_t>(*actual.number);
            break;
        default: {
            // Two and four digits mean a byte and a word, so -1 is compared as FFh or FFFFh.
            // Subjects shown in decimal, such as a pixel or the exit code, have 0 digits and are
            // compared unmasked.
            std::int64_t mask = actual.digits == 2 ? 0xFF : actual.digits == 4 ? 0xFFFF : -1;
            wanted.number = mask == -1 ? *e.number : (*e.number & mask);
            held = wanted.number == actual.number;
            break;
        }
    }
    if (held) return;
    ++failed_;
    err_ << fileName_ << ":" << current_->line << ": expected " << ShowReading(wanted, s)
         << ", got " << ShowReading(actual, s) << '\n';
}

void ScriptRunner::Do(const PlanesCommand& c) {
    Vga& vga = session_.machine().vga();
    // Sets the bytes of each plane through SetPlaneByte, not by memory writes. The offset wraps at
    // 64 KB: the byte after FFFFh goes to 0000h.
    for (int plane = 0; plane < 4; ++plane)
        for (std::size_t i = 0; i < c.planes[plane].size(); ++i)
            vga.SetPlaneByte(plane, static_cast<std::uint16_t>(c.offset + i), c.planes[plane][i]);
}

void ScriptRunner::Do(const ExecCommand& c) {
    if (CallTrace* trace = session_.trace())
        trace->Note(fileName_ + ":" + std::to_string(current_->line) + ": " + current_->text);
    // Headless, the program's standard output is the script's.
    std::ostream* output = session_.machine().Options().realTime ? nullptr : &out_;
    ProgramOutcome outcome = RunProgramFile(session_, c.program, c.tail, output);
    if (outcome.end == ProgramOutcome::End::Exited) {
        // Set before the remaining markers run, because one of them may be an expect or print of
        // the exit code.
        exitCode_ = outcome.exitCode;
        // What it did not wait for is checked now that it has ended.
        session_.machine().input().RunRemainingMarkers();
        return;
    }
    // The program did not exit normally, so its unread input and the checks queued with it are
    // dropped before the error ends the run; they were meant for that program.
    session_.machine().input().Clear();
    throw RunLineError(c.program + ": " + outcome.message);
}

void ScriptRunner::Do(const ScreenshotCommand& c) {
    // With a sink set, the picture goes to it and no file is written; the 4:3 shape plays a part
    // in the file alone.
    if (screenshotSink_) {
        screenshotSink_(c.path, CaptureScreen(session_.machine().vga()));
        return;
    }
    std::string error;
    if (!WriteScreenshot(c.path, CaptureScreen(session_.machine().vga()), c.fourThree, error))
        throw RunLineError(error);
}

}  // namespace velmor::script
