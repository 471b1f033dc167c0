#pragma once
// 10,000 DrawString calls, the figure the web page's benchmark compares with
// the native build: lines of 80 characters on the 480-line graphics screen,
// row after row, in the system font. The same code runs natively (bench_web)
// and in the page (velmor_draw_strings), each timed by the same clock, the
// fastest of a few runs counting so that a busy machine disturbs it less.

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "client/Client.h"
#include "client/Host.h"
#include "core/Service.h"

namespace velmor::bench {

inline constexpr int DrawStringCalls = 10'000;

class DrawStrings {
public:
    DrawStrings() : machine_(std::make_unique<Machine>(MachineOptions{})) {
        LoadSystemFont(*machine_);
        StartService(*machine_);
        arena_ = std::make_unique<ClientArena>(*machine_, FarPtr{0, 0x5000}, 0x1000);
        CallService(*machine_, Function::ResetService);
        Registers r;
        r.SetAL(5);
        CallService(*machine_, Function::SetScreenLines, r);
        r.SetAL(0);
        CallService(*machine_, Function::SetDisplayMode, r);
        std::string text;
        for (int c = 0; c < 80; ++c) text.push_back(static_cast<char>('!' + c % 90));
        line_ = arena_->PutString(text);
    }

    void Draw(int calls) {
        for (int i = 0; i < calls; ++i) {
            Registers r;
            r.SetBH(static_cast<std::uint8_t>(i % 60));
            r.es = line_.segment;
            r.si = line_.offset;
            CallService(*machine_, Function::DrawString, r);
        }
    }

    // The fastest of `runs` timings of `calls` calls, in milliseconds.
    double FastestMs(int calls = DrawStringCalls, int runs = 5) {
        Draw(calls / 10);  // warm the caches (and a browser's compiled code)
        double best = 1e30;
        for (int run = 0; run < runs; ++run) {
            const auto start = std::chrono::steady_clock::now();
            Draw(calls);
            const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
            best = std::min(best, took.count());
        }
        return best;
    }

private:
    std::unique_ptr<Machine> machine_;
    std::unique_ptr<ClientArena> arena_;
    FarPtr line_;
};

}  // namespace velmor::bench
