/*
 * Shows the machine's screen in an SDL window and feeds the person's keyboard and mouse back into
 * it. Open installs an idle hook and a tone listener, so the machine itself drives the viewer
 * whenever it waits; Pump does the same work from outside, and Finish keeps the window alive
 * afterwards. Events go through Handle to the machine's input and, as script lines, to the
 * recorder, while Tick updates the sound and decides when Present draws. Closing the window throws
 * script::StopRun out of the call in progress. Open must succeed before Pump or Finish, which draw
 * with its renderer.
 */
#include "Viewer.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <utility>
#include <vector>

#include "Screenshot.h"
#include "ScriptRunner.h"
#include "ViewerKeys.h"
#include "ViewerSound.h"
#include "platform/Clock.h"
#include "platform/HostInput.h"
#include "platform/Pit.h"

namespace velmor {

namespace {

constexpr int ScreenWidth = 640;
constexpr int ShownHeight = 480;  // every screen is shown at 4:3, as 640 x 480
constexpr std::uint32_t FrameMs = 16;
constexpr std::uint32_t IdleFrameMs = 100;  // once the screen has not changed for a while
// At 16 ms a frame this is about half a second (30 x 16 = 480 ms) without a change.
constexpr int IdleAfterFrames = 30;
// The longest the machine sleeps at an idle point without a host event.
constexpr int IdleWaitMs = 4;
constexpr std::uint32_t BlinkMs = 267;  // the adapter's blink: 16 frames on, 16 off at 60 Hz
// Tones shorter than this may begin and end between two looks at the timer.
constexpr std::uint64_t ShortToneUs = 40'000;

using WallClock = std::chrono::steady_clock;

// The person's input as script lines, with the pauses between them.
class Recorder {
public:
    bool Open(const std::string& path) {
        file_.open(path, std::ios::out | std::ios::trunc);
        if (!file_) return false;
        file_ << "# Recorded by velmor view; replay with velmor run.\n";
        // The first pause is measured from here, so a replay also keeps the wait before the first
        // input.
        last_ = WallClock::now();
        return true;
    }
    bool IsOpen() const { return file_.is_open(); }
    void Line(const std::string& line) {
        if (!file_.is_open()) return;
        auto now = WallClock::now();
        // The time since the previous line, in whole milliseconds: a key 250 ms after the last one
        // is written as "pause 250" and then the key. Lines less than a millisecond apart get no
        // pause.
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - last_).count();
        if (ms > 0) file_ << "pause " << ms << '\n';
        last_ = now;
        file_ << line << '\n';
        // Flushed line by line, so the recording is complete up to the last input however the run
        // ends.
        file_.flush();
    }

private:
    std::ofstream file_;
    WallClock::time_point last_;
};

// The script's name of a key; empty for the few keys scripts cannot name.
std::string NameOfKey(PhysicalKey key) {
    for (const KeyName& k : KeyNames()) {
        if (k.key != key) continue;
        // A name made only of letters, digits and . + - * / is written bare. Any other is quoted,
        // with a backslash before each quote or backslash in it, so a name that is a single
        // backslash becomes two inside quotes.
        bool word = std::all_of(k.name.begin(), k.name.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '+' ||
                   c == '-' || c == '*' || c == '/';
        });
        if (word) return std::string(k.name);
        std::string quoted = "\"";
        for (char c : k.name) {
            if (c == '\\' || c == '"') quoted += '\\';
            quoted += c;
        }
        return quoted + '"';
    }
    return {};
}

std::string ButtonName(std::uint8_t bit) {
    return bit == 1 ? "left" : bit == 2 ? "right" : "middle";
}

}  // namespace

// The hooks given to the machine capture this object's address, so it must not move while they are
// installed; Viewer holds it on the heap.
class ViewerImpl {
public:
    ViewerImpl(Session& session, ViewerOptions options)
        : session_(session), machine_(session.machine()), options_(std::move(options)) {}

    ~ViewerImpl() {
        // The hooks go first, since they would otherwise call into a destroyed object. The SDL
        // objects follow in reverse order of creation, and each test lets this run after an Open
        // that failed halfway.
        machine_.clock().SetIdleHook({});
        machine_.pit().SetToneListener({});
        speaker_.reset();
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        if (started_) SDL_Quit();
    }

    bool Open(std::string& error) {
        // The recording is opened before SDL starts, so a path that cannot be written fails
        // without a window appearing.
        if (!options_.recordPath.empty() && !recorder_.Open(options_.recordPath)) {
            error = "cannot write " + options_.recordPath;
            return false;
        }
        // "0" selects nearest-pixel scaling, which keeps enlarged pixels sharp. The second hint
        // stops SDL from catching SIGINT and SIGTERM and turning them into quit events.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            error = SDL_GetError();
            return false;
        }
        started_ = true;
        window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_UNDEFINED,
                                   SDL_WINDOWPOS_UNDEFINED, ScreenWidth * options_.scale,
                                   ShownHeight * options_.scale, SDL_WINDOW_RESIZABLE);
        if (!window_) {
            error = SDL_GetError();
            return false;
        }
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
        // Without a renderer that syncs to the display, drawing falls back to software.
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) {
            error = SDL_GetError();
            return false;
        }
        SDL_RenderSetLogicalSize(renderer_, ScreenWidth, ShownHeight);
        speaker_ = std::make_unique<Speaker>();
        // Missing sound is no error: speaker_ stays null and its users test for that.
        if (!speaker_->Open()) speaker_.reset();
        machine_.clock().SetIdleHook([this] { Idle(); });
        machine_.pit().SetToneListener([this](const Pit::Tone& tone) {
            // Only tones under 40 ms are queued here; one of 40'000 us or more is left to Tick,
            // which follows the timer's current frequency. Handling both in both places would
            // sound a tone twice.
            if (speaker_ && tone.lengthUs < ShortToneUs)
                speaker_->PlayTone(tone.frequencyHz, tone.lengthUs);
        });
        Present();
        return true;
    }

    void Pump() {
        SDL_Event event;
        while (SDL_PollEvent(&event)) Handle(event);
        Tick();
    }

    void Finish() {
        // Forced, because the last output may be newer than the last timed look at the screen.
        Present(true);
        if (!options_.screenshotPath.empty()) {
            std::string error;
            if (!WriteScreenshot(options_.screenshotPath, CaptureScreen(machine_.vga()), false,
                                 error))
                std::fprintf(stderr, "velmor view: %s\n", error.c_str());
        }
        if (options_.quitAtEnd) return;
        // The loop has no exit of its own: it runs until Handle throws StopRun. The 100 ms timeout
        // keeps Tick going without events, so blinking and sound continue.
        for (;;) {
            SDL_Event event;
            if (SDL_WaitEventTimeout(&event, 100)) Handle(event);
            Tick();
        }
    }

private:
    // The machine waits: sleep until the next host event or about a millisecond.
    void Idle() {
        SDL_Event event;
        // Only the first event is waited for; the rest of the queue is drained at once, so a burst
        // of mouse moves costs one Tick.
        if (SDL_WaitEventTimeout(&event, IdleWaitMs)) {
            Handle(event);
            while (SDL_PollEvent(&event)) Handle(event);
        }
        Tick();
    }

    // A screen that stays the same is looked at less often, so that a
    // waiting client costs next to nothing.
    void Tick() {
        // The sound is updated on every Tick, even when no frame is due.
        if (speaker_) speaker_->SetFrequency(machine_.pit().SoundingHz());
        std::uint32_t interval = unchangedFrames_ >= IdleAfterFrames ? IdleFrameMs : FrameMs;
        // The unsigned difference stays right when the millisecond counter wraps round to zero.
        if (SDL_GetTicks() - lastPresentMs_ >= interval) Present();
    }

    void Present(bool force = false) {
        lastPresentMs_ = SDL_GetTicks();
        // The phase comes from the clock, not from a frame count: at 300 ms 300 / 267 is 1, odd,
        // so off; at 600 ms it is 2, so on.
        bool blinkOn = (lastPresentMs_ / BlinkMs) % 2 == 0;
        machine_.vga().Render(next_, blinkOn);
        // An unchanged picture is not uploaded again. If the blink alters any pixels, the count
        // restarts about every 17 frames and never reaches IdleAfterFrames, so such a screen keeps
        // the short interval.
        if (!force && texture_ && next_.width == frame_.width && next_.height == frame_.height &&
            next_.pixels == frame_.pixels) {
            ++unchangedFrames_;
            return;
        }
        unchangedFrames_ = 0;
        // Swapping keeps both pixel buffers in use without a copy; the old picture is overwritten
        // by the next Render.
        std::swap(frame_, next_);
        if (!texture_ || frame_.width != textureWidth_ || frame_.height != textureHeight_) {
            if (texture_) SDL_DestroyTexture(texture_);
            texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888,
                                         SDL_TEXTUREACCESS_STREAMING, frame_.width, frame_.height);
            textureWidth_ = frame_.width;
            textureHeight_ = frame_.height;
        }
        // With no texture the early return above cannot apply, so the next Present tries to create
        // it again.
        if (!texture_) return;
        // The row pitch is four bytes a pixel.
        SDL_UpdateTexture(texture_, nullptr, frame_.pixels.data(), frame_.width * 4);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        // Without rectangles the texture is stretched over the whole logical 640 x 480, whatever
        // the mode's own size.
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
    }

    void Handle(const SDL_Event& event) {
        switch (event.type) {
            case SDL_QUIT:
                throw script::StopRun{};
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_CLOSE) throw script::StopRun{};
                if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseAll();
                // The window's contents are lost or resized though the pixels are the same, so the
                // comparison must be bypassed.
                if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                    event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                    Present(true);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                Key(event.key);
                break;
            case SDL_MOUSEMOTION:
                MouseMoved(event.motion.x, event.motion.y);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                MouseButton(event.button);
                break;
            case SDL_MOUSEWHEEL:
                Wheel(event.wheel);
                break;
            default:
                break;
        }
    }

    void Key(const SDL_KeyboardEvent& key) {
        const bool down = key.type == SDL_KEYDOWN;
        const SDL_Scancode code = key.keysym.scancode;
        // F12 belongs to the viewer: neither its press nor its release reaches the machine or the
        // recording, and holding it takes one picture.
        if (down && code == SDL_SCANCODE_F12) {
            if (!key.repeat) Screenshot();
            return;
        }
        if (code == SDL_SCANCODE_F12) return;
        std::optional<PhysicalKey> pc = PcKeyOf(code);
        if (!pc) return;
        const bool isAlt = pc->scan == Scan::Alt;
        if (isAlt) {
            // Alt is held back until the next key shows what it is for: the
            // window's Alt+Enter must not reach the client as an Alt tap.
            if (down) {
                // Repeats of a held Alt change nothing; resetting the flags here would forget that
                // it was already sent or used.
                if (!altHeld_) {
                    altHeld_ = true;
                    altPending_ = *pc;
                    altSent_ = false;
                    altTaken_ = false;
                }
                return;
            }
            // Alt used for the window vanishes entirely. Alt released with nothing after it is
            // sent now as a whole tap, and Alt already sent needs only its release.
            bool sent = altSent_, taken = altTaken_;
            altHeld_ = false;
            if (taken) return;
            if (!sent) SendKey(*pc, true);
            SendKey(*pc, false);
            return;
        }
        // Once another key or a mouse move has sent Alt on, Enter goes to the client as its own
        // Alt+Enter, as does the extended Enter at any time.
        if (down && altHeld_ && !altSent_ && pc->scan == Scan::Enter && !pc->extended) {
            altTaken_ = true;
            swallowed_.insert(code);
            fullscreen_ = !fullscreen_;
            SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
            return;
        }
        // The client never saw this key go down, so its release is dropped too, and the key is
        // usable again.
        if (!down && swallowed_.erase(code)) return;
        if (down && swallowed_.contains(code)) return;  // its repeats
        FlushAlt();
        SendKey(*pc, down);
    }

    // The window lost the keyboard (Alt+Tab to another window): the keys held
    // are let go, or the machine would keep them down.
    void ReleaseAll() {
        // A copy, because SendKey erases from heldCodes_, which would invalidate the iterator of a
        // loop over the set itself.
        std::vector<std::pair<std::uint8_t, bool>> held(heldCodes_.begin(), heldCodes_.end());
        for (auto [scan, extended] : held) SendKey(PhysicalKey{scan, extended}, false);
        // Buttons are let go one at a time so that each gets its own line: with left and middle
        // held, 5 becomes 4 and then 0.
        for (std::uint8_t bit : {1, 2, 4}) {
            if ((buttons_ & bit) == 0) continue;
            buttons_ = static_cast<std::uint8_t>(buttons_ & ~bit);
            machine_.input().PushMouseButtons(buttons_);
            recorder_.Line("mouse up " + ButtonName(bit));
        }
        // An Alt still held back is dropped here, not sent as a tap; one already sent was released
        // with the held keys above.
        altHeld_ = false;
        swallowed_.clear();
    }

    void FlushAlt() {
        if (altHeld_ && !altSent_ && !altTaken_) {
            SendKey(altPending_, true);
            altSent_ = true;
        }
    }

    void SendKey(PhysicalKey key, bool down) {
        HostInput& input = machine_.input();
        std::string name = NameOfKey(key);
        // A key without a name still reaches the machine, but is recorded only as a comment, such
        // as "# key 5Ah down has no name".
        if (name.empty()) {
            char code[40];
            std::snprintf(code, sizeof code, "# key %02Xh %s has no name", key.scan,
                          down ? "down" : "up");
            name = code;
        } else {
            name = (down ? "keydown " : "keyup ") + name;
        }
        if (down) {
            input.PushMake(key);
            // Repeats push another make but leave a single entry in the set, so one release clears
            // it.
            heldCodes_.insert({key.scan, key.extended});
        } else {
            input.PushBreak(key);
            heldCodes_.erase({key.scan, key.extended});
        }
        recorder_.Line(name);
    }

    // Window coordinates (logical 640 x 480) to the screen's pixels.
    void ScreenPoint(int x, int y, int& sx, int& sy) const {
        // Text mode counts as 400 lines, so y = 240 becomes 240 * 400 / 480 = 200. At least one
        // line is assumed, or the clamp's upper bound would fall below its lower one.
        int lines = std::max(1, machine_.vga().IsTextMode() ? 400 : machine_.vga().ScreenLines());
        sx = std::clamp(x, 0, ScreenWidth - 1);
        sy = std::clamp(y * lines / ShownHeight, 0, lines - 1);
    }

    void MouseMoved(int x, int y) {
        int sx = 0, sy = 0;
        ScreenPoint(x, y, sx, sy);
        // Several window positions can fall on one screen pixel, and only a change is passed on.
        // The starting value of -1 lets the first position through.
        if (sx == mouseX_ && sy == mouseY_) return;
        mouseX_ = sx;
        mouseY_ = sy;
        FlushAlt();
        machine_.input().PushMouseMove(sx, sy);
        recorder_.Line("mouse " + std::to_string(sx) + " " + std::to_string(sy));
    }

    void MouseButton(const SDL_MouseButtonEvent& button) {
        std::uint8_t bit = button.button == SDL_BUTTON_LEFT     ? 1
                           : button.button == SDL_BUTTON_RIGHT  ? 2
                           : button.button == SDL_BUTTON_MIDDLE ? 4
                                                                : 0;
        if (bit == 0) return;
        // The position goes first, so the press lands where the pointer is now.
        MouseMoved(button.x, button.y);
        const bool down = button.type == SDL_MOUSEBUTTONDOWN;
        // The machine is given the state of all three buttons, not the change, so the others' bits
        // must be kept.
        buttons_ = static_cast<std::uint8_t>(down ? (buttons_ | bit) : (buttons_ & ~bit));
        machine_.input().PushMouseButtons(buttons_);
        recorder_.Line(std::string("mouse ") + (down ? "down " : "up ") + ButtonName(bit));
    }

    void Wheel(const SDL_MouseWheelEvent& wheel) {
        if (!options_.wheelKeys || wheel.y == 0) return;
        PhysicalKey key{wheel.y > 0 ? Scan::Up : Scan::Down, true};
        FlushAlt();
        // One tap of the arrow key per notch, at most 8 for an event: -3 gives three Downs, 12
        // gives eight Ups.
        for (int i = 0; i < std::min(std::abs(wheel.y), 8); ++i) {
            SendKey(key, true);
            SendKey(key, false);
        }
    }

    // F12: the screen as it is now, to the first free velmor-NNN.png.
    void Screenshot() {
        for (int n = 1; n < 1000; ++n) {
            char name[32];
            std::snprintf(name, sizeof name, "velmor-%03d.png", n);
            // Existing pictures are kept: with 001 and 002 present, 003 is written. When all 999
            // names are taken, nothing is saved.
            if (std::filesystem::exists(name)) continue;
            std::string error;
            if (!WriteScreenshot(name, CaptureScreen(machine_.vga()), false, error))
                std::fprintf(stderr, "velmor: %s\n", error.c_str());
            else
                std::fprintf(stderr, "velmor: screenshot %s\n", name);
            return;
        }
    }

    Session& session_;
    Machine& machine_;
    ViewerOptions options_;
    bool started_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int textureWidth_ = 0, textureHeight_ = 0;
    Rgba frame_, next_;  // the screen shown, and the one rendered to compare with it
    std::uint32_t lastPresentMs_ = 0;
    int unchangedFrames_ = 0;
    bool fullscreen_ = false;
    std::unique_ptr<Speaker> speaker_;
    Recorder recorder_;
    // Alt is physically down; its press has reached the machine; it was used up by the window's
    // Alt+Enter.
    bool altHeld_ = false, altSent_ = false, altTaken_ = false;
    PhysicalKey altPending_;
    std::set<SDL_Scancode> swallowed_;
    // Scan code and extended flag of each key the machine believes is down, for ReleaseAll.
    std::set<std::pair<std::uint8_t, bool>> heldCodes_;
    int mouseX_ = -1, mouseY_ = -1;
    // The buttons held: 1 left, 2 right, 4 middle.
    std::uint8_t buttons_ = 0;
};

Viewer::Viewer(Session& session, ViewerOptions options)
    : impl_(std::make_unique<ViewerImpl>(session, std::move(options))) {}

// Defined here, where ViewerImpl is complete, as unique_ptr needs to delete it.
Viewer::~Viewer() = default;

bool Viewer::Open(std::string& error) {
    return impl_->Open(error);
}
void Viewer::Pump() {
    impl_->Pump();
}
void Viewer::Finish() {
    impl_->Finish();
}

}  // namespace velmor
