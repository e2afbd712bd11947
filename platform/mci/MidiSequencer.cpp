/*
 * Merges a file's tracks into time order and feeds them to a sink, from the start or from a point
 * in the middle. Each track has a cursor holding one decoded event not yet used, and a min-heap of
 * tick and track tells whose turn it is: pop, use the event, advance, push again unless the track
 * has ended. prepare() runs that loop without a sink and folds the events into channel state;
 * begin() turns the state into messages and rebuilds the heap from the saved cursors; dispatch()
 * plays on from there. A start point refers to its file's bytes and fits no other file.
 */
#include "platform/mci/MidiSequencer.h"

#include <algorithm>
#include <functional>
#include <limits>

namespace mci {

namespace {

// How many system-exclusive messages a start point keeps: the first ones (the set-up a
// file begins with) and the latest ones.
constexpr std::size_t kMaxSysEx = 512;
constexpr std::size_t kKeptFirstSysEx = 64;
// A drum note is a stroke, not a held sound: one older than this is not struck again.
constexpr double kDrumHoldMicros = 1000000.0;
// Channels count from 0 here: this is General MIDI's drum channel 10.
constexpr int kDrumChannel = 9;
// Cancellation is looked at after this many events.
constexpr std::size_t kCancelCheckEvents = 4096;

using channel = midi_start_point::channel;

// Controllers sent by what they mean, not by their last value.
bool is_replayed_as_value(int cc) {
    switch (cc) {
    case 0:
    case 32: // bank select: sent with the program
    case 6:  // data entry, MSB and LSB: sent per parameter
    case 38:
    case 64: // sustain: sent after the others, before the notes
    case 96: // increment and decrement: already in the parameters
    case 97:
    case 98: // parameter numbers: sent per parameter and the last chosen at the end
    case 99:
    case 100:
    case 101:
        return false;
    default:
        return cc < 120; // channel mode messages are not state
    }
}

// Files a data entry under the parameter number in force. The non-registered number wins when both
// its halves are known and it was chosen last or no registered MSB is set; with no complete number
// the entry is dropped.
void set_parameter(channel& c, bool msb, std::uint8_t value) {
    const bool nrpn = c.controllers[99] >= 0 && c.controllers[98] >= 0 &&
                      (c.controllers[101] < 0 || c.last_selected_nrpn);
    std::uint16_t number = 0;
    if (nrpn) {
        // Bit 15 keeps the two kinds apart in one list: 99 = 1 with 98 = 8 gives 0x8088, the
        // registered pair 1 and 8 gives 0x0088.
        number = static_cast<std::uint16_t>(0x8000u | (c.controllers[99] << 7) | c.controllers[98]);
    } else if (c.controllers[101] >= 0 && c.controllers[100] >= 0) {
        if (c.controllers[101] == 127 && c.controllers[100] == 127)
            return; // the null parameter
        number = static_cast<std::uint16_t>((c.controllers[101] << 7) | c.controllers[100]);
    } else {
        return;
    }
    auto it = std::find_if(c.parameters.begin(), c.parameters.end(),
                           [&](const auto& p) { return p.first == number; });
    if (it == c.parameters.end()) {
        c.parameters.emplace_back(number, 0);
        it = c.parameters.end() - 1;
    }
    // Each half leaves the other as it was: MSB 12 on a new entry gives 1536, and LSB 5 after it
    // gives 1541.
    it->second = msb ? static_cast<std::uint16_t>((value << 7) | (it->second & 0x7Fu))
                     : static_cast<std::uint16_t>((it->second & 0x3F80u) | value);
}

void release_all(channel& c) {
    c.held.fill(0);
    c.sustained.fill(false);
}

// data1 indexes the 128-entry arrays without a check here; the track reader refuses data bytes
// above 127.
void apply_to_state(channel& c, const midi_event& e, std::uint64_t tick) {
    const std::uint8_t kind = e.status & 0xF0u;
    switch (kind) {
    case 0x90:
        if (e.data2 != 0) {
            c.held[e.data1] = e.data2;
            c.sustained[e.data1] = false;
            c.held_since[e.data1] = tick;
            break;
        }
        [[fallthrough]];
    case 0x80:
        // Releasing a key that is not held changes nothing, so a second release cannot clear the
        // sustained mark set by the first. An unset pedal is -1 and counts as up.
        if (c.held[e.data1] != 0) {
            c.held[e.data1] = 0;
            c.sustained[e.data1] = c.controllers[64] >= 64;
        }
        break;
    case 0xB0:
        switch (e.data1) {
        case 6:
        case 38:
            set_parameter(c, e.data1 == 6, e.data2);
            break;
        case 64:
            c.controllers[64] = e.data2;
            if (e.data2 < 64)
                c.sustained.fill(false);
            break;
        case 98:
        case 99:
            c.controllers[e.data1] = e.data2;
            c.last_selected_nrpn = true;
            break;
        case 100:
        case 101:
            c.controllers[e.data1] = e.data2;
            c.last_selected_nrpn = false;
            break;
        case 121: // reset all controllers: what it leaves alone stays
            // -1 means unset, and begin() sends nothing for it. Controller 64 is cleared too,
            // which lifts the pedal, so the sustained marks go as well; held keys stay held.
            for (int cc = 0; cc < 120; ++cc)
                if (cc != 0 && cc != 32 && cc != 7 && cc != 10 && !(cc >= 91 && cc <= 95) &&
                    !(cc >= 98 && cc <= 101))
                    c.controllers[static_cast<std::size_t>(cc)] = -1;
            c.pitch_bend = -1;
            c.pressure = -1;
            c.sustained.fill(false);
            break;
        default:
            if (e.data1 >= 120)
                release_all(c); // all sound off, all notes off and the mode changes
            else
                c.controllers[e.data1] = e.data2;
            break;
        }
        break;
    case 0xC0:
        c.program = e.data1;
        // The bank is copied now because a bank select acts at the next program change: one that
        // arrives later must not alter this program. An unset bank counts as 0.
        c.program_bank_msb = static_cast<std::uint8_t>(std::max<std::int16_t>(c.controllers[0], 0));
        c.program_bank_lsb =
            static_cast<std::uint8_t>(std::max<std::int16_t>(c.controllers[32], 0));
        break;
    case 0xD0:
        c.pressure = e.data1;
        break;
    case 0xE0:
        // The low seven bits come first: 0 and 64 give 8192, the centre.
        c.pitch_bend = e.data1 | (e.data2 << 7);
        break;
    default:
        break;
    }
}

void send_sysex(midi_sink& sink, const std::uint8_t* data, std::size_t size) {
    if (size > 0 && data[size - 1] == 0xF7)
        --size;
    sink.sys_ex(data, size);
}

} // namespace

midi_sequencer::midi_sequencer(std::shared_ptr<const midi_file> file) : file_(std::move(file)) {
    begin_at_start();
}

// Overwrites pending, so references to the old event must be finished with first. A broken event
// ends the track as its end-of-track event does, and tick then stays at the last usable event.
void midi_sequencer::advance(cursor& cursor) {
    std::uint32_t delta = 0;
    std::string error;
    if (cursor.reader.next(delta, cursor.pending, error) != midi_track_reader::step::event ||
        cursor.pending.kind == midi_event::kind::end) {
        cursor.ended = true;
        return;
    }
    cursor.tick += delta;
}

void midi_sequencer::begin_at_start() {
    const auto smf = file_->smf_bytes();
    cursors_.clear();
    cursors_.reserve(file_->tracks().size());
    // Track offsets count from the start of the unwrapped file. A cursor starts at tick 0, so the
    // first delta becomes the first event's tick.
    for (const midi_file::track& track : file_->tracks()) {
        cursor cursor;
        cursor.reader = midi_track_reader(smf.data() + track.offset, track.size);
        advance(cursor);
        cursors_.push_back(cursor);
    }
    rebuild_queue();
}

void midi_sequencer::rebuild_queue() {
    queue_.clear();
    for (std::uint32_t i = 0; i < cursors_.size(); ++i)
        if (!cursors_[i].ended)
            push(i);
}

// std::greater turns the standard max-heap into a min-heap, and equal ticks fall back to the track
// number: (480, 0) leaves before (480, 2).
void midi_sequencer::push(std::uint32_t track) {
    queue_.emplace_back(cursors_[track].tick, track);
    std::push_heap(queue_.begin(), queue_.end(), std::greater<>{});
}

// Needs a non-empty queue. The track stays out until it is pushed again, so it has at most one
// entry.
std::uint32_t midi_sequencer::pop() {
    std::pop_heap(queue_.begin(), queue_.end(), std::greater<>{});
    const std::uint32_t track = queue_.back().second;
    queue_.pop_back();
    return track;
}

std::unique_ptr<midi_start_point> midi_sequencer::prepare(const midi_file& file, std::uint64_t tick,
                                                          const std::atomic<bool>* cancel) {
    // The empty deleter lets the sequencer borrow the caller's file. The returned cursors read
    // from that file's bytes, so it must outlive their use as well as this call.
    midi_sequencer sequencer(std::shared_ptr<const midi_file>(&file, [](const midi_file*) {}));
    auto start = std::make_unique<midi_start_point>();
    start->tick = tick;
    const std::uint8_t* const smf = file.smf_bytes().data();
    std::size_t count = 0;
    // At the tick itself, what comes before a track's first note there (a release, a
    // controller) is state too; from that note on, the track plays.
    while (!sequencer.queue_.empty() && sequencer.queue_.front().first <= tick) {
        // The flag is loaded at event 4096, 8192 and so on; a shorter run finishes without looking
        // at it.
        if (cancel != nullptr && ++count % kCancelCheckEvents == 0 && cancel->load())
            return nullptr;
        const std::uint32_t track = sequencer.pop();
        cursor& cursor = sequencer.cursors_[track];
        const midi_event& e = cursor.pending;
        // Only this track stops here; the others still run through the tick. Its note-on stays
        // pending for dispatch() to strike and is not counted as held.
        if (cursor.tick == tick && e.kind == midi_event::kind::channel &&
            (e.status & 0xF0u) == 0x90 && e.data2 != 0)
            continue; // left out of the queue; begin() takes it up again
        if (e.kind == midi_event::kind::channel) {
            apply_to_state(start->channels[e.status & 0x0Fu], e, cursor.tick);
        } else if (e.kind == midi_event::kind::sysex) {
            if (start->sys_ex.size() == kMaxSysEx) {
                // Of 512 entries, 64 to 287 go in one move, leaving the first 64 and the latest
                // 224, so the list is not shifted for every new message.
                start->sys_ex.erase(start->sys_ex.begin() + kKeptFirstSysEx,
                                    start->sys_ex.begin() + (kMaxSysEx + kKeptFirstSysEx) / 2);
            }
            start->sys_ex.emplace_back(static_cast<std::size_t>(e.payload - smf), e.payload_size);
        }
        advance(cursor);
        if (!cursor.ended)
            sequencer.push(track);
    }
    start->cursors = std::move(sequencer.cursors_);
    return start;
}

// Set-up messages go first, because one that resets the synthesizer would undo the channel state,
// and notes last, so that they start with their program and controllers in place. Unset values are
// not sent, so the sink keeps what it had for them.
void midi_sequencer::begin(const midi_start_point& start, midi_sink& sink) {
    cursors_ = start.cursors;
    rebuild_queue();
    const std::uint8_t* const smf = file_->smf_bytes().data();
    for (const auto& [offset, size] : start.sys_ex)
        send_sysex(sink, smf + offset, size);
    const double start_micros = file_->micros_at(start.tick);
    for (std::uint8_t ch = 0; ch < 16; ++ch) {
        const channel& c = start.channels[ch];
        const auto cc = [&](int number, int value) {
            sink.channel_message(static_cast<std::uint8_t>(0xB0 | ch),
                                 static_cast<std::uint8_t>(number),
                                 static_cast<std::uint8_t>(value));
        };
        if (c.program >= 0) {
            cc(0, c.program_bank_msb);
            cc(32, c.program_bank_lsb);
            sink.channel_message(static_cast<std::uint8_t>(0xC0 | ch),
                                 static_cast<std::uint8_t>(c.program), 0);
        }
        for (int number = 0; number < 128; ++number)
            if (is_replayed_as_value(number) &&
                c.controllers[static_cast<std::size_t>(number)] >= 0)
                cc(number, c.controllers[static_cast<std::size_t>(number)]);
        // Each selection replaces the one before, so this must precede restoring the last choice.
        // Parameter 0x8088 with value 1541 goes out as 99 = 1, 98 = 8, 6 = 12, 38 = 5.
        for (const auto& [number, value] : c.parameters) {
            const int msb = (number >> 7) & 0x7F;
            const int lsb = number & 0x7F;
            cc((number & 0x8000u) ? 99 : 101, msb);
            cc((number & 0x8000u) ? 98 : 100, lsb);
            cc(6, value >> 7);
            cc(38, value & 0x7F);
        }
        // The parameter chosen last stays chosen, for data entries still to come.
        const int selected[2][2] = {{101, 100}, {99, 98}};
        // The kind chosen last goes second and so wins.
        for (int which : {c.last_selected_nrpn ? 0 : 1, c.last_selected_nrpn ? 1 : 0}) {
            for (int number : selected[which])
                if (c.controllers[static_cast<std::size_t>(number)] >= 0)
                    cc(number, c.controllers[static_cast<std::size_t>(number)]);
        }
        // A bank chosen after the last program change is still waiting for the next one; the
        // program above was sent with its own, older bank.
        for (int number : {0, 32})
            if (c.controllers[static_cast<std::size_t>(number)] >= 0)
                cc(number, c.controllers[static_cast<std::size_t>(number)]);
        if (c.pitch_bend >= 0) {
            sink.channel_message(static_cast<std::uint8_t>(0xE0 | ch),
                                 static_cast<std::uint8_t>(c.pitch_bend & 0x7F),
                                 static_cast<std::uint8_t>(c.pitch_bend >> 7));
        }
        if (c.pressure >= 0) {
            sink.channel_message(static_cast<std::uint8_t>(0xD0 | ch),
                                 static_cast<std::uint8_t>(c.pressure), 0);
        }
        // The pedal must be down before the notes, or a key struck and released at once below
        // would not ring on. Such a key's velocity was cleared at its release, hence the fixed 64.
        const bool pedal = c.controllers[64] >= 64;
        if (c.controllers[64] >= 0)
            cc(64, c.controllers[64]);
        for (std::uint8_t key = 0; key < 128; ++key) {
            if (ch == kDrumChannel &&
                start_micros - file_->micros_at(c.held_since[key]) > kDrumHoldMicros)
                continue;
            if (c.held[key] != 0) {
                sink.channel_message(static_cast<std::uint8_t>(0x90 | ch), key, c.held[key]);
            } else if (c.sustained[key] && pedal) {
                // Released under the pedal: it rings on until the pedal lifts.
                sink.channel_message(static_cast<std::uint8_t>(0x90 | ch), key, 64);
                sink.channel_message(static_cast<std::uint8_t>(0x80 | ch), key, 0);
            }
        }
    }
}

double midi_sequencer::dispatch(double micros, midi_sink& sink, int budget) {
    int sent = 0;
    int read = 0;
    // Meta events, ignored ones and dropped notes send nothing and leave the budget alone, so
    // reading has its own limit: a budget of 100 allows 1600 events read.
    const int read_budget = budget * 16;
    while (!queue_.empty()) {
        // The limits are tested before the pop, so an event put off stays first in the queue for
        // the next call.
        const double due = file_->micros_at(queue_.front().first);
        if (due > micros || sent >= budget || read >= read_budget)
            return due;
        const std::uint32_t track = pop();
        cursor& cursor = cursors_[track];
        const midi_event& e = cursor.pending;
        ++read;
        if (e.kind == midi_event::kind::channel) {
            const bool note_on = (e.status & 0xF0u) == 0x90 && e.data2 != 0;
            // A note-on 300 ms behind is dropped, while one exactly 250 ms behind still sounds.
            if (!note_on || micros - due <= kLateMicros) {
                sink.channel_message(e.status, e.data1, e.data2);
                ++sent;
            }
        } else if (e.kind == midi_event::kind::sysex) {
            send_sysex(sink, e.payload, e.payload_size);
            ++sent;
        }
        // This comes after the sending because it overwrites the event that e refers to.
        advance(cursor);
        if (!cursor.ended)
            push(track);
    }
    return std::numeric_limits<double>::infinity();
}

} // namespace mci
