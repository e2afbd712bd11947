#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace mci {

// One event of a MIDI track as the track reader decodes it.
struct MidiEvent {
    enum class Kind : std::uint8_t {
        Channel, // status (0x80-0xEF) with data1 and, for two-byte messages, data2
        SysEx,   // an F0 message: payload is what follows the length, its final F7 included
        Meta,    // status is the meta type; payload its data
        Ignored, // an F7 escape or a system message with no place in a file: skipped
        End,     // the end-of-track event
    };
    Kind kind = Kind::Ignored;
    std::uint8_t status = 0;
    std::uint8_t data1 = 0;
    std::uint8_t data2 = 0;
    const std::uint8_t* payload = nullptr;
    std::uint32_t payloadSize = 0;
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
class MidiTrackReader {
public:
    enum class Step { Event, End, Broken };

    MidiTrackReader() = default;
    MidiTrackReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    // The next event and the ticks before it. End at the end-of-track event or the end of
    // the track's bytes; Broken with a reason in error.
    Step next(std::uint32_t& delta, MidiEvent& event, std::string& error);

    std::size_t position() const { return pos_; }

private:
    bool byte(std::uint8_t& out);
    bool varLen(std::uint32_t& out, std::string& error);

    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t pos_ = 0;
    std::uint8_t running_ = 0;
};

} // namespace mci
