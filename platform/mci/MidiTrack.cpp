/*
 * Turns one track's bytes into events, one per call of next(): a delta time, then a status byte
 * or, under running status, the first data byte at once, then the rest according to the kind of
 * event. The position and the last channel status carry over from call to call. Payloads point
 * into the caller's bytes, which must therefore outlive the events.
 */
#include "platform/mci/MidiTrack.h"

namespace mci {

namespace {

// Data bytes after a system status byte (F1 to FE), or -1 where the byte is undefined.
int system_data_bytes(std::uint8_t status) {
    switch (status) {
    case 0xF1:
    case 0xF3:
        return 1;
    case 0xF2:
        return 2;
    case 0xF6:
    case 0xF8:
    case 0xFA:
    case 0xFB:
    case 0xFC:
    case 0xFE:
        return 0;
    // F4, F5, F9 and FD end up here: with no known length, the next event could not be found.
    default:
        return -1;
    }
}

} // namespace

bool midi_track_reader::byte(std::uint8_t& out) {
    if (pos_ >= size_)
        return false;
    out = data_[pos_++];
    return true;
}

// A variable-length number: at most four bytes of seven bits each.
bool midi_track_reader::var_len(std::uint32_t& out, std::string& error) {
    out = 0;
    for (int i = 0; i < 4; ++i) {
        std::uint8_t c = 0;
        if (!byte(c)) {
            error = "a variable-length number runs past the end of its track";
            return false;
        }
        // Seven bits per byte, highest first: 0x81 0x48 gives 128 + 72 = 200. Four bytes make 28
        // bits, so the result cannot overflow.
        out = (out << 7) | (c & 0x7Fu);
        if ((c & 0x80u) == 0)
            return true;
    }
    error = "a variable-length number is longer than four bytes";
    return false;
}

midi_track_reader::step midi_track_reader::next(std::uint32_t& delta, midi_event& event,
                                                std::string& error) {
    // Running out of bytes between two events is a plain end, even without an end-of-track event;
    // running out inside one is broken.
    if (pos_ >= size_)
        return step::end;
    if (!var_len(delta, error))
        return step::broken;
    std::uint8_t status = 0;
    if (!byte(status)) {
        error = "an event has no status byte before the end of its track";
        return step::broken;
    }
    event = midi_event{};
    if ((status & 0x80u) == 0) {
        if (running_ == 0) {
            error = "a data byte comes before any status byte (no running status)";
            return step::broken;
        }
        // After 90 3C 64, the bytes 00 3C 00 are a delta of 0 and another 0x90 message, here with
        // velocity 0.
        --pos_; // the byte is the event's first data byte
        status = running_;
    }

    if (status == 0xFF) {
        std::uint8_t type = 0;
        std::uint32_t length = 0;
        if (!byte(type)) {
            error = "a meta event is cut off by the end of its track";
            return step::broken;
        }
        if (!var_len(length, error))
            return step::broken;
        // pos_ never passes size_, so the subtraction cannot wrap, as adding a huge length to pos_
        // might.
        if (length > size_ - pos_) {
            error = "a meta event's length runs past the end of its track";
            return step::broken;
        }
        // The end-of-track event is returned as step::event, so callers must look at its kind to
        // stop there.
        event.kind = type == 0x2F ? midi_event::kind::end : midi_event::kind::meta;
        event.status = type;
        event.payload = data_ + pos_;
        event.payload_size = length;
        pos_ += length;
        return step::event;
    }
    if (status == 0xF0 || status == 0xF7) {
        std::uint32_t length = 0;
        if (!var_len(length, error))
            return step::broken;
        if (length > size_ - pos_) {
            error = "a system-exclusive message runs past the end of its track";
            return step::broken;
        }
        event.kind = status == 0xF0 ? midi_event::kind::sysex : midi_event::kind::ignored;
        event.status = status;
        event.payload = data_ + pos_;
        event.payload_size = length;
        pos_ += length;
        return step::event;
    }
    if (status > 0xF0) {
        const int count = system_data_bytes(status);
        if (count < 0 || static_cast<std::size_t>(count) > size_ - pos_) {
            error = "an undefined or cut-off system message appears";
            return step::broken;
        }
        event.kind = midi_event::kind::ignored;
        event.status = status;
        pos_ += static_cast<std::size_t>(count);
        return step::event;
    }

    // Only channel statuses are stored, so a running status always leads back to this part.
    running_ = status;
    event.kind = midi_event::kind::channel;
    event.status = status;
    const std::uint8_t kind = status & 0xF0u;
    const int count = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
    for (int i = 0; i < count; ++i) {
        std::uint8_t data = 0;
        if (!byte(data)) {
            error = "a channel message is cut off by the end of its track";
            return step::broken;
        }
        // A set top bit marks a status byte, so the message is incomplete. The sequencer also
        // relies on this limit when it indexes by key or controller.
        if (data & 0x80u) {
            error = "a channel message has a data byte above 127";
            return step::broken;
        }
        (i == 0 ? event.data1 : event.data2) = data;
    }
    return step::event;
}

} // namespace mci
