// Our MIDI file reader over arbitrary bytes: a parsed file or a reason, and a
// parsed file whose figures hold together (the tempo map sorted from tick 0,
// time growing with the tick, tick_at never past the last tick).

#include "platform/mci/MidiFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

namespace {

void Require(bool ok) {
    if (!ok) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string reason;
    const auto midi = mci::midi_file::parse(std::span<const std::uint8_t>(data, size), reason);
    if (!midi) {
        Require(!reason.empty());
        return 0;
    }
    Require(midi->division() > 0);
    Require(midi->track_count() >= 1 && midi->tracks().size() == midi->track_count());
    Require(midi->format() <= 1);
    const auto& tempos = midi->tempo_map();
    Require(!tempos.empty() && tempos.front().tick == 0);
    for (std::size_t i = 1; i < tempos.size(); ++i) {
        Require(tempos[i - 1].tick < tempos[i].tick);
    }
    for (const auto& t : tempos) {
        Require(t.micros_per_quarter > 0);
    }
    Require(midi->micros_at(0) == 0);
    Require(midi->micros_at(midi->last_tick()) >= midi->micros_at(midi->last_tick() / 2));
    const std::uint32_t length = midi->length_ms();
    for (std::uint32_t ms : {0u, length / 3, length / 2, length, length + 1, 0xFFFFFFFFu}) {
        const std::uint32_t tick = midi->tick_at(ms);
        Require(tick <= midi->last_tick());
        // The tick found starts at or before the millisecond asked for.
        Require(midi->micros_at(tick) <= static_cast<double>(ms) * 1000.0 + 1000.0);
    }
    Require(midi->smf_bytes().size() <= size);
    // What the synthesizer gets must read back to the same file.
    std::string again;
    const auto inner = mci::midi_file::parse(midi->smf_bytes(), again);
    Require(inner && inner->length_ms() == length && inner->last_tick() == midi->last_tick());
    return 0;
}
