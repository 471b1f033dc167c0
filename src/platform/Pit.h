#pragma once
// Channel 2 of the programmable interval timer and the PC speaker.
//
// Ports:
//   43h  write: mode byte. Bits 7-6 the channel (only channel 2, 10b, is
//        modelled; the others are ignored), bits 5-4 the access (01b low
//        byte, 10b high byte, 11b low then high byte, 00b latch the count),
//        bits 3-1 the counting mode, bit 0 BCD counting. A mode byte for
//        channel 2 stops its counting until a new count is written.
//   42h  write: channel 2's count, in the order the access names; a count of
//        0 stands for 65,536. read: the count written, in the same order (the
//        running count is not modelled).
//   61h  bit 0 gates channel 2, bit 1 lets its output reach the speaker; the
//        speaker sounds while both are set. Reads give bits 0-3 as last
//        written, bit 4 (the memory-refresh toggle) changing at every read so
//        that loops waiting for it end, and bits 5-7 as 0.
//
// Start-up state, as the BIOS leaves it: channel 2 in mode 3 (square wave),
// low byte then high byte, count 0533h (the start-up beep's), speaker off.
//
// Every sound is recorded as a Tone when it ends (the speaker turned off, or
// a new count loaded while it sounds), with its frequency (1,193,182 Hz
// divided by the count) and its start and length in the machine's time. The
// listener gets each tone as it is recorded; the viewer plays them.

#include <cstdint>
#include <deque>
#include <functional>

#include "platform/Hardware.h"

namespace velmor {

class Machine;

class Pit {
public:
    static constexpr std::uint32_t InputHz = 1'193'182;
    // Tones kept for inspection; the oldest go first.
    static constexpr std::size_t MaxKeptTones = 4096;

    struct Tone {
        double frequencyHz = 0;
        std::uint32_t divisor = 0;  // 1 .. 65,536
        std::uint64_t startUs = 0;
        std::uint64_t lengthUs = 0;
    };

    explicit Pit(Machine& machine) : machine_(machine) {}
    static bool OwnsPort(std::uint16_t port) {
        return (port >= Port::TimerChannel0 && port <= Port::TimerControl) || port == Port::SpeakerControl;
    }
    void Out(std::uint16_t port, std::uint8_t value);
    std::uint8_t In(std::uint16_t port);

    // Channel 2's count (1 .. 65,536), mode (0-5) and access (1-3).
    std::uint32_t Divisor() const { return divisor_ == 0 ? 65'536 : divisor_; }
    int Mode() const { return mode_; }
    int Access() const { return access_; }
    bool SpeakerOn() const { return sounding_; }
    // The frequency sounding now, 0 when silent.
    double SoundingHz() const { return sounding_ ? double(InputHz) / Divisor() : 0.0; }

    const std::deque<Tone>& Tones() const { return tones_; }
    void ClearTones() { tones_.clear(); }
    // Every tone recorded since start-up, the ones no longer kept included:
    // a watcher that remembers this count knows which tones are new.
    std::uint64_t TonesRecorded() const { return tonesRecorded_; }
    void SetToneListener(std::function<void(const Tone&)> listener) {
        listener_ = std::move(listener);
    }

private:
    void WriteMode(std::uint8_t value);
    void WriteCount(std::uint8_t value);
    std::uint8_t ReadCount();
    // Starts or ends a tone when what the speaker does has changed.
    void Update();

    Machine& machine_;
    int mode_ = 3;
    int access_ = 3;
    std::uint16_t divisor_ = 0x0533;
    bool counting_ = true;    // a complete count has been loaded since the last mode byte
    bool writeHigh_ = false;  // low-then-high access: the next write is the high byte
    bool readHigh_ = false;
    std::uint8_t pendingLow_ = 0;
    std::uint8_t port61_ = 0;
    std::uint8_t refreshToggle_ = 0;
    bool sounding_ = false;
    std::uint16_t soundingDivisor_ = 0;
    std::uint64_t toneStartUs_ = 0;
    std::deque<Tone> tones_;
    std::uint64_t tonesRecorded_ = 0;
    std::function<void(const Tone&)> listener_;
};

}  // namespace velmor
