/*
 * Turns port writes to timer channel 2 and the speaker gate into a record of tones. Nothing runs
 * between writes: a change of mode, of a complete count or of the gate ends in Update, which
 * compares what should sound with what is sounding and reads the clock only when they differ. A
 * tone is therefore known, and passed to the listener, only once it has ended.
 */
#include "platform/Pit.h"

#include "platform/Clock.h"
#include "platform/Machine.h"

namespace velmor {
namespace {

constexpr std::uint8_t SpeakerGate = 0x01;
constexpr std::uint8_t SpeakerData = 0x02;
constexpr std::uint8_t RefreshBit = 0x10;

}  // namespace

void Pit::Out(std::uint16_t port, std::uint8_t value) {
    switch (port) {
        case Port::TimerControl:
            WriteMode(value);
            break;
        case Port::TimerChannel2:
            WriteCount(value);
            break;
        case Port::SpeakerControl:
            port61_ = value & 0x0F;
            Update();
            break;
        default:
            break;  // channels 0 and 1 belong to the system
    }
}

std::uint8_t Pit::In(std::uint16_t port) {
    switch (port) {
        case Port::TimerChannel2:
            return ReadCount();
        case Port::SpeakerControl:
            refreshToggle_ ^= RefreshBit;
            return static_cast<std::uint8_t>(port61_ | refreshToggle_);
        default:
            return 0xFF;
    }
}

void Pit::WriteMode(std::uint8_t value) {
    // Example: B6h is 10 11 011 0 in binary, so channel 2, access 3 and mode 3.
    if ((value >> 6) != 2) return;
    int access = (value >> 4) & 3;
    // Mode, access and count stay as they are, so a latch does not interrupt a sounding tone.
    if (access == 0) {  // a latch: the count reads from its low byte again
        readHigh_ = false;
        return;
    }
    access_ = access;
    mode_ = (value >> 1) & 7;
    if (mode_ > 5) mode_ -= 4;  // modes 6 and 7 are 2 and 3
    writeHigh_ = readHigh_ = false;
    // Update then sees silence and ends any tone, and the speaker stays quiet until WriteCount has
    // a full count.
    counting_ = false;
    Update();
}

void Pit::WriteCount(std::uint8_t value) {
    switch (access_) {
        case 1:
            divisor_ = value;
            break;
        case 2:
            divisor_ = static_cast<std::uint16_t>(value << 8);
            break;
        default:
            if (!writeHigh_) {
                pendingLow_ = value;
                writeHigh_ = true;
                // Half a count changes nothing yet: an old tone goes on at its old pitch until the
                // high byte comes. 33h then 05h load 0533h.
                return;
            }
            divisor_ = static_cast<std::uint16_t>(value << 8 | pendingLow_);
            writeHigh_ = false;
            break;
    }
    counting_ = true;
    Update();
}

std::uint8_t Pit::ReadCount() {
    switch (access_) {
        case 1:
            return static_cast<std::uint8_t>(divisor_);
        case 2:
            return static_cast<std::uint8_t>(divisor_ >> 8);
        default: {
            bool high = readHigh_;
            readHigh_ = !readHigh_;
            return static_cast<std::uint8_t>(high ? divisor_ >> 8 : divisor_);
        }
    }
}

void Pit::Update() {
    bool sounding = (port61_ & SpeakerGate) && (port61_ & SpeakerData) && counting_;
    // Loading the same count again does not split a tone, and count changes while silent are not
    // recorded.
    if (sounding == sounding_ && (!sounding || divisor_ == soundingDivisor_)) return;
    std::uint64_t now = machine_.clock().NowUs();
    if (sounding_) {
        // 0533h is 1331, giving about 896 Hz; a stored 0 means 65,536, about 18.2 Hz.
        std::uint32_t divisor = soundingDivisor_ == 0 ? 65'536 : soundingDivisor_;
        Tone tone{double(InputHz) / divisor, divisor, toneStartUs_, now - toneStartUs_};
        if (tones_.size() == MaxKeptTones) tones_.pop_front();
        tones_.push_back(tone);
        ++tonesRecorded_;
        // Called before the fields below change, so SpeakerOn() still answers for the tone that
        // has just ended.
        if (listener_) listener_(tone);
    }
    sounding_ = sounding;
    soundingDivisor_ = divisor_;
    // Uses the same instant that ended the last tone, so a change of pitch leaves no gap between
    // the two.
    toneStartUs_ = now;
}

}  // namespace velmor
