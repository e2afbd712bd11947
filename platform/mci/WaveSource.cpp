#include "platform/mci/WaveSource.h"

#include "platform/mci/ErrorLog.h"

#include <unistd.h>

#include <algorithm>
#include <limits>

namespace mci {

namespace {

// Frames decoded at a time when a file is read through or skipped.
constexpr sf_count_t chunkFrames = 4096;
// What the sound server plays; anything else is a damaged header.
constexpr int minRate = 1000;
constexpr int maxRate = 384000;
constexpr int maxChannels = 32;

std::string quoted(const std::string& path) {
    return "\"" + path + "\"";
}

std::optional<Speaker> speakerOf(int place) {
    switch (place) {
    case SF_CHANNEL_MAP_MONO:
        return Speaker::Mono;
    case SF_CHANNEL_MAP_LEFT:
    case SF_CHANNEL_MAP_FRONT_LEFT:
        return Speaker::FrontLeft;
    case SF_CHANNEL_MAP_RIGHT:
    case SF_CHANNEL_MAP_FRONT_RIGHT:
        return Speaker::FrontRight;
    case SF_CHANNEL_MAP_CENTER:
    case SF_CHANNEL_MAP_FRONT_CENTER:
        return Speaker::FrontCenter;
    case SF_CHANNEL_MAP_REAR_CENTER:
        return Speaker::RearCenter;
    case SF_CHANNEL_MAP_REAR_LEFT:
        return Speaker::RearLeft;
    case SF_CHANNEL_MAP_REAR_RIGHT:
        return Speaker::RearRight;
    case SF_CHANNEL_MAP_LFE:
        return Speaker::Lfe;
    case SF_CHANNEL_MAP_FRONT_LEFT_OF_CENTER:
        return Speaker::FrontLeftOfCenter;
    case SF_CHANNEL_MAP_FRONT_RIGHT_OF_CENTER:
        return Speaker::FrontRightOfCenter;
    case SF_CHANNEL_MAP_SIDE_LEFT:
        return Speaker::SideLeft;
    case SF_CHANNEL_MAP_SIDE_RIGHT:
        return Speaker::SideRight;
    case SF_CHANNEL_MAP_TOP_CENTER:
        return Speaker::TopCenter;
    case SF_CHANNEL_MAP_TOP_FRONT_LEFT:
        return Speaker::TopFrontLeft;
    case SF_CHANNEL_MAP_TOP_FRONT_RIGHT:
        return Speaker::TopFrontRight;
    case SF_CHANNEL_MAP_TOP_FRONT_CENTER:
        return Speaker::TopFrontCenter;
    case SF_CHANNEL_MAP_TOP_REAR_LEFT:
        return Speaker::TopRearLeft;
    case SF_CHANNEL_MAP_TOP_REAR_RIGHT:
        return Speaker::TopRearRight;
    case SF_CHANNEL_MAP_TOP_REAR_CENTER:
        return Speaker::TopRearCenter;
    default:
        break;
    }
    return std::nullopt;
}

// The usual order of a format that has one of its own, when the file names none.
std::vector<Speaker> formatSpeakers(int format, int channels) {
    using S = Speaker;
    const int major = format & SF_FORMAT_TYPEMASK;
    if (major == SF_FORMAT_OGG) {
        // Vorbis and Opus: the centre between the fronts, the low frequencies last.
        switch (channels) {
        case 3:
            return {S::FrontLeft, S::FrontCenter, S::FrontRight};
        case 5:
            return {S::FrontLeft, S::FrontCenter, S::FrontRight, S::RearLeft, S::RearRight};
        case 6:
            return {S::FrontLeft, S::FrontCenter, S::FrontRight, S::RearLeft, S::RearRight, S::Lfe};
        case 7:
            return {S::FrontLeft, S::FrontCenter, S::FrontRight, S::SideLeft,
                    S::SideRight, S::RearCenter,  S::Lfe};
        case 8:
            return {S::FrontLeft, S::FrontCenter, S::FrontRight, S::SideLeft,
                    S::SideRight, S::RearLeft,    S::RearRight,  S::Lfe};
        default:
            break;
        }
    } else if (major == SF_FORMAT_AIFF) {
        switch (channels) {
        case 3:
            return {S::FrontLeft, S::FrontRight, S::FrontCenter};
        case 6:
            return {S::FrontLeft,  S::FrontLeftOfCenter,  S::FrontCenter,
                    S::FrontRight, S::FrontRightOfCenter, S::RearCenter};
        default:
            break;
        }
    }
    return standardSpeakers(channels);
}

} // namespace

bool WaveSource::openDecoder(SF_INFO& info) {
    if (sndfile_ != nullptr) {
        sf_close(sndfile_);
        sndfile_ = nullptr;
    }
    if (::lseek(file_.fd(), 0, SEEK_SET) != 0) {
        return false;
    }
    info = SF_INFO{};
    // The descriptor stays ours (SF_FALSE): it is closed by InputFile, after sf_close.
    sndfile_ = sf_open_fd(file_.fd(), SFM_READ, &info, SF_FALSE);
    next_ = 0;
    return sndfile_ != nullptr;
}

ErrorCode WaveSource::open(InputFile file, std::unique_ptr<SoundSource>& out) {
    std::unique_ptr<WaveSource> source(new WaveSource);
    source->file_ = std::move(file);
    const std::string& path = source->file_.path();
    SF_INFO info{};
    if (!source->openDecoder(info)) {
        return ErrorLog::fail(error::BadFile, "The file " + quoted(path) +
                                                  " is not a sound file of its type, or it is "
                                                  "damaged (" +
                                                  sf_strerror(nullptr) + ")");
    }
    if (info.channels < 1) {
        return ErrorLog::fail(error::BadFile,
                              "The file " + quoted(path) + " is damaged: it has no channels");
    }
    if (info.channels > maxChannels) {
        return ErrorLog::fail(error::BadFile, "The file " + quoted(path) + " has " +
                                                  std::to_string(info.channels) +
                                                  " channels; at most " +
                                                  std::to_string(maxChannels) + " can be played");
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
    source->channels_ = info.channels;
    source->seekable_ = info.seekable != 0;
    source->scratch_.resize(static_cast<std::size_t>(chunkFrames) *
                            static_cast<std::size_t>(info.channels));
    source->frames_ = source->decodableFrames(info.frames);
    if (source->frames_ == 0 && info.frames > 0) {
        return ErrorLog::fail(error::BadFile, "The file " + quoted(path) +
                                                  " cannot be decoded: it is damaged, or its "
                                                  "encoding is not supported");
    }
    source->setLength(source->frames_);
    source->readSpeakers(info.format);
    source->next_ = -1; // wherever the checks left the decoder
    source->start(0);
    out = std::move(source);
    return 0;
}

WaveSource::~WaveSource() {
    if (sndfile_ != nullptr) {
        sf_close(sndfile_);
    }
}

void WaveSource::setLength(sf_count_t frames) {
    const auto ms = static_cast<std::uint64_t>(frames) * 1000 / static_cast<std::uint64_t>(rate_);
    lengthMs_ = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(ms, std::numeric_limits<std::uint32_t>::max()));
}

void WaveSource::readSpeakers(int format) {
    std::vector<int> places(static_cast<std::size_t>(channels_));
    if (sf_command(sndfile_, SFC_GET_CHANNEL_MAP_INFO, places.data(),
                   static_cast<int>(places.size() * sizeof(int))) == SF_TRUE) {
        std::vector<Speaker> speakers;
        for (int place : places) {
            const std::optional<Speaker> s = speakerOf(place);
            speakers.push_back(s ? *s : Speaker::Aux);
        }
        // A single channel called left or centre is still heard by both ears.
        if (channels_ == 1) {
            speakers = {Speaker::Mono};
        }
        speakers_ = std::move(speakers);
        return;
    }
    speakers_ = formatSpeakers(format, channels_);
}

sf_count_t WaveSource::decodableFrames(sf_count_t claimed) {
    if (claimed == 0) {
        return 0;
    }
    // The usual case: the last frame the header promises can be read.
    if (sf_seek(sndfile_, claimed - 1, SEEK_SET) == claimed - 1 &&
        sf_readf_float(sndfile_, scratch_.data(), 1) == 1) {
        return claimed;
    }
    // A file cut short, or one whose decoder cannot seek: the frames that really come
    // out of it, read through once. Its seeks are not trusted afterwards.
    seekable_ = false;
    return countFrames();
}

sf_count_t WaveSource::countFrames() {
    SF_INFO info{};
    if (!openDecoder(info)) {
        return 0;
    }
    sf_count_t total = 0;
    for (;;) {
        const sf_count_t got = sf_readf_float(sndfile_, scratch_.data(), chunkFrames);
        if (got <= 0) {
            break;
        }
        total += got;
    }
    openDecoder(info);
    return total;
}

sf_count_t WaveSource::skip(sf_count_t frames) {
    sf_count_t done = 0;
    while (done < frames) {
        const sf_count_t got =
            sf_readf_float(sndfile_, scratch_.data(), std::min(chunkFrames, frames - done));
        if (got <= 0) {
            break;
        }
        done += got;
    }
    return done;
}

void WaveSource::start(std::uint32_t ms) {
    const auto frame = static_cast<sf_count_t>(
        (static_cast<std::uint64_t>(ms) * static_cast<std::uint64_t>(rate_) + 500) / 1000);
    start_ = std::min(frame, frames_);
    endedEarly_.reset();
    if (sndfile_ != nullptr && next_ == start_) {
        return;
    }
    // A decoder fresh from the file's beginning: libsndfile's seeks land exactly only from
    // there for some codecs (Vorbis, ADPCM), and a failed seek leaves it anywhere.
    SF_INFO info{};
    if (!openDecoder(info)) {
        endedEarly_ = 0;
        return;
    }
    if (start_ == 0) {
        return;
    }
    if (seekable_ && sf_seek(sndfile_, start_, SEEK_SET) == start_) {
        next_ = start_;
        return;
    }
    // No seeking: decoded from the beginning up to there.
    if (!openDecoder(info)) {
        endedEarly_ = 0;
        return;
    }
    next_ = skip(start_);
    if (next_ < start_) {
        endedEarly_ = 0;
        frames_ = next_;
        setLength(frames_);
    }
}

void WaveSource::render(float* samples, int frames) {
    const auto channels = static_cast<std::size_t>(channels_);
    const sf_count_t want =
        endedEarly_ ? 0 : std::min<sf_count_t>(frames, std::max<sf_count_t>(frames_ - next_, 0));
    sf_count_t got = want > 0 ? sf_readf_float(sndfile_, samples, want) : 0;
    got = std::max<sf_count_t>(got, 0);
    if (got < want) {
        // The file gave out (cut short under the play, or a read error): the sound ends
        // here.
        frames_ = next_ + got;
        endedEarly_ = static_cast<std::uint64_t>(frames_ - start_);
        setLength(frames_);
    }
    next_ += got;
    std::fill(samples + static_cast<std::size_t>(got) * channels,
              samples + static_cast<std::size_t>(frames) * channels, 0.0f);
}

} // namespace mci
