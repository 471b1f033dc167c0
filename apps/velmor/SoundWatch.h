#pragma once
// The sounds of the PC speaker as scripts and the call trace show them: the
// tones that ended since the last look, each with its frequency to the
// nearest hertz and its length to the nearest millisecond. A click (the
// speaker switched on and off again at once, as PlayTone with DI = 0 does)
// is a sound of 0 ms.
//
//   2, 918 Hz 100 ms, 1000 Hz 250 ms     two sounds: Beep's, then a PlayTone
//   0                                    silence

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Pit.h"

namespace velmor {

struct Sound {
    std::int64_t hz = 0;
    std::int64_t ms = 0;
    bool operator==(const Sound&) const = default;
};

// What sounded since the last look: how many sounds, and the sounds the
// speaker still keeps of them (the last Pit::MaxKeptTones).
struct SoundsHeard {
    std::uint64_t count = 0;
    std::vector<Sound> sounds;
};

// The count, then each sound: "2, 918 Hz 100 ms, 1000 Hz 250 ms".
std::string ShowSounds(std::uint64_t count, const std::vector<Sound>& sounds);

class SoundWatch {
public:
    // Watches the speaker from now on: what sounded before is not heard.
    void Watch(const Pit& pit);
    // The sounds that ended since Watch or the last Take.
    SoundsHeard Take();

private:
    const Pit* pit_ = nullptr;
    std::uint64_t seen_ = 0;
};

}  // namespace velmor
