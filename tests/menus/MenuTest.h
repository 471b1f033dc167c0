#pragma once
// The menu tests' fixture: the graphics or text screen with a save buffer,
// the bar "File  Edit" and builders for PullDownLists; input pushed through
// the host queue with a short starvation bound.

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/ServiceState.h"
#include "platform/HostInput.h"
#include "support/ServiceTest.h"

namespace velmor::test {

class MenuTest : public ServiceTest {
protected:
    static MachineOptions Options() {
        MachineOptions options;
        options.inputStarveBoundUs = 200'000;
        return options;
    }
    MenuTest() : ServiceTest(Options()) {}

    HostInput& Input() { return machine->input(); }
    MenuRunState& Run() { return State().menuRun; }

    void LendSaveBuffer() {
        FarPtr buffer = arena->Alloc(0x4000);
        Registers r;
        r.es = buffer.segment;
        r.si = buffer.offset;
        Call(Function::SetSaveBuffer, r);
    }

    // The screen kind, a save buffer and the bar.
    void Open(bool text = false, const std::string& bar = "File  Edit") {
        if (text)
            OpenText();
        else
            OpenGraphics();
        LendSaveBuffer();
        DrawBar(bar);
    }

    void DrawBar(const std::string& bar) {
        FarPtr at = arena->PutString(bar);
        Registers r;
        r.es = at.segment;
        r.si = at.offset;
        Call(Function::DrawMenuBar, r);
    }

    // One PullDown for each title: the marker, the count, the items.
    FarPtr List(std::initializer_list<std::vector<std::string>> pullDowns) {
        std::vector<std::uint8_t> bytes;
        for (const auto& items : pullDowns) {
            bytes.push_back(0xFF);
            bytes.push_back(static_cast<std::uint8_t>(items.size()));
            for (const std::string& item : items) {
                bytes.insert(bytes.end(), item.begin(), item.end());
                bytes.push_back(0);
            }
        }
        list = arena->Put(bytes);
        return list;
    }
    // Two titles: a separator between two items, and a disabled item between two.
    FarPtr StandardList() { return List({{"Open", "....", "Save"}, {"Undo", "\bCut", "Past"}}); }

    // RunMenu on the list; returns AX.
    std::uint16_t RunMenu(Registers r = {}) {
        r.es = list.segment;
        r.si = list.offset;
        return Call(Function::RunMenu, r).ax;
    }

    void Keys(std::initializer_list<const char*> names) {
        for (const char* name : names) ASSERT_TRUE(Input().PushKey(name)) << name;
    }

    // The four planes of the top `rows` text rows.
    std::vector<std::uint8_t> Planes(int rows = 12) {
        std::vector<std::uint8_t> all;
        for (int p = 0; p < 4; ++p)
            for (int i = 0; i < rows * 640; ++i)
                all.push_back(Plane(p, static_cast<std::uint16_t>(i)));
        return all;
    }
    std::vector<std::pair<char, std::uint8_t>> TextCells(int rows = 12) {
        std::vector<std::pair<char, std::uint8_t>> all;
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < 80; ++column) all.push_back(TextCell(row, column));
        return all;
    }

    // Scan line `line` of a SystemFont glyph as it is drawn black on white
    // (or inverted), one hex digit per pixel.
    std::string GlyphLine(int bank, std::uint8_t code, int line, bool inverted = false) {
        const FarPtr glyph = State().systemFont.Advanced(bank * 2048 + code * 8 + line);
        const std::uint8_t bits = memory().Read8(glyph);
        std::string pixels;
        for (int b = 7; b >= 0; --b) {
            const bool ink = ((bits >> b) & 1) != 0;
            pixels += (ink != inverted) ? '0' : 'F';
        }
        return pixels;
    }
    // The same at cell (row, column) on the screen.
    std::string CellLine(int row, int column, int line) {
        return PixelRow(column * 8, row * 8 + line, 8);
    }

    FarPtr list;
};

}  // namespace velmor::test
