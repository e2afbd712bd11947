#include "platform/mci/WaveSource.h"

#include "platform/mci/ErrorLog.h"

#include <algorithm>
#include <limits>

namespace mci {

namespace {

// Frames decoded at a time; the output's buffers are never longer than this.
constexpr int chunkFrames = 4096;
// What SDL can resample from; anything else is a damaged header.
constexpr int minRate = 1000;
constexpr int maxRate = 768000;

std::string quoted(const std::string& path) {
    return "\"" + path + "\"";
}

} // namespace

ErrorCode WaveSource::open(InputFile file, std::unique_ptr<SoundSource>& out) {
    std::unique_ptr<WaveSource> source(new WaveSource);
    source->file_ = std::move(file);
    const std::string& path = source->file_.path();
    SF_INFO info{};
    // The descriptor stays ours (SF_FALSE): it is closed by InputFile, after sf_close.
    source->sndfile_ = sf_open_fd(source->file_.fd(), SFM_READ, &info, SF_FALSE);
    if (source->sndfile_ == nullptr) {
        return ErrorLog::fail(error::BadFile, "The file " + quoted(path) +
                                                  " is not a sound file of its type, or it is "
                                                  "damaged (" +
                                                  sf_strerror(nullptr) + ")");
    }
    if (info.channels < 1) {
        return ErrorLog::fail(error::BadFile,
                              "The file " + quoted(path) + " is damaged: it has no channels");
    }
    if (info.samplerate < minRate || info.samplerate > maxRate) {
        return ErrorLog::fail(error::BadFile, "The file " + quoted(path) +
                                                  " has a sample rate that cannot be played (" +
                                                  std::to_string(info.samplerate) + " Hz)");
    }
    if (info.frames < 0 || info.frames == std::numeric_limits<sf_count_t>::max()) {
        return ErrorLog::fail(error::BadFile,
                              "The file " + quoted(path) + " is damaged: its length is unknown");
    }
    source->rate_ = info.samplerate;
    source->fileChannels_ = info.channels;
    source->outChannels_ = info.channels == 1 ? 1 : 2;
    source->frames_ = source->decodableFrames(info.frames);
    const auto ms = static_cast<std::uint64_t>(source->frames_) * 1000 /
                    static_cast<std::uint64_t>(source->rate_);
    source->lengthMs_ = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(ms, std::numeric_limits<std::uint32_t>::max()));
    source->scratch_.resize(static_cast<std::size_t>(chunkFrames) *
                            static_cast<std::size_t>(source->fileChannels_));
    source->start(0);
    out = std::move(source);
    return 0;
}

WaveSource::~WaveSource() {
    if (sndfile_ != nullptr) {
        sf_close(sndfile_);
    }
}

sf_count_t WaveSource::decodableFrames(sf_count_t claimed) {
    const auto readable = [this](sf_count_t frame) {
        return sf_seek(sndfile_, frame, SEEK_SET) == frame &&
               sf_readf_float(sndfile_, scratch_.data(), 1) == 1;
    };
    scratch_.resize(static_cast<std::size_t>(fileChannels_));
    if (claimed == 0 || readable(claimed - 1)) {
        return claimed;
    }
    // Find the last readable frame: frames before lo are known good, hi is known bad.
    sf_count_t lo = 0;
    sf_count_t hi = claimed - 1;
    while (lo < hi) {
        const sf_count_t mid = lo + (hi - lo) / 2;
        if (readable(mid)) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return lo;
}

void WaveSource::start(std::uint32_t ms) {
    const auto frame = static_cast<sf_count_t>(
        (static_cast<std::uint64_t>(ms) * static_cast<std::uint64_t>(rate_) + 500) / 1000);
    next_ = std::min(frame, frames_);
    if (sf_seek(sndfile_, next_, SEEK_SET) != next_) {
        next_ = frames_; // what cannot be reached plays as silence
    }
}

void WaveSource::render(float* samples, int frames) {
    float* out = samples;
    int left = frames;
    while (left > 0) {
        const int chunk = std::min(left, chunkFrames);
        const sf_count_t want = std::min<sf_count_t>(chunk, frames_ - next_);
        sf_count_t got = want > 0 ? sf_readf_float(sndfile_, scratch_.data(), want) : 0;
        if (got < want) {
            // A read error in the middle of the file: the rest of it plays as silence, so
            // the play still runs to the length it was given.
            got = std::max<sf_count_t>(got, 0);
            next_ = frames_;
        } else {
            next_ += got;
        }
        const float* in = scratch_.data();
        for (sf_count_t i = 0; i < got; ++i, in += fileChannels_) {
            if (fileChannels_ == 1) {
                *out++ = in[0];
            } else if (fileChannels_ == 2) {
                *out++ = in[0];
                *out++ = in[1];
            } else {
                // Even channels to the left, odd ones to the right.
                float sumLeft = 0;
                float sumRight = 0;
                for (int c = 0; c < fileChannels_; c += 2) {
                    sumLeft += in[c];
                }
                for (int c = 1; c < fileChannels_; c += 2) {
                    sumRight += in[c];
                }
                *out++ = sumLeft / static_cast<float>((fileChannels_ + 1) / 2);
                *out++ = sumRight / static_cast<float>(fileChannels_ / 2);
            }
        }
        const auto silent =
            static_cast<std::size_t>(chunk - got) * static_cast<std::size_t>(outChannels_);
        std::fill(out, out + silent, 0.0f);
        out += silent;
        left -= chunk;
    }
}

} // namespace mci
