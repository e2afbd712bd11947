#include "platform/mci/MidiFile.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace mci {

namespace {

// FluidSynth's player holds at most this many tracks and fails on more.
constexpr std::uint16_t maxTracks = 128;
// The player counts ticks in an int; a file longer than that cannot be played.
constexpr std::uint64_t maxTick = std::numeric_limits<std::int32_t>::max();

std::uint32_t be32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

std::uint32_t le32(const std::uint8_t* p) {
    return (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) |
           std::uint32_t{p[0]};
}

std::uint16_t be16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

bool isChunkName(const std::uint8_t* p, const char* name) {
    return std::equal(p, p + 4, name);
}

// One track's bytes, read front to back. Every read checks the end of the chunk first.
struct TrackReader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos = 0;

    bool atEnd() const { return pos >= size; }

    bool byte(std::uint8_t& out) {
        if (pos >= size) {
            return false;
        }
        out = data[pos++];
        return true;
    }

    // A variable-length number: at most four bytes of seven bits each.
    bool varLen(std::uint32_t& out, std::string& error) {
        out = 0;
        for (int i = 0; i < 4; ++i) {
            std::uint8_t c = 0;
            if (!byte(c)) {
                error = "a variable-length number runs past the end of its track";
                return false;
            }
            out = (out << 7) | (c & 0x7Fu);
            if ((c & 0x80u) == 0) {
                return true;
            }
        }
        error = "a variable-length number is longer than four bytes";
        return false;
    }

    bool skip(std::uint32_t count) {
        if (count > size - pos) {
            return false;
        }
        pos += count;
        return true;
    }
};

struct TempoEvent {
    std::uint64_t tick;
    std::uint32_t micros;
};

bool readTrack(TrackReader& track, std::size_t trackIndex, std::vector<TempoEvent>& tempos,
               std::uint64_t& lastTick, std::string& error) {
    const auto where = [&](const std::string& what) {
        error = what + " (track " + std::to_string(trackIndex + 1) + ")";
        return false;
    };
    std::uint64_t tick = 0;
    // The running status is the last status byte of any kind, as FluidSynth keeps it,
    // so that a data byte after a meta event is read here as it is read there.
    std::uint8_t running = 0;
    while (!track.atEnd()) {
        std::uint32_t delta = 0;
        if (!track.varLen(delta, error)) {
            return where(error);
        }
        tick += delta;
        if (tick > maxTick) {
            return where("the events lie too far apart to be played");
        }
        std::uint8_t status = 0;
        if (!track.byte(status)) {
            return where("an event has no status byte before the end of its track");
        }
        if ((status & 0x80u) == 0) {
            if (running == 0) {
                return where("a data byte comes before any status byte (no running status)");
            }
            --track.pos; // the byte is the event's first data byte
            status = running;
        }
        running = status;
        lastTick = std::max(lastTick, tick);

        if (status == 0xFF) {
            std::uint8_t type = 0;
            std::uint32_t length = 0;
            if (!track.byte(type)) {
                return where("a meta event is cut off by the end of its track");
            }
            if (!track.varLen(length, error)) {
                return where(error);
            }
            const std::size_t start = track.pos;
            if (!track.skip(length)) {
                return where("a meta event's length runs past the end of its track");
            }
            const std::uint8_t* meta = track.data + start;
            switch (type) {
            case 0x2F: // end of track: the rest of the chunk is not read, as in FluidSynth
                if (length != 0) {
                    return where("an end-of-track event has a length");
                }
                return true;
            case 0x51: {
                if (length != 3) {
                    return where("a tempo event is not three bytes long");
                }
                const std::uint32_t micros =
                    (std::uint32_t{meta[0]} << 16) | (std::uint32_t{meta[1]} << 8) | meta[2];
                if (micros == 0) {
                    return where("a tempo event sets a tempo of zero");
                }
                tempos.push_back({tick, micros});
                break;
            }
            case 0x54:
                if (length != 5) {
                    return where("an SMPTE offset event is not five bytes long");
                }
                break;
            case 0x58:
                if (length != 4) {
                    return where("a time signature event is not four bytes long");
                }
                break;
            case 0x59:
                if (length != 2) {
                    return where("a key signature event is not two bytes long");
                }
                break;
            default:
                break;
            }
        } else if (status == 0xF0) {
            std::uint32_t length = 0;
            if (!track.varLen(length, error)) {
                return where(error);
            }
            if (!track.skip(length)) {
                return where("a system-exclusive message runs past the end of its track");
            }
        } else if (status > 0xF0) {
            // Escaped sysex (F7) and system messages are not played by FluidSynth, which
            // fails the whole file on them.
            return where("an unsupported system message appears");
        } else {
            const std::uint8_t kind = status & 0xF0u;
            const int count = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
            for (int i = 0; i < count; ++i) {
                std::uint8_t data = 0;
                if (!track.byte(data)) {
                    return where("a channel message is cut off by the end of its track");
                }
                if (data & 0x80u) {
                    return where("a channel message has a data byte above 127");
                }
            }
        }
    }
    return true;
}

// An RMID file is a RIFF file of form "RMID" whose "data" chunk is the MIDI file.
bool unwrapRiff(std::span<const std::uint8_t>& bytes, std::string& error) {
    if (bytes.size() < 12 || !isChunkName(bytes.data() + 8, "RMID")) {
        error = "the RIFF file is not a MIDI file (no RMID form)";
        return false;
    }
    std::size_t pos = 12;
    while (bytes.size() - pos >= 8) {
        const std::uint32_t length = le32(bytes.data() + pos + 4);
        if (length > bytes.size() - pos - 8) {
            error = "a RIFF chunk's length runs past the end of the file";
            return false;
        }
        if (isChunkName(bytes.data() + pos, "data")) {
            bytes = bytes.subspan(pos + 8, length);
            return true;
        }
        // RIFF chunks are padded to an even length.
        pos += 8 + std::size_t{length} + (length & 1u);
        if (pos > bytes.size()) {
            break;
        }
    }
    error = "the RMID file holds no MIDI data chunk";
    return false;
}

} // namespace

std::optional<MidiFile> MidiFile::parse(std::span<const std::uint8_t> bytes, std::string& error) {
    error.clear();
    if (bytes.size() >= 4 && isChunkName(bytes.data(), "RIFF")) {
        if (!unwrapRiff(bytes, error)) {
            return std::nullopt;
        }
    }
    if (bytes.size() < 14 || !isChunkName(bytes.data(), "MThd")) {
        error = "it does not begin with a MIDI header";
        return std::nullopt;
    }
    const std::uint32_t headerLength = be32(bytes.data() + 4);
    if (headerLength != 6) {
        error = "the MIDI header is " + std::to_string(headerLength) + " bytes long instead of 6";
        return std::nullopt;
    }
    MidiFile file;
    file.format_ = be16(bytes.data() + 8);
    file.trackCount_ = be16(bytes.data() + 10);
    const std::uint16_t division = be16(bytes.data() + 12);
    if (file.format_ > 1) {
        error = "MIDI format " + std::to_string(file.format_) + " is not supported (only 0 and 1)";
        return std::nullopt;
    }
    if (file.trackCount_ < 1 || file.trackCount_ > maxTracks) {
        error = "the file has " + std::to_string(file.trackCount_) +
                " tracks; from 1 to 128 can be played";
        return std::nullopt;
    }
    if (division & 0x8000u) {
        error = "the file uses SMPTE timing, which is not supported";
        return std::nullopt;
    }
    if (division == 0) {
        error = "the file's time division is zero";
        return std::nullopt;
    }
    file.division_ = division;

    std::vector<TempoEvent> tempos;
    std::uint64_t lastTick = 0;
    std::size_t pos = 14;
    std::size_t tracksRead = 0;
    while (tracksRead < file.trackCount_) {
        if (bytes.size() - pos < 8) {
            error = "the file ends before track " + std::to_string(tracksRead + 1) + " of " +
                    std::to_string(file.trackCount_);
            return std::nullopt;
        }
        const std::uint8_t* chunk = bytes.data() + pos;
        if (!std::all_of(chunk, chunk + 4, [](std::uint8_t c) { return c < 0x80; })) {
            error = "a chunk has a garbled name at byte " + std::to_string(pos);
            return std::nullopt;
        }
        const std::uint32_t length = be32(chunk + 4);
        if (length > bytes.size() - pos - 8) {
            error = "a chunk's length runs past the end of the file (at byte " +
                    std::to_string(pos) + ")";
            return std::nullopt;
        }
        if (isChunkName(chunk, "MTrk")) {
            TrackReader track{chunk + 8, length};
            if (!readTrack(track, tracksRead, tempos, lastTick, error)) {
                return std::nullopt;
            }
            ++tracksRead;
        }
        // Chunks of other names are skipped, as the standard asks.
        pos += 8 + std::size_t{length};
    }

    // Tempo events of all tracks make one map; at one tick the last one read wins.
    std::stable_sort(tempos.begin(), tempos.end(),
                     [](const TempoEvent& a, const TempoEvent& b) { return a.tick < b.tick; });
    file.tempos_.push_back(Tempo{});
    for (const TempoEvent& t : tempos) {
        const auto tick = static_cast<std::uint32_t>(t.tick);
        if (file.tempos_.back().tick == tick) {
            file.tempos_.back().microsPerQuarter = t.micros;
        } else {
            file.tempos_.push_back(Tempo{tick, t.micros});
        }
    }
    double micros = 0;
    for (std::size_t i = 0; i < file.tempos_.size(); ++i) {
        if (i > 0) {
            const double ticks = file.tempos_[i].tick - file.tempos_[i - 1].tick;
            micros += ticks * file.tempos_[i - 1].microsPerQuarter / file.division_;
        }
        file.temposMicros_.push_back(micros);
    }
    file.lastTick_ = static_cast<std::uint32_t>(lastTick);
    const double lengthMs = std::floor(file.microsAt(file.lastTick_) / 1000.0);
    if (lengthMs > std::numeric_limits<std::uint32_t>::max()) {
        error = "the sound is too long to be played";
        return std::nullopt;
    }
    file.lengthMs_ = static_cast<std::uint32_t>(lengthMs);
    file.smf_.assign(bytes.begin(), bytes.end());
    return file;
}

double MidiFile::microsAt(std::uint32_t tick) const {
    // The last tempo entry at or before the tick.
    auto it = std::upper_bound(tempos_.begin(), tempos_.end(), tick,
                               [](std::uint32_t t, const Tempo& e) { return t < e.tick; });
    const std::size_t i = static_cast<std::size_t>(it - tempos_.begin()) - 1;
    return temposMicros_[i] +
           static_cast<double>(tick - tempos_[i].tick) * tempos_[i].microsPerQuarter / division_;
}

std::uint32_t MidiFile::tickAt(std::uint32_t ms) const {
    const double micros = ms * 1000.0;
    auto it = std::upper_bound(temposMicros_.begin(), temposMicros_.end(), micros);
    const std::size_t i = static_cast<std::size_t>(it - temposMicros_.begin()) - 1;
    const double ticks =
        std::floor((micros - temposMicros_[i]) * division_ / tempos_[i].microsPerQuarter);
    const double tick = tempos_[i].tick + ticks;
    return tick >= lastTick_ ? lastTick_ : static_cast<std::uint32_t>(tick);
}

} // namespace mci
