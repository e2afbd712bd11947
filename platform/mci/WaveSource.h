#pragma once

#include "platform/mci/SoundFile.h"
#include "platform/mci/SoundSource.h"

#include <memory>
#include <optional>
#include <sndfile.h>
#include <string>
#include <vector>

namespace mci {

// The waveaudio device's source: a sound file decoded by libsndfile on the sound thread,
// every channel as it is, with its place from the file's channel map (or its
// format's usual order), so that the sound server downmixes it.
//
// The length is what can really be decoded, in whole milliseconds (a sound of a few frames,
// under one, counts as one). A file libsndfile cannot seek in (GSM 6.10
// in WAV, some AIFF) is read through once at open to count its frames, and a play from
// a point inside it decodes from the beginning up to there. A file that gives out while
// it plays (cut short, or a read error) ends where it gave out: ended_early() says where,
// and the length is shortened to it.
class wave_source : public sound_source {
public:
    // Opens and checks the file; on failure records and returns the code.
    static error_code open(sys::regular_file file, std::unique_ptr<sound_source>& out);
    ~wave_source() override;

    device_type type() const override { return device_type::wave_audio; }
    int rate() const override { return rate_; }
    int channels() const override { return channels_; }
    std::uint32_t length_ms() const override { return length_ms_; }
    std::vector<speaker> speakers() const override { return speakers_; }
    void start(std::uint32_t ms) override;
    void halt() override {}
    void render(float* samples, int frames) override;
    bool tail_done(std::uint64_t) const override { return true; }
    std::optional<std::uint64_t> ended_early() const override { return ended_early_; }

private:
    wave_source() = default;
    // Opens the decoder on the file from its beginning; false when libsndfile refuses it.
    bool open_decoder(SF_INFO& info);
    // The number of frames that can really be read, which a damaged file may make
    // fewer than its header says.
    sf_count_t decodable_frames(sf_count_t claimed);
    // The same, for a file that cannot seek: every frame read once.
    sf_count_t count_frames();
    // Decodes and drops frames frames; the number dropped.
    sf_count_t skip(sf_count_t frames);
    void read_speakers(int format);
    void set_length(sf_count_t frames);

    sys::regular_file file_;
    SNDFILE* sndfile_ = nullptr;
    bool seekable_ = true;
    int rate_ = 0;
    int channels_ = 0;
    std::vector<speaker> speakers_;
    sf_count_t frames_ = 0;
    sf_count_t next_ = 0;  // the next frame to decode
    sf_count_t start_ = 0; // where the last start() put it
    std::uint32_t length_ms_ = 0;
    std::optional<std::uint64_t> ended_early_;
    std::vector<float> scratch_;
};

} // namespace mci
