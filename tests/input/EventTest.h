#pragma once
// The event tests' fixture: the machine's own mouse driver and keyboard fed
// from the host input queue, a black 640 x 480 screen, a short starvation
// bound, and builders for region records and chains in client memory.

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "input/Events.h"
#include "platform/Clock.h"
#include "platform/HostInput.h"
#include "support/ServiceTest.h"

namespace velmor::test {

using Bytes = std::vector<std::uint8_t>;

inline void PutWord(Bytes& b, std::uint16_t w) {
    b.push_back(static_cast<std::uint8_t>(w));
    b.push_back(static_cast<std::uint8_t>(w >> 8));
}

inline Bytes SimpleRegion(std::uint8_t flags, std::uint16_t left, std::uint16_t top,
                          std::uint16_t right, std::uint16_t bottom, std::uint16_t value,
                          std::uint16_t shortcut = 0) {
    Bytes b{flags, 0};
    for (std::uint16_t w : {left, top, right, bottom, value, shortcut, std::uint16_t{0}})
        PutWord(b, w);
    return b;
}

struct Grid {
    std::uint8_t flags = 0x02;
    std::uint16_t left = 0, top = 0, cellWidth = 8, cellHeight = 8, value = 0;
    std::uint8_t columns = 1, rows = 1;
    std::uint16_t columnGap = 0, rowGap = 0;
    std::uint8_t lastRowColumns = 1;
};

inline Bytes GridRegion(const Grid& g) {
    Bytes b{g.flags, 0};
    for (std::uint16_t w : {g.left, g.top, g.cellWidth, g.cellHeight, g.value}) PutWord(b, w);
    b.push_back(g.columns);
    b.push_back(g.rows);
    PutWord(b, g.columnGap);
    PutWord(b, g.rowGap);
    b.push_back(g.lastRowColumns);
    b.resize(24, 0);
    return b;
}

inline GridRegionRecord GridRecord(const Grid& g) {
    GridRegionRecord r;
    r.flags = g.flags;
    r.left = g.left;
    r.top = g.top;
    r.cellWidth = g.cellWidth;
    r.cellHeight = g.cellHeight;
    r.value = g.value;
    r.columns = g.columns;
    r.rows = g.rows;
    r.columnGap = g.columnGap;
    r.rowGap = g.rowGap;
    r.lastRowColumns = g.lastRowColumns;
    return r;
}

class EventTest : public ServiceTest {
protected:
    static MachineOptions Options() {
        MachineOptions options;
        options.inputStarveBoundUs = 200'000;
        return options;
    }
    EventTest() : ServiceTest(Options()) {}

    void Screen() {
        vga().SetMode(0x12);
        State().textMode = 0;
        State().screenLines = 480;
        Context().RestoreDrawColour();  // the map mask at the drawing colour, all planes
    }
    // The graphics screen with the pointer shown: the mouse hooked, pointerCounter 1.
    void ScreenWithPointer() {
        Screen();
        Call(Function::ShowPointer);
    }

    HostInput& Input() { return machine->input(); }
    EventState& Events() { return State().events; }
    InputSettings& In() { return State().contextBlock.input; }

    // Press and hold; moves while held; release. Each is held for a while so
    // the polling wait sees it.
    void Press(int x, int y, std::uint8_t buttons = 1) {
        Input().PushMouseMove(x, y);
        Input().PushMouseButtons(buttons);
        Input().PushPauseMs(10);
    }
    void MoveTo(int x, int y) {
        Input().PushMouseMove(x, y);
        Input().PushPauseMs(10);
    }
    void Release() {
        Input().PushMouseButtons(0);
        Input().PushPauseMs(10);
    }

    // Lets the host deliver everything still queued, as time passes.
    void Drain() {
        for (int i = 0; i < 10'000 && !Input().Empty(); ++i) {
            machine->clock().Advance(1'000);
            machine->PumpInput();
        }
    }

    // A region list (the records, then FFh) and a chain of lists.
    FarPtr List(std::initializer_list<Bytes> records) {
        Bytes all;
        for (const Bytes& r : records) all.insert(all.end(), r.begin(), r.end());
        all.push_back(0xFF);
        return arena->Put(all);
    }
    FarPtr Chain(std::initializer_list<FarPtr> lists) {
        Bytes b;
        for (FarPtr p : lists) {
            PutWord(b, p.offset);
            PutWord(b, p.segment);
        }
        PutWord(b, 0xFFFF);
        PutWord(b, 0);
        return arena->Put(b);
    }
    void RegisterChain(FarPtr chain) {
        Registers r;
        r.es = chain.segment;
        r.di = chain.offset;
        CallAL(Function::RegisterRegionChain, 1, r);
    }

    Registers Await(std::uint8_t options, Registers r = {}) {
        return CallAL(Function::AwaitEvent, options, r);
    }
};

}  // namespace velmor::test
