#pragma once

#include "platform/mci/InputFile.h"
#include "platform/mci/SoundSource.h"

#include <memory>
#include <optional>
#include <sndfile.h>
#include <string>
#include <vector>

namespace mci {

// The waveaudio device's source: a sound file decoded by libsndfile on the output's
// thread, every channel as it is, with its place from the file's channel map (or its
// format's usual order), so that the sound server downmixes it.
//
// The length is what can really be decoded. A file libsndfile cannot seek in (GSM 6.10
// in WAV, some AIFF) is read through once at open to count its frames, and a play from
// a point inside it decodes from the beginning up to there. A file that gives out while
// it plays (cut short, or a read error) ends where it gave out: endedEarly() says where,
// and the length is shortened to it.
class WaveSource : public SoundSource {
public:
    // Opens and checks the file; on failure records and returns the code.
    static ErrorCode open(InputFile file, std::unique_ptr<SoundSource>& out);
    ~WaveSource() override;

    DeviceType type() const override { return DeviceType::WaveAudio; }
    int rate() const override { return rate_; }
    int channels() const override { return channels_; }
    std::uint32_t lengthMs() const override { return lengthMs_; }
    std::vector<Speaker> speakers() const override { return speakers_; }
    void start(std::uint32_t ms) override;
    void halt() override {}
    void render(float* samples, int frames) override;
    bool tailDone(std::uint64_t) const override { return true; }
    std::optional<std::uint64_t> endedEarly() const override { return endedEarly_; }

private:
    WaveSource() = default;
    // Opens the decoder on the file from its beginning; false when libsndfile refuses it.
    bool openDecoder(SF_INFO& info);
    // The number of frames that can really be read, which a damaged file may make
    // fewer than its header says.
    sf_count_t decodableFrames(sf_count_t claimed);
    // The same, for a file that cannot seek: every frame read once.
    sf_count_t countFrames();
    // Decodes and drops frames frames; the number dropped.
    sf_count_t skip(sf_count_t frames);
    void readSpeakers(int format);
    void setLength(sf_count_t frames);

    InputFile file_;
    SNDFILE* sndfile_ = nullptr;
    bool seekable_ = true;
    int rate_ = 0;
    int channels_ = 0;
    std::vector<Speaker> speakers_;
    sf_count_t frames_ = 0;
    sf_count_t next_ = 0;  // the next frame to decode
    sf_count_t start_ = 0; // where the last start() put it
    std::uint32_t lengthMs_ = 0;
    std::optional<std::uint64_t> endedEarly_;
    std::vector<float> scratch_;
};

} // namespace mci
