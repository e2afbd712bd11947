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

using Clock = std::chrono::steady_clock;

constexpr int nullRate = 48000;
constexpr std::uint64_t queueMs = 200;
constexpr std::uint64_t chunkMs = 50;
constexpr auto tick = std::chrono::milliseconds(5);

class NullOutput;

class NullStream final : public Stream {
public:
    NullStream(NullOutput& output, StreamClient* client, const StreamFormat& format);
    ~NullStream() override;
    NullStream(const NullStream&) = delete;
    NullStream& operator=(const NullStream&) = delete;

    void start() override {
        written_ = heard_ = 0;
        running_ = true;
        corked_ = false;
        draining_ = false;
        since_ = Clock::now();
        heardAtSince_ = 0;
        fill(chunkFrames_);
    }
    void pause() override {
        advance();
        corked_ = true;
    }
    void resume() override {
        if (running_ && corked_) {
            corked_ = false;
            since_ = Clock::now();
            heardAtSince_ = heard_;
        }
    }
    void stop() override {
        running_ = false;
        corked_ = true;
        written_ = heard_;
    }
    void drain() override { draining_ = true; }
    std::uint64_t heardFrames() override {
        advance();
        return heard_;
    }
    bool failed() const override { return false; }

    // On the output's thread, locked: plays what is due and tops the queue up.
    void turn() {
        if (!running_) {
            return;
        }
        advance();
        fill(queueFrames_);
        if (running_ && draining_ && heard_ >= written_) {
            running_ = false;
            corked_ = true;
            client_->drained();
        }
    }

private:
    void advance() {
        if (!running_ || corked_) {
            return;
        }
        const auto now = Clock::now();
        const auto us = std::chrono::duration_cast<std::chrono::microseconds>(now - since_);
        const std::uint64_t due =
            heardAtSince_ + static_cast<std::uint64_t>(us.count()) * rate_ / 1000000;
        if (due > written_) {
            // An underrun: the clock waits for more sound.
            heard_ = written_;
            since_ = now;
            heardAtSince_ = written_;
        } else {
            heard_ = due;
        }
    }

    void fill(std::uint64_t upTo) {
        while (running_ && !draining_ && written_ - heard_ < upTo) {
            const auto frames =
                static_cast<std::size_t>(std::min<std::uint64_t>(chunkFrames_, upTo));
            const std::size_t got = client_->fill(buffer_.data(), frames);
            if (got == 0) {
                break;
            }
            written_ += got;
        }
    }

    NullOutput& output_;
    StreamClient* client_;
    std::uint64_t rate_;
    std::uint64_t chunkFrames_;
    std::uint64_t queueFrames_;
    std::vector<float> buffer_;
    bool running_ = false;
    bool corked_ = true;
    bool draining_ = false;
    std::uint64_t written_ = 0;
    std::uint64_t heard_ = 0;
    Clock::time_point since_{};
    std::uint64_t heardAtSince_ = 0;
};

class NullOutput final : public Output {
public:
    NullOutput() : thread_([this] { run(); }) {}
    ~NullOutput() override {
        {
            std::lock_guard hold(mutex_);
            quit_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    NullOutput(const NullOutput&) = delete;
    NullOutput& operator=(const NullOutput&) = delete;

    int rate() const override { return nullRate; }
    void lock() override { mutex_.lock(); }
    void unlock() override { mutex_.unlock(); }
    bool failed() const override { return false; }
    ErrorCode openStream(const StreamFormat& format, StreamClient* client,
                         std::unique_ptr<Stream>& out) override {
        out = std::make_unique<NullStream>(*this, client, format);
        return 0;
    }

    void add(NullStream* s) { streams_.push_back(s); }
    void remove(NullStream* s) { streams_.erase(std::find(streams_.begin(), streams_.end(), s)); }

private:
    void run() {
        std::unique_lock hold(mutex_);
        while (!quit_) {
            for (std::size_t i = 0; i < streams_.size(); ++i) {
                streams_[i]->turn();
            }
            wake_.wait_for(hold, tick);
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    bool quit_ = false;
    std::vector<NullStream*> streams_;
    std::thread thread_;
};

NullStream::NullStream(NullOutput& output, StreamClient* client, const StreamFormat& format)
    : output_(output), client_(client), rate_(static_cast<std::uint64_t>(format.rate)),
      chunkFrames_(rate_ * chunkMs / 1000), queueFrames_(rate_ * queueMs / 1000),
      buffer_(static_cast<std::size_t>(chunkFrames_) * format.speakers.size()) {
    output_.add(this);
}

NullStream::~NullStream() {
    output_.remove(this);
}

} // namespace

std::shared_ptr<Output> makeNullOutput() {
    return std::make_shared<NullOutput>();
}

} // namespace mci
