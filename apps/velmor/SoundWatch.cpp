/*
 * Turns the speaker's growing tone record into reports of what is new, by remembering the total at
 * the last look.
 */
#include "SoundWatch.h"

#include <algorithm>
#include <cmath>

namespace velmor {

std::string ShowSounds(std::uint64_t count, const std::vector<Sound>& sounds) {
    std::string text = std::to_string(count);
    for (const Sound& s : sounds)
        text += ", " + std::to_string(s.hz) + " Hz " + std::to_string(s.ms) + " ms";
    return text;
}

void SoundWatch::Watch(const Pit& pit) {
    pit_ = &pit;
    seen_ = pit.TonesRecorded();
}

// The total can outgrow the tones still kept: with 5 new and 3 kept, count is 5 and the last 3 are
// listed.
SoundsHeard SoundWatch::Take() {
    SoundsHeard heard;
    if (pit_ == nullptr) return heard;
    heard.count = pit_->TonesRecorded() - seen_;
    seen_ = pit_->TonesRecorded();
    const auto& tones = pit_->Tones();
    const std::size_t kept =
        static_cast<std::size_t>(std::min<std::uint64_t>(heard.count, tones.size()));
    for (auto tone = tones.end() - static_cast<std::ptrdiff_t>(kept); tone != tones.end(); ++tone)
        heard.sounds.push_back({std::llround(tone->frequencyHz),
                                static_cast<std::int64_t>((tone->lengthUs + 500) / 1000)});
    return heard;
}

}  // namespace velmor
