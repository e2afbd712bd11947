#include "platform/mci/MidiFile.h"

#include "platform/mci/MidiTrack.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace mci {

namespace {

// Ticks are counted in 32 bits; a file longer than that cannot be played.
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

struct TempoEvent {
    std::uint64_t tick;
    std::uint32_t micros;
};

// Reads a whole track. sawEnd tells whether its end-of-track event was read.
bool readTrack(const std::uint8_t* data, std::size_t size, std::size_t trackIndex,
               std::vector<TempoEvent>& tempos, std::uint64_t& lastTick, bool& sawEnd,
               std::string& error) {
    const auto where = [&](const std::string& what) {
        error = what + " (track " + std::to_string(trackIndex + 1) + ")";
        return false;
    };
    MidiTrackReader reader(data, size);
    std::uint64_t tick = 0;
    sawEnd = false;
    for (;;) {
        std::uint32_t delta = 0;
        MidiEvent event;
        const MidiTrackReader::Step step = reader.next(delta, event, error);
        if (step == MidiTrackReader::Step::End) {
            return true;
        }
        if (step == MidiTrackReader::Step::Broken) {
            return where(error);
        }
        tick += delta;
        if (tick > maxTick) {
            return where("the events lie too far apart to be played");
        }
        lastTick = std::max(lastTick, tick);
        if (event.kind == MidiEvent::Kind::End) {
            // The rest of the chunk is not read.
            sawEnd = true;
            return true;
        }
        if (event.kind == MidiEvent::Kind::Meta && event.status == 0x51) {
            if (event.payloadSize != 3) {
                return where("a tempo event is not three bytes long");
            }
            const std::uint8_t* p = event.payload;
            const std::uint32_t micros =
                (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
            if (micros == 0) {
                return where("a tempo event sets a tempo of zero");
            }
            tempos.push_back({tick, micros});
        }
    }
}

// An RMID file is a RIFF file of form "RMID" whose "data" chunk is the MIDI file.
bool unwrapRiff(std::span<const std::uint8_t> bytes, std::size_t& offset, std::size_t& size,
                std::string& error) {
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
            offset = pos + 8;
            size = length;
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
    return parse(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), error);
}

std::optional<MidiFile> MidiFile::parse(std::vector<std::uint8_t>&& bytes, std::string& error) {
    MidiFile file;
    file.bytes_ = std::move(bytes);
    if (!file.read(error)) {
        return std::nullopt;
    }
    return file;
}

bool MidiFile::read(std::string& error) {
    error.clear();
    smfOffset_ = 0;
    smfSize_ = bytes_.size();
    if (bytes_.size() >= 4 && isChunkName(bytes_.data(), "RIFF")) {
        if (!unwrapRiff(bytes_, smfOffset_, smfSize_, error)) {
            return false;
        }
    }
    const std::span<const std::uint8_t> bytes = smfBytes();
    if (bytes.size() < 14 || !isChunkName(bytes.data(), "MThd")) {
        error = "it does not begin with a MIDI header";
        return false;
    }
    const std::uint32_t headerLength = be32(bytes.data() + 4);
    if (headerLength != 6) {
        error = "the MIDI header is " + std::to_string(headerLength) + " bytes long instead of 6";
        return false;
    }
    format_ = be16(bytes.data() + 8);
    const std::uint16_t trackCount = be16(bytes.data() + 10);
    const std::uint16_t division = be16(bytes.data() + 12);
    if (format_ > 1) {
        error = "MIDI format " + std::to_string(format_) + " is not supported (only 0 and 1)";
        return false;
    }
    if (trackCount < 1) {
        error = "the file has 0 tracks";
        return false;
    }
    if (division & 0x8000u) {
        error = "the file uses SMPTE timing, which is not supported";
        return false;
    }
    if (division == 0) {
        error = "the file's time division is zero";
        return false;
    }
    division_ = division;

    std::vector<TempoEvent> tempos;
    std::uint64_t lastTick = 0;
    std::size_t pos = 14;
    while (tracks_.size() < trackCount) {
        if (bytes.size() - pos < 8) {
            error = "the file ends before track " + std::to_string(tracks_.size() + 1) + " of " +
                    std::to_string(trackCount);
            return false;
        }
        const std::uint8_t* chunk = bytes.data() + pos;
        if (!std::all_of(chunk, chunk + 4, [](std::uint8_t c) { return c < 0x80; })) {
            error = "a chunk has a garbled name at byte " + std::to_string(pos);
            return false;
        }
        const std::uint32_t length = be32(chunk + 4);
        const std::size_t present = bytes.size() - pos - 8;
        const bool cutShort = length > present;
        if (isChunkName(chunk, "MTrk")) {
            const std::size_t size = cutShort ? present : std::size_t{length};
            bool sawEnd = false;
            if (!readTrack(chunk + 8, size, tracks_.size(), tempos, lastTick, sawEnd, error)) {
                return false;
            }
            if (cutShort && !sawEnd) {
                error = "a track's length runs past the end of the file (at byte " +
                        std::to_string(pos) + ")";
                return false;
            }
            tracks_.push_back(Track{pos + 8, size});
        } else if (cutShort) {
            error = "a chunk's length runs past the end of the file (at byte " +
                    std::to_string(pos) + ")";
            return false;
        }
        // Chunks of other names are skipped, as the standard asks. A track cut short by
        // the end of the file is the last thing in it.
        pos = cutShort ? bytes.size() : pos + 8 + std::size_t{length};
    }

    // Tempo events of all tracks make one map; at one tick the last one read wins.
    std::stable_sort(tempos.begin(), tempos.end(),
                     [](const TempoEvent& a, const TempoEvent& b) { return a.tick < b.tick; });
    tempos_.push_back(Tempo{});
    for (const TempoEvent& t : tempos) {
        const auto tick = static_cast<std::uint32_t>(t.tick);
        if (tempos_.back().tick == tick) {
            tempos_.back().microsPerQuarter = t.micros;
        } else {
            tempos_.push_back(Tempo{tick, t.micros});
        }
    }
    double micros = 0;
    for (std::size_t i = 0; i < tempos_.size(); ++i) {
        if (i > 0) {
            const double ticks = tempos_[i].tick - tempos_[i - 1].tick;
            micros += ticks * tempos_[i - 1].microsPerQuarter / division_;
        }
        temposMicros_.push_back(micros);
    }
    lastTick_ = static_cast<std::uint32_t>(lastTick);
    const double lengthMs = std::floor(microsAt(lastTick_) / 1000.0);
    if (lengthMs > std::numeric_limits<std::uint32_t>::max()) {
        error = "the sound is too long to be played";
        return false;
    }
    lengthMs_ = static_cast<std::uint32_t>(lengthMs);
    return true;
}

double MidiFile::microsAt(std::uint64_t tick) const {
    // The last tempo entry at or before the tick.
    auto it = std::upper_bound(tempos_.begin(), tempos_.end(), tick,
                               [](std::uint64_t t, const Tempo& e) { return t < e.tick; });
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
