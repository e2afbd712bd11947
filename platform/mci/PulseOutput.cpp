// The sound output over libpulse's asynchronous API: one threaded main loop and one
// context for the process, one playback stream per open device.
//
// A stream is made at its sound's own rate and channel layout, so the server converts
// rates with its own resampler and downmixes by the channel map. Its buffer is large
// (about a second), so the main loop's thread wakes a few times a second to write more of
// what the sound thread has queued, and renders nothing itself;
// stop drops the queue at once (cork, then flush), pause corks it and keeps it. A play
// starts corked and is uncorked once its queue is full or a few milliseconds have passed,
// so a sink that renders ahead takes a full queue, as it does of a player that writes a
// file's sound as fast as the server takes it. A play after a stretch of sound begins on
// a new stream, since a flush leaves the server's rate converter holding the old sound's
// last frames; the new one is made as the stretch ends (at a stop, or once the end has
// been heard) and connected without waiting, so the play finds it ready. The position is
// the stream's own playback time, so it is what the listener hears.

#include "platform/mci/Output.h"

#include "platform/mci/ErrorLog.h"
#include "platform/mci/OutputLock.h"
#include "platform/system/PulseFiles.h"

#include <pulse/pulseaudio.h>
#include <sys/time.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace mci {

namespace {

// How long the server may take to answer the connection (a new stream is not waited for).
constexpr int kAnswerTimeoutMs = 1500;
// The stream's buffer: the queue the server keeps, and how much of it must have been
// played before the server asks for more.
constexpr std::uint64_t kTargetMs = 1000;
constexpr std::uint64_t kRequestMs = 250;
// What a play writes first, so that it sounds as soon as the sound thread has rendered
// that much (a synthesizer with every voice busy renders only a few times faster than
// real time), and the most the loop writes at a time while it fills the rest of the
// buffer. While filling, a block is never longer than what is queued ahead of the
// listener, so that the sound thread, rendering ahead, keeps up. The server's requests are answered
// a request at a time: each block written is one the server hands back when it has played it, a
// wake-up of the loop's thread each, so fewer, larger blocks wake it less often.
constexpr std::uint64_t kStartMs = 20;
constexpr std::uint64_t kChunkMs = 100;
// A new stretch stays corked while the queue fills, until the server wants no more or
// this long has passed since its first block. A sink that renders ahead (a sound card's,
// with timer-based scheduling) takes its whole reach at once when a stream starts; a
// queue that held only the first block would run dry at once, and the frames written
// after it would be placed by a rewind that does not always reach back far enough, so
// the start of the sound would be lost. Decoding fills the queue within a few
// milliseconds; a synthesizer that cannot starts on what it has. How long a hold may
// last is the stream format's start_hold_ms.
// After a drain the server has taken the last frames, but its sink may still hold them:
// the end is the moment they have been heard, to within this.
constexpr pa_usec_t kEndSlackUs = 2000;
// Silence written after the last frames before a drain: the server's rate converter
// holds the last few milliseconds of a stream back until more comes, and a drained
// stream would lose them.
constexpr std::uint64_t kPaddingMs = 40;

constexpr const char* kProgramName = "Dalvo Clock";
constexpr const char* kProgramId = "org.dalvoclock.DalvoClock";

std::string failure(const std::string& reason) {
    return "No sound output is available (" + reason +
           "); check that the sound server (PipeWire or PulseAudio) is running";
}

pa_channel_position_t position_of(speaker s) {
    switch (s) {
    case speaker::mono:
        return PA_CHANNEL_POSITION_MONO;
    case speaker::front_left:
        return PA_CHANNEL_POSITION_FRONT_LEFT;
    case speaker::front_right:
        return PA_CHANNEL_POSITION_FRONT_RIGHT;
    case speaker::front_center:
        return PA_CHANNEL_POSITION_FRONT_CENTER;
    case speaker::lfe:
        return PA_CHANNEL_POSITION_LFE;
    case speaker::rear_left:
        return PA_CHANNEL_POSITION_REAR_LEFT;
    case speaker::rear_right:
        return PA_CHANNEL_POSITION_REAR_RIGHT;
    case speaker::rear_center:
        return PA_CHANNEL_POSITION_REAR_CENTER;
    case speaker::front_left_of_center:
        return PA_CHANNEL_POSITION_FRONT_LEFT_OF_CENTER;
    case speaker::front_right_of_center:
        return PA_CHANNEL_POSITION_FRONT_RIGHT_OF_CENTER;
    case speaker::side_left:
        return PA_CHANNEL_POSITION_SIDE_LEFT;
    case speaker::side_right:
        return PA_CHANNEL_POSITION_SIDE_RIGHT;
    case speaker::top_center:
        return PA_CHANNEL_POSITION_TOP_CENTER;
    case speaker::top_front_left:
        return PA_CHANNEL_POSITION_TOP_FRONT_LEFT;
    case speaker::top_front_right:
        return PA_CHANNEL_POSITION_TOP_FRONT_RIGHT;
    case speaker::top_front_center:
        return PA_CHANNEL_POSITION_TOP_FRONT_CENTER;
    case speaker::top_rear_left:
        return PA_CHANNEL_POSITION_TOP_REAR_LEFT;
    case speaker::top_rear_right:
        return PA_CHANNEL_POSITION_TOP_REAR_RIGHT;
    case speaker::top_rear_center:
        return PA_CHANNEL_POSITION_TOP_REAR_CENTER;
    case speaker::aux:
        break;
    }
    return PA_CHANNEL_POSITION_AUX0;
}

// The channel map of speakers; a place taken twice or an unplaced channel makes each
// channel an auxiliary one of its own, which the server still plays.
pa_channel_map channel_map(const std::vector<speaker>& speakers) {
    pa_channel_map map{};
    map.channels = static_cast<std::uint8_t>(speakers.size());
    bool distinct = true;
    int aux = 0;
    for (std::size_t i = 0; i < speakers.size(); ++i) {
        pa_channel_position_t p = position_of(speakers[i]);
        if (p == PA_CHANNEL_POSITION_AUX0)
            p = static_cast<pa_channel_position_t>(PA_CHANNEL_POSITION_AUX0 + aux++);
        for (std::size_t j = 0; j < i; ++j)
            distinct = distinct && map.map[j] != p;
        map.map[i] = p;
    }
    if (!distinct || pa_channel_map_valid(&map) == 0)
        pa_channel_map_init_auto(&map, map.channels, PA_CHANNEL_MAP_AUX);
    return map;
}

class pulse_output;

// Ends a wait when its time is up.
struct deadline {
    pa_threaded_mainloop* loop = nullptr;
    bool passed = false;
};

void deadline_passed(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* userdata) {
    auto* d = static_cast<deadline*>(userdata);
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

class pulse_stream;

class pulse_output final : public output {
public:
    pulse_output() = default;
    ~pulse_output() override;
    pulse_output(const pulse_output&) = delete;
    pulse_output& operator=(const pulse_output&) = delete;

    error_code connect();

    int rate() const override { return rate_; }
    std::uint32_t stream_buffer_ms() const override { return kTargetMs; }
    void lock() override { pa_threaded_mainloop_lock(loop_); }
    void unlock() override { pa_threaded_mainloop_unlock(loop_); }
    bool failed() const override { return failed_; }
    error_code open_stream(const stream_format& format, stream_client* client,
                           std::unique_ptr<stream>& out) override;

    // With the lock held: waits until done() holds or timeout_ms pass; returns done().
    template <class Done> bool wait_for(Done done, int timeout_ms) {
        if (done())
            return true;
        deadline deadline{loop_};
        const timeval tv = after(static_cast<std::uint64_t>(timeout_ms) * 1000);
        pa_time_event* event = api()->time_new(api(), &tv, &deadline_passed, &deadline);
        while (!done() && !deadline.passed)
            pa_threaded_mainloop_wait(loop_);
        api()->time_free(event);
        return done();
    }
    // Wakes a wait_for(); called by every callback a wait may be waiting for.
    void signal() { pa_threaded_mainloop_signal(loop_, 0); }

    pa_context* context() const { return context_; }
    // The streams the mixer's changes are told to; a stream is here from its making to
    // its end.
    void add(pulse_stream* s) { streams_.push_back(s); }
    void remove(pulse_stream* s) { streams_.erase(std::find(streams_.begin(), streams_.end(), s)); }
    pa_mainloop_api* api() const { return pa_threaded_mainloop_get_api(loop_); }
    std::string reason() const { return pa_strerror(pa_context_errno(context_)); }

private:
    static void on_context_state(pa_context* context, void* userdata);
    static void on_server_info(pa_context* context, const pa_server_info* info, void* userdata);
    static void on_event(pa_context* context, pa_subscription_event_type_t type,
                         std::uint32_t index, void* userdata);

    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    bool running_ = false;
    int rate_ = 48000;
    bool have_info_ = false;
    std::atomic<bool> failed_{false};
    std::vector<pulse_stream*> streams_;
};

class pulse_stream final : public stream {
public:
    pulse_stream(pulse_output& output, stream_client* client) : output_(output), client_(client) {
        output_.add(this);
    }
    ~pulse_stream() override;
    pulse_stream(const pulse_stream&) = delete;
    pulse_stream& operator=(const pulse_stream&) = delete;

    error_code connect(const stream_format& format);

    void start() override;
    void pause() override;
    void resume() override;
    void stop() override;
    void drain() override;
    void wake() override;
    std::uint64_t heard_frames() override;
    bool failed() const override { return failed_; }
    double volume() const override { return volume_; }
    void set_volume(double level) override;

    // The server's stream has changed: its volume is asked for again.
    void changed_on_server(std::uint32_t index);

private:
    static void on_state(pa_stream* stream, void* userdata);
    static void on_write(pa_stream* stream, std::size_t bytes, void* userdata);
    static void on_more(pa_mainloop_api* api, pa_defer_event* event, void* userdata);
    static void on_drained(pa_stream* stream, int success, void* userdata);
    static void on_end_due(pa_mainloop_api* api, pa_time_event* event, const struct timeval*,
                           void* userdata);
    static void on_answer(pa_stream* stream, int success, void* userdata);
    static void on_input_info(pa_context* context, const pa_sink_input_info* info, int eol,
                              void* userdata);
    static void on_server_event(pa_stream* stream, const char* name, pa_proplist* data,
                                void* userdata);
    static void on_hold_due(pa_mainloop_api* api, pa_time_event* event, const struct timeval*,
                            void* userdata);
    // Ends the hold of a new stretch: playback starts on what is queued; early when the
    // queue may be shorter than the server's start threshold.
    void release_hold(bool early);
    void drop_hold();

    // Makes the server's stream (corked and empty) and returns: a start before it is
    // connected goes on once it is (on_state). release() lets it go, with everything it
    // holds.
    error_code open();
    void release();
    // A stretch is over: the stream that played it goes, and a fresh one is made for the
    // next start, so that the start finds it connected and empty.
    void renew();

    // Writes at most `most` frames of the client's: what the server can take, or on a
    // play's start (first) the first chunk before the server asks.
    void fill_some(bool first, std::size_t most);
    // The rest of a start on a connected stream: at once on a fresh one, else once the
    // server has told its timing.
    void start_connected();
    // The stretch's beginning (from the server's timing when timed, else the stream's
    // own start), then its first frames, and playback once there are some.
    void begin(bool timed);
    // Playback of the first frames written, unless a pause holds it.
    void go();
    void drop_answer_wait();
    void cork(bool corked);
    void drop_end_watch();
    // Ends the stretch once everything written has been heard, or looks again later.
    void check_end();
    // Frames written that the listener has not heard yet, as far as the stream's time
    // tells now. Unlike heard_frames() it keeps nothing: just after a start the time may
    // still stand past the stretch's beginning, and the position must not take that up.
    std::uint64_t queued_frames() const;
    std::size_t frames_in_ms(std::uint64_t ms) const {
        return static_cast<std::size_t>(static_cast<std::uint64_t>(rate_) * ms / 1000);
    }
    std::uint64_t frames_of(pa_usec_t us) const {
        return us * static_cast<std::uint64_t>(rate_) / PA_USEC_PER_SEC;
    }
    pa_usec_t usec_of(std::uint64_t bytes) const {
        return bytes / frame_bytes_ * PA_USEC_PER_SEC / static_cast<std::uint64_t>(rate_);
    }

    pulse_output& output_;
    stream_client* client_;
    pa_stream* stream_ = nullptr;
    pa_defer_event* more_ = nullptr;
    pa_operation* drain_ = nullptr;
    pa_operation* answer_ = nullptr; // the timing a start waits for
    pa_time_event* end_due_ = nullptr;
    pa_time_event* hold_due_ = nullptr;
    pa_operation* volume_query_ = nullptr;
    int rate_ = 0;
    std::uint64_t hold_ms_ = 15;
    std::size_t frame_bytes_ = 0;
    std::vector<float> buffer_;
    pa_sample_spec spec_{};
    pa_channel_map map_{};
    std::string title_;

    bool running_ = false;   // a stretch is in progress (playing or paused)
    bool starting_ = false;  // a start waits for the server's answer
    bool first_due_ = false; // a start waits for the client's first frames
    bool held_ = false;      // paused: nothing plays until resume()
    bool corked_ = true;
    bool failed_ = false;
    bool reported_ = false;
    bool end_waited_ = false;
    bool acked_ = false;      // the server has taken everything up to the drain
    bool used_ = false;       // sound has been written since the stream was made
    bool ready_ = false;      // the server's stream is connected
    bool start_due_ = false;  // a start waits for the connection
    bool volume_due_ = false; // a level set while the stream was being connected
    // The volume as the mixer shows it; once set here or by the mixer, a stream made
    // afresh starts at it.
    double volume_ = 1.0;
    bool volume_known_ = false;
    pa_usec_t start_us_ = 0;
    std::uint64_t written_ = 0; // frames of sound written in this stretch
    std::uint64_t padding_ = 0; // silence written after them
    std::uint64_t heard_ = 0;
};

// --- the output -------------------------------------------------------------

pulse_output::~pulse_output() {
    if (loop_ == nullptr)
        return;
    if (context_ != nullptr) {
        if (running_)
            lock();
        pa_context_set_state_callback(context_, nullptr, nullptr);
        pa_context_disconnect(context_);
        pa_context_unref(context_);
        context_ = nullptr;
        if (running_)
            unlock();
    }
    if (running_)
        pa_threaded_mainloop_stop(loop_);
    pa_threaded_mainloop_free(loop_);
}

void pulse_output::on_context_state(pa_context* context, void* userdata) {
    auto* self = static_cast<pulse_output*>(userdata);
    if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context)))
        self->failed_ = true;
    self->signal();
}

void pulse_output::on_server_info(pa_context*, const pa_server_info* info, void* userdata) {
    auto* self = static_cast<pulse_output*>(userdata);
    if (info != nullptr && info->sample_spec.rate > 0)
        self->rate_ = static_cast<int>(info->sample_spec.rate);
    self->have_info_ = true;
    self->signal();
}

error_code pulse_output::connect() {
    loop_ = pa_threaded_mainloop_new();
    if (loop_ == nullptr) {
        return error_log::fail(error::no_sound_output,
                               failure("the sound library libpulse could not be loaded"));
    }
    pa_proplist* props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, kProgramName);
    pa_proplist_sets(props, PA_PROP_APPLICATION_ID, kProgramId);
    pa_proplist_sets(props, PA_PROP_APPLICATION_ICON_NAME, kProgramId);
    context_ = pa_context_new_with_proplist(api(), kProgramName, props);
    pa_proplist_free(props);
    if (context_ == nullptr)
        return error_log::fail(error::no_sound_output, failure("no sound server context"));
    pa_context_set_state_callback(context_, &on_context_state, this);
    // With no cookie of the user's, libpulse would make one in the user's folders.
    if (const std::string cookie = sys::pulse_stand_in_cookie(); !cookie.empty())
        pa_context_load_cookie_from_file(context_, cookie.c_str());
    // A server is never started for us: the desktop runs one, or there is none.
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return error_log::fail(error::no_sound_output, failure(reason()));
    if (pa_threaded_mainloop_start(loop_) < 0)
        return error_log::fail(error::no_sound_output, failure("the sound thread did not start"));
    running_ = true;
    output_lock hold(*this);
    const auto settled = [this] {
        const pa_context_state_t s = pa_context_get_state(context_);
        return s == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(s);
    };
    if (!wait_for(settled, kAnswerTimeoutMs))
        return error_log::fail(error::no_sound_output, failure("the sound server does not answer"));
    if (pa_context_get_state(context_) != PA_CONTEXT_READY)
        return error_log::fail(error::no_sound_output, failure(reason()));
    if (pa_operation* op = pa_context_get_server_info(context_, &on_server_info, this)) {
        wait_for([this] { return have_info_ || failed_; }, kAnswerTimeoutMs);
        pa_operation_cancel(op);
        pa_operation_unref(op);
    }
    if (failed_ || !have_info_)
        return error_log::fail(error::no_sound_output, failure("the sound server does not answer"));
    // The mixer's changes to the streams' volumes.
    pa_context_set_subscribe_callback(context_, &on_event, this);
    if (pa_operation* op =
            pa_context_subscribe(context_, PA_SUBSCRIPTION_MASK_SINK_INPUT, nullptr, nullptr))
        pa_operation_unref(op);
    return 0;
}

void pulse_output::on_event(pa_context*, pa_subscription_event_type_t type, std::uint32_t index,
                            void* userdata) {
    auto* self = static_cast<pulse_output*>(userdata);
    if ((type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK) != PA_SUBSCRIPTION_EVENT_SINK_INPUT ||
        (type & PA_SUBSCRIPTION_EVENT_TYPE_MASK) == PA_SUBSCRIPTION_EVENT_REMOVE)
        return;
    for (pulse_stream* s : self->streams_)
        s->changed_on_server(index);
}

error_code pulse_output::open_stream(const stream_format& format, stream_client* client,
                                     std::unique_ptr<stream>& out) {
    auto stream = std::make_unique<pulse_stream>(*this, client);
    if (error_code e = stream->connect(format))
        return e;
    out = std::move(stream);
    return 0;
}

// --- a stream ---------------------------------------------------------------

pulse_stream::~pulse_stream() {
    drop_end_watch();
    drop_hold();
    drop_answer_wait();
    if (more_ != nullptr)
        output_.api()->defer_free(more_);
    release();
    output_.remove(this);
}

void pulse_stream::release() {
    if (volume_query_ != nullptr) {
        pa_operation_cancel(volume_query_);
        pa_operation_unref(volume_query_);
        volume_query_ = nullptr;
    }
    if (drain_ != nullptr) {
        pa_operation_cancel(drain_);
        pa_operation_unref(drain_);
        drain_ = nullptr;
    }
    if (stream_ != nullptr) {
        pa_stream_set_state_callback(stream_, nullptr, nullptr);
        pa_stream_set_write_callback(stream_, nullptr, nullptr);
        pa_stream_set_event_callback(stream_, nullptr, nullptr);
        if (PA_STREAM_IS_GOOD(pa_stream_get_state(stream_)))
            pa_stream_disconnect(stream_);
        pa_stream_unref(stream_);
        stream_ = nullptr;
    }
    corked_ = true;
    used_ = false;
    ready_ = false;
}

void pulse_stream::renew() {
    if (failed_ || !used_)
        return;
    release();
    if (open() != 0)
        failed_ = true;
}

error_code pulse_stream::connect(const stream_format& format) {
    const auto channels = format.speakers.size();
    rate_ = format.rate;
    hold_ms_ = format.start_hold_ms;
    frame_bytes_ = channels * sizeof(float);
    buffer_.resize(frames_in_ms(std::max(kChunkMs, kRequestMs)) * channels);

    spec_.format = PA_SAMPLE_FLOAT32NE;
    spec_.rate = static_cast<std::uint32_t>(rate_);
    spec_.channels = static_cast<std::uint8_t>(channels);
    map_ = channel_map(format.speakers);
    title_ = format.title;
    if (pa_sample_spec_valid(&spec_) == 0) {
        return error_log::fail(error::no_sound_output,
                               "The sound server cannot play " + std::to_string(channels) +
                                   " channels at " + std::to_string(rate_) + " Hz");
    }
    more_ = output_.api()->defer_new(output_.api(), &on_more, this);
    output_.api()->defer_enable(more_, 0);
    return open();
}

error_code pulse_stream::open() {
    pa_proplist* props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_MEDIA_ROLE, "music");
    pa_proplist_sets(props, PA_PROP_MEDIA_NAME, title_.c_str());
    pa_proplist_sets(props, PA_PROP_APPLICATION_ICON_NAME, kProgramId);
    stream_ = pa_stream_new_with_proplist(output_.context(), title_.c_str(), &spec_, &map_, props);
    pa_proplist_free(props);
    if (stream_ == nullptr)
        return error_log::fail(error::no_sound_output, failure(output_.reason()));
    pa_stream_set_state_callback(stream_, &on_state, this);
    pa_stream_set_event_callback(stream_, &on_server_event, this);

    const auto bytes = [&](std::uint64_t ms) {
        return static_cast<std::uint32_t>(frames_in_ms(ms) * frame_bytes_);
    };
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.tlength = bytes(kTargetMs);
    // Playback starts by trigger, not by a full buffer; after an underrun a chunk is
    // enough to go on.
    attr.prebuf = bytes(kChunkMs);
    attr.minreq = bytes(kRequestMs);
    attr.fragsize = static_cast<std::uint32_t>(-1);
    const auto flags =
        static_cast<pa_stream_flags_t>(PA_STREAM_START_CORKED | PA_STREAM_INTERPOLATE_TIMING |
                                       PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_NOT_MONOTONIC);
    // A level set before (by the user or the mixer) holds for a stream made afresh.
    pa_cvolume level{};
    if (volume_known_)
        pa_cvolume_set(&level, spec_.channels,
                       static_cast<pa_volume_t>(std::lround(volume_ * PA_VOLUME_NORM)));
    if (pa_stream_connect_playback(stream_, nullptr, &attr, flags, volume_known_ ? &level : nullptr,
                                   nullptr) < 0)
        return error_log::fail(error::no_sound_output, failure(output_.reason()));
    // The server's answer comes to on_state, on the output's thread; nothing waits for it.
    return 0;
}

void pulse_stream::set_volume(double level) {
    const auto v = static_cast<pa_volume_t>(std::lround(level * PA_VOLUME_NORM));
    volume_ = static_cast<double>(v) / PA_VOLUME_NORM;
    volume_known_ = true;
    if (failed_ || stream_ == nullptr)
        return;
    if (!ready_) {
        // Set once the stream is connected: the level it was made with may be older.
        volume_due_ = true;
        return;
    }
    pa_cvolume cv{};
    pa_cvolume_set(&cv, spec_.channels, v);
    if (pa_operation* op = pa_context_set_sink_input_volume(
            output_.context(), pa_stream_get_index(stream_), &cv, nullptr, nullptr))
        pa_operation_unref(op);
}

void pulse_stream::changed_on_server(std::uint32_t index) {
    if (failed_ || stream_ == nullptr || pa_stream_get_state(stream_) != PA_STREAM_READY ||
        pa_stream_get_index(stream_) != index)
        return;
    if (volume_query_ != nullptr) {
        pa_operation_cancel(volume_query_);
        pa_operation_unref(volume_query_);
    }
    volume_query_ = pa_context_get_sink_input_info(output_.context(), index, &on_input_info, this);
}

void pulse_stream::on_input_info(pa_context*, const pa_sink_input_info* info, int eol,
                                 void* userdata) {
    auto* self = static_cast<pulse_stream*>(userdata);
    if (eol != 0) {
        if (self->volume_query_ != nullptr) {
            pa_operation_unref(self->volume_query_);
            self->volume_query_ = nullptr;
        }
        return;
    }
    if (info == nullptr || info->has_volume == 0)
        return;
    const double level = static_cast<double>(pa_cvolume_avg(&info->volume)) / PA_VOLUME_NORM;
    // A stream's first look tells the level the server gave it (a restored one, say).
    if (self->volume_known_ && std::fabs(level - self->volume_) < 0.5 / PA_VOLUME_NORM)
        return;
    const bool news = std::fabs(level - self->volume_) >= 0.5 / PA_VOLUME_NORM;
    self->volume_ = level;
    self->volume_known_ = true;
    if (news)
        self->client_->volume_changed();
}

// A policy of the server's (PulseAudio's role-cork, while a stream of the phone role
// plays) asks a music stream to pause and later to go on; the player does so as its
// buttons would, and the stream is left as it is meanwhile.
void pulse_stream::on_server_event(pa_stream*, const char* name, pa_proplist*, void* userdata) {
    auto* self = static_cast<pulse_stream*>(userdata);
    if (std::strcmp(name, PA_STREAM_EVENT_REQUEST_CORK) == 0)
        self->client_->asked_to_pause(true);
    else if (std::strcmp(name, PA_STREAM_EVENT_REQUEST_UNCORK) == 0)
        self->client_->asked_to_pause(false);
}

void pulse_stream::on_state(pa_stream* stream, void* userdata) {
    auto* self = static_cast<pulse_stream*>(userdata);
    const pa_stream_state_t state = pa_stream_get_state(stream);
    if (state == PA_STREAM_READY && !self->ready_ && !self->failed_) {
        self->ready_ = true;
        // Only a connected stream asks its client for sound: nothing reaches the client
        // while the connection is awaited.
        pa_stream_set_write_callback(stream, &on_write, self);
        if (self->volume_due_) {
            self->volume_due_ = false;
            self->set_volume(self->volume_);
        }
        if (self->start_due_) {
            self->start_due_ = false;
            self->start_connected();
        }
    }
    if (!PA_STREAM_IS_GOOD(state) && !self->failed_) {
        self->failed_ = true;
        const bool was_running =
            self->running_ || self->starting_ || self->first_due_ || self->start_due_;
        self->running_ = false;
        self->starting_ = false;
        self->first_due_ = false;
        self->start_due_ = false;
        self->drop_answer_wait();
        if (self->more_ != nullptr)
            self->output_.api()->defer_enable(self->more_, 0);
        if (was_running && !self->reported_) {
            self->reported_ = true;
            self->client_->failed();
        }
    }
    self->output_.signal();
}

void pulse_stream::on_write(pa_stream*, std::size_t, void* userdata) {
    auto* self = static_cast<pulse_stream*>(userdata);
    self->fill_some(false, self->frames_in_ms(kRequestMs));
}

void pulse_stream::on_more(pa_mainloop_api*, pa_defer_event*, void* userdata) {
    auto* self = static_cast<pulse_stream*>(userdata);
    self->fill_some(false, std::clamp<std::size_t>(static_cast<std::size_t>(self->queued_frames()),
                                                   self->frames_in_ms(kStartMs),
                                                   self->frames_in_ms(kChunkMs)));
}

void pulse_stream::on_answer(pa_stream*, int, void* userdata) {
    auto* self = static_cast<pulse_stream*>(userdata);
    self->drop_answer_wait();
    if (self->starting_)
        self->begin(true);
}

void pulse_stream::drop_answer_wait() {
    if (answer_ != nullptr) {
        pa_operation_cancel(answer_);
        pa_operation_unref(answer_);
        answer_ = nullptr;
    }
}

void pulse_stream::fill_some(bool first, std::size_t most) {
    if (!running_ || failed_) {
        output_.api()->defer_enable(more_, 0);
        return;
    }
    std::size_t writable = pa_stream_writable_size(stream_);
    if (writable == static_cast<std::size_t>(-1))
        writable = 0;
    const std::size_t frames = first ? most : std::min(writable / frame_bytes_, most);
    std::size_t got = frames > 0 ? client_->fill(buffer_.data(), frames) : 0;
    if (got > 0 && running_) {
        pa_stream_write(stream_, buffer_.data(), got * frame_bytes_, nullptr, 0, PA_SEEK_RELATIVE);
        written_ += got;
    }
    // The server asked for more than one chunk: the rest comes in the loop's next turn.
    const bool wanted = pa_stream_writable_size(stream_) >= frame_bytes_;
    const bool more = running_ && got > 0 && wanted;
    output_.api()->defer_enable(more_, more ? 1 : 0);
    // A hold ends once the server wants no more, or once the client has given its last
    // frames. A queue that is short only while the sound thread renders more is waited
    // for: its frames come with the client's wake().
    if (hold_due_ != nullptr && !first && !more) {
        if (!wanted)
            release_hold(false);
        else if (drain_ != nullptr)
            release_hold(true);
    }
}

void pulse_stream::on_hold_due(pa_mainloop_api*, pa_time_event*, const struct timeval*,
                               void* userdata) {
    static_cast<pulse_stream*>(userdata)->release_hold(true);
}

void pulse_stream::release_hold(bool early) {
    if (hold_due_ == nullptr)
        return;
    drop_hold();
    if (!running_ || failed_)
        return;
    cork(false);
    // A queue the server filled as far as it wanted starts by itself; one cut short by
    // the hold's end may hold less than the server waits for.
    if (early) {
        if (pa_operation* op = pa_stream_trigger(stream_, nullptr, nullptr))
            pa_operation_unref(op);
    }
}

void pulse_stream::drop_hold() {
    if (hold_due_ != nullptr) {
        output_.api()->time_free(hold_due_);
        hold_due_ = nullptr;
    }
}

void pulse_stream::cork(bool corked) {
    if (failed_ || corked == corked_)
        return;
    corked_ = corked;
    if (pa_operation* op = pa_stream_cork(stream_, corked ? 1 : 0, nullptr, nullptr))
        pa_operation_unref(op);
}

void pulse_stream::start() {
    if (failed_)
        return;
    stop();
    // Nothing of the stretch is written or heard until the server has answered.
    written_ = 0;
    heard_ = 0;
    padding_ = 0;
    end_waited_ = false;
    acked_ = false;
    held_ = false;
    // The stop has made a fresh stream in place of one that played (renew()); until it
    // is connected the start waits, and goes on in on_state.
    if (failed_)
        return;
    if (!ready_) {
        start_due_ = true;
        return;
    }
    start_connected();
}

void pulse_stream::start_connected() {
    if (!used_) {
        // Nothing has been written to a fresh stream: its first frame lands at its
        // beginning, and playback begins with it.
        starting_ = true;
        start_us_ = 0;
        begin(false);
        return;
    }
    // Corked and flushed, the stream's read index stands still: its time is where this
    // stretch begins, and the first frame written lands there. The rest follows in
    // begin(), on the output's thread, once the server has told where that is.
    starting_ = true;
    answer_ = pa_stream_update_timing_info(stream_, &on_answer, this);
    if (answer_ == nullptr)
        begin(true);
}

void pulse_stream::begin(bool timed) {
    starting_ = false;
    if (failed_)
        return;
    // The stretch begins at the stream's write index, where its first frame lands (the
    // flush has brought the read index there too). The stream's time is no measure of it:
    // before the first stretch of a new stream and after a stretch that ran out, libpulse
    // may already report a time past that point.
    if (timed) {
        const pa_timing_info* timing = pa_stream_get_timing_info(stream_);
        pa_usec_t now = 0;
        if (timing != nullptr && timing->write_index_corrupt == 0 && timing->write_index >= 0)
            start_us_ = usec_of(static_cast<std::uint64_t>(timing->write_index));
        else
            start_us_ = pa_stream_get_time(stream_, &now) == 0 ? now : 0;
    }
    running_ = true;
    used_ = true;
    fill_some(true, frames_in_ms(kStartMs));
    if (!running_)
        return;
    if (written_ == 0) {
        // The client's first frames are still being made: playback begins with them.
        first_due_ = true;
        return;
    }
    go();
}

void pulse_stream::go() {
    first_due_ = false;
    if (held_)
        return;
    // Corked until the queue is full or the hold is up (start_hold_ms); the server's
    // requests and the loop's chunks fill it meanwhile, as fast as the sound thread renders.
    const timeval tv = after(hold_ms_ * 1000);
    hold_due_ = output_.api()->time_new(output_.api(), &tv, &on_hold_due, this);
    output_.api()->defer_enable(more_, 1);
}

void pulse_stream::wake() {
    if (!running_ || failed_)
        return;
    if (first_due_) {
        fill_some(true, frames_in_ms(kStartMs));
        if (running_ && written_ > 0)
            go();
        return;
    }
    output_.api()->defer_enable(more_, 1);
}

void pulse_stream::pause() {
    drop_hold();
    held_ = true;
    if (running_ && !first_due_) {
        heard_frames();
        cork(true);
        // An end that was due waits for the resume.
        drop_end_watch();
        end_waited_ = false;
    }
}

void pulse_stream::resume() {
    held_ = false;
    if (!running_)
        return;
    if (first_due_) {
        // Held before its first frames came: they may be queued by now.
        wake();
        return;
    }
    cork(false);
    if (pa_operation* op = pa_stream_trigger(stream_, nullptr, nullptr))
        pa_operation_unref(op);
    if (acked_)
        check_end();
}

void pulse_stream::stop() {
    running_ = false;
    starting_ = false;
    first_due_ = false;
    start_due_ = false;
    drop_answer_wait();
    drop_end_watch();
    drop_hold();
    if (drain_ != nullptr) {
        pa_operation_cancel(drain_);
        pa_operation_unref(drain_);
        drain_ = nullptr;
    }
    if (more_ != nullptr)
        output_.api()->defer_enable(more_, 0);
    if (failed_)
        return;
    cork(true);
    // A stream that has had no sound has nothing to drop, and a flush would make a sink
    // that renders ahead rewind for nothing.
    if (!used_)
        return;
    if (pa_operation* op = pa_stream_flush(stream_, nullptr, nullptr))
        pa_operation_unref(op);
    // A flush empties the stream's queue, but a server whose sink does not rewind (a
    // null sink, many USB and Bluetooth sinks) keeps its rate converter's state: the last
    // millisecond or so of the old sound would come out first. A new stream holds nothing
    // of the old one, and made now it is connected by the next start.
    renew();
}

void pulse_stream::drain() {
    if (!running_ || failed_ || drain_ != nullptr)
        return;
    const std::size_t padding = frames_in_ms(kPaddingMs);
    std::fill(buffer_.begin(), buffer_.end(), 0.0f);
    for (std::size_t left = padding; left > 0;) {
        const std::size_t n = std::min(left, frames_in_ms(kChunkMs));
        pa_stream_write(stream_, buffer_.data(), n * frame_bytes_, nullptr, 0, PA_SEEK_RELATIVE);
        left -= n;
    }
    padding_ = padding;
    drain_ = pa_stream_drain(stream_, &on_drained, this);
}

void pulse_stream::on_drained(pa_stream*, int success, void* userdata) {
    auto* self = static_cast<pulse_stream*>(userdata);
    if (self->drain_ != nullptr) {
        pa_operation_unref(self->drain_);
        self->drain_ = nullptr;
    }
    if (success && self->running_) {
        self->acked_ = true;
        if (!self->corked_)
            self->check_end();
    }
}

void pulse_stream::check_end() {
    drop_end_watch();
    // The server has taken the last frames; what its sink still holds of them is what
    // the stream's time lags behind. That much later the listener has heard them all.
    const std::uint64_t heard = heard_frames();
    if (heard + frames_of(kEndSlackUs) < written_ && !end_waited_) {
        end_waited_ = true;
        const auto left_us =
            (written_ - heard) * PA_USEC_PER_SEC / static_cast<std::uint64_t>(rate_);
        const timeval tv = after(left_us);
        end_due_ = output_.api()->time_new(output_.api(), &tv, &on_end_due, this);
        return;
    }
    running_ = false;
    heard_ = written_;
    // Corked once the padding has carried the converter's last frames out too.
    const timeval tv = after((kPaddingMs + 20) * 1000);
    end_due_ = output_.api()->time_new(output_.api(), &tv, &on_end_due, this);
    client_->drained();
}

void pulse_stream::on_end_due(pa_mainloop_api*, pa_time_event*, const struct timeval*,
                              void* userdata) {
    auto* self = static_cast<pulse_stream*>(userdata);
    if (self->running_ && !self->corked_) {
        self->check_end();
    } else if (!self->running_) {
        self->drop_end_watch();
        self->cork(true);
        // The next play begins on a fresh stream, made while nothing plays.
        self->renew();
    }
}

void pulse_stream::drop_end_watch() {
    if (end_due_ != nullptr) {
        output_.api()->time_free(end_due_);
        end_due_ = nullptr;
    }
}

std::uint64_t pulse_stream::queued_frames() const {
    pa_usec_t now = 0;
    if (failed_ || pa_stream_get_time(stream_, &now) != 0 || now <= start_us_)
        return written_;
    return written_ - std::min(written_, frames_of(now - start_us_));
}

std::uint64_t pulse_stream::heard_frames() {
    if (running_ && !failed_) {
        pa_usec_t now = 0;
        if (pa_stream_get_time(stream_, &now) == 0 && now > start_us_)
            heard_ = std::max(heard_, frames_of(now - start_us_));
    }
    return std::min(heard_, written_);
}

} // namespace

error_code connect_pulse_output(std::shared_ptr<output>& out) {
    auto output = std::make_shared<pulse_output>();
    if (error_code e = output->connect())
        return e;
    out = std::move(output);
    return 0;
}

} // namespace mci
