/*
 * Two tour scenes that show the service working from data and running another program. The first
 * turns a picture's text into command bytes, stores them with their title in one memory block and
 * has the service draw them at two origins. The second registers a native function with the
 * machine's DOS as a program, sets its command tail, starts it through the service and then prints
 * the start result and the exit code. The child draws with direct service calls on the same
 * machine, so its window is still there when the client goes on drawing.
 */
#include "TourPrograms.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "CommandText.h"
#include "platform/Dos.h"

namespace velmor::tour {

namespace {

// The picture, 200 x 100 pixels and a line of text under it, as the text
// that `velmor commands asm` reads; the string's place is filled in.
constexpr std::array<std::string_view, 10> PictureLines = {
    "SetDrawColour 14",
    "PaintPixels 0 0 200 100",
    "SetDrawColour 1",
    "DrawEllipse 100 50 70 34 5",
    "SetDrawColour 4",
    "DrawBox 16 8 183 91",
    "SetDrawColour 0",
    "DrawBox 0 0 199 99",
    "DrawLine 0 99 199 0",
    "DrawString 0D00h title.off title.seg 0",
};
constexpr std::string_view PictureTitle = "Drawn by a command list";
// The title shares the block with the command bytes, which start at offset 0, so the assembled
// list has to stay below 256 bytes or it would overwrite the title.
constexpr std::uint16_t TitleAt = 256;
constexpr std::uint32_t ListBytes = 512;

// Puts the decimal value in place of every occurrence of the word. Each search starts again from
// the front, so it ends only because the digits written can't contain the word.
void Replace(std::string& text, std::string_view word, std::uint16_t value) {
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word))
        text.replace(at, word.size(), std::to_string(value));
}

// Where the two calls draw the list: the cell origin (row, column) and the
// pixel origin at the same place.
struct Origin {
    int row, column;
};
// The second origin puts the 200-pixel picture at x = 52 * 8 = 416 to 615, still inside a
// 640-pixel screen.
constexpr std::array<Origin, 2> Origins = {{{9, 44}, {30, 52}}};

}  // namespace

void ShowCommandListScene(TourClient& c) {
    c.Panel();
    Memory& memory = c.machine().memory();
    const FarPtr list = c.session().AllocateBlock(ListBytes);
    memory.WriteString(list.Advanced(TitleAt), PictureTitle, true);
    std::string text;
    for (std::string_view line : PictureLines) text.append(line).push_back('\n');
    // The list holds the title's address as plain numbers, so the block must be allocated before
    // the text is assembled, and the bytes are valid only for this block.
    Replace(text, "title.off", list.Advanced(TitleAt).offset);
    Replace(text, "title.seg", list.segment);
    const std::vector<std::uint8_t> bytes = commands::AssembleCommands(text);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        memory.Write8(list.Advanced(static_cast<int>(i)), bytes[i]);

    c.String(6, 4, "A command list: a picture kept as data, drawn by one call.");
    c.String(7, 4, "Its text form:");
    for (std::size_t i = 0; i < PictureLines.size(); ++i)
        c.String(10 + static_cast<int>(i), 4, PictureLines[i]);
    c.String(22, 4, "RunCommandList adds its origins to");
    c.String(23, 4, "every position: BX to the cells (row");
    c.String(24, 4, "and column), CX and DX to the pixels.");
    c.String(26, 4, "The same list at two origins:");

    for (const Origin& at : Origins) {
        Registers run;
        run.es = list.segment;
        run.si = list.offset;
        // Row in the high byte, column in the low one: row 9, column 44 gives BX = 092Ch, with CX
        // = 352 and DX = 72 as the same place in pixels.
        run.bx = static_cast<std::uint16_t>(at.row << 8 | at.column);
        run.cx = static_cast<std::uint16_t>(at.column * 8);
        run.dx = static_cast<std::uint16_t>(at.row * 8);
        c.Call(Function::RunCommandList, run);
        // The picture is 100 pixels high, twelve and a half rows of 8, with its title below, so
        // the caption starts 15 rows down: rows 24 and 45.
        c.String(at.row + 15, at.column,
                 "BX=" + Hex(run.bx, 4) + "h CX=" + std::to_string(run.cx) +
                     " DX=" + std::to_string(run.dx));
    }
}

namespace {

// The same path is registered with DOS and handed to RunProgram; the two must agree for the child
// to be found.
constexpr std::string_view ChildPath = "C:\\CHILD.COM";
constexpr std::string_view ChildTail = "/tour hello";
constexpr int ChildExitCode = 7;
// The child's window, in cells.
constexpr int WindowTop = 11, WindowLeft = 8, WindowBottom = 38, WindowRight = 71;
constexpr std::uint16_t ChildTextAt = 0x200;  // in the child's own block, after its PSP

// The child: a client of the service of its own, with its strings in its
// own memory.
int Child(ProgramContext& program) {
    Machine& machine = program.machine;
    // One buffer serves all the child's strings. Each is written just before the call that reads
    // it and replaces the one before.
    const FarPtr text{ChildTextAt, program.psp};
    auto call = [&](Function function, Registers regs) { CallService(machine, function, regs); };
    auto string = [&](int row, int column, std::string_view line) {
        machine.memory().WriteString(text, line, true);
        Registers r;
        r.SetBH(static_cast<std::uint8_t>(row));
        r.SetBL(static_cast<std::uint8_t>(column));
        r.es = text.segment;
        r.si = text.offset;
        call(Function::DrawString, r);
    };

    Registers window;
    window.SetBH(WindowTop);
    window.SetBL(WindowLeft);
    window.SetCH(WindowBottom);
    window.SetCL(WindowRight);
    call(Function::OpenWindow, window);
    machine.memory().WriteString(text, "CHILD.COM", true);
    Registers title;
    title.SetBH(WindowTop);
    title.SetBL(WindowLeft);
    title.SetCL(WindowRight);
    title.es = text.segment;
    title.si = text.offset;
    call(Function::DrawWindowTitle, title);

    string(WindowTop + 5, WindowLeft + 3, "A child program, started through DOS by");
    string(WindowTop + 6, WindowLeft + 3, "the client's RunProgram call.");
    string(WindowTop + 8, WindowLeft + 3, "Its command tail: " + program.commandTail);
    string(WindowTop + 10, WindowLeft + 3, "It draws with settings of its own: red.");
    Registers red;
    red.SetAL(4);
    call(Function::SetDrawColour, red);
    Registers ellipse;
    ellipse.SetAL(5);  // filled
    // The middle of the window: columns 8 to 71 cover pixels 64 to 575, and (8 + 71 + 1) * 4 =
    // 320.
    ellipse.bx = (WindowLeft + WindowRight + 1) * 4;
    ellipse.cx = (WindowTop + 19) * 8;
    ellipse.si = 120;
    ellipse.di = 40;
    call(Function::DrawEllipse, ellipse);
    string(WindowTop + 25, WindowLeft + 3,
           "Then it ends with exit code " + std::to_string(ChildExitCode) + ".");
    // This becomes the program's exit code, which the client asks DOS for afterwards.
    return ChildExitCode;
}

}  // namespace

void ShowChildProgramScene(TourClient& c) {
    c.Panel();
    Machine& machine = c.machine();
    // Registration has to come before RunProgram, as the path stands for this function and not for
    // a file on disk.
    machine.dos().RegisterProgram(ChildPath, Child);
    c.String(6, 4, "The client's screen. It set the command tail \"" + std::string(ChildTail) +
                       "\" and ran");
    c.String(7, 4, std::string(ChildPath) + " with RunProgram; the child's window stays:");

    Memory& memory = machine.memory();
    const FarPtr record = c.session().AllocateBlock(64);
    memory.WriteString(record.Advanced(4), ChildPath, true);  // the first four bytes are not read
    const FarPtr tail = c.Text(ChildTail);
    Registers set;
    set.si = tail.segment;
    set.di = tail.offset;
    // The tail is set by a call of its own, so it must be in place before the program is started.
    c.Call(Function::SetCommandTail, set);
    Registers run;
    run.bp = record.segment;
    run.si = record.offset;
    const int started = c.Call(Function::RunProgram, run).bx;
    Registers code;
    code.SetAH(0x4D);  // DOS: the exit code of the program that ended
    // DOS keeps the exit code of the last program that ended, so it is fetched right after
    // RunProgram, before anything else could run.
    machine.Interrupt(0x21, code);

    // The client's own colour again: a black outline round the child's ellipse.
    c.Ellipse(0, (WindowLeft + WindowRight + 1) * 4, (WindowTop + 19) * 8, 128, 46);
    c.String(WindowBottom + 3, 4,
             "RunProgram returned BX = " + std::to_string(started) +
                 (started == 0 ? ": the child ran to its end," : ": the child did not start,"));
    c.String(WindowBottom + 4, 4,
             "with exit code " + std::to_string(code.AL()) +
                 " (DOS function 4Dh). The service's settings are");
    c.String(WindowBottom + 5, 4,
             "the client's again: it drew the black outline round the red ellipse.");
}

}  // namespace velmor::tour
