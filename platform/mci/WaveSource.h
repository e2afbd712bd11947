#pragma once

#include "platform/mci/InputFile.h"
#include "platform/mci/SoundSource.h"

#include <memory>
#include <sndfile.h>
#include <string>
#include <vector>

namespace mci {

// The waveaudio device's source: a sound file decoded by libsndfile on the output's
// thread, mono as mono and anything else as stereo (more channels are mixed down).
class WaveSource : public SoundSource {
public:
    // Opens and checks the file; on failure records and returns the code.
    static ErrorCode open(InputFile file, std::unique_ptr<SoundSource>& out);
    ~WaveSource() override;

    DeviceType type() const override { return DeviceType::WaveAudio; }
    int rate() const override { return rate_; }
    int channels() const override { return outChannels_; }
    std::uint32_t lengthMs() const override { return lengthMs_; }
    void start(std::uint32_t ms) override;
    void halt() override {}
    void render(float* samples, int frames) override;
    bool tailDone(std::uint64_t) const override { return true; }

private:
    WaveSource() = default;
    // The number of frames that can really be read, which a damaged file may make
    // fewer than its header says.
    sf_count_t decodableFrames(sf_count_t claimed);

    InputFile file_;
    SNDFILE* sndfile_ = nullptr;
    int rate_ = 0;
    int fileChannels_ = 0;
    int outChannels_ = 0;
    sf_count_t frames_ = 0;
    sf_count_t next_ = 0; // the next frame to decode
    std::uint32_t lengthMs_ = 0;
    std::vector<float> scratch_;
};

} // namespace mci
