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
// The sequencer plays a file from what this reader finds: the tracks' bytes, the tempo
// map that gives the length and the time of every tick. Every file is checked here
// whole when it is opened, so that playing it never meets a surprise. The event rules
// are those of midi_track_reader: the common deviations of real files whose meaning is
// plain are read as their authors meant them, and what is truly broken is refused.
// Besides: a header of 6 bytes, format 0 or 1, at least one track, a positive non-SMPTE
// division, chunk lengths inside the file (except that the last track may claim more
// than the file holds when its own end-of-track event lies inside the file, as in files
// cut short after writing), and a non-zero tempo of three bytes.
//
// The reader is pure: bytes in, a parsed file or a reason out. It never reads past the
// given bytes, whatever they hold, and keeps no state between calls.
class midi_file {
public:
    // A tempo in force from a tick on, in microseconds per quarter note.
    struct tempo {
        std::uint32_t tick = 0;
        std::uint32_t micros_per_quarter = 500000;
    };
    // Where a track's events lie in smf_bytes().
    struct track {
        std::size_t offset = 0;
        std::size_t size = 0;
    };

    // Parses the bytes of a file. On failure returns nothing and sets error to a short
    // reason in plain words ("the track length runs past the end of the file").
    static std::optional<midi_file> parse(std::span<const std::uint8_t> bytes, std::string& error);
    // The same, keeping the bytes given rather than a copy of them.
    static std::optional<midi_file> parse(std::vector<std::uint8_t>&& bytes, std::string& error);

    std::uint16_t format() const { return format_; }
    // The tracks read (the header's count; any number from 1 on).
    std::uint16_t track_count() const { return static_cast<std::uint16_t>(tracks_.size()); }
    const std::vector<track>& tracks() const { return tracks_; }
    // Ticks per quarter note (always positive; SMPTE timing is refused).
    std::uint16_t division() const { return division_; }
    // Sorted by tick; the first entry is at tick 0 (120 beats a minute unless the file
    // sets a tempo there); one entry per tick, the last tempo event at a tick wins.
    const std::vector<tempo>& tempo_map() const { return tempos_; }
    // The tick of the last event of any track (the end-of-track event included).
    std::uint32_t last_tick() const { return last_tick_; }
    // The length of the sound: the time of the last tick, in whole milliseconds (at least
    // one when that time is not 0).
    std::uint32_t length_ms() const { return length_ms_; }

    // The time of a tick in microseconds, by the tempo map.
    double micros_at(std::uint64_t tick) const;
    // The last tick whose time is at or before the given millisecond (never past last_tick).
    std::uint32_t tick_at(std::uint32_t ms) const;

    // The Standard MIDI File itself (unwrapped from an RMID file).
    std::span<const std::uint8_t> smf_bytes() const {
        return std::span<const std::uint8_t>(bytes_).subspan(smf_offset_, smf_size_);
    }

private:
    midi_file() = default;
    bool read(std::string& error);

    std::uint16_t format_ = 0;
    std::uint16_t division_ = 0;
    std::uint32_t last_tick_ = 0;
    std::uint32_t length_ms_ = 0;
    std::vector<track> tracks_;
    std::vector<tempo> tempos_;
    // The time of each tempo entry's tick, in microseconds, parallel to tempos_.
    std::vector<double> tempos_micros_;
    std::vector<std::uint8_t> bytes_;
    std::size_t smf_offset_ = 0;
    std::size_t smf_size_ = 0;
};

} // namespace mci
