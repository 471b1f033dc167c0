/*
 * Turns a frequency and a queue of short tones into square-wave samples on SDL's audio thread.
 * Open starts a driver and a device, other threads set the frequency or queue tones, and SDL calls
 * Callback, which passes the buffer to Fill. Frequency, volume and mute are atomics, while mutex_
 * guards the tone queue.
 */
#include "ViewerSound.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace velmor {

namespace {
constexpr int Amplitude = 4000;  // quiet at 100 per cent: the speaker was never loud
constexpr std::size_t MaxBursts = 64;
}  // namespace

Speaker::~Speaker() {
    // Closing the device ends the callbacks into this object, so it comes before the audio
    // subsystem is shut down.
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    if (started_) SDL_AudioQuit();
}

// The host's sound drivers worth trying: a driver whose device files are not
// there only fills standard error with its complaints.
bool Speaker::StartDriver() {
    if (const char* chosen = std::getenv("SDL_AUDIODRIVER"); chosen && *chosen)
        return SDL_AudioInit(nullptr) == 0;
    // Without a sound card only a sound server can play.
    const bool card = std::filesystem::exists("/dev/snd") || std::filesystem::exists("/dev/dsp");
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
        std::string name = SDL_GetAudioDriver(i);
        // These two make no sound, yet starting one would succeed and end the search.
        if (name == "disk" || name == "dummy") continue;
        if (!card && name != "pulseaudio" && name != "pipewire") continue;
        if (SDL_AudioInit(name.c_str()) == 0) return true;
    }
    return false;
}

bool Speaker::Open() {
    if (!StartDriver()) return false;
    started_ = true;
    SDL_AudioSpec want{};
    want.freq = rateHz_;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = &Speaker::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) return false;
    rateHz_ = have.freq;
    // SDL opens a device paused; no callback comes until this.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void Speaker::PlayTone(double hz, std::uint64_t lengthUs) {
    if (device_ == 0 || hz <= 0) return;
    std::lock_guard lock(mutex_);
    if (bursts_.size() >= MaxBursts) return;
    // Length in samples, rounded down: 5000 us at 48000 Hz gives 240.
    bursts_.push_back({hz, static_cast<std::int64_t>(
                               lengthUs * static_cast<std::uint64_t>(rateHz_) / 1'000'000)});
}

void Speaker::Callback(void* self, Uint8* stream, int bytes) {
    static_cast<Speaker*>(self)->Fill(reinterpret_cast<std::int16_t*>(stream), bytes / 2);
}

void Speaker::Fill(std::int16_t* samples, int count) {
    const double sounding = frequencyHz_.load(std::memory_order_relaxed);
    const int level = muted_.load() ? 0 : Amplitude * volume_.load() / 100;
    const auto high = static_cast<std::int16_t>(level), low = static_cast<std::int16_t>(-level);
    std::lock_guard lock(mutex_);
    for (int i = 0; i < count; ++i) {
        double hz = sounding;
        while (!bursts_.empty() && bursts_.front().samplesLeft <= 0) bursts_.pop_front();
        if (!bursts_.empty()) {
            hz = bursts_.front().hz;
            --bursts_.front().samplesLeft;
        }
        // At or above half the sample rate a square wave cannot be represented, so silence is
        // written; at 48000 Hz the limit is 24000.
        if (hz <= 0 || hz >= rateHz_ / 2) {
            samples[i] = 0;
            continue;
        }
        phase_ += hz / rateHz_;
        if (phase_ >= 1.0) phase_ -= 1.0;
        samples[i] = phase_ < 0.5 ? high : low;
    }
}

}  // namespace velmor
