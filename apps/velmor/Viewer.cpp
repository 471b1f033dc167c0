/*
 * Shows a running machine in an SDL window and feeds it the person's keys, mouse and sound output.
 * Opening the window attaches it to a session: the machine's clock then calls back at idle and
 * busy moments, and those calls handle window events, follow the speaker and redraw the screen
 * when it has changed. Input goes to the machine and, if asked for, to a script file that can be
 * replayed. Closing the window or asking for a reset leaves as an exception thrown through the
 * machine's own call stack. Opening must succeed before attaching another session, pumping or
 * finishing.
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
#include "WindowKeys.h"
#include "platform/Clock.h"
#include "platform/HostInput.h"
#include "platform/Pit.h"

namespace velmor {

namespace {

// Also the width of the mouse's coordinate range, whatever the width of the picture the adapter
// renders.
constexpr int ScreenWidth = 640;
constexpr int ShownHeight = 480;  // every screen is shown at 4:3, as 640 x 480
constexpr std::uint32_t FrameMs = 16;
constexpr std::uint32_t IdleFrameMs = 100;  // once the screen has not changed for a while
// At 16 ms a frame this is about half a second without a change.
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
    // Empties an existing file and starts the clock for the first pause.
    bool Open(const std::string& path) {
        file_.open(path, std::ios::out | std::ios::trunc);
        if (!file_) return false;
        file_ << "# Recorded by velmor view; replay with velmor run.\n";
        last_ = WallClock::now();
        return true;
    }
    bool IsOpen() const { return file_.is_open(); }
    // Does nothing when no recording is open, so callers need not ask. The time since the previous
    // line goes first: an event 1250 ms later writes "pause 1250" and then its own line.
    void Line(const std::string& line) {
        if (!file_.is_open()) return;
        auto now = WallClock::now();
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - last_).count();
        if (ms > 0) file_ << "pause " << ms << '\n';
        last_ = now;
        file_ << line << '\n';
        // Written out at once, so that the lines so far are in the file even if the run ends
        // abruptly.
        file_.flush();
    }

private:
    std::ofstream file_;
    WallClock::time_point last_;
};

// The script's name of a key; empty for the few keys scripts cannot name.
std::string NameOfKey(PhysicalKey key) {
    // The first entry for the key decides, so the order of the table matters when a key has
    // several names.
    for (const KeyName& k : KeyNames()) {
        if (k.key != key) continue;
        // Letters, digits and . + - * / can stand bare in a script line; a name with any other
        // character is quoted, with a backslash before quotes and backslashes.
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

// Takes exactly one button bit, 1, 2 or 4; anything but 1 and 2 is named middle.
std::string ButtonName(std::uint8_t bit) {
    return bit == 1 ? "left" : bit == 2 ? "right" : "middle";
}

// Three halvings or three doublings from normal speed reach these ends.
constexpr double MinSpeed = 0.125, MaxSpeed = 8.0;

}  // namespace

// Holds the window, the input state and the recording behind Viewer. The session is borrowed:
// Attach and the destructor still reach the machine attached last to take their hooks out, so that
// machine has to be alive at both moments.
class ViewerImpl {
public:
    ViewerImpl(Session& session, ViewerOptions options)
        : session_(&session), machine_(&session.machine()), options_(std::move(options)) {}

    // The hooks go first because they hold a pointer to this object. The SDL objects follow from
    // the inside out, texture, renderer, window, and SDL itself is shut down last, only if it was
    // started.
    ~ViewerImpl() {
        Detach();
        speaker_.reset();
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        if (started_) SDL_Quit();
    }

    // On failure the error text is set and what was already created stays for the destructor to
    // release. The recording is opened first, so a path that can't be written fails before a
    // window appears.
    bool Open(std::string& error) {
        if (!options_.recordPath.empty() && !recorder_.Open(options_.recordPath)) {
            error = "cannot write " + options_.recordPath;
            return false;
        }
        // SDL reads the scaling hint when a texture is created and the signal hint when it starts,
        // so both are set before. The second leaves Ctrl+C in the terminal to the process instead
        // of turning it into a quit event.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, options_.smooth ? "1" : "0");
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            error = SDL_GetError();
            return false;
        }
        started_ = true;
        const int scale = options_.scale > 0 ? options_.scale : FittingScale();
        window_ =
            SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             ScreenWidth * scale, ShownHeight * scale, SDL_WINDOW_RESIZABLE);
        if (!window_) {
            error = SDL_GetError();
            return false;
        }
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
        // Without an accelerated renderer that waits for the display, the software one still shows
        // the screen.
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) {
            error = SDL_GetError();
            return false;
        }
        speaker_ = std::make_unique<Speaker>();
        // Missing sound is no failure: the pointer stays empty, and code that uses the speaker
        // tests it first.
        if (!speaker_->Open()) speaker_.reset();
        Attach(*session_);
        return true;
    }

    // A new run in the same window (after a reset): the machine's time, sound
    // and idle points come to this window.
    void Attach(Session& session) {
        Detach();
        session_ = &session;
        machine_ = &session.machine();
        machine_->clock().SetIdleHook([this] { Idle(); });
        machine_->clock().SetBusyHook([this] { Pump(); });
        // Speed and pause belong to the window and carry over to the new machine, which would
        // otherwise start at its own setting.
        machine_->clock().SetSpeed(paused_ ? 0.0 : speed_);
        // Sound takes two ways: tones under 40 ms are played from here with their known length,
        // while Tick follows longer ones by asking the timer what is sounding.
        machine_->pit().SetToneListener([this](const Pit::Tone& tone) {
            if (speaker_ && tone.lengthUs < ShortToneUs)
                speaker_->PlayTone(tone.frequencyHz, tone.lengthUs);
        });
        // No position on the screen equals -1, so the first mouse motion always counts as a change
        // and is sent. The keys and buttons noted as held belonged to the previous run.
        mouseX_ = mouseY_ = -1;
        buttons_ = 0;
        heldCodes_.clear();
        Present(true);
    }

    // Empty functions replace the hooks that captured this object. The machine pointer is kept, so
    // calling this twice is harmless.
    void Detach() {
        if (!machine_) return;
        machine_->clock().SetIdleHook({});
        machine_->clock().SetBusyHook({});
        machine_->pit().SetToneListener({});
    }

    // The busy hook's work: takes the events already queued without waiting, so a computing
    // machine loses little time. Handling an event may throw to stop or reset the run.
    void Pump() {
        SDL_Event event;
        while (SDL_PollEvent(&event)) Handle(event);
        Tick();
        WhilePaused();
    }

    void Finish() {
        // Forced, since the last changes may have come after the latest regular frame.
        Present(true);
        if (!options_.screenshotPath.empty()) {
            // The picture is captured from the adapter, not from the window, so scaling and
            // borders don't affect it. A failed write is reported and the end goes on as usual.
            std::string error;
            if (!WriteScreenshot(options_.screenshotPath, CaptureScreen(machine_->vga()), false,
                                 error))
                std::fprintf(stderr, "velmor view: %s\n", error.c_str());
        }
        if (options_.quitAtEnd) return;
        ended_ = true;
        UpdateTitle();
        // The run is over but its last screen stays up. The loop has no exit of its own: closing
        // the window or Ctrl+F3 leaves it by an exception.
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
        // An event ends the wait early, so a key needn't sit out the full time. Whatever else is
        // queued is handled in the same turn before the machine goes on.
        if (SDL_WaitEventTimeout(&event, IdleWaitMs)) {
            Handle(event);
            while (SDL_PollEvent(&event)) Handle(event);
        }
        Tick();
        WhilePaused();
    }

    // Paused, the machine stays inside this call (its time held still) while
    // the window goes on answering.
    void WhilePaused() {
        // Handle changes the flag from inside the loop: Ctrl+F2 clears it, and Ctrl+F3 or closing
        // the window throws out of it.
        while (paused_) {
            SDL_Event event;
            if (SDL_WaitEventTimeout(&event, 100)) Handle(event);
            Tick();
        }
    }

    // The largest whole scale at which the window fits the screen it opens on.
    static int FittingScale() {
        SDL_Rect usable{};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 2;
        constexpr int FrameAllowance = 64;  // the window's title bar and borders
        const int across = usable.w / ScreenWidth;
        // A usable area of 1920 x 1040 allows 3 across but (1040 - 64) / 480 = 2 down, so the
        // scale is 2. A display too small for even one still gets 1.
        const int down = (usable.h - FrameAllowance) / ShownHeight;
        return std::clamp(std::min(across, down), 1, 8);
    }

    // Where the screen is shown in the window: 4:3, the largest whole factor
    // of 640 x 480 that fits (or any factor with --fit), centred.
    SDL_Rect ShownRect() const {
        int w = ScreenWidth, h = ShownHeight;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        int shownW = 0, shownH = 0;
        // An output of 1500 x 1000 gives a factor of 2: 1280 x 960 at (110, 20), with black around
        // it. Below 640 x 480 the whole factor is 0, so a fractional one is used even without the
        // option.
        const int whole = std::min(w / ScreenWidth, h / ShownHeight);
        if (options_.fit || whole < 1) {
            const double factor = std::min(static_cast<double>(w) / ScreenWidth,
                                           static_cast<double>(h) / ShownHeight);
            shownW = std::max(1, static_cast<int>(ScreenWidth * factor));
            shownH = std::max(1, static_cast<int>(ShownHeight * factor));
        } else {
            shownW = ScreenWidth * whole;
            shownH = ShownHeight * whole;
        }
        return SDL_Rect{(w - shownW) / 2, (h - shownH) / 2, shownW, shownH};
    }

    // Full screen through the window manager when there is one. Without one
    // (a bare X server) nobody carries out that request: the window itself
    // then covers the display, without its frame.
    void ToggleFullScreen() {
        if (!fullscreen_) {
            // The window's place and size have to be noted before anything changes them; leaving
            // full screen restores them.
            SDL_GetWindowPosition(window_, &windowedX_, &windowedY_);
            SDL_GetWindowSize(window_, &windowedW_, &windowedH_);
            int top = 0, left = 0, bottom = 0, right = 0;
            // A frame of some width is taken as the sign that a window manager is at work.
            const bool framed =
                SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) == 0 &&
                top + left + bottom + right > 0;
            coveringDisplay_ = !framed;
            SDL_Rect display{};
            if (coveringDisplay_ &&
                SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &display) ==
                    0) {
                SDL_SetWindowBordered(window_, SDL_FALSE);
                SDL_SetWindowPosition(window_, display.x, display.y);
                SDL_SetWindowSize(window_, display.w, display.h);
            } else {
                // Reached with a window manager, and also when the display's bounds can't be read;
                // clearing the flag makes the way back match the way taken here.
                coveringDisplay_ = false;
                SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
            }
            fullscreen_ = true;
        } else {
            if (!coveringDisplay_) SDL_SetWindowFullscreen(window_, 0);
            SDL_SetWindowBordered(window_, SDL_TRUE);
            SDL_SetWindowSize(window_, windowedW_, windowedH_);
            SDL_SetWindowPosition(window_, windowedX_, windowedY_);
            fullscreen_ = false;
        }
        // The picture's place depends on the window's size, so it is drawn again even if the
        // machine's screen is the same.
        Present(true);
    }

    void UpdateTitle() {
        std::string title = options_.title;
        // Pause wins over the end mark, since only one of the two is shown.
        if (paused_)
            title += "  [paused: Ctrl+F2]";
        else if (ended_)
            title += "  [ended]";
        if (speed_ != 1.0) {
            char text[32];
            std::snprintf(text, sizeof text, "  [speed %gx]", speed_);
            title += text;
        }
        if (captured_) title += "  [mouse captured: Ctrl+F10]";
        if (speaker_ && speaker_->Muted()) title += "  [muted]";
        SDL_SetWindowTitle(window_, title.c_str());
    }

    void SetSpeed(double speed) {
        speed_ = std::clamp(speed, MinSpeed, MaxSpeed);
        // While paused the new speed is only remembered; applying it would start the machine's
        // time again. SetPaused puts it into force later.
        if (!paused_) machine_->clock().SetSpeed(speed_);
        UpdateTitle();
    }

    void SetPaused(bool paused) {
        paused_ = paused;
        machine_->clock().SetSpeed(paused_ ? 0.0 : speed_);
        if (speaker_) speaker_->SetFrequency(0);
        UpdateTitle();
    }

    void SetCaptured(bool captured) {
        // The flag becomes true only if SDL accepts relative mode. With false the call here is
        // skipped, and the next line releases the mouse.
        captured_ = captured && SDL_SetRelativeMouseMode(captured ? SDL_TRUE : SDL_FALSE) == 0;
        if (!captured) SDL_SetRelativeMouseMode(SDL_FALSE);
        UpdateTitle();
    }

    void ShowKeys() {
        std::fputs(WindowKeysHelp, stderr);
        // Someone who opens the help while paused comes back to a paused machine.
        const bool wasPaused = paused_;
        SetPaused(true);  // the box waits for the person; the machine's time waits too
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "velmor: keys of the window",
                                 WindowKeysHelp, window_);
        SetPaused(wasPaused);
    }

    // Ctrl with a function key: the window's own; true when taken.
    bool WindowKey(SDL_Scancode code) {
        switch (code) {
            case SDL_SCANCODE_F1:
                ShowKeys();
                return true;
            case SDL_SCANCODE_F2:
                SetPaused(!paused_);
                return true;
            case SDL_SCANCODE_F3:
                // The pause outlives a run, so without this the new one would start with its time
                // standing still.
                paused_ = false;
                throw ResetRun{};
            case SDL_SCANCODE_F5:
                if (speaker_) speaker_->SetMuted(!speaker_->Muted());
                UpdateTitle();
                return true;
            case SDL_SCANCODE_F6:
            case SDL_SCANCODE_F7:
                if (speaker_)
                    speaker_->SetVolume(speaker_->Volume() +
                                        (code == SDL_SCANCODE_F7 ? 1 : -1) * Speaker::VolumeStep);
                return true;
            case SDL_SCANCODE_F10:
                SetCaptured(!captured_);
                return true;
            case SDL_SCANCODE_F11:
                SetSpeed(speed_ / 2);
                return true;
            case SDL_SCANCODE_F12:
                SetSpeed(speed_ * 2);
                return true;
            // Ctrl+F4, Ctrl+F8 and Ctrl+F9 end up here and go on to the client as ordinary keys.
            default:
                return false;
        }
    }

    // A screen that stays the same is looked at less often, so that a
    // waiting client costs next to nothing.
    void Tick() {
        // Sampled on each pass, so a change of pitch or silence is heard at the next call of a
        // hook.
        if (speaker_) speaker_->SetFrequency(machine_->pit().SoundingHz());
        std::uint32_t interval = unchangedFrames_ >= IdleAfterFrames ? IdleFrameMs : FrameMs;
        // The unsigned difference stays right when the millisecond counter wraps round to 0.
        if (SDL_GetTicks() - lastPresentMs_ >= interval) Present();
    }

    // Renders into a spare buffer and draws only if size or pixels differ from the screen shown,
    // unless forced. Blinking comes out as a changed picture about every 17 frames, so a screen
    // with something blinking never counts as idle, which takes 30 equal ones.
    void Present(bool force = false) {
        lastPresentMs_ = SDL_GetTicks();
        // The phase follows the host's clock, so blinking goes on while the machine is paused.
        bool blinkOn = (lastPresentMs_ / BlinkMs) % 2 == 0;
        machine_->vga().Render(next_, blinkOn);
        if (!force && texture_ && next_.width == frame_.width && next_.height == frame_.height &&
            next_.pixels == frame_.pixels) {
            ++unchangedFrames_;
            return;
        }
        unchangedFrames_ = 0;
        // Swapping instead of copying lets the old picture's buffer take the next rendering.
        std::swap(frame_, next_);
        // A mode change can alter the picture's size, and a texture's size is fixed, so a new one
        // is made then.
        if (!texture_ || frame_.width != textureWidth_ || frame_.height != textureHeight_) {
            if (texture_) SDL_DestroyTexture(texture_);
            texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888,
                                         SDL_TEXTUREACCESS_STREAMING, frame_.width, frame_.height);
            textureWidth_ = frame_.width;
            textureHeight_ = frame_.height;
        }
        // With no texture the comparison above can't return early, so the next frame tries to
        // create it again.
        if (!texture_) return;
        SDL_UpdateTexture(texture_, nullptr, frame_.pixels.data(), frame_.width * 4);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        // Kept for the mouse, whose window coordinates are mapped through this rectangle.
        shown_ = ShownRect();
        SDL_RenderCopy(renderer_, texture_, nullptr, &shown_);
        SDL_RenderPresent(renderer_);
    }

    void Handle(const SDL_Event& event) {
        switch (event.type) {
            case SDL_QUIT:
                throw script::StopRun{};
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_CLOSE) throw script::StopRun{};
                if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    // A captured mouse is given back too, so the pointer is free in the other
                    // window.
                    ReleaseAll();
                    if (captured_) SetCaptured(false);
                }
                // The window's contents are lost or have a new size though the machine's screen is
                // the same, so the comparison has to be bypassed.
                if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                    event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                    Present(true);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                Key(event.key);
                break;
            case SDL_MOUSEMOTION:
                if (captured_)
                    MouseMovedBy(event.motion.xrel, event.motion.yrel);
                else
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

    // Sorts a key in a fixed order: the window's Ctrl keys, F12 for a screenshot, Alt, Alt+Enter,
    // then the client. A press the window took must not be followed by a release the client sees,
    // which is what swallowed_ guards.
    void Key(const SDL_KeyboardEvent& key) {
        const bool down = key.type == SDL_KEYDOWN;
        const SDL_Scancode code = key.keysym.scancode;
        if ((key.keysym.mod & KMOD_CTRL) != 0 && code >= SDL_SCANCODE_F1 &&
            code <= SDL_SCANCODE_F12) {
            // Only the first press acts; repeats are just swallowed. If Ctrl is let go before F2,
            // say, this block is skipped and the test further down catches the release of F2.
            if (down && !key.repeat && WindowKey(code)) swallowed_.insert(code);
            if (swallowed_.contains(code)) {
                if (!down) swallowed_.erase(code);
                return;
            }
        }
        if (down && code == SDL_SCANCODE_F12) {
            if (!key.repeat) Screenshot();
            return;
        }
        // The release of F12 is dropped, as its press never went to the client.
        if (code == SDL_SCANCODE_F12) return;
        std::optional<PhysicalKey> pc = PcKeyOf(code);
        if (!pc) return;
        const bool isAlt = pc->scan == Scan::Alt;
        if (isAlt) {
            // Alt is held back until the next key shows what it is for: the
            // window's Alt+Enter must not reach the client as an Alt tap.
            if (down) {
                if (!altHeld_) {
                    altHeld_ = true;
                    altPending_ = *pc;
                    altSent_ = false;
                    altTaken_ = false;
                }
                return;
            }
            // Three cases on release: Alt+Enter was taken and nothing is sent; no other use showed
            // up and Alt goes out as a tap, down and up; or its press was already sent and only
            // the release follows.
            bool sent = altSent_, taken = altTaken_;
            altHeld_ = false;
            if (taken) return;
            if (!sent) SendKey(*pc, true);
            SendKey(*pc, false);
            return;
        }
        // Only the main Enter counts, not the keypad's. Once Alt has gone to the client with
        // another key, Enter belongs to the client as well.
        if (down && altHeld_ && !altSent_ && pc->scan == Scan::Enter && !pc->extended) {
            altTaken_ = true;
            swallowed_.insert(code);
            ToggleFullScreen();
            return;
        }
        if (!down && swallowed_.erase(code)) return;
        if (down && swallowed_.contains(code)) return;  // its repeats
        // A held-back Alt has to arrive before the key it modifies, or the client would see the
        // key alone.
        FlushAlt();
        SendKey(*pc, down);
    }

    // The window lost the keyboard (Alt+Tab to another window): the keys held
    // are let go, or the machine would keep them down.
    void ReleaseAll() {
        // A copy, because SendKey removes each key from the set while the loop runs.
        std::vector<std::pair<std::uint8_t, bool>> held(heldCodes_.begin(), heldCodes_.end());
        for (auto [scan, extended] : held) SendKey(PhysicalKey{scan, extended}, false);
        for (std::uint8_t bit : {1, 2, 4}) {
            if ((buttons_ & bit) == 0) continue;
            // Buttons go up one by one, each with its new state: left and right held, 3, become 2
            // and then 0.
            buttons_ = static_cast<std::uint8_t>(buttons_ & ~bit);
            machine_->input().PushMouseButtons(buttons_);
            recorder_.Line("mouse up " + ButtonName(bit));
        }
        // An Alt still held back is forgotten without being sent.
        altHeld_ = false;
        swallowed_.clear();
    }

    // Sends the held-back Alt press at most once per hold. After Alt+Enter it sends nothing, so
    // other keys in the same hold reach the client without Alt.
    void FlushAlt() {
        if (altHeld_ && !altSent_ && !altTaken_) {
            SendKey(altPending_, true);
            altSent_ = true;
        }
    }

    // Every key for the machine passes through here, which keeps the machine, the set of held keys
    // and the recording in step. A key without a script name still reaches the machine but is
    // recorded only as a # line.
    void SendKey(PhysicalKey key, bool down) {
        HostInput& input = machine_->input();
        std::string name = NameOfKey(key);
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
            heldCodes_.insert({key.scan, key.extended});
        } else {
            input.PushBreak(key);
            heldCodes_.erase({key.scan, key.extended});
        }
        recorder_.Line(name);
    }

    int ScreenLines() const {
        // Text modes use a fixed mouse range of 400 lines, graphics modes their own height. At
        // least 1 keeps the upper bound, lines - 1, from falling below 0.
        return std::max(1, machine_->vga().IsTextMode() ? 400 : machine_->vga().ScreenLines());
    }

    // Window coordinates to the screen's pixels, through where the screen is shown.
    void ScreenPoint(int x, int y, int& sx, int& sy) const {
        const int lines = ScreenLines();
        const int w = std::max(1, shown_.w), h = std::max(1, shown_.h);
        // With the picture 1280 x 960 at (110, 20) and 400 lines, window point (750, 500) becomes
        // (320, 200). Points on the black border are moved to the nearest edge.
        sx = std::clamp((x - shown_.x) * ScreenWidth / w, 0, ScreenWidth - 1);
        sy = std::clamp((y - shown_.y) * lines / h, 0, lines - 1);
    }

    // A captured mouse reports motion only: the pointer moves by it from where it is.
    void MouseMovedBy(int dx, int dy) {
        // The machine's own position is the start, not the last one sent, which may be out of date
        // if the client moved the pointer.
        const MouseEvent& now = machine_->input().Mouse();
        const int x = std::clamp(now.x + dx, 0, ScreenWidth - 1);
        const int y = std::clamp(now.y + dy, 0, ScreenLines() - 1);
        if (x == mouseX_ && y == mouseY_) return;
        mouseX_ = x;
        mouseY_ = y;
        FlushAlt();
        machine_->input().PushMouseMove(x, y);
        recorder_.Line("mouse " + std::to_string(x) + " " + std::to_string(y));
    }

    void MouseMoved(int x, int y) {
        int sx = 0, sy = 0;
        ScreenPoint(x, y, sx, sy);
        // In an enlarged window several window pixels fall on one screen pixel; motion within it
        // is neither sent nor recorded.
        if (sx == mouseX_ && sy == mouseY_) return;
        mouseX_ = sx;
        mouseY_ = sy;
        FlushAlt();
        machine_->input().PushMouseMove(sx, sy);
        recorder_.Line("mouse " + std::to_string(sx) + " " + std::to_string(sy));
    }

    void MouseButton(const SDL_MouseButtonEvent& button) {
        std::uint8_t bit = button.button == SDL_BUTTON_LEFT     ? 1
                           : button.button == SDL_BUTTON_RIGHT  ? 2
                           : button.button == SDL_BUTTON_MIDDLE ? 4
                                                                : 0;
        if (bit == 0) return;
        // The position goes first, so the button acts where the pointer is even if no motion was
        // reported before. A captured mouse has no position in the window to use.
        if (!captured_) MouseMoved(button.x, button.y);
        const bool down = button.type == SDL_MOUSEBUTTONDOWN;
        // The machine gets the state of all buttons, the recording only the one that changed.
        buttons_ = static_cast<std::uint8_t>(down ? (buttons_ | bit) : (buttons_ & ~bit));
        machine_->input().PushMouseButtons(buttons_);
        recorder_.Line(std::string("mouse ") + (down ? "down " : "up ") + ButtonName(bit));
    }

    // Turns wheel steps into taps of the extended arrow keys, if the option is on: y = -3 gives
    // three Down taps. At most 8 come from one event, so a fast spin can't flood the client.
    void Wheel(const SDL_MouseWheelEvent& wheel) {
        if (!options_.wheelKeys || wheel.y == 0) return;
        PhysicalKey key{wheel.y > 0 ? Scan::Up : Scan::Down, true};
        FlushAlt();
        for (int i = 0; i < std::min(std::abs(wheel.y), 8); ++i) {
            SendKey(key, true);
            SendKey(key, false);
        }
    }

    // F12: the screen as it is now, to the first free velmor-NNN.png.
    void Screenshot() {
        // Existing files are skipped, not overwritten; with all 999 names in use nothing is saved.
        // Names are relative to the current directory.
        for (int n = 1; n < 1000; ++n) {
            char name[32];
            std::snprintf(name, sizeof name, "velmor-%03d.png", n);
            if (std::filesystem::exists(name)) continue;
            std::string error;
            if (!WriteScreenshot(name, CaptureScreen(machine_->vga()), false, error))
                std::fprintf(stderr, "velmor: %s\n", error.c_str());
            else
                std::fprintf(stderr, "velmor: screenshot %s\n", name);
            return;
        }
    }

    Session* session_;
    Machine* machine_;
    ViewerOptions options_;
    bool started_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int textureWidth_ = 0, textureHeight_ = 0;
    Rgba frame_, next_;  // the screen shown, and the one rendered to compare with it
    std::uint32_t lastPresentMs_ = 0;
    int unchangedFrames_ = 0;
    // The second flag tells how full screen was reached, by resizing the window itself or through
    // SDL, and so how to leave it.
    bool fullscreen_ = false, coveringDisplay_ = false;
    int windowedX_ = 0, windowedY_ = 0, windowedW_ = 0, windowedH_ = 0;
    SDL_Rect shown_{0, 0, ScreenWidth, ShownHeight};
    bool paused_ = false, ended_ = false, captured_ = false;
    double speed_ = 1.0;
    std::unique_ptr<Speaker> speaker_;
    Recorder recorder_;
    // The last two describe the current hold of Alt: its press has gone to the client, or
    // Alt+Enter has used it up. Both are reset when Alt is next pressed.
    bool altHeld_ = false, altSent_ = false, altTaken_ = false;
    PhysicalKey altPending_;
    // Keys whose press the window kept; their repeats and release are kept from the client too.
    std::set<SDL_Scancode> swallowed_;
    // Scan code and extended flag of the keys the machine believes to be down, so that losing the
    // focus can release them.
    std::set<std::pair<std::uint8_t, bool>> heldCodes_;
    // The last position sent, in screen pixels; -1 before any was sent.
    int mouseX_ = -1, mouseY_ = -1;
    // One bit per button held: 1 left, 2 right, 4 middle.
    std::uint8_t buttons_ = 0;
};

Viewer::Viewer(Session& session, ViewerOptions options)
    : impl_(std::make_unique<ViewerImpl>(session, std::move(options))) {}

// Defined here, where ViewerImpl is a complete type, as the unique_ptr needs that to delete it.
Viewer::~Viewer() = default;

bool Viewer::Open(std::string& error) {
    return impl_->Open(error);
}
void Viewer::Attach(Session& session) {
    impl_->Attach(session);
}
void Viewer::Pump() {
    impl_->Pump();
}
void Viewer::Finish() {
    impl_->Finish();
}

}  // namespace velmor
