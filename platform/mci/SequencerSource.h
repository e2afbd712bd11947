#pragma once

#include "platform/mci/MidiFile.h"
#include "platform/mci/MidiSequencer.h"
#include "platform/mci/SoundFile.h"
#include "platform/mci/SoundSource.h"

#include <fluidsynth.h>
#include <memory>

namespace mci {

class midi_preparer;
struct synthesizer;

// The sequencer device's source: a MIDI file whose events our own sequencer sends to a
// FluidSynth synthesizer, rendered by the sound thread (no FluidSynth audio driver and
// no FluidSynth player).
//
// Time is the frames rendered since the play started, so the position is exact and the
// device decides the end itself. A play from the start begins at once, whatever the size
// of the file; a play from elsewhere begins with the state of every channel at that point
// (programs, controllers, the notes held then struck again), found by reading the file up
// to it: at once for an ordinary file, on a thread of its own for a large one, while the
// source renders silence for the few milliseconds it takes. The events sent in one block
// are bounded, so a file of millions of events at one instant costs the sound thread
// no more than a busy piece of music.
//
// The synthesizer with its sound bank is kept when the source is destroyed and taken by
// the next source that needs the same bank at the same rate: an open then loads nothing.
class sequencer_source : public sound_source {
public:
    static constexpr int kDefaultRate = 44100;

    // Reads and checks the file, finds a sound bank and sets the synthesizer up at rate
    // frames a second; on failure records and returns the code.
    static error_code open(sys::regular_file file, std::unique_ptr<sound_source>& out,
                           int rate = kDefaultRate);
    ~sequencer_source() override;

    device_type type() const override { return device_type::sequencer; }
    int rate() const override { return rate_; }
    int channels() const override { return 2; }
    std::uint32_t length_ms() const override { return midi_->length_ms(); }
    void start(std::uint32_t ms) override;
    void halt() override;
    void render(float* samples, int frames) override;
    // Over when no voice sounds any more, or after a short tail at most (a note that is
    // never released would sound for ever).
    bool tail_done(std::uint64_t frames_past_end) const override;

    // False while the start point of a play is still being found (for the tests).
    bool ready() const;

private:
    sequencer_source(std::shared_ptr<const midi_file> midi, int rate);
    void begin_prepared();

    std::shared_ptr<const midi_file> midi_;
    int rate_;
    std::unique_ptr<synthesizer> synth_;
    std::unique_ptr<midi_sink> sink_;
    midi_sequencer sequencer_;
    std::unique_ptr<midi_preparer> preparer_;
    bool playing_ = false;
    bool waiting_ = false;
    std::uint64_t generation_ = 0;
    std::uint64_t frames_ = 0;
    double start_micros_ = 0;
};

} // namespace mci
