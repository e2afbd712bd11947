#pragma once

#include "platform/mci/InputFile.h"
#include "platform/mci/MidiFile.h"
#include "platform/mci/SoundSource.h"

#include <fluidsynth.h>
#include <memory>

namespace mci {

// The sequencer device's source: a MIDI file played by FluidSynth 2.3 into the output,
// with no FluidSynth audio driver (the output's thread renders the synthesizer).
//
// FluidSynth's player is used only to send the file's events at the right time; the
// player reports no milliseconds, its seek while playing is unreliable and its "done" comes
// late or never (a hanging note), so the device keeps time by the frames rendered and
// decides the end itself. Every start() therefore silences the synthesizer and begins a
// fresh player, positioned at its tick before it plays; halt() deletes the player and then
// silences what it left sounding (deleting a player does not end its notes).
class SequencerSource : public SoundSource {
public:
    // Reads and checks the file, finds a sound bank and sets the synthesizer up; on failure
    // records and returns the code.
    static ErrorCode open(InputFile file, std::unique_ptr<SoundSource>& out);
    ~SequencerSource() override;

    DeviceType type() const override { return DeviceType::Sequencer; }
    int rate() const override;
    int channels() const override { return 2; }
    std::uint32_t lengthMs() const override { return midi_.lengthMs(); }
    void start(std::uint32_t ms) override;
    void halt() override;
    void render(float* samples, int frames) override;
    // Over when no voice sounds any more, or after a short tail at most (a note that is
    // never released would sound for ever).
    bool tailDone(std::uint64_t framesPastEnd) const override;

private:
    explicit SequencerSource(MidiFile midi) : midi_(std::move(midi)) {}

    MidiFile midi_;
    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    fluid_player_t* player_ = nullptr;
};

} // namespace mci
