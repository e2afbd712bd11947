// Our MIDI file reader over arbitrary bytes: a parsed file or a reason, and a
// parsed file whose figures hold together (the tempo map sorted from tick 0,
// time growing with the tick, tickAt never past the last tick).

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
    const auto midi = mci::MidiFile::parse(std::span<const std::uint8_t>(data, size), reason);
    if (!midi) {
        Require(!reason.empty());
        return 0;
    }
    Require(midi->division() > 0);
    Require(midi->trackCount() >= 1 && midi->tracks().size() == midi->trackCount());
    Require(midi->format() <= 1);
    const auto& tempos = midi->tempoMap();
    Require(!tempos.empty() && tempos.front().tick == 0);
    for (std::size_t i = 1; i < tempos.size(); ++i) {
        Require(tempos[i - 1].tick < tempos[i].tick);
    }
    for (const auto& t : tempos) {
        Require(t.microsPerQuarter > 0);
    }
    Require(midi->microsAt(0) == 0);
    Require(midi->microsAt(midi->lastTick()) >= midi->microsAt(midi->lastTick() / 2));
    const std::uint32_t length = midi->lengthMs();
    for (std::uint32_t ms : {0u, length / 3, length / 2, length, length + 1, 0xFFFFFFFFu}) {
        const std::uint32_t tick = midi->tickAt(ms);
        Require(tick <= midi->lastTick());
        // The tick found starts at or before the millisecond asked for.
        Require(midi->microsAt(tick) <= static_cast<double>(ms) * 1000.0 + 1000.0);
    }
    Require(midi->smfBytes().size() <= size);
    // What the synthesizer gets must read back to the same file.
    std::string again;
    const auto inner = mci::MidiFile::parse(midi->smfBytes(), again);
    Require(inner && inner->lengthMs() == length && inner->lastTick() == midi->lastTick());
    return 0;
}
