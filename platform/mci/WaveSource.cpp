#include "platform/mci/WaveSource.h"

#include "platform/mci/ErrorLog.h"

#include <unistd.h>

#include <algorithm>
#include <limits>

namespace mci {

namespace {

// Frames decoded at a time when a file is read through or skipped.
constexpr sf_count_t kChunkFrames = 4096;
// What the sound server plays; anything else is a damaged header.
constexpr int kMinRate = 1000;
constexpr int kMaxRate = 384000;
constexpr int kMaxChannels = 32;

std::string quoted(const std::string& path) {
    return "\"" + path + "\"";
}

// Empty for a place with no counterpart here; read_speakers() turns that into aux, so that the
// channel keeps its position in the list.
std::optional<speaker> speaker_of(int place) {
    switch (place) {
    case SF_CHANNEL_MAP_MONO:
        return speaker::mono;
    case SF_CHANNEL_MAP_LEFT:
    case SF_CHANNEL_MAP_FRONT_LEFT:
        return speaker::front_left;
    case SF_CHANNEL_MAP_RIGHT:
    case SF_CHANNEL_MAP_FRONT_RIGHT:
        return speaker::front_right;
    case SF_CHANNEL_MAP_CENTER:
    case SF_CHANNEL_MAP_FRONT_CENTER:
        return speaker::front_center;
    case SF_CHANNEL_MAP_REAR_CENTER:
        return speaker::rear_center;
    case SF_CHANNEL_MAP_REAR_LEFT:
        return speaker::rear_left;
    case SF_CHANNEL_MAP_REAR_RIGHT:
        return speaker::rear_right;
    case SF_CHANNEL_MAP_LFE:
        return speaker::lfe;
    case SF_CHANNEL_MAP_FRONT_LEFT_OF_CENTER:
        return speaker::front_left_of_center;
    case SF_CHANNEL_MAP_FRONT_RIGHT_OF_CENTER:
        return speaker::front_right_of_center;
    case SF_CHANNEL_MAP_SIDE_LEFT:
        return speaker::side_left;
    case SF_CHANNEL_MAP_SIDE_RIGHT:
        return speaker::side_right;
    case SF_CHANNEL_MAP_TOP_CENTER:
        return speaker::top_center;
    case SF_CHANNEL_MAP_TOP_FRONT_LEFT:
        return speaker::top_front_left;
    case SF_CHANNEL_MAP_TOP_FRONT_RIGHT:
        return speaker::top_front_right;
    case SF_CHANNEL_MAP_TOP_FRONT_CENTER:
        return speaker::top_front_center;
    case SF_CHANNEL_MAP_TOP_REAR_LEFT:
        return speaker::top_rear_left;
    case SF_CHANNEL_MAP_TOP_REAR_RIGHT:
        return speaker::top_rear_right;
    case SF_CHANNEL_MAP_TOP_REAR_CENTER:
        return speaker::top_rear_center;
    default:
        break;
    }
    return std::nullopt;
}

// The usual order of a format that has one of its own, when the file names none.
std::vector<speaker> format_speakers(int format, int channels) {
    using S = speaker;
    // The mask drops the encoding and byte order, so Vorbis and Opus in an Ogg file both compare
    // equal to SF_FORMAT_OGG.
    const int major = format & SF_FORMAT_TYPEMASK;
    if (major == SF_FORMAT_OGG) {
        // Vorbis and Opus: the centre between the fronts, the low frequencies last.
        switch (channels) {
        case 3:
            return {S::front_left, S::front_center, S::front_right};
        case 5:
            return {S::front_left, S::front_center, S::front_right, S::rear_left, S::rear_right};
        case 6:
            return {S::front_left, S::front_center, S::front_right,
                    S::rear_left,  S::rear_right,   S::lfe};
        case 7:
            return {S::front_left, S::front_center, S::front_right, S::side_left,
                    S::side_right, S::rear_center,  S::lfe};
        case 8:
            return {S::front_left, S::front_center, S::front_right, S::side_left,
                    S::side_right, S::rear_left,    S::rear_right,  S::lfe};
        // One, two and four channels have the same order as in standard_speakers(), so they are
        // left to it.
        default:
            break;
        }
    } else if (major == SF_FORMAT_AIFF) {
        switch (channels) {
        case 3:
            return {S::front_left, S::front_right, S::front_center};
        case 6:
            return {S::front_left,  S::front_left_of_center,  S::front_center,
                    S::front_right, S::front_right_of_center, S::rear_center};
        default:
            break;
        }
    }
    return standard_speakers(channels);
}

} // namespace

// Replaces the decoder with a new one at the first frame. On failure sndfile_ is null or closed
// and cleared, and a later start() tries again.
bool wave_source::open_decoder(SF_INFO& info) {
    if (sndfile_ != nullptr) {
        sf_close(sndfile_);
        sndfile_ = nullptr;
    }
    // libsndfile begins at the descriptor's current position, which the previous decoder has
    // moved.
    if (::lseek(file_.fd(), 0, SEEK_SET) != 0)
        return false;
    // When reading, libsndfile expects format to be zero on entry, and callers pass the same info
    // more than once.
    info = SF_INFO{};
    // The descriptor stays ours (SF_FALSE): it is closed by sys::regular_file, after sf_close.
    sndfile_ = sf_open_fd(file_.fd(), SFM_READ, &info, SF_FALSE);
    next_ = 0;
    return sndfile_ != nullptr;
}

// Sets out only on success; on failure the half-built source is destroyed along with the file it
// took over.
error_code wave_source::open(sys::regular_file file, std::unique_ptr<sound_source>& out) {
    std::unique_ptr<wave_source> source(new wave_source);
    source->file_ = std::move(file);
    const std::string& path = source->file_.path();
    SF_INFO info{};
    if (!source->open_decoder(info)) {
        return error_log::fail(error::bad_file, "The file " + quoted(path) +
                                                    " is not a sound file of its type, or it is "
                                                    "damaged (" +
                                                    sf_strerror(nullptr) + ")");
    }
    if (info.channels < 1) {
        return error_log::fail(error::bad_file,
                               "The file " + quoted(path) + " is damaged: it has no channels");
    }
    if (info.channels > kMaxChannels) {
        return error_log::fail(error::bad_file,
                               "The file " + quoted(path) + " has " +
                                   std::to_string(info.channels) + " channels; at most " +
                                   std::to_string(kMaxChannels) + " can be played");
    }
    if (info.samplerate < kMinRate || info.samplerate > kMaxRate) {
        return error_log::fail(error::bad_file, "The file " + quoted(path) +
                                                    " has a sample rate that cannot be played (" +
                                                    std::to_string(info.samplerate) + " Hz)");
    }
    // The largest sf_count_t is libsndfile's mark for a length it could not determine.
    if (info.frames < 0 || info.frames == std::numeric_limits<sf_count_t>::max()) {
        return error_log::fail(error::bad_file,
                               "The file " + quoted(path) + " is damaged: its length is unknown");
    }
    source->rate_ = info.samplerate;
    source->channels_ = info.channels;
    source->seekable_ = info.seekable != 0;
    // Must come before decodable_frames(), which decodes into it. It holds one chunk of
    // interleaved samples: 4096 * 2 = 8192 floats for stereo.
    source->scratch_.resize(static_cast<std::size_t>(kChunkFrames) *
                            static_cast<std::size_t>(info.channels));
    source->frames_ = source->decodable_frames(info.frames);
    // A header that claims no frames at all is accepted as an empty sound; only a claim of which
    // nothing can be decoded is refused.
    if (source->frames_ == 0 && info.frames > 0) {
        return error_log::fail(error::bad_file, "The file " + quoted(path) +
                                                    " cannot be decoded: it is damaged, or its "
                                                    "encoding is not supported");
    }
    source->set_length(source->frames_);
    source->read_speakers(info.format);
    // The test read in decodable_frames() moves the decoder without updating next_. As -1 never
    // equals a start_, start(0) is forced to open the decoder afresh.
    source->next_ = -1; // wherever the checks left the decoder
    source->start(0);
    out = std::move(source);
    return 0;
}

wave_source::~wave_source() {
    if (sndfile_ != nullptr)
        sf_close(sndfile_);
}

void wave_source::set_length(sf_count_t frames) {
    auto ms = static_cast<std::uint64_t>(frames) * 1000 / static_cast<std::uint64_t>(rate_);
    // A sound of a few frames lasts under a millisecond; counted as one, so that it is
    // played (a length of 0 has nothing to play) and its end reads as its length.
    if (frames > 0 && ms == 0)
        ms = 1;
    length_ms_ = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(ms, std::numeric_limits<std::uint32_t>::max()));
}

void wave_source::read_speakers(int format) {
    std::vector<int> places(static_cast<std::size_t>(channels_));
    // The size is given in bytes and has to match the channel count; the call also fails when the
    // file names no places, and then the format's usual order is used.
    if (sf_command(sndfile_, SFC_GET_CHANNEL_MAP_INFO, places.data(),
                   static_cast<int>(places.size() * sizeof(int))) == SF_TRUE) {
        std::vector<speaker> speakers;
        for (int place : places) {
            const std::optional<speaker> s = speaker_of(place);
            speakers.push_back(s ? *s : speaker::aux);
        }
        // A single channel called left or centre is still heard by both ears.
        if (channels_ == 1)
            speakers = {speaker::mono};
        speakers_ = std::move(speakers);
        return;
    }
    speakers_ = format_speakers(format, channels_);
}

// Leaves the decoder at an unspecified frame, so the caller must reposition it. For a claim of
// 100000 frames it seeks to frame 99999 and reads that one.
sf_count_t wave_source::decodable_frames(sf_count_t claimed) {
    if (claimed == 0)
        return 0;
    // The usual case: the last frame the header promises can be read.
    if (sf_seek(sndfile_, claimed - 1, SEEK_SET) == claimed - 1 &&
        sf_readf_float(sndfile_, scratch_.data(), 1) == 1)
        return claimed;
    // A file cut short, or one whose decoder cannot seek: the frames that really come
    // out of it, read through once. Its seeks are not trusted afterwards.
    seekable_ = false;
    return count_frames();
}

// Counts by decoding the whole file, which takes time in proportion to its length, and then opens
// the decoder again at the beginning.
sf_count_t wave_source::count_frames() {
    SF_INFO info{};
    if (!open_decoder(info))
        return 0;
    sf_count_t total = 0;
    for (;;) {
        const sf_count_t got = sf_readf_float(sndfile_, scratch_.data(), kChunkFrames);
        if (got <= 0)
            break;
        total += got;
    }
    open_decoder(info);
    return total;
}

// Decodes frames and throws them away. The result is smaller than asked when the data ends first.
// 10000 frames are read as 4096, 4096 and 1808.
sf_count_t wave_source::skip(sf_count_t frames) {
    sf_count_t done = 0;
    while (done < frames) {
        const sf_count_t got =
            sf_readf_float(sndfile_, scratch_.data(), std::min(kChunkFrames, frames - done));
        if (got <= 0)
            break;
        done += got;
    }
    return done;
}

void wave_source::start(std::uint32_t ms) {
    // Rounds to the nearest frame: 5 ms at 44100 Hz is 220.5 frames, and (220500 + 500) / 1000
    // gives 221. The 64-bit product cannot overflow at the rates open() admits.
    const auto frame = static_cast<sf_count_t>(
        (static_cast<std::uint64_t>(ms) * static_cast<std::uint64_t>(rate_) + 500) / 1000);
    start_ = std::min(frame, frames_);
    // Cleared before the early return below, or a play that ended early would keep the next one
    // silent. The shortened frames_ stays as it is.
    ended_early_.reset();
    if (sndfile_ != nullptr && next_ == start_)
        return;
    // A decoder fresh from the file's beginning: libsndfile's seeks land exactly only from
    // there for some codecs (Vorbis, ADPCM), and a failed seek leaves it anywhere.
    SF_INFO info{};
    if (!open_decoder(info)) {
        // Zero sound frames since start(): render() then gives silence only and does not touch the
        // missing decoder.
        ended_early_ = 0;
        return;
    }
    if (start_ == 0)
        return;
    // Counts as done only if the decoder reports the exact frame; otherwise the slower way below
    // is taken.
    if (seekable_ && sf_seek(sndfile_, start_, SEEK_SET) == start_) {
        next_ = start_;
        return;
    }
    // No seeking: decoded from the beginning up to there.
    if (!open_decoder(info)) {
        ended_early_ = 0;
        return;
    }
    next_ = skip(start_);
    // The data ended before the requested position, so what could be decoded becomes the new
    // length and this play has nothing to sound.
    if (next_ < start_) {
        ended_early_ = 0;
        frames_ = next_;
        set_length(frames_);
    }
}

void wave_source::render(float* samples, int frames) {
    const auto channels = static_cast<std::size_t>(channels_);
    // Never reads past frames_, and the inner maximum keeps the count from going negative. Zero
    // after an early end, so that the end is recorded once.
    const sf_count_t want =
        ended_early_ ? 0 : std::min<sf_count_t>(frames, std::max<sf_count_t>(frames_ - next_, 0));
    sf_count_t got = want > 0 ? sf_readf_float(sndfile_, samples, want) : 0;
    got = std::max<sf_count_t>(got, 0);
    if (got < want) {
        // The file gave out (cut short under the play, or a read error): the sound ends
        // here.
        frames_ = next_ + got;
        // Counted from start_, not from the beginning of the file: with start_ 44100, next_ 88200
        // and 100 frames read, frames_ becomes 88300 and this 44200.
        ended_early_ = static_cast<std::uint64_t>(frames_ - start_);
        set_length(frames_);
    }
    next_ += got;
    // The caller's buffer is always filled completely. With 600 of 1000 stereo frames read,
    // samples 1200 to 1999 become silence.
    std::fill(samples + static_cast<std::size_t>(got) * channels,
              samples + static_cast<std::size_t>(frames) * channels, 0.0f);
}

} // namespace mci
