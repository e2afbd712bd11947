#pragma once

#include "platform/mci/MidiFile.h"
#include "platform/mci/MidiTrack.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace mci {

// Where the sequencer's events go: a synthesizer, or a recorder in the tests.
class midi_sink {
public:
    virtual ~midi_sink() = default;
    // A channel message: status 0x80-0xEF and its data bytes (data2 is 0 for one-byte ones).
    virtual void channel_message(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) = 0;
    // A system-exclusive message: its bytes between F0 and the final F7.
    virtual void sys_ex(const std::uint8_t* data, std::size_t size) = 0;
};

// What sounds at a tick and how to go on from there: each track's reading position, and
// the state of the sixteen channels made by the events before the tick (programs with
// their banks, controllers, registered and non-registered parameters, pitch bend,
// pressure, system-exclusive set-up, the notes held).
//
// Finding it reads the file from its start up to the tick, so for a large file it is
// prepared on a thread of its own; sending it is a few hundred messages at most.
struct midi_start_point {
    struct cursor {
        midi_track_reader reader;
        std::uint64_t tick = 0; // of the pending event
        bool ended = false;     // no pending event
        midi_event pending;
    };
    struct channel {
        std::int16_t program = -1;
        std::uint8_t program_bank_msb = 0;
        std::uint8_t program_bank_lsb = 0;
        std::array<std::int16_t, 128> controllers;
        std::int32_t pitch_bend = -1;
        std::int16_t pressure = -1;
        // Registered (bit 15 clear) and non-registered (bit 15 set) parameters set, with
        // their data entry values (MSB << 7 | LSB).
        std::vector<std::pair<std::uint16_t, std::uint16_t>> parameters;
        // 0: not held; else the velocity of the held note.
        std::array<std::uint8_t, 128> held{};
        // Released while the sustain pedal was down, so still sounding.
        std::array<bool, 128> sustained{};
        // The tick of each held note's start (for notes of the drum channel).
        std::array<std::uint64_t, 128> held_since{};
        // Whether the last parameter number chosen was a non-registered one.
        bool last_selected_nrpn = false;
        channel() { controllers.fill(-1); }
    };

    std::uint64_t tick = 0;
    std::vector<cursor> cursors;
    std::array<channel, 16> channels;
    // The system-exclusive messages before the tick (offsets into the file's bytes).
    std::vector<std::pair<std::size_t, std::size_t>> sys_ex;
};

// Plays a parsed file's events in time order, all tracks merged (any number of them),
// into a sink. Time is given by the caller in microseconds from the file's start.
class midi_sequencer {
public:
    explicit midi_sequencer(std::shared_ptr<const midi_file> file);

    // The start point at tick (the events before it applied to the channels' state, none
    // of them sent). Returns null when cancel became true on the way.
    static std::unique_ptr<midi_start_point> prepare(const midi_file& file, std::uint64_t tick,
                                                     const std::atomic<bool>* cancel = nullptr);

    // Begins at the file's start; nothing is sent.
    void begin_at_start();
    // Begins at a prepared start point: its state is sent to the sink at once.
    void begin(const midi_start_point& start, midi_sink& sink);

    // Sends every event due at or before micros, in order, at most budget of them; note-ons
    // more than kLateMicros behind are dropped (whatever else they carry is sent). Returns
    // the time of the next event still to send (infinity when the file is over); when the
    // budget ran out, that time is at or before micros.
    double dispatch(double micros, midi_sink& sink, int budget);

    static constexpr double kLateMicros = 250000.0;

private:
    using cursor = midi_start_point::cursor;

    void rebuild_queue();
    // Reads the cursor's next event into pending.
    static void advance(cursor& cursor);
    void push(std::uint32_t track);
    std::uint32_t pop();

    std::shared_ptr<const midi_file> file_;
    std::vector<cursor> cursors_;
    // A binary min-heap of (tick, track), earlier ticks first and at one tick lower tracks.
    std::vector<std::pair<std::uint64_t, std::uint32_t>> queue_;
};

} // namespace mci
