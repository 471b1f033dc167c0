/*
 * Answers a PC program's clipboard requests from a store on the host. AttachHostClipboard puts a
 * trap in the machine and points the Host vector at it; a call through it reaches Answer, which
 * picks the request by AH and finds the program's buffers through the registers. HostText and
 * PcText translate between the two text forms on the way. The stores deal only in host text and
 * differ in where they keep it: a file or memory.
 */
#include "HostClipboard.h"

#include <fstream>
#include <memory>
#include <sstream>

#include "Cp437.h"
#include "client/Client.h"
#include "platform/Hardware.h"

namespace velmor {

namespace {

enum Request : std::uint8_t { PutText = 1, GetText = 2, TextLength = 3, Show = 4, Clear = 5 };
constexpr std::uint16_t Done = 0;
constexpr std::uint16_t NoSuchRequest = 1;
constexpr std::uint8_t SetHostPresent = 0xBB;

// The client's text (CR LF lines) as the host's (LF lines), and back.
std::string HostText(const std::string& pcText) {
    std::string lines;
    for (std::size_t i = 0; i < pcText.size(); ++i) {
        // Only a CR directly before LF is dropped; a lone CR stays.
        if (pcText[i] == '\r' && i + 1 < pcText.size() && pcText[i + 1] == '\n') continue;
        lines += pcText[i];
    }
    return Cp437ToUtf8(lines);
}

std::string PcText(const std::string& hostText) {
    std::string out;
    for (char c : Utf8ToCp437(hostText)) {
        // Dropping every CR first gives CR LF for host lines that end in LF or in CR LF alike.
        if (c == '\r') continue;
        if (c == '\n') out += '\r';
        out += c;
    }
    if (out.size() > MaxClipboardBytes) out.resize(MaxClipboardBytes);
    return out;
}

void Answer(Machine& machine, const ClipboardStore& store, Registers& regs) {
    Memory& memory = machine.memory();
    std::uint16_t result = Done;
    switch (regs.AH()) {
        case PutText: {
            std::string text;
            const FarPtr from{regs.si, regs.ds};
            const std::size_t length = std::min<std::size_t>(regs.cx, MaxClipboardBytes);
            for (std::size_t i = 0; i < length; ++i)
                text += static_cast<char>(memory.Read8(from.Advanced(static_cast<int>(i))));
            store.write(HostText(text));
            break;
        }
        case GetText: {
            const std::string text = PcText(store.read());
            const FarPtr to{regs.di, regs.es};
            // One byte is kept for the closing zero: CX=10 copies at most 9 characters. With CX=0
            // nothing is written.
            const std::size_t room = regs.cx == 0 ? 0 : regs.cx - 1u;
            const std::size_t copied = std::min(room, text.size());
            for (std::size_t i = 0; i < copied; ++i)
                memory.Write8(to.Advanced(static_cast<int>(i)), static_cast<std::uint8_t>(text[i]));
            if (regs.cx != 0) memory.Write8(to.Advanced(static_cast<int>(copied)), 0);
            regs.dx = static_cast<std::uint16_t>(copied);
            break;
        }
        case TextLength:
            // Measured on the PC form: a, LF, b counts as 4 because of the added CR. The closing
            // zero is not counted.
            regs.dx = static_cast<std::uint16_t>(PcText(store.read()).size());
            break;
        case Show:
            break;
        case Clear:
            store.write({});
            break;
        default:
            result = NoSuchRequest;
            break;
    }
    regs.ax = result;
    regs.bx = 0;
}

}  // namespace

ClipboardStore FileClipboard(const std::filesystem::path& file) {
    return ClipboardStore{
        [file] {
            // Opened anew for each read, so changes made to the file between requests are seen; a
            // missing file reads as empty text.
            std::ifstream in(file, std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            return text.str();
        },
        [file](const std::string& text) {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out << text;
        }};
}

ClipboardStore MemoryClipboard() {
    // Both functions hold the same string, so a read sees the last write.
    auto text = std::make_shared<std::string>();
    return ClipboardStore{[text] { return *text; },
                          [text](const std::string& value) { *text = value; }};
}

void AttachHostClipboard(Session& session, ClipboardStore store) {
    Machine& machine = session.machine();
    const FarPtr entry = machine.AddRomTrap(
        [&machine, store = std::move(store)](Registers& regs) { Answer(machine, store, regs); });
    machine.SetVector(Vector::Host, entry);
    CallService(machine, SetHostPresent);
}

}  // namespace velmor
