// The null output: streams that take sound in real time and drop it, for tests run where
// there is no sound server. It behaves like the server's streams where the devices can
// tell: a queue filled ahead of the listener, the heard frames following the clock while
// uncorked, a drain that ends once the queue has been played, stop dropping the queue.

#include "platform/mci/Output.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace mci {

namespace {

using clock = std::chrono::steady_clock;

constexpr int kNullRate = 48000;
constexpr std::uint64_t kQueueMs = 200;
constexpr std::uint64_t kChunkMs = 50;
constexpr auto tick = std::chrono::milliseconds(5);

class null_output;

// The queue exists only as two counts: frames written less frames heard. heard_ never passes
// written_, and the methods rely on the output's lock being held.
class null_stream final : public stream {
public:
    null_stream(null_output& output, stream_client* client, const stream_format& format);
    ~null_stream() override;
    null_stream(const null_stream&) = delete;
    null_stream& operator=(const null_stream&) = delete;

    void start() override {
        written_ = heard_ = 0;
        running_ = true;
        corked_ = false;
        draining_ = false;
        since_ = clock::now();
        heard_at_since_ = 0;
        fill(chunk_frames_);
    }
    void pause() override {
        // Counts the frames played since the last turn; once corked, advance() returns early and
        // they would be lost.
        advance();
        corked_ = true;
    }
    void resume() override {
        if (running_ && corked_) {
            corked_ = false;
            // Restarts the clock here, so the time spent paused does not count as played.
            since_ = clock::now();
            heard_at_since_ = heard_;
        }
    }
    void stop() override {
        running_ = false;
        corked_ = true;
        // Empties the queue; heard_ keeps the position last reached.
        written_ = heard_;
    }
    void drain() override { draining_ = true; }
    // The output's thread looks for more at its next turn.
    void wake() override {}
    std::uint64_t heard_frames() override {
        advance();
        return heard_;
    }
    bool failed() const override { return false; }
    double volume() const override { return volume_; }
    void set_volume(double level) override { volume_ = level; }

    // On the output's thread, locked: plays what is due and tops the queue up.
    void turn() {
        if (!running_)
            return;
        advance();
        fill(queue_frames_);
        // running_ is tested again because the client may stop the stream from within fill(). The
        // state is settled before drained(), so a start() made from there is not undone.
        if (running_ && draining_ && heard_ >= written_) {
            running_ = false;
            corked_ = true;
            client_->drained();
        }
    }

private:
    void advance() {
        if (!running_ || corked_)
            return;
        const auto now = clock::now();
        const auto us = std::chrono::duration_cast<std::chrono::microseconds>(now - since_);
        // Counted from a fixed point, not added up turn by turn, so rounding down does not pile
        // up: 5 ms at 48000 gives 5000 * 48000 / 1000000 = 240 frames.
        const std::uint64_t due =
            heard_at_since_ + static_cast<std::uint64_t>(us.count()) * rate_ / 1000000;
        if (due > written_) {
            // An underrun: the clock waits for more sound.
            heard_ = written_;
            // Without a new starting point, the time spent waiting would count against the next
            // frames and they would be heard at once.
            since_ = now;
            heard_at_since_ = written_;
        } else {
            heard_ = due;
        }
    }

    void fill(std::uint64_t up_to) {
        // The limit is tested before each chunk, so the queue may pass it: with 9599 of 9600
        // frames queued, up to 2400 more are taken. A drain() called from within the client's fill
        // ends the loop.
        while (running_ && !draining_ && written_ - heard_ < up_to) {
            const auto frames =
                static_cast<std::size_t>(std::min<std::uint64_t>(chunk_frames_, up_to));
            const std::size_t got = client_->fill(buffer_.data(), frames);
            if (got == 0)
                break;
            written_ += got;
        }
    }

    null_output& output_;
    stream_client* client_;
    std::uint64_t rate_;
    std::uint64_t chunk_frames_;
    std::uint64_t queue_frames_;
    std::vector<float> buffer_;
    bool running_ = false;
    bool corked_ = true;
    bool draining_ = false;
    std::uint64_t written_ = 0;
    std::uint64_t heard_ = 0;
    clock::time_point since_{};
    std::uint64_t heard_at_since_ = 0;
    double volume_ = 1.0;
};

class null_output final : public output {
public:
    null_output() : thread_([this] { run(); }) {}
    ~null_output() override {
        {
            // Set under the lock so that run() cannot miss it between its test and its wait;
            // released before join(), since run() needs the mutex to return.
            std::lock_guard hold(mutex_);
            quit_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    null_output(const null_output&) = delete;
    null_output& operator=(const null_output&) = delete;

    int rate() const override { return kNullRate; }
    std::uint32_t stream_buffer_ms() const override { return kQueueMs; }
    void lock() override { mutex_.lock(); }
    void unlock() override { mutex_.unlock(); }
    bool failed() const override { return false; }
    error_code open_stream(const stream_format& format, stream_client* client,
                           std::unique_ptr<stream>& out) override {
        out = std::make_unique<null_stream>(*this, client, format);
        return 0;
    }

    void add(null_stream* s) { streams_.push_back(s); }
    void remove(null_stream* s) { streams_.erase(std::find(streams_.begin(), streams_.end(), s)); }

private:
    void run() {
        std::unique_lock hold(mutex_);
        while (!quit_) {
            // By index, since a client called from turn() may open or close a stream, and a
            // changed vector would invalidate iterators.
            for (std::size_t i = 0; i < streams_.size(); ++i)
                streams_[i]->turn();
            // Lets go of the mutex while waiting, which gives lock() its chance.
            wake_.wait_for(hold, tick);
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    bool quit_ = false;
    std::vector<null_stream*> streams_;
    // Declared last, so the mutex, the flag and the list exist before run() uses them.
    std::thread thread_;
};

// At 48000 a chunk is 2400 frames and the queue 9600; in stereo the buffer holds one chunk as 4800
// floats. The sizes build on rate_ and chunk_frames_, so the order of the members matters.
null_stream::null_stream(null_output& output, stream_client* client, const stream_format& format)
    : output_(output), client_(client), rate_(static_cast<std::uint64_t>(format.rate)),
      chunk_frames_(rate_ * kChunkMs / 1000), queue_frames_(rate_ * kQueueMs / 1000),
      buffer_(static_cast<std::size_t>(chunk_frames_) * format.speakers.size()) {
    output_.add(this);
}

null_stream::~null_stream() {
    output_.remove(this);
}

} // namespace

std::shared_ptr<output> make_null_output() {
    return std::make_shared<null_output>();
}

} // namespace mci
