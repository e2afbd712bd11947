#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace mci {

// One event of a MIDI track as the track reader decodes it.
struct midi_event {
    enum class kind : std::uint8_t {
        channel, // status (0x80-0xEF) with data1 and, for two-byte messages, data2
        sysex,   // an F0 message: payload is what follows the length, its final F7 included
        meta,    // status is the meta type; payload its data
        ignored, // an F7 escape or a system message with no place in a file: skipped
        end,     // the end-of-track event
    };
    kind kind = kind::ignored;
    std::uint8_t status = 0;
    std::uint8_t data1 = 0;
    std::uint8_t data2 = 0;
    const std::uint8_t* payload = nullptr;
    std::uint32_t payload_size = 0;
};

// Reads one track's events front to back; every read checks the end of the track first.
//
// The rules are those of real files, not only of the standard, wherever the meaning is
// plain: the running status is the last channel status and lives on across meta and
// system-exclusive events (files written by many sequencers continue notes that way); F7
// escapes and stray system messages of known length are skipped; an end-of-track event
// with a length ends the track all the same. What cannot be read one way only is broken:
// a data byte with no channel status before it, a channel message cut short or with a
// data byte above 127, a length past the end of the track, an undefined system byte.
class midi_track_reader {
public:
    enum class step { event, end, broken };

    midi_track_reader() = default;
    midi_track_reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    // The next event and the ticks before it. End at the end-of-track event or the end of
    // the track's bytes; Broken with a reason in error.
    step next(std::uint32_t& delta, midi_event& event, std::string& error);

    std::size_t position() const { return pos_; }

private:
    bool byte(std::uint8_t& out);
    bool var_len(std::uint32_t& out, std::string& error);

    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t pos_ = 0;
    std::uint8_t running_ = 0;
};

} // namespace mci
