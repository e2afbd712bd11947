/*
 * Turns the bytes of a MIDI file, bare or wrapped in RIFF, into a list of track ranges, a tempo
 * map and a length, or into a reason for refusal. Both parse() overloads end in read(), which
 * finds the MIDI data, checks its header and walks the chunks, while read_track() runs a
 * midi_track_reader over each track. The tracks share one list of tempo events and one latest
 * tick. From these read() builds the tempo map with the time of each entry, and only then can
 * micros_at() and tick_at() convert between ticks and time.
 */
#include "platform/mci/MidiFile.h"

#include "platform/mci/MidiTrack.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace mci {

namespace {

// Ticks are counted in 32 bits; a file longer than that cannot be played.
constexpr std::uint64_t kMaxTick = std::numeric_limits<std::int32_t>::max();

// Each byte is widened to unsigned before its shift, so a top byte of 0x80 or more never reaches a
// sign bit. The caller must have checked that four bytes are there.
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

// Compares exactly four bytes, leaving out the terminator of name; p must have four bytes left.
bool is_chunk_name(const std::uint8_t* p, const char* name) {
    return std::equal(p, p + 4, name);
}

// The tick stays 64 bits wide until the map is built; read_track() has by then held it to
// kMaxTick, so narrowing it loses nothing.
struct tempo_event {
    std::uint64_t tick;
    std::uint32_t micros;
};

// Reads a whole track. saw_end tells whether its end-of-track event was read.
bool read_track(const std::uint8_t* data, std::size_t size, std::size_t track_index,
                std::vector<tempo_event>& tempos, std::uint64_t& last_tick, bool& saw_end,
                std::string& error) {
    // Puts the track's number, counted from 1, after the reason and returns false, so that a
    // failure is a single return statement.
    const auto where = [&](const std::string& what) {
        error = what + " (track " + std::to_string(track_index + 1) + ")";
        return false;
    };
    midi_track_reader reader(data, size);
    std::uint64_t tick = 0;
    saw_end = false;
    for (;;) {
        std::uint32_t delta = 0;
        midi_event event;
        const midi_track_reader::step step = reader.next(delta, event, error);
        // The data ran out without an end-of-track event. That is no failure here: saw_end stays
        // false, and read() refuses the track only if its chunk was also cut short.
        if (step == midi_track_reader::step::end)
            return true;
        if (step == midi_track_reader::step::broken)
            return where(error);
        // The sum has 64 bits and is checked after every event, so a 32-bit delta cannot wrap it
        // before the check.
        tick += delta;
        if (tick > kMaxTick)
            return where("the events lie too far apart to be played");
        // last_tick is carried over from the tracks read before, so it ends as the latest tick of
        // the whole file.
        last_tick = std::max(last_tick, tick);
        if (event.kind == midi_event::kind::end) {
            // The rest of the chunk is not read.
            saw_end = true;
            return true;
        }
        if (event.kind == midi_event::kind::meta && event.status == 0x51) {
            if (event.payload_size != 3)
                return where("a tempo event is not three bytes long");
            const std::uint8_t* p = event.payload;
            // Three bytes, highest first: 07 A1 20 gives 500000 microseconds per quarter note, or
            // 120 beats a minute.
            const std::uint32_t micros =
                (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
            // tick_at() divides by the tempo, so a zero must never enter the map.
            if (micros == 0)
                return where("a tempo event sets a tempo of zero");
            tempos.push_back({tick, micros});
        }
    }
}

// An RMID file is a RIFF file of form "RMID" whose "data" chunk is the MIDI file.
bool unwrap_riff(std::span<const std::uint8_t> bytes, std::size_t& offset, std::size_t& size,
                 std::string& error) {
    if (bytes.size() < 12 || !is_chunk_name(bytes.data() + 8, "RMID")) {
        error = "the RIFF file is not a MIDI file (no RMID form)";
        return false;
    }
    std::size_t pos = 12;
    // The subtraction is unsigned and relies on pos never being past the end, which the size check
    // above and the break below ensure.
    while (bytes.size() - pos >= 8) {
        const std::uint32_t length = le32(bytes.data() + pos + 4);
        if (length > bytes.size() - pos - 8) {
            error = "a RIFF chunk's length runs past the end of the file";
            return false;
        }
        if (is_chunk_name(bytes.data() + pos, "data")) {
            offset = pos + 8;
            size = length;
            return true;
        }
        // RIFF chunks are padded to an even length.
        pos += 8 + std::size_t{length} + (length & 1u);
        // An odd last chunk may lack its padding byte. With 5 bytes of data in a chunk at 12, a
        // 25-byte file puts pos at 26, and the loop's subtraction would wrap and let reads run
        // past the end.
        if (pos > bytes.size())
            break;
    }
    error = "the RMID file holds no MIDI data chunk";
    return false;
}

} // namespace

std::optional<midi_file> midi_file::parse(std::span<const std::uint8_t> bytes, std::string& error) {
    return parse(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), error);
}

std::optional<midi_file> midi_file::parse(std::vector<std::uint8_t>&& bytes, std::string& error) {
    // Filled in place and dropped on failure, so a caller never sees a half-read file.
    midi_file file;
    file.bytes_ = std::move(bytes);
    if (!file.read(error))
        return std::nullopt;
    return file;
}

bool midi_file::read(std::string& error) {
    error.clear();
    smf_offset_ = 0;
    smf_size_ = bytes_.size();
    if (bytes_.size() >= 4 && is_chunk_name(bytes_.data(), "RIFF")) {
        if (!unwrap_riff(bytes_, smf_offset_, smf_size_, error))
            return false;
    }
    const std::span<const std::uint8_t> bytes = smf_bytes();
    // 14 bytes are the chunk's name and length (8) and the three 16-bit fields (6), so the
    // fixed-offset reads below stay inside the data.
    if (bytes.size() < 14 || !is_chunk_name(bytes.data(), "MThd")) {
        error = "it does not begin with a MIDI header";
        return false;
    }
    const std::uint32_t header_length = be32(bytes.data() + 4);
    if (header_length != 6) {
        error = "the MIDI header is " + std::to_string(header_length) + " bytes long instead of 6";
        return false;
    }
    format_ = be16(bytes.data() + 8);
    const std::uint16_t track_count = be16(bytes.data() + 10);
    const std::uint16_t division = be16(bytes.data() + 12);
    if (format_ > 1) {
        error = "MIDI format " + std::to_string(format_) + " is not supported (only 0 and 1)";
        return false;
    }
    if (track_count < 1) {
        error = "the file has 0 tracks";
        return false;
    }
    // With the top bit clear and zero refused next, the division lies between 1 and 32767 and is
    // safe to divide by.
    if (division & 0x8000u) {
        error = "the file uses SMPTE timing, which is not supported";
        return false;
    }
    if (division == 0) {
        error = "the file's time division is zero";
        return false;
    }
    division_ = division;

    std::vector<tempo_event> tempos;
    std::uint64_t last_tick = 0;
    std::size_t pos = 14;
    // Stops once the header's count of tracks is read; whatever follows them is not looked at.
    // Each round moves pos on by at least 8 bytes or to the end, so the loop finishes.
    while (tracks_.size() < track_count) {
        if (bytes.size() - pos < 8) {
            error = "the file ends before track " + std::to_string(tracks_.size() + 1) + " of " +
                    std::to_string(track_count);
            return false;
        }
        const std::uint8_t* chunk = bytes.data() + pos;
        if (!std::all_of(chunk, chunk + 4, [](std::uint8_t c) { return c < 0x80; })) {
            error = "a chunk has a garbled name at byte " + std::to_string(pos);
            return false;
        }
        const std::uint32_t length = be32(chunk + 4);
        const std::size_t present = bytes.size() - pos - 8;
        const bool cut_short = length > present;
        if (is_chunk_name(chunk, "MTrk")) {
            const std::size_t size = cut_short ? present : std::size_t{length};
            bool saw_end = false;
            if (!read_track(chunk + 8, size, tracks_.size(), tempos, last_tick, saw_end, error))
                return false;
            // The track was read from the bytes present only, so a claimed length of 1000 with 600
            // left passes if the end event lies within those 600. If the header promises more
            // tracks, the next round then fails for want of a chunk.
            if (cut_short && !saw_end) {
                error = "a track's length runs past the end of the file (at byte " +
                        std::to_string(pos) + ")";
                return false;
            }
            tracks_.push_back(track{pos + 8, size});
        } else if (cut_short) {
            error = "a chunk's length runs past the end of the file (at byte " +
                    std::to_string(pos) + ")";
            return false;
        }
        // Chunks of other names are skipped, as the standard asks. A track cut short by
        // the end of the file is the last thing in it.
        pos = cut_short ? bytes.size() : pos + 8 + std::size_t{length};
    }

    // Tempo events of all tracks make one map; at one tick the last one read wins.
    std::stable_sort(tempos.begin(), tempos.end(),
                     [](const tempo_event& a, const tempo_event& b) { return a.tick < b.tick; });
    // The default entry at tick 0 keeps the map from being empty and gives every tick an entry at
    // or before it. A tempo event at tick 0 overwrites its value instead of adding a second entry.
    tempos_.push_back(tempo{});
    for (const tempo_event& t : tempos) {
        const auto tick = static_cast<std::uint32_t>(t.tick);
        if (tempos_.back().tick == tick)
            tempos_.back().micros_per_quarter = t.micros;
        else
            tempos_.push_back(tempo{tick, t.micros});
    }
    // Adds up the time of each stretch at the tempo in force before it. With division 480 and
    // 500000 microseconds, a change at tick 960 lies at 960 * 500000 / 480 = 1000000 microseconds.
    double micros = 0;
    for (std::size_t i = 0; i < tempos_.size(); ++i) {
        if (i > 0) {
            const double ticks = tempos_[i].tick - tempos_[i - 1].tick;
            micros += ticks * tempos_[i - 1].micros_per_quarter / division_;
        }
        tempos_micros_.push_back(micros);
    }
    last_tick_ = static_cast<std::uint32_t>(last_tick);
    double length_ms = std::floor(micros_at(last_tick_) / 1000.0);
    // A file whose events span under a millisecond is counted as one, so that it is
    // played (a length of 0 has nothing to play) and its end reads as its length.
    if (length_ms == 0 && micros_at(last_tick_) > 0)
        length_ms = 1;
    // Checked while still a double, since converting a value too large for 32 bits is undefined.
    if (length_ms > std::numeric_limits<std::uint32_t>::max()) {
        error = "the sound is too long to be played";
        return false;
    }
    length_ms_ = static_cast<std::uint32_t>(length_ms);
    return true;
}

double midi_file::micros_at(std::uint64_t tick) const {
    // The last tempo entry at or before the tick.
    auto it = std::upper_bound(tempos_.begin(), tempos_.end(), tick,
                               [](std::uint64_t t, const tempo& e) { return t < e.tick; });
    // Never below 0, because the first entry is at tick 0. If the tempo becomes 250000 at tick
    // 960, tick 1200 is 1000000 + 240 * 250000 / 480 = 1125000 microseconds.
    const std::size_t i = static_cast<std::size_t>(it - tempos_.begin()) - 1;
    return tempos_micros_[i] +
           static_cast<double>(tick - tempos_[i].tick) * tempos_[i].micros_per_quarter / division_;
}

// The inverse of micros_at(), searching the entries' times instead of their ticks. In the same
// example 1125 ms falls in the second entry, 125000 microseconds in: 125000 * 480 / 250000 = 240
// ticks, so tick 1200.
std::uint32_t midi_file::tick_at(std::uint32_t ms) const {
    const double micros = ms * 1000.0;
    auto it = std::upper_bound(tempos_micros_.begin(), tempos_micros_.end(), micros);
    const std::size_t i = static_cast<std::size_t>(it - tempos_micros_.begin()) - 1;
    const double ticks =
        std::floor((micros - tempos_micros_[i]) * division_ / tempos_[i].micros_per_quarter);
    const double tick = tempos_[i].tick + ticks;
    // Compared as doubles before the cast, because a time far past the end can give a tick that
    // does not fit in 32 bits.
    return tick >= last_tick_ ? last_tick_ : static_cast<std::uint32_t>(tick);
}

} // namespace mci
