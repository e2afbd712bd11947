#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace mci {

// Our own reader of Standard MIDI Files (and RIFF "RMID" files wrapping one).
//
// It exists for two reasons: FluidSynth's player reports no time, so the length and the
// tick of a position come from the tempo map read here; and FluidSynth's own parser is
// lenient in ways that make its player misbehave (a track length past the end of the
// file, a tempo of zero, a division of zero), so every file is checked here before the
// synthesizer sees it. The checks follow what FluidSynth 2.3 can play: a file accepted
// here is one it parses the same way.
//
// The reader is pure: bytes in, a parsed file or a reason out. It never reads past the
// given bytes, whatever they hold, and keeps no state between calls.
class MidiFile {
public:
    // A tempo in force from a tick on, in microseconds per quarter note.
    struct Tempo {
        std::uint32_t tick = 0;
        std::uint32_t microsPerQuarter = 500000;
    };

    // Parses the bytes of a file. On failure returns nothing and sets error to a short
    // reason in plain words ("the track length runs past the end of the file").
    static std::optional<MidiFile> parse(std::span<const std::uint8_t> bytes, std::string& error);

    std::uint16_t format() const { return format_; }
    std::uint16_t trackCount() const { return trackCount_; }
    // Ticks per quarter note (always positive; SMPTE timing is refused).
    std::uint16_t division() const { return division_; }
    // Sorted by tick; the first entry is at tick 0 (120 beats a minute unless the file
    // sets a tempo there); one entry per tick, the last tempo event at a tick wins.
    const std::vector<Tempo>& tempoMap() const { return tempos_; }
    // The tick of the last event of any track (the end-of-track event included).
    std::uint32_t lastTick() const { return lastTick_; }
    // The length of the sound: the time of the last tick, in whole milliseconds.
    std::uint32_t lengthMs() const { return lengthMs_; }

    // The time of a tick in microseconds, by the tempo map.
    double microsAt(std::uint32_t tick) const;
    // The last tick whose time is at or before the given millisecond (never past lastTick).
    std::uint32_t tickAt(std::uint32_t ms) const;

    // The Standard MIDI File itself (unwrapped from an RMID file), as the synthesizer
    // is to get it.
    const std::vector<std::uint8_t>& smfBytes() const { return smf_; }

private:
    MidiFile() = default;

    std::uint16_t format_ = 0;
    std::uint16_t trackCount_ = 0;
    std::uint16_t division_ = 0;
    std::uint32_t lastTick_ = 0;
    std::uint32_t lengthMs_ = 0;
    std::vector<Tempo> tempos_;
    // The time of each tempo entry's tick, in microseconds, parallel to tempos_.
    std::vector<double> temposMicros_;
    std::vector<std::uint8_t> smf_;
};

} // namespace mci
