#pragma once
// The fixture of the command-list tests: the list format's own table of
// functions and lengths, a list builder, and a service whose every call made
// by a list is recorded with its registers.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "commands/CommandList.h"
#include "core/Catalogue.h"
#include "support/ServiceTest.h"

namespace velmor::test {

// What each command code calls and how long it is, as the list format gives them.
struct CommandShape {
    const char* function;
    int lengthBytes;
};
inline constexpr std::array<CommandShape, CommandCount> Shapes = {{
    {"ClearScreen", 2},
    {"SetNormalPolarity", 2},
    {"SetInversePolarity", 2},
    {"ElementColoursOff", 2},
    {"ElementColoursOn", 2},
    {"PaintScreen", 4},
    {"DrawCharacter", 6},
    {"DrawString", 10},
    {"DrawFormattedString", 10},
    {"DrawStringToControl", 10},
    {"DrawGlyphBlock", 8},
    {"XorGlyphBlock", 8},
    {"InvertCells", 8},
    {"ClearCells", 8},
    {"DarkenCells", 8},
    {"XorPatternCells", 8},
    {"PatternCells", 10},
    {"DrawLine", 10},
    {"DrawBox", 10},
    {"XorBox", 10},
    {"XorLine", 10},
    {"DrawRaisedCharacter", 8},
    {"DrawRaisedString", 12},
    {"PlotPixel", 6},
    {"XorPixel", 6},
    {"DrawIconGrid", 16},
    {"SetListBoxText", 8},
    {"SetTextModeAttribute", 4},
    {"SetDrawColour", 4},
    {"SetFirstGlyphCode", 4},
    {"SelectSystemFont", 4},
    {"SetCharSpacing", 4},
    {"SetTabMode", 4},
    {"SetGlyphSize", 6},
    {"FillPaperArea", 6},
    {"FillArea", 6},
    {"PatternFillPaperArea", 10},
    {"PatternFillArea", 10},
    {"SetBrush", 6},
    {"ColourCells", 10},
    {"SetMainFont", 6},
    {"DrawWideEllipse", 8},
    {"DrawEllipse", 12},
    {"InitHorizontalScrollBar", 10},
    {"InitVerticalScrollBar", 10},
    {"SetXorPattern", 10},
    {"DrawTextAt", 10},
    {"DrawOpaqueTextAt", 10},
    {"XorTextAt", 10},
    {"DrawCharAt", 8},
    {"DrawOpaqueCharAt", 8},
    {"XorCharAt", 8},
    {"DrawNumber", 10},
    {"ClearPixels", 10},
    {"PaintPixels", 10},
    {"InvertPixels", 10},
    {"XorHorizontalLine", 8},
    {"XorVerticalLine", 8},
    {"SetColourScheme", 10},
    {"SetListBoxIcons", 12},
    {"SetListBoxLabels", 14},
    {"SetListBoxItems", 10},
    {"ShowListBox", 12},
    {"DrawButtonLabel", 12},
}};

inline constexpr bool Interpreted(std::uint8_t code) {
    return code == 0x2D || code == 0x3A;
}

inline Function FunctionOf(std::uint8_t code) {
    return static_cast<Function>(*FindFunction(Shapes[code].function));
}

// Builds a list: each command's code, a zero byte and its words, cut or
// padded with zeros to the command's length.
class ListBuilder {
public:
    ListBuilder& Add(std::uint8_t code, std::initializer_list<std::uint16_t> words = {}) {
        offsets.push_back(bytes.size());
        const std::size_t end = bytes.size() + Shapes[code].lengthBytes;
        bytes.push_back(code);
        bytes.push_back(0);
        for (std::uint16_t w : words) {
            bytes.push_back(static_cast<std::uint8_t>(w));
            bytes.push_back(static_cast<std::uint8_t>(w >> 8));
        }
        bytes.resize(end);
        return *this;
    }
    ListBuilder& Code(std::uint8_t code) {
        bytes.push_back(code);
        return *this;
    }
    // The end code, then bytes after it that the base registers of a short
    // last command read.
    std::vector<std::uint8_t> End() {
        bytes.push_back(EndOfList);
        for (int i = 0; i < 15; ++i) bytes.push_back(static_cast<std::uint8_t>(0xE1 + i));
        return bytes;
    }

    std::vector<std::uint8_t> bytes;
    std::vector<std::size_t> offsets;
};

// One call the list made: its registers in, and settings as it left them.
struct Recorded {
    Registers in;
    std::array<std::uint8_t, 8> colourScheme;
    std::uint8_t xorPattern0;
};

class CommandListTest : public ServiceTest {
protected:
    // Where the lists lie in their segment: not at offset 0, so that SI shows it.
    static constexpr std::uint16_t ListOffset = 6;

    void SetUp() override {
        service->SetCallObserver([this](const Registers& in, const Registers&) {
            if (in.AH() == Number(Function::RunCommandList)) return;
            calls.push_back({in, State().colourScheme, State().contextBlock.run.xorPattern[0]});
        });
    }

    // Every function a command calls returns at once: only registers are seen.
    void StubCommandFunctions() {
        for (std::uint8_t code = 0; code < CommandCount; ++code)
            service->Table().Set(FunctionOf(code), &ReturnAtOnce);
    }

    Registers Run(const std::vector<std::uint8_t>& list, std::uint8_t options = 0,
                  CommandOrigins origins = {}) {
        std::vector<std::uint8_t> placed(ListOffset, 0xCC);
        placed.insert(placed.end(), list.begin(), list.end());
        listAt = arena->Put(placed).Advanced(ListOffset);
        return RunAt(listAt, options, origins);
    }
    Registers RunAt(FarPtr list, std::uint8_t options = 0, CommandOrigins origins = {}) {
        Registers r;
        r.SetAL(options);
        r.es = list.segment;
        r.si = list.offset;
        r.bx = origins.cell;
        r.cx = origins.pixelX;
        r.dx = origins.pixelY;
        r.ds = 0x1234;
        return Call(Function::RunCommandList, r);
    }

    void OpenGraphicsScreen() { OpenGraphics(); }
    void OpenTextScreen() { OpenText(); }

    std::vector<std::uint8_t> FunctionsCalled() const {
        std::vector<std::uint8_t> functions;
        for (const Recorded& c : calls) functions.push_back(c.in.AH());
        return functions;
    }

    FarPtr listAt;
    std::vector<Recorded> calls;
};

}  // namespace velmor::test
