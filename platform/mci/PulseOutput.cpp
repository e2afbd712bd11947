// The sound output over libpulse's asynchronous API: one threaded main loop and one
// context for the process, one playback stream per open device.
//
// A stream is made at its sound's own rate and channel layout, so the server converts
// rates with its own resampler and downmixes by the channel map. Its buffer is large
// (about a second), so the main loop's thread wakes a few times a second to render more;
// stop drops the queue at once (cork, then flush), pause corks it and keeps it. The
// position is the stream's own playback time, so it is what the listener hears.

#include "platform/mci/Output.h"

#include "platform/mci/ErrorLog.h"
#include "platform/system/PulseFiles.h"

#include <pulse/pulseaudio.h>
#include <sys/time.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <vector>

namespace mci {

namespace {

// How long the server may take to answer the connection or a new stream.
constexpr int answerTimeoutMs = 1500;
// The stream's buffer: the queue the server keeps, and how much of it must have been
// played before the server asks for more.
constexpr std::uint64_t targetMs = 1000;
constexpr std::uint64_t requestMs = 250;
// What a play renders first, so that it starts after a short render. Later the server's
// requests are answered a request at a time: each block written is one the server
// hands back when it has played it, a wake-up of the loop's thread each, so fewer,
// larger blocks wake it less often.
constexpr std::uint64_t chunkMs = 100;
// After a drain the server has taken the last frames, but its sink may still hold them:
// the end is the moment they have been heard, to within this.
constexpr pa_usec_t endSlackUs = 2000;
// Silence written after the last frames before a drain: the server's rate converter
// holds the last few milliseconds of a stream back until more comes, and a drained
// stream would lose them.
constexpr std::uint64_t paddingMs = 40;

constexpr const char* programName = "Dalvo Clock";
constexpr const char* programId = "org.dalvoclock.DalvoClock";

std::string failure(const std::string& reason) {
    return "No sound output is available (" + reason +
           "); check that the sound server (PipeWire or PulseAudio) is running";
}

pa_channel_position_t positionOf(Speaker s) {
    switch (s) {
    case Speaker::Mono:
        return PA_CHANNEL_POSITION_MONO;
    case Speaker::FrontLeft:
        return PA_CHANNEL_POSITION_FRONT_LEFT;
    case Speaker::FrontRight:
        return PA_CHANNEL_POSITION_FRONT_RIGHT;
    case Speaker::FrontCenter:
        return PA_CHANNEL_POSITION_FRONT_CENTER;
    case Speaker::Lfe:
        return PA_CHANNEL_POSITION_LFE;
    case Speaker::RearLeft:
        return PA_CHANNEL_POSITION_REAR_LEFT;
    case Speaker::RearRight:
        return PA_CHANNEL_POSITION_REAR_RIGHT;
    case Speaker::RearCenter:
        return PA_CHANNEL_POSITION_REAR_CENTER;
    case Speaker::FrontLeftOfCenter:
        return PA_CHANNEL_POSITION_FRONT_LEFT_OF_CENTER;
    case Speaker::FrontRightOfCenter:
        return PA_CHANNEL_POSITION_FRONT_RIGHT_OF_CENTER;
    case Speaker::SideLeft:
        return PA_CHANNEL_POSITION_SIDE_LEFT;
    case Speaker::SideRight:
        return PA_CHANNEL_POSITION_SIDE_RIGHT;
    case Speaker::TopCenter:
        return PA_CHANNEL_POSITION_TOP_CENTER;
    case Speaker::TopFrontLeft:
        return PA_CHANNEL_POSITION_TOP_FRONT_LEFT;
    case Speaker::TopFrontRight:
        return PA_CHANNEL_POSITION_TOP_FRONT_RIGHT;
    case Speaker::TopFrontCenter:
        return PA_CHANNEL_POSITION_TOP_FRONT_CENTER;
    case Speaker::TopRearLeft:
        return PA_CHANNEL_POSITION_TOP_REAR_LEFT;
    case Speaker::TopRearRight:
        return PA_CHANNEL_POSITION_TOP_REAR_RIGHT;
    case Speaker::TopRearCenter:
        return PA_CHANNEL_POSITION_TOP_REAR_CENTER;
    case Speaker::Aux:
        break;
    }
    return PA_CHANNEL_POSITION_AUX0;
}

// The channel map of speakers; a place taken twice or an unplaced channel makes each
// channel an auxiliary one of its own, which the server still plays.
pa_channel_map channelMap(const std::vector<Speaker>& speakers) {
    pa_channel_map map{};
    map.channels = static_cast<std::uint8_t>(speakers.size());
    bool distinct = true;
    int aux = 0;
    for (std::size_t i = 0; i < speakers.size(); ++i) {
        pa_channel_position_t p = positionOf(speakers[i]);
        if (p == PA_CHANNEL_POSITION_AUX0) {
            p = static_cast<pa_channel_position_t>(PA_CHANNEL_POSITION_AUX0 + aux++);
        }
        for (std::size_t j = 0; j < i; ++j) {
            distinct = distinct && map.map[j] != p;
        }
        map.map[i] = p;
    }
    if (!distinct || pa_channel_map_valid(&map) == 0) {
        pa_channel_map_init_auto(&map, map.channels, PA_CHANNEL_MAP_AUX);
    }
    return map;
}

class PulseOutput;

// Ends a wait when its time is up.
struct Deadline {
    pa_threaded_mainloop* loop = nullptr;
    bool passed = false;
};

void deadlinePassed(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* userdata) {
    auto* d = static_cast<Deadline*>(userdata);
    d->passed = true;
    pa_threaded_mainloop_signal(d->loop, 0);
}

timeval after(std::uint64_t us) {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    const std::uint64_t total = static_cast<std::uint64_t>(tv.tv_usec) + us;
    tv.tv_sec += static_cast<time_t>(total / 1000000);
    tv.tv_usec = static_cast<suseconds_t>(total % 1000000);
    return tv;
}

class PulseStream;

class PulseOutput final : public Output {
public:
    PulseOutput() = default;
    ~PulseOutput() override;
    PulseOutput(const PulseOutput&) = delete;
    PulseOutput& operator=(const PulseOutput&) = delete;

    ErrorCode connect();

    int rate() const override { return rate_; }
    void lock() override { pa_threaded_mainloop_lock(loop_); }
    void unlock() override { pa_threaded_mainloop_unlock(loop_); }
    bool failed() const override { return failed_; }
    ErrorCode openStream(const StreamFormat& format, StreamClient* client,
                         std::unique_ptr<Stream>& out) override;

    // With the lock held: waits until done() holds or timeoutMs pass; returns done().
    template <class Done> bool waitFor(Done done, int timeoutMs) {
        if (done()) {
            return true;
        }
        Deadline deadline{loop_};
        const timeval tv = after(static_cast<std::uint64_t>(timeoutMs) * 1000);
        pa_time_event* event = api()->time_new(api(), &tv, &deadlinePassed, &deadline);
        while (!done() && !deadline.passed) {
            pa_threaded_mainloop_wait(loop_);
        }
        api()->time_free(event);
        return done();
    }
    // Wakes a waitFor(); called by every callback a wait may be waiting for.
    void signal() { pa_threaded_mainloop_signal(loop_, 0); }

    pa_context* context() const { return context_; }
    pa_mainloop_api* api() const { return pa_threaded_mainloop_get_api(loop_); }
    std::string reason() const { return pa_strerror(pa_context_errno(context_)); }

private:
    static void onContextState(pa_context* context, void* userdata);
    static void onServerInfo(pa_context* context, const pa_server_info* info, void* userdata);

    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    bool running_ = false;
    int rate_ = 48000;
    bool haveInfo_ = false;
    std::atomic<bool> failed_{false};
};

class PulseStream final : public Stream {
public:
    PulseStream(PulseOutput& output, StreamClient* client) : output_(output), client_(client) {}
    ~PulseStream() override;
    PulseStream(const PulseStream&) = delete;
    PulseStream& operator=(const PulseStream&) = delete;

    ErrorCode connect(const StreamFormat& format);

    void start() override;
    void pause() override;
    void resume() override;
    void stop() override;
    void drain() override;
    std::uint64_t heardFrames() override;
    bool failed() const override { return failed_; }

private:
    static void onState(pa_stream* stream, void* userdata);
    static void onWrite(pa_stream* stream, std::size_t bytes, void* userdata);
    static void onMore(pa_mainloop_api* api, pa_defer_event* event, void* userdata);
    static void onDrained(pa_stream* stream, int success, void* userdata);
    static void onEndDue(pa_mainloop_api* api, pa_time_event* event, const struct timeval*,
                         void* userdata);
    static void onAnswer(pa_stream* stream, int success, void* userdata);

    // Renders and writes one chunk; first writes it even before the server asks.
    void fillSome(bool first);
    void cork(bool corked);
    void dropEndWatch();
    // Ends the stretch once everything written has been heard, or looks again later.
    void checkEnd();
    std::uint64_t framesOf(pa_usec_t us) const {
        return us * static_cast<std::uint64_t>(rate_) / PA_USEC_PER_SEC;
    }
    pa_usec_t usecOf(std::uint64_t bytes) const {
        return bytes / frameBytes_ * PA_USEC_PER_SEC / static_cast<std::uint64_t>(rate_);
    }

    PulseOutput& output_;
    StreamClient* client_;
    pa_stream* stream_ = nullptr;
    pa_defer_event* more_ = nullptr;
    pa_operation* drain_ = nullptr;
    pa_time_event* endDue_ = nullptr;
    int rate_ = 0;
    std::size_t frameBytes_ = 0;
    std::size_t chunkFrames_ = 0;
    std::size_t requestFrames_ = 0;
    std::vector<float> buffer_;

    bool running_ = false; // a stretch is in progress (playing or paused)
    bool corked_ = true;
    bool failed_ = false;
    bool reported_ = false;
    bool answered_ = false;
    bool endWaited_ = false;
    bool acked_ = false; // the server has taken everything up to the drain
    pa_usec_t startUs_ = 0;
    std::uint64_t written_ = 0; // frames of sound written in this stretch
    std::uint64_t padding_ = 0; // silence written after them
    std::uint64_t heard_ = 0;
};

// --- the output -------------------------------------------------------------

PulseOutput::~PulseOutput() {
    if (loop_ == nullptr) {
        return;
    }
    if (context_ != nullptr) {
        if (running_) {
            lock();
        }
        pa_context_set_state_callback(context_, nullptr, nullptr);
        pa_context_disconnect(context_);
        pa_context_unref(context_);
        context_ = nullptr;
        if (running_) {
            unlock();
        }
    }
    if (running_) {
        pa_threaded_mainloop_stop(loop_);
    }
    pa_threaded_mainloop_free(loop_);
}

void PulseOutput::onContextState(pa_context* context, void* userdata) {
    auto* self = static_cast<PulseOutput*>(userdata);
    if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context))) {
        self->failed_ = true;
    }
    self->signal();
}

void PulseOutput::onServerInfo(pa_context*, const pa_server_info* info, void* userdata) {
    auto* self = static_cast<PulseOutput*>(userdata);
    if (info != nullptr && info->sample_spec.rate > 0) {
        self->rate_ = static_cast<int>(info->sample_spec.rate);
    }
    self->haveInfo_ = true;
    self->signal();
}

ErrorCode PulseOutput::connect() {
    loop_ = pa_threaded_mainloop_new();
    if (loop_ == nullptr) {
        return ErrorLog::fail(error::NoSoundOutput,
                              failure("the sound library libpulse could not be loaded"));
    }
    pa_proplist* props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, programName);
    pa_proplist_sets(props, PA_PROP_APPLICATION_ID, programId);
    pa_proplist_sets(props, PA_PROP_APPLICATION_ICON_NAME, programId);
    context_ = pa_context_new_with_proplist(api(), programName, props);
    pa_proplist_free(props);
    if (context_ == nullptr) {
        return ErrorLog::fail(error::NoSoundOutput, failure("no sound server context"));
    }
    pa_context_set_state_callback(context_, &onContextState, this);
    // With no cookie of the user's, libpulse would make one in the user's folders.
    if (const std::string cookie = sys::pulse_stand_in_cookie(); !cookie.empty())
        pa_context_load_cookie_from_file(context_, cookie.c_str());
    // A server is never started for us: the desktop runs one, or there is none.
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        return ErrorLog::fail(error::NoSoundOutput, failure(reason()));
    }
    if (pa_threaded_mainloop_start(loop_) < 0) {
        return ErrorLog::fail(error::NoSoundOutput, failure("the sound thread did not start"));
    }
    running_ = true;
    OutputLock hold(*this);
    const auto settled = [this] {
        const pa_context_state_t s = pa_context_get_state(context_);
        return s == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(s);
    };
    if (!waitFor(settled, answerTimeoutMs)) {
        return ErrorLog::fail(error::NoSoundOutput, failure("the sound server does not answer"));
    }
    if (pa_context_get_state(context_) != PA_CONTEXT_READY) {
        return ErrorLog::fail(error::NoSoundOutput, failure(reason()));
    }
    if (pa_operation* op = pa_context_get_server_info(context_, &onServerInfo, this)) {
        waitFor([this] { return haveInfo_ || failed_; }, answerTimeoutMs);
        pa_operation_cancel(op);
        pa_operation_unref(op);
    }
    if (failed_ || !haveInfo_) {
        return ErrorLog::fail(error::NoSoundOutput, failure("the sound server does not answer"));
    }
    return 0;
}

ErrorCode PulseOutput::openStream(const StreamFormat& format, StreamClient* client,
                                  std::unique_ptr<Stream>& out) {
    auto stream = std::make_unique<PulseStream>(*this, client);
    if (ErrorCode e = stream->connect(format)) {
        return e;
    }
    out = std::move(stream);
    return 0;
}

// --- a stream ---------------------------------------------------------------

PulseStream::~PulseStream() {
    dropEndWatch();
    if (more_ != nullptr) {
        output_.api()->defer_free(more_);
    }
    if (drain_ != nullptr) {
        pa_operation_cancel(drain_);
        pa_operation_unref(drain_);
    }
    if (stream_ != nullptr) {
        pa_stream_set_state_callback(stream_, nullptr, nullptr);
        pa_stream_set_write_callback(stream_, nullptr, nullptr);
        if (PA_STREAM_IS_GOOD(pa_stream_get_state(stream_))) {
            pa_stream_disconnect(stream_);
        }
        pa_stream_unref(stream_);
    }
}

ErrorCode PulseStream::connect(const StreamFormat& format) {
    const auto channels = format.speakers.size();
    rate_ = format.rate;
    frameBytes_ = channels * sizeof(float);
    chunkFrames_ = static_cast<std::size_t>(static_cast<std::uint64_t>(rate_) * chunkMs / 1000);
    requestFrames_ = static_cast<std::size_t>(static_cast<std::uint64_t>(rate_) * requestMs / 1000);
    buffer_.resize(std::max(chunkFrames_, requestFrames_) * channels);

    pa_sample_spec spec{};
    spec.format = PA_SAMPLE_FLOAT32NE;
    spec.rate = static_cast<std::uint32_t>(rate_);
    spec.channels = static_cast<std::uint8_t>(channels);
    const pa_channel_map map = channelMap(format.speakers);
    if (pa_sample_spec_valid(&spec) == 0) {
        return ErrorLog::fail(error::NoSoundOutput, "The sound server cannot play " +
                                                        std::to_string(channels) + " channels at " +
                                                        std::to_string(rate_) + " Hz");
    }
    pa_proplist* props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_MEDIA_ROLE, "music");
    pa_proplist_sets(props, PA_PROP_MEDIA_NAME, format.title.c_str());
    pa_proplist_sets(props, PA_PROP_APPLICATION_ICON_NAME, programId);
    stream_ =
        pa_stream_new_with_proplist(output_.context(), format.title.c_str(), &spec, &map, props);
    pa_proplist_free(props);
    if (stream_ == nullptr) {
        return ErrorLog::fail(error::NoSoundOutput, failure(output_.reason()));
    }
    more_ = output_.api()->defer_new(output_.api(), &onMore, this);
    output_.api()->defer_enable(more_, 0);
    pa_stream_set_state_callback(stream_, &onState, this);
    pa_stream_set_write_callback(stream_, &onWrite, this);

    const auto bytes = [&](std::uint64_t ms) {
        return static_cast<std::uint32_t>(static_cast<std::uint64_t>(rate_) * ms / 1000 *
                                          frameBytes_);
    };
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.tlength = bytes(targetMs);
    // Playback starts by trigger, not by a full buffer; after an underrun a chunk is
    // enough to go on.
    attr.prebuf = bytes(chunkMs);
    attr.minreq = bytes(requestMs);
    attr.fragsize = static_cast<std::uint32_t>(-1);
    const auto flags =
        static_cast<pa_stream_flags_t>(PA_STREAM_START_CORKED | PA_STREAM_INTERPOLATE_TIMING |
                                       PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_NOT_MONOTONIC);
    if (pa_stream_connect_playback(stream_, nullptr, &attr, flags, nullptr, nullptr) < 0) {
        return ErrorLog::fail(error::NoSoundOutput, failure(output_.reason()));
    }
    const auto settled = [this] {
        const pa_stream_state_t s = pa_stream_get_state(stream_);
        return s == PA_STREAM_READY || !PA_STREAM_IS_GOOD(s);
    };
    if (!output_.waitFor(settled, answerTimeoutMs)) {
        return ErrorLog::fail(error::NoSoundOutput, failure("the sound server does not answer"));
    }
    if (pa_stream_get_state(stream_) != PA_STREAM_READY) {
        return ErrorLog::fail(error::NoSoundOutput, failure(output_.reason()));
    }
    return 0;
}

void PulseStream::onState(pa_stream* stream, void* userdata) {
    auto* self = static_cast<PulseStream*>(userdata);
    if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream)) && !self->failed_) {
        self->failed_ = true;
        const bool wasRunning = self->running_;
        self->running_ = false;
        if (self->more_ != nullptr) {
            self->output_.api()->defer_enable(self->more_, 0);
        }
        if (wasRunning && !self->reported_) {
            self->reported_ = true;
            self->client_->failed();
        }
    }
    self->output_.signal();
}

void PulseStream::onWrite(pa_stream*, std::size_t, void* userdata) {
    static_cast<PulseStream*>(userdata)->fillSome(false);
}

void PulseStream::onMore(pa_mainloop_api*, pa_defer_event*, void* userdata) {
    static_cast<PulseStream*>(userdata)->fillSome(false);
}

void PulseStream::onAnswer(pa_stream*, int, void* userdata) {
    auto* self = static_cast<PulseStream*>(userdata);
    self->answered_ = true;
    self->output_.signal();
}

void PulseStream::fillSome(bool first) {
    if (!running_ || failed_) {
        output_.api()->defer_enable(more_, 0);
        return;
    }
    std::size_t writable = pa_stream_writable_size(stream_);
    if (writable == static_cast<std::size_t>(-1)) {
        writable = 0;
    }
    const std::size_t frames =
        first ? chunkFrames_ : std::min(writable / frameBytes_, requestFrames_);
    std::size_t got = frames > 0 ? client_->fill(buffer_.data(), frames) : 0;
    if (got > 0 && running_) {
        pa_stream_write(stream_, buffer_.data(), got * frameBytes_, nullptr, 0, PA_SEEK_RELATIVE);
        written_ += got;
    }
    // The server asked for more than one chunk: the rest comes in the loop's next turn.
    const bool more = running_ && got > 0 && pa_stream_writable_size(stream_) >= frameBytes_;
    output_.api()->defer_enable(more_, more ? 1 : 0);
}

void PulseStream::cork(bool corked) {
    if (failed_ || corked == corked_) {
        return;
    }
    corked_ = corked;
    if (pa_operation* op = pa_stream_cork(stream_, corked ? 1 : 0, nullptr, nullptr)) {
        pa_operation_unref(op);
    }
}

void PulseStream::start() {
    if (failed_) {
        return;
    }
    stop();
    // Corked and flushed, the stream's read index stands still: its time is where this
    // stretch begins, and the first frame written lands there.
    answered_ = false;
    if (pa_operation* op = pa_stream_update_timing_info(stream_, &onAnswer, this)) {
        output_.waitFor([this] { return answered_ || failed_; }, answerTimeoutMs);
        pa_operation_cancel(op);
        pa_operation_unref(op);
    }
    if (failed_) {
        return;
    }
    // The stretch begins at the stream's write index, where its first frame lands (the
    // flush has brought the read index there too). The stream's time is no measure of it:
    // before the first stretch of a new stream and after a stretch that ran out, libpulse
    // may already report a time past that point.
    const pa_timing_info* timing = pa_stream_get_timing_info(stream_);
    pa_usec_t now = 0;
    if (timing != nullptr && timing->write_index_corrupt == 0 && timing->write_index >= 0) {
        startUs_ = usecOf(static_cast<std::uint64_t>(timing->write_index));
    } else {
        startUs_ = pa_stream_get_time(stream_, &now) == 0 ? now : 0;
    }
    written_ = 0;
    heard_ = 0;
    padding_ = 0;
    endWaited_ = false;
    acked_ = false;
    running_ = true;
    fillSome(true);
    if (!running_) {
        return;
    }
    cork(false);
    if (pa_operation* op = pa_stream_trigger(stream_, nullptr, nullptr)) {
        pa_operation_unref(op);
    }
}

void PulseStream::pause() {
    if (running_) {
        heardFrames();
        cork(true);
        // An end that was due waits for the resume.
        dropEndWatch();
        endWaited_ = false;
    }
}

void PulseStream::resume() {
    if (!running_) {
        return;
    }
    cork(false);
    if (pa_operation* op = pa_stream_trigger(stream_, nullptr, nullptr)) {
        pa_operation_unref(op);
    }
    if (acked_) {
        checkEnd();
    }
}

void PulseStream::stop() {
    running_ = false;
    dropEndWatch();
    if (drain_ != nullptr) {
        pa_operation_cancel(drain_);
        pa_operation_unref(drain_);
        drain_ = nullptr;
    }
    if (more_ != nullptr) {
        output_.api()->defer_enable(more_, 0);
    }
    if (failed_) {
        return;
    }
    cork(true);
    if (pa_operation* op = pa_stream_flush(stream_, nullptr, nullptr)) {
        pa_operation_unref(op);
    }
}

void PulseStream::drain() {
    if (!running_ || failed_ || drain_ != nullptr) {
        return;
    }
    const auto padding =
        static_cast<std::size_t>(static_cast<std::uint64_t>(rate_) * paddingMs / 1000);
    std::fill(buffer_.begin(), buffer_.end(), 0.0f);
    for (std::size_t left = padding; left > 0;) {
        const std::size_t n = std::min(left, chunkFrames_);
        pa_stream_write(stream_, buffer_.data(), n * frameBytes_, nullptr, 0, PA_SEEK_RELATIVE);
        left -= n;
    }
    padding_ = padding;
    drain_ = pa_stream_drain(stream_, &onDrained, this);
}

void PulseStream::onDrained(pa_stream*, int success, void* userdata) {
    auto* self = static_cast<PulseStream*>(userdata);
    if (self->drain_ != nullptr) {
        pa_operation_unref(self->drain_);
        self->drain_ = nullptr;
    }
    if (success && self->running_) {
        self->acked_ = true;
        if (!self->corked_) {
            self->checkEnd();
        }
    }
}

void PulseStream::checkEnd() {
    dropEndWatch();
    // The server has taken the last frames; what its sink still holds of them is what
    // the stream's time lags behind. That much later the listener has heard them all.
    const std::uint64_t heard = heardFrames();
    if (heard + framesOf(endSlackUs) < written_ && !endWaited_) {
        endWaited_ = true;
        const auto leftUs =
            (written_ - heard) * PA_USEC_PER_SEC / static_cast<std::uint64_t>(rate_);
        const timeval tv = after(leftUs);
        endDue_ = output_.api()->time_new(output_.api(), &tv, &onEndDue, this);
        return;
    }
    running_ = false;
    heard_ = written_;
    // Corked once the padding has carried the converter's last frames out too.
    const timeval tv = after((paddingMs + 20) * 1000);
    endDue_ = output_.api()->time_new(output_.api(), &tv, &onEndDue, this);
    client_->drained();
}

void PulseStream::onEndDue(pa_mainloop_api*, pa_time_event*, const struct timeval*,
                           void* userdata) {
    auto* self = static_cast<PulseStream*>(userdata);
    if (self->running_ && !self->corked_) {
        self->checkEnd();
    } else if (!self->running_) {
        self->dropEndWatch();
        self->cork(true);
    }
}

void PulseStream::dropEndWatch() {
    if (endDue_ != nullptr) {
        output_.api()->time_free(endDue_);
        endDue_ = nullptr;
    }
}

std::uint64_t PulseStream::heardFrames() {
    if (running_ && !failed_) {
        pa_usec_t now = 0;
        if (pa_stream_get_time(stream_, &now) == 0 && now > startUs_) {
            heard_ = std::max(heard_, framesOf(now - startUs_));
        }
    }
    return std::min(heard_, written_);
}

} // namespace

ErrorCode connectPulseOutput(std::shared_ptr<Output>& out) {
    auto output = std::make_shared<PulseOutput>();
    if (ErrorCode e = output->connect()) {
        return e;
    }
    out = std::move(output);
    return 0;
}

} // namespace mci
