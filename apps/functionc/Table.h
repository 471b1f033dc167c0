#pragma once
// The function table as the generator reads it: each function of the service
// interrupt with its subsystem, handler and contract (src/core/Functions.txt
// describes the format in its header).

#include <string>
#include <vector>

namespace velmor::functionc {

// A register as the table names it: AL, BX, a pair SEG:OFF (a far pointer:
// ES:SI, BP:SI), FLAGS, or one flag (CF, ZF).
struct Register {
    enum class Kind { Byte, Word, FarPointer, Flags, Flag };
    std::string name;  // as written: "ES:SI"
    Kind kind = Kind::Word;

    // The member name in a typed call: "es_si".
    std::string Field() const;
};

struct RegisterLine {
    Register reg;
    std::string meaning;
};

struct StatusLine {
    int code = 0;
    std::string meaning;
};

struct Function {
    int number = 0;
    std::string name;
    std::string subsystem;
    int line = 0;  // where it starts in the table
    std::string role;
    std::string handler;      // always set: the default is <Name>Handler
    std::string textHandler;  // empty unless the entry is exchanged by display mode
    std::vector<RegisterLine> in;
    std::vector<RegisterLine> out;
    std::string changes;
    std::vector<StatusLine> status;
    std::string waits;
    std::string draws;
    std::vector<std::string> notes;  // paragraphs

    bool Reserved() const { return name == "Reserved"; }
    // The name in the enum and the headers: Reserved ones carry their number.
    std::string EnumName() const;
    bool Waits() const { return waits.rfind("yes", 0) == 0; }
    bool Draws() const { return draws.rfind("yes", 0) == 0; }
};

// A client structure: its fields' byte offsets.
struct Field {
    int offset = 0;
    int bytes = 0;
    std::string name;
    std::string meaning;
};

struct Structure {
    std::string name;
    std::string subsystem;
    std::string role;
    int bytes = 0;  // its size; 0 when it varies
    std::vector<Field> fields;
    std::vector<std::string> notes;
    std::vector<std::string> example;  // lines of a script
};

struct Subsystem {
    std::string name;
    std::vector<std::string> prose;  // Markdown lines
    std::vector<int> functions;      // numbers, in table order
    std::vector<int> structures;     // indices into Table::structures
};

struct Table {
    static constexpr int FunctionCount = 0xD7;

    std::vector<Function> functions;  // by number, 00h to D6h
    std::vector<Subsystem> subsystems;
    std::vector<Structure> structures;
};

// Reads and checks the table; throws Error naming the file and line.
Table ReadTable(const std::string& path);

std::string Hex2(int value);  // "0A"

}  // namespace velmor::functionc
