#pragma once
// The PC speaker through the host's sound: a square wave at the frequency
// the interval timer's channel 2 sounds, and short tones that began and
// ended between two looks at the timer played for their own length.

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>

namespace velmor {

class Speaker {
public:
    Speaker() = default;
    ~Speaker();
    Speaker(const Speaker&) = delete;
    Speaker& operator=(const Speaker&) = delete;

    // False when the host has no sound; the window works without it.
    bool Open();
    // The frequency sounding now; 0 for silence.
    void SetFrequency(double hz) { frequencyHz_.store(hz); }
    // A tone the machine sounded while nobody looked.
    void PlayTone(double hz, std::uint64_t lengthUs);
    // Loudness in per cent of the speaker's own (0 to 200); muting keeps it.
    static constexpr int VolumeStep = 10;
    static constexpr int MaxVolume = 200;
    void SetVolume(int percent) { volume_.store(std::clamp(percent, 0, MaxVolume)); }
    int Volume() const { return volume_.load(); }
    void SetMuted(bool muted) { muted_.store(muted); }
    bool Muted() const { return muted_.load(); }

private:
    bool StartDriver();
    static void Callback(void* self, Uint8* stream, int bytes);
    void Fill(std::int16_t* samples, int count);

    bool started_ = false;
    SDL_AudioDeviceID device_ = 0;
    int rateHz_ = 48000;
    std::atomic<double> frequencyHz_{0.0};
    std::atomic<int> volume_{100};
    std::atomic<bool> muted_{false};
    double phase_ = 0;  // audio thread only
    struct Burst {
        double hz;
        std::int64_t samplesLeft;
    };
    std::mutex mutex_;
    std::deque<Burst> bursts_;
};

}  // namespace velmor
