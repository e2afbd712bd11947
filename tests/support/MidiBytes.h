#pragma once

// Hand-made Standard MIDI Files for the tests: a header, tracks of events, and the raw
// pieces for building damaged files.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

class MidiBytes {
public:
    using Bytes = std::vector<std::uint8_t>;

    static Bytes be32(std::uint32_t v) {
        return {std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8),
                std::uint8_t(v)};
    }

    static Bytes var_len(std::uint32_t v) {
        Bytes out{std::uint8_t(v & 0x7F)};
        while ((v >>= 7) != 0) {
            out.insert(out.begin(), std::uint8_t(0x80 | (v & 0x7F)));
        }
        return out;
    }

    static Bytes header(std::uint16_t format, std::uint16_t tracks, std::uint16_t division) {
        Bytes out{'M', 'T', 'h', 'd', 0, 0, 0, 6};
        for (std::uint16_t v : {format, tracks, division}) {
            out.push_back(std::uint8_t(v >> 8));
            out.push_back(std::uint8_t(v));
        }
        return out;
    }

    static Bytes chunk(const char* id, const Bytes& body) {
        Bytes out(id, id + 4);
        append(out, be32(std::uint32_t(body.size())));
        append(out, body);
        return out;
    }

    static void append(Bytes& out, const Bytes& more) {
        out.insert(out.end(), more.begin(), more.end());
    }

    // The events of one track, each after a delta time.
    class track {
    public:
        track& event(std::uint32_t delta, std::initializer_list<std::uint8_t> bytes) {
            append(body_, var_len(delta));
            body_.insert(body_.end(), bytes);
            return *this;
        }
        track& tempo(std::uint32_t delta, std::uint32_t micros_per_quarter) {
            return event(delta,
                         {0xFF, 0x51, 0x03, std::uint8_t(micros_per_quarter >> 16),
                          std::uint8_t(micros_per_quarter >> 8), std::uint8_t(micros_per_quarter)});
        }
        track& noteOn(std::uint32_t delta, std::uint8_t key) {
            return event(delta, {0x90, key, 100});
        }
        track& noteOff(std::uint32_t delta, std::uint8_t key) {
            return event(delta, {0x80, key, 0});
        }
        track& program(std::uint32_t delta, std::uint8_t program) {
            return event(delta, {0xC0, program});
        }
        track& end(std::uint32_t delta) { return event(delta, {0xFF, 0x2F, 0x00}); }
        track& raw(const Bytes& bytes) {
            append(body_, bytes);
            return *this;
        }
        Bytes chunk() const { return MidiBytes::chunk("MTrk", body_); }
        const Bytes& body() const { return body_; }

    private:
        Bytes body_;
    };

    static Bytes file(std::uint16_t format, std::uint16_t division,
                      const std::vector<track>& tracks) {
        Bytes out = header(format, std::uint16_t(tracks.size()), division);
        for (const track& t : tracks) {
            append(out, t.chunk());
        }
        return out;
    }

    // A valid file of about megabytes million bytes: a few tracks of notes struck and
    // released with no time between them (three bytes an event, by running status), with
    // a held note in the first track and one quarter of time after them all, so that
    // almost all of its events lie at one instant.
    static Bytes zeroDeltaFlood(std::size_t megabytes) {
        constexpr int tracks = 4;
        const std::size_t perTrack = megabytes * 1000000 / tracks / 3;
        Bytes out = header(1, tracks, 96);
        for (int t = 0; t < tracks; ++t) {
            Bytes body;
            body.reserve(perTrack * 4 + 32);
            append(body, {0x00, std::uint8_t(0xC0 | t), 0x00}); // a piano on the track's channel
            append(body, {0x00, std::uint8_t(0x90 | t), 0x30, 0x50});
            for (std::size_t i = 0; i < perTrack / 2; ++i) {
                const auto key = std::uint8_t(0x3C + (i % 24));
                append(body, {0x00, key, 0x40, 0x00, key, 0x00});
            }
            append(body, {0x60, 0xFF, 0x2F, 0x00});
            append(out, MidiBytes::chunk("MTrk", body));
        }
        return out;
    }

    // A file of one track: at 96 ticks a quarter, a quarter note at 250000 us (250 ms), a
    // tempo change to 500000 us, then half a quarter (250 ms) more: 500 ms in all.
    static Bytes twoTempos() {
        track t;
        t.tempo(0, 250000).program(0, 0).noteOn(0, 60).noteOff(96, 60).tempo(0, 500000).noteOn(0,
                                                                                               64);
        t.noteOff(48, 64).end(0);
        return file(0, 96, {t});
    }
};
