#include "platform/mci/MidiSequencer.h"

#include <algorithm>
#include <functional>
#include <limits>

namespace mci {

namespace {

// How many system-exclusive messages a start point keeps: the first ones (the set-up a
// file begins with) and the latest ones.
constexpr std::size_t maxSysEx = 512;
constexpr std::size_t keptFirstSysEx = 64;
// A drum note is a stroke, not a held sound: one older than this is not struck again.
constexpr double drumHoldMicros = 1000000.0;
constexpr int drumChannel = 9;
// Cancellation is looked at after this many events.
constexpr std::size_t cancelCheckEvents = 4096;

using Channel = MidiStartPoint::Channel;

// Controllers sent by what they mean, not by their last value.
bool isReplayedAsValue(int cc) {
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

void setParameter(Channel& c, bool msb, std::uint8_t value) {
    const bool nrpn = c.controllers[99] >= 0 && c.controllers[98] >= 0 &&
                      (c.controllers[101] < 0 || c.lastSelectedNrpn);
    std::uint16_t number = 0;
    if (nrpn) {
        number = static_cast<std::uint16_t>(0x8000u | (c.controllers[99] << 7) | c.controllers[98]);
    } else if (c.controllers[101] >= 0 && c.controllers[100] >= 0) {
        if (c.controllers[101] == 127 && c.controllers[100] == 127) {
            return; // the null parameter
        }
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
    it->second = msb ? static_cast<std::uint16_t>((value << 7) | (it->second & 0x7Fu))
                     : static_cast<std::uint16_t>((it->second & 0x3F80u) | value);
}

void releaseAll(Channel& c) {
    c.held.fill(0);
    c.sustained.fill(false);
}

void applyToState(Channel& c, const MidiEvent& e, std::uint64_t tick) {
    const std::uint8_t kind = e.status & 0xF0u;
    switch (kind) {
    case 0x90:
        if (e.data2 != 0) {
            c.held[e.data1] = e.data2;
            c.sustained[e.data1] = false;
            c.heldSince[e.data1] = tick;
            break;
        }
        [[fallthrough]];
    case 0x80:
        if (c.held[e.data1] != 0) {
            c.held[e.data1] = 0;
            c.sustained[e.data1] = c.controllers[64] >= 64;
        }
        break;
    case 0xB0:
        switch (e.data1) {
        case 6:
        case 38:
            setParameter(c, e.data1 == 6, e.data2);
            break;
        case 64:
            c.controllers[64] = e.data2;
            if (e.data2 < 64) {
                c.sustained.fill(false);
            }
            break;
        case 98:
        case 99:
            c.controllers[e.data1] = e.data2;
            c.lastSelectedNrpn = true;
            break;
        case 100:
        case 101:
            c.controllers[e.data1] = e.data2;
            c.lastSelectedNrpn = false;
            break;
        case 121: // reset all controllers: what it leaves alone stays
            for (int cc = 0; cc < 120; ++cc) {
                if (cc != 0 && cc != 32 && cc != 7 && cc != 10 && !(cc >= 91 && cc <= 95) &&
                    !(cc >= 98 && cc <= 101)) {
                    c.controllers[static_cast<std::size_t>(cc)] = -1;
                }
            }
            c.pitchBend = -1;
            c.pressure = -1;
            c.sustained.fill(false);
            break;
        default:
            if (e.data1 >= 120) {
                releaseAll(c); // all sound off, all notes off and the mode changes
            } else {
                c.controllers[e.data1] = e.data2;
            }
            break;
        }
        break;
    case 0xC0:
        c.program = e.data1;
        c.programBankMsb = static_cast<std::uint8_t>(std::max<std::int16_t>(c.controllers[0], 0));
        c.programBankLsb = static_cast<std::uint8_t>(std::max<std::int16_t>(c.controllers[32], 0));
        break;
    case 0xD0:
        c.pressure = e.data1;
        break;
    case 0xE0:
        c.pitchBend = e.data1 | (e.data2 << 7);
        break;
    default:
        break;
    }
}

void sendSysEx(MidiSink& sink, const std::uint8_t* data, std::size_t size) {
    if (size > 0 && data[size - 1] == 0xF7) {
        --size;
    }
    sink.sysEx(data, size);
}

} // namespace

MidiSequencer::MidiSequencer(std::shared_ptr<const MidiFile> file) : file_(std::move(file)) {
    beginAtStart();
}

void MidiSequencer::advance(Cursor& cursor) {
    std::uint32_t delta = 0;
    std::string error;
    if (cursor.reader.next(delta, cursor.pending, error) != MidiTrackReader::Step::Event ||
        cursor.pending.kind == MidiEvent::Kind::End) {
        cursor.ended = true;
        return;
    }
    cursor.tick += delta;
}

void MidiSequencer::beginAtStart() {
    const auto smf = file_->smfBytes();
    cursors_.clear();
    cursors_.reserve(file_->tracks().size());
    for (const MidiFile::Track& track : file_->tracks()) {
        Cursor cursor;
        cursor.reader = MidiTrackReader(smf.data() + track.offset, track.size);
        advance(cursor);
        cursors_.push_back(cursor);
    }
    rebuildQueue();
}

void MidiSequencer::rebuildQueue() {
    queue_.clear();
    for (std::uint32_t i = 0; i < cursors_.size(); ++i) {
        if (!cursors_[i].ended) {
            push(i);
        }
    }
}

void MidiSequencer::push(std::uint32_t track) {
    queue_.emplace_back(cursors_[track].tick, track);
    std::push_heap(queue_.begin(), queue_.end(), std::greater<>{});
}

std::uint32_t MidiSequencer::pop() {
    std::pop_heap(queue_.begin(), queue_.end(), std::greater<>{});
    const std::uint32_t track = queue_.back().second;
    queue_.pop_back();
    return track;
}

std::unique_ptr<MidiStartPoint> MidiSequencer::prepare(const MidiFile& file, std::uint64_t tick,
                                                       const std::atomic<bool>* cancel) {
    MidiSequencer sequencer(std::shared_ptr<const MidiFile>(&file, [](const MidiFile*) {}));
    auto start = std::make_unique<MidiStartPoint>();
    start->tick = tick;
    const std::uint8_t* const smf = file.smfBytes().data();
    std::size_t count = 0;
    // At the tick itself, what comes before a track's first note there (a release, a
    // controller) is state too; from that note on, the track plays.
    while (!sequencer.queue_.empty() && sequencer.queue_.front().first <= tick) {
        if (cancel != nullptr && ++count % cancelCheckEvents == 0 && cancel->load()) {
            return nullptr;
        }
        const std::uint32_t track = sequencer.pop();
        Cursor& cursor = sequencer.cursors_[track];
        const MidiEvent& e = cursor.pending;
        if (cursor.tick == tick && e.kind == MidiEvent::Kind::Channel &&
            (e.status & 0xF0u) == 0x90 && e.data2 != 0) {
            continue; // left out of the queue; begin() takes it up again
        }
        if (e.kind == MidiEvent::Kind::Channel) {
            applyToState(start->channels[e.status & 0x0Fu], e, cursor.tick);
        } else if (e.kind == MidiEvent::Kind::SysEx) {
            if (start->sysEx.size() == maxSysEx) {
                start->sysEx.erase(start->sysEx.begin() + keptFirstSysEx,
                                   start->sysEx.begin() + (maxSysEx + keptFirstSysEx) / 2);
            }
            start->sysEx.emplace_back(static_cast<std::size_t>(e.payload - smf), e.payloadSize);
        }
        advance(cursor);
        if (!cursor.ended) {
            sequencer.push(track);
        }
    }
    start->cursors = std::move(sequencer.cursors_);
    return start;
}

void MidiSequencer::begin(const MidiStartPoint& start, MidiSink& sink) {
    cursors_ = start.cursors;
    rebuildQueue();
    const std::uint8_t* const smf = file_->smfBytes().data();
    for (const auto& [offset, size] : start.sysEx) {
        sendSysEx(sink, smf + offset, size);
    }
    const double startMicros = file_->microsAt(start.tick);
    for (std::uint8_t ch = 0; ch < 16; ++ch) {
        const Channel& c = start.channels[ch];
        const auto cc = [&](int number, int value) {
            sink.channelMessage(static_cast<std::uint8_t>(0xB0 | ch),
                                static_cast<std::uint8_t>(number),
                                static_cast<std::uint8_t>(value));
        };
        if (c.program >= 0) {
            cc(0, c.programBankMsb);
            cc(32, c.programBankLsb);
            sink.channelMessage(static_cast<std::uint8_t>(0xC0 | ch),
                                static_cast<std::uint8_t>(c.program), 0);
        }
        for (int number = 0; number < 128; ++number) {
            if (isReplayedAsValue(number) && c.controllers[static_cast<std::size_t>(number)] >= 0) {
                cc(number, c.controllers[static_cast<std::size_t>(number)]);
            }
        }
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
        for (int which : {c.lastSelectedNrpn ? 0 : 1, c.lastSelectedNrpn ? 1 : 0}) {
            for (int number : selected[which]) {
                if (c.controllers[static_cast<std::size_t>(number)] >= 0) {
                    cc(number, c.controllers[static_cast<std::size_t>(number)]);
                }
            }
        }
        for (int number : {0, 32}) {
            if (c.controllers[static_cast<std::size_t>(number)] >= 0) {
                cc(number, c.controllers[static_cast<std::size_t>(number)]);
            }
        }
        if (c.pitchBend >= 0) {
            sink.channelMessage(static_cast<std::uint8_t>(0xE0 | ch),
                                static_cast<std::uint8_t>(c.pitchBend & 0x7F),
                                static_cast<std::uint8_t>(c.pitchBend >> 7));
        }
        if (c.pressure >= 0) {
            sink.channelMessage(static_cast<std::uint8_t>(0xD0 | ch),
                                static_cast<std::uint8_t>(c.pressure), 0);
        }
        const bool pedal = c.controllers[64] >= 64;
        if (c.controllers[64] >= 0) {
            cc(64, c.controllers[64]);
        }
        for (std::uint8_t key = 0; key < 128; ++key) {
            if (ch == drumChannel &&
                startMicros - file_->microsAt(c.heldSince[key]) > drumHoldMicros) {
                continue;
            }
            if (c.held[key] != 0) {
                sink.channelMessage(static_cast<std::uint8_t>(0x90 | ch), key, c.held[key]);
            } else if (c.sustained[key] && pedal) {
                // Released under the pedal: it rings on until the pedal lifts.
                sink.channelMessage(static_cast<std::uint8_t>(0x90 | ch), key, 64);
                sink.channelMessage(static_cast<std::uint8_t>(0x80 | ch), key, 0);
            }
        }
    }
}

double MidiSequencer::dispatch(double micros, MidiSink& sink, int budget) {
    int sent = 0;
    int read = 0;
    const int readBudget = budget * 16;
    while (!queue_.empty()) {
        const double due = file_->microsAt(queue_.front().first);
        if (due > micros || sent >= budget || read >= readBudget) {
            return due;
        }
        const std::uint32_t track = pop();
        Cursor& cursor = cursors_[track];
        const MidiEvent& e = cursor.pending;
        ++read;
        if (e.kind == MidiEvent::Kind::Channel) {
            const bool noteOn = (e.status & 0xF0u) == 0x90 && e.data2 != 0;
            if (!noteOn || micros - due <= lateMicros) {
                sink.channelMessage(e.status, e.data1, e.data2);
                ++sent;
            }
        } else if (e.kind == MidiEvent::Kind::SysEx) {
            sendSysEx(sink, e.payload, e.payloadSize);
            ++sent;
        }
        advance(cursor);
        if (!cursor.ended) {
            push(track);
        }
    }
    return std::numeric_limits<double>::infinity();
}

} // namespace mci
