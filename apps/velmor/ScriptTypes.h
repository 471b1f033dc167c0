#pragma once
// A parsed script: one Command per line that does something. The format is
// described for users in docs/script.md; this header holds its pieces as the
// parser produces them and the runner consumes them.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "SoundWatch.h"
#include "platform/FarPtr.h"

namespace velmor::script {

// The registers a script can name: the word registers, then the byte halves.
enum class Reg : std::uint8_t {
    AX,
    BX,
    CX,
    DX,
    SI,
    DI,
    BP,
    SP,
    DS,
    ES,
    SS,
    CS,
    IP,
    Flags,
    AL,
    AH,
    BL,
    BH,
    CL,
    CH,
    DL,
    DH,
};
// The two flags a script can check after a call.
enum class Flag : std::uint8_t { Carry, Zero };

std::optional<Reg> FindReg(std::string_view name);
const char* RegName(Reg reg);
bool IsByteReg(Reg reg);

// A number, a character, or a part of a block's far pointer (plus a byte offset).
struct Value {
    enum class Kind : std::uint8_t { Number, BlockOffset, BlockSegment, BlockFar };
    Kind kind = Kind::Number;
    std::int64_t number = 0;  // Number: the value; block kinds: the byte offset
    std::string block;
};

// A place in machine memory: a block (plus an offset) or a segment:offset address.
struct Address {
    std::string block;  // empty: `machine` is the address
    std::int64_t offset = 0;
    FarPtr machine;
};

// One item of a data list (db, dw, dd): its width in bytes and its value.
struct DataItem {
    int width = 1;
    Value value;
};
using DataList = std::vector<DataItem>;

// reg=value, or seg:off=value for a far pointer in a register pair.
struct RegAssign {
    Reg reg = Reg::AX;
    std::optional<Reg> offsetReg;  // set for a pair: `reg` takes the segment
    Value value;
};

struct BlockCommand {
    std::string name;
    std::int64_t sizeBytes = 0;  // 0: as long as the data
    DataList data;
};
struct WriteCommand {
    Address address;
    DataList data;
};
struct CallCommand {
    std::uint8_t function = 0;
    std::vector<RegAssign> regs;
};
struct IntCommand {
    std::uint8_t vector = 0;
    std::vector<RegAssign> regs;
};
struct OutCommand {
    std::uint16_t port = 0;
    std::vector<std::uint8_t> bytes;  // one byte, or index and data to port and port + 1
};

// Input queued for the waits that follow.
struct KeyInput {
    enum class Action : std::uint8_t { Tap, Down, Up };
    Action action = Action::Tap;
    std::string key;        // a key name
    std::uint8_t held = 0;  // Shift 1, Ctrl 2, Alt 4, pressed around a tap
};
struct TypeInput {
    std::string text;
};
struct AltTapInput {};
struct MouseInput {
    enum class Action : std::uint8_t { Move, Down, Up, Click };
    Action action = Action::Move;
    int x = 0, y = 0;          // Move and Click
    std::uint8_t buttons = 1;  // Down, Up, Click: bit 0 left, 1 right, 2 middle
};
struct PauseInput {
    std::int64_t ms = 0;
};

// What print shows and expect checks.
struct Subject {
    enum class Kind : std::uint8_t {
        Register,
        Flag,
        Status,
        State,
        Byte,
        Word,
        Bytes,
        Pixel,
        Row,
        Plane,
        Planes,
        Cell,
        Text,
        Attr,
        Port,
        Sound,
        Regs,
        Message,
        ExitCode,
    };
    Kind kind = Kind::Register;
    Reg reg = Reg::AX;
    Flag flag = Flag::Carry;
    std::string name;          // State: the variable; Message: the text
    Address address;           // Byte, Word, Bytes
    int x = 0, y = 0;          // Pixel, Row (pixels); Cell, Text, Attr (column, row)
    int count = 1;             // Bytes, Row, Planes, Text
    int plane = 0;             // Plane
    std::uint16_t offset = 0;  // Plane, Planes
    std::uint16_t port = 0;    // Port
};

// An expected value: a number, a text (Row: hex digits; Text: characters;
// Cell: the character), a byte list (Bytes) or the sounds (Sound: their
// count in `number`).
struct Expected {
    std::optional<std::int64_t> number;
    std::optional<Value> blockPart;  // a block's .seg or .off, resolved when the check runs
    std::optional<std::string> text;
    DataList bytes;
    std::vector<Sound> sounds;
};

struct PrintCommand {
    Subject subject;
};
struct ExpectCommand {
    Subject subject;
    Expected expected;
};
// Bytes straight into the four planes, without the latches or any register.
struct PlanesCommand {
    std::uint16_t offset = 0;
    std::array<std::vector<std::uint8_t>, 4> planes;
};
// A real program run on the machine: a host file and its command tail. The
// input, print, expect and screenshot lines after it (up to the next exec or
// the end) belong to its run: input is queued for it, and the others are
// taken when it has consumed the input before them and waits, or when it ends.
struct ExecCommand {
    std::string program;
    std::string tail;
};
struct ScreenshotCommand {
    std::string path;
    bool fourThree = false;
};

using CommandBody = std::variant<BlockCommand, WriteCommand, CallCommand, IntCommand, OutCommand,
                                 KeyInput, TypeInput, AltTapInput, MouseInput, PauseInput,
                                 PrintCommand, ExpectCommand, ScreenshotCommand, PlanesCommand,
                                 ExecCommand>;

struct Command {
    int line = 0;
    std::string text;  // the line as written, for messages and the trace
    CommandBody body;
};

struct ParseError {
    int line = 0;
    std::string message;
};

struct Script {
    std::string fileName;
    std::vector<Command> commands;
    std::vector<ParseError> errors;  // empty when the whole script parsed
};

}  // namespace velmor::script
