// velmor in a web page: the machine's screen on the page's canvas, the
// browser's keyboard and mouse as the PC's, and the page's requests (the
// tour, a script) run one at a time. The machine runs on the page's only
// thread; Asyncify lets its waits (the idle and busy points, and every
// script command) give the browser a turn, in which the input arrives and
// the page's buttons are pressed.

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>

#include "DrawStrings.h"
#include "PageKeys.h"
#include "platform/Clock.h"
#include "platform/HostInput.h"
#include "ProgramRun.h"
#include "ScriptParser.h"
#include "ScriptRunner.h"
#include "Screenshot.h"
#include "Session.h"
#include "Tour.h"

namespace velmor {
namespace {

constexpr double FrameMs = 1000.0 / 60;
constexpr int BlinkMs = 267;  // the adapter's blink: about 16 frames of 60 Hz on, 16 off
constexpr int ScreenWidth = 640;

// The page side (shell.html): what the person asked for, shown frames and results.
EM_JS(char*, TakeRequest, (), {
    const r = Module.velmorTakeRequest ? Module.velmorTakeRequest() : null;
    if (r === null) return 0;
    const bytes = lengthBytesUTF8(r) + 1;
    const copy = _malloc(bytes);
    stringToUTF8(r, copy, bytes);
    return copy;
});
EM_JS(void, ShowFrame, (const void* pixels, int width, int height), {
    Module.velmorShowFrame(HEAPU8.subarray(pixels, pixels + width * height * 4), width, height);
});
EM_JS(void, ShowScene, (int number, const char* name, const char* caption), {
    Module.velmorShowScene(number, UTF8ToString(name), UTF8ToString(caption));
});
EM_JS(void, ShowResult, (const char* title, const char* out, const char* err, int status), {
    Module.velmorShowResult(UTF8ToString(title), UTF8ToString(out), UTF8ToString(err), status);
});
EM_JS(void, ShowScreenshot, (const char* name, const void* pixels, int width, int height), {
    Module.velmorShowScreenshot(UTF8ToString(name),
                                HEAPU8.slice(pixels, pixels + width * height * 4), width, height);
});
EM_JS(void, ShowProgramEnd, (const char* name, const char* out, const char* message, int code), {
    Module.velmorShowProgramEnd(UTF8ToString(name), UTF8ToString(out), UTF8ToString(message), code);
});
// What the page serves now, its first line ("program hello.com"): input from
// then on goes to its machine.
EM_JS(void, Serving, (const char* request), {
    Module.velmorServing = UTF8ToString(request).split('\n')[0];
});
// The benchmark page counts the screens rendered (a frame shown or not).
EM_JS(void, Presented, (), { Module.velmorPresents = (Module.velmorPresents | 0) + 1; });
EM_JS(int, RequestPending, (), { return Module.velmorRequestPending ? 1 : 0; });
// The stepped tour: the scene it is asked to stop at, and where it stopped.
EM_JS(int, SceneWanted, (), { return Module.velmorSceneWanted | 0; });
EM_JS(void, SceneHeld, (int number, const char* name), {
    Module.velmorSceneHeld(number, UTF8ToString(name));
});
EM_JS(void, TourOver, (int scenes), { Module.velmorTourOver(scenes); });

class Page {
public:
    void Run() {
        for (;;) {
            char* request = TakeRequest();
            if (request == nullptr) {
                emscripten_sleep(20);
                continue;
            }
            std::string text(request);
            std::free(request);
            Serve(text);
        }
    }

    void Key(const EmscriptenKeyboardEvent& event, bool down) {
        if (!session_) return;
        const auto key = PcKeyOfCode(event.code);
        if (!key) return;
        if (down)
            session_->machine().input().PushMake(*key);
        else
            session_->machine().input().PushBreak(*key);
    }

    void Mouse(int eventType, const EmscriptenMouseEvent& event) {
        if (!session_) return;
        double cssW = 0, cssH = 0;
        emscripten_get_element_css_size("#screen", &cssW, &cssH);
        const int lines = ScreenLines();
        const int x = std::clamp(static_cast<int>(event.targetX * ScreenWidth / std::max(1.0, cssW)), 0,
                                 ScreenWidth - 1);
        const int y = std::clamp(static_cast<int>(event.targetY * lines / std::max(1.0, cssH)), 0,
                                 lines - 1);
        HostInput& input = session_->machine().input();
        if (x != mouseX_ || y != mouseY_) {
            mouseX_ = x;
            mouseY_ = y;
            input.PushMouseMove(x, y);
        }
        if (eventType == EMSCRIPTEN_EVENT_MOUSEDOWN || eventType == EMSCRIPTEN_EVENT_MOUSEUP) {
            const std::uint8_t bit = event.button == 0 ? 1 : event.button == 2 ? 2 : 4;
            buttons_ = static_cast<std::uint8_t>(eventType == EMSCRIPTEN_EVENT_MOUSEDOWN
                                                     ? buttons_ | bit
                                                     : buttons_ & ~bit);
            input.PushMouseButtons(buttons_);
        }
    }

private:
    // "tour", "tour N" (the stepped tour, held at scene N), "program NAME"
    // (an example program), or "script NAME\nTEXT".
    void Serve(const std::string& request) {
        const bool stepped = request.rfind("tour ", 0) == 0;
        const bool program = request.rfind("program ", 0) == 0;
        // The tour and a program run for the person, on the real-time clock;
        // scripts and the stepped tour on the machine's own time, as `velmor
        // run` and the headless tour do.
        const bool tour = request == "tour";
        SessionOptions options;
        options.realTime = tour || program;
        session_ = std::make_unique<Session>(options);
        mouseX_ = mouseY_ = -1;
        buttons_ = 0;
        Machine& machine = session_->machine();
        // Waiting for the person, the machine sleeps; on its own time it only gives the browser turns.
        machine.clock().SetIdleHook([this, realTime = options.realTime] { Turn(realTime ? 4 : 0); });
        machine.clock().SetBusyHook([this] { Turn(0); });
        Serving(request.c_str());
        Present(true);
        try {
            if (program)
                Program(request.substr(8));
            else if (tour)
                Tour();
            else if (stepped)
                SteppedTour();
            else
                Script(request);
        } catch (const script::StopRun&) {
        }
        Present(true);
    }

    void Tour() {
        try {
            RunTour(
                *session_,
                [](int number, const TourScene& scene) { ShowScene(number, scene.name, scene.caption); },
                TourMode::Window);
            ShowResult("tour", "the tour is over", "", 0);
        } catch (const std::exception& e) {
            ShowResult("tour", "", e.what(), script::RunError);
        }
    }

    // The headless tour, from its own input, held at the scene asked for
    // until a later one is asked for: every scene on the canvas exactly as
    // `velmor demo --headless` writes its screenshot.
    void SteppedTour() {
        std::ostringstream quiet, err;
        script::ScriptRunner queue(*session_, quiet, err);
        if (queue.Run(script::ParseScript(TourInputScript(), "tour input")) != script::RunPassed) {
            ShowResult("tour", "", err.str().c_str(), script::RunError);
            return;
        }
        int scenes = 0;
        try {
            scenes = RunTour(
                *session_,
                [this](int number, const TourScene& scene) {
                    if (number < SceneWanted()) return;
                    Show(CaptureScreen(session_->machine().vga()));
                    ShowScene(number, scene.name, scene.caption);
                    SceneHeld(number, scene.name);
                    while (number >= SceneWanted()) {
                        emscripten_sleep(5);
                        if (RequestPending()) throw script::StopRun{};
                    }
                },
                TourMode::Headless);
        } catch (const script::StopRun&) {
            throw;
        } catch (const std::exception& e) {
            ShowResult("tour", "", e.what(), script::RunError);
            return;
        }
        ShowResult("tour", ("the tour of " + std::to_string(scenes) + " scenes is over").c_str(),
                   "", 0);
        TourOver(scenes);
    }

    // An example program of the page's files (examples/NAME), as `velmor
    // exec` runs it in the window.
    void Program(const std::string& name) {
        std::ostringstream out;
        const ProgramOutcome outcome = RunProgramFile(*session_, "/examples/" + name, "", &out);
        if (RequestPending()) return;  // ended for the next request
        const bool exited = outcome.end == ProgramOutcome::End::Exited;
        ShowProgramEnd(name.c_str(), out.str().c_str(), outcome.message.c_str(),
                       exited ? outcome.exitCode : -1);
    }

    void Script(const std::string& request) {
        const std::size_t line = request.find('\n');
        const std::string name = request.substr(7, line == std::string::npos ? 0 : line - 7);
        const std::string text = line == std::string::npos ? "" : request.substr(line + 1);
        std::ostringstream out, err;
        int status = script::RunError;
        try {
            script::ScriptRunner runner(*session_, out, err);
            runner.SetAfterCommand([this] { Turn(0); });
            runner.SetScreenshotSink([](const std::string& path, const Rgba& picture) {
                ShowScreenshot(path.c_str(), picture.pixels.data(), picture.width, picture.height);
            });
            status = runner.Run(script::ParseScript(text, name));
        } catch (const std::exception& e) {
            err << name << ": " << e.what() << '\n';
        }
        if (RequestPending()) return;  // ended for the next request: nothing to show
        ShowResult(name.c_str(), out.str().c_str(), err.str().c_str(), status);
    }

    // The browser's turn: a frame when one is due, then its events; a new
    // request ends the run.
    void Turn(int sleepMs) {
        const double now = emscripten_get_now();
        if (now - lastFrameMs_ >= FrameMs) Present(false);
        if (sleepMs > 0 || now - lastYieldMs_ >= FrameMs) {
            emscripten_sleep(static_cast<unsigned>(sleepMs));
            lastYieldMs_ = emscripten_get_now();
        }
        if (RequestPending()) throw script::StopRun{};
    }

    void Present(bool force) {
        lastFrameMs_ = emscripten_get_now();
        const bool blinkOn = static_cast<long long>(lastFrameMs_ / BlinkMs) % 2 == 0;
        session_->machine().vga().Render(next_, blinkOn);
        Presented();
        if (!force && next_.width == frame_.width && next_.height == frame_.height &&
            next_.pixels == frame_.pixels)
            return;
        std::swap(frame_, next_);
        ShowFrame(frame_.pixels.data(), frame_.width, frame_.height);
    }

    void Show(Rgba picture) {
        frame_ = std::move(picture);
        ShowFrame(frame_.pixels.data(), frame_.width, frame_.height);
    }

    int ScreenLines() const {
        const Vga& vga = session_->machine().vga();
        return std::max(1, vga.IsTextMode() ? 400 : vga.ScreenLines());
    }

    std::unique_ptr<Session> session_;
    Rgba frame_, next_;
    double lastFrameMs_ = 0, lastYieldMs_ = 0;
    int mouseX_ = -1, mouseY_ = -1;
    std::uint8_t buttons_ = 0;
};

Page page;

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* event, void*) {
    page.Key(*event, type == EMSCRIPTEN_EVENT_KEYDOWN);
    return EM_TRUE;  // the page's own keys (F5, Tab) go to the machine
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* event, void*) {
    page.Mouse(type, *event);
    return EM_TRUE;
}

}  // namespace
}  // namespace velmor

// The benchmark page's DrawString figure: milliseconds for `calls` calls on a
// machine of its own (bench/DrawStrings.h), beside whatever the page runs.
extern "C" EMSCRIPTEN_KEEPALIVE double velmor_draw_strings(int calls) {
    return velmor::bench::DrawStrings().FastestMs(calls);
}

int main() {
    using namespace velmor;
    emscripten_set_keydown_callback("#screen", nullptr, EM_TRUE, OnKey);
    emscripten_set_keyup_callback("#screen", nullptr, EM_TRUE, OnKey);
    emscripten_set_mousemove_callback("#screen", nullptr, EM_TRUE, OnMouse);
    emscripten_set_mousedown_callback("#screen", nullptr, EM_TRUE, OnMouse);
    emscripten_set_mouseup_callback("#screen", nullptr, EM_TRUE, OnMouse);
    page.Run();
}
