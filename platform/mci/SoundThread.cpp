#include "platform/mci/SoundThread.h"

#include <algorithm>

namespace mci {

namespace {

// A play's first slice: short, so that it sounds soon whatever the sound costs to make.
constexpr std::uint64_t kFirstMs = 20;
// Every other slice. Commands wait for at most one.
constexpr std::uint64_t kSliceMs = 50;
// What a slice is rendered in, so that a command that comes in the middle of a slice ends
// it: a few milliseconds of a big MIDI file's synthesis.
constexpr std::uint64_t kPieceMs = 5;
// What a synthesizer's release is rendered in once the sound's events are over, so
// that its end is noticed soon after the voices have died.
constexpr std::uint64_t kTailChunkMs = 20;

std::uint64_t frames_in(std::uint64_t ms, int rate) {
    return ms * static_cast<std::uint64_t>(rate) / 1000;
}

std::mutex current_mutex;
// Kept to the end of the process: the last device's close must not join it, since the
// thread may be in the middle of a slice.
std::shared_ptr<sound_thread> current;

} // namespace

struct sound_thread::slot {
    std::unique_ptr<sound_source> source;
    std::shared_ptr<sound_queue> queue;
    std::function<void()> wake;
    int rate = 1;
    // Started and not halted since; playing: rendering ahead as far as the queue has room.
    bool started = false;
    bool playing = false;
    bool first = false;
    std::uint64_t generation = 0;
    std::uint32_t start_ms = 0;
    std::uint32_t length_ms = 0;
    // Frames rendered since the start, and how many of them are the sound's.
    std::uint64_t frames = 0;
    std::uint64_t end = 0;
    std::vector<float> buffer;
};

struct sound_thread::command {
    enum class kind { add, start, go, halt, remove } what = kind::add;
    slot_id id = 0;
    std::unique_ptr<slot> added;
    std::uint64_t generation = 0;
    std::uint32_t ms = 0;
    std::uint64_t end_frames = 0;
    std::uint32_t length_ms = 0;
    bool playing = false;
};

std::shared_ptr<sound_thread> sound_thread::acquire() {
    std::lock_guard hold(current_mutex);
    if (!current)
        current = std::make_shared<sound_thread>();
    return current;
}

sound_thread::sound_thread() : thread_([this] { run(); }) {}

sound_thread::~sound_thread() {
    {
        std::lock_guard hold(mutex_);
        quit_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

sound_thread::slot_id sound_thread::add(std::unique_ptr<sound_source> source,
                                        std::shared_ptr<sound_queue> queue,
                                        std::function<void()> wake) {
    auto s = std::make_unique<slot>();
    s->rate = source->rate();
    s->buffer.resize(
        static_cast<std::size_t>(frames_in(std::max(kSliceMs, kTailChunkMs), s->rate) + 1) *
        static_cast<std::size_t>(source->channels()));
    s->source = std::move(source);
    s->queue = std::move(queue);
    s->wake = std::move(wake);
    command c;
    c.what = command::kind::add;
    c.added = std::move(s);
    std::lock_guard hold(mutex_);
    c.id = ++last_slot_;
    const slot_id id = c.id;
    commands_.push_back(std::move(c));
    commands_waiting_ = true;
    wake_.notify_one();
    return id;
}

void sound_thread::start(slot_id id, std::uint64_t generation, std::uint32_t ms,
                         std::uint64_t end_frames, std::uint32_t length_ms, bool playing) {
    command c;
    c.what = command::kind::start;
    c.id = id;
    c.generation = generation;
    c.ms = ms;
    c.end_frames = end_frames;
    c.length_ms = length_ms;
    c.playing = playing;
    std::lock_guard hold(mutex_);
    drop_queued(id);
    commands_.push_back(std::move(c));
    commands_waiting_ = true;
    wake_.notify_one();
}

void sound_thread::drop_queued(slot_id id) {
    std::erase_if(commands_, [id](const command& queued) {
        return queued.id == id &&
               (queued.what == command::kind::start || queued.what == command::kind::go ||
                queued.what == command::kind::halt);
    });
}

void sound_thread::go(slot_id id, std::uint64_t generation) {
    command c;
    c.what = command::kind::go;
    c.id = id;
    c.generation = generation;
    std::lock_guard hold(mutex_);
    commands_.push_back(std::move(c));
    commands_waiting_ = true;
    wake_.notify_one();
}

void sound_thread::halt(slot_id id) {
    command c;
    c.what = command::kind::halt;
    c.id = id;
    std::lock_guard hold(mutex_);
    commands_.push_back(std::move(c));
    commands_waiting_ = true;
    wake_.notify_one();
}

void sound_thread::remove(slot_id id) {
    command c;
    c.what = command::kind::remove;
    c.id = id;
    std::lock_guard hold(mutex_);
    // A start or halt still queued for the slot would only position or render a sound
    // nobody hears any more.
    drop_queued(id);
    commands_.push_back(std::move(c));
    ++removals_;
    commands_waiting_ = true;
    wake_.notify_one();
}

void sound_thread::wait_for_removals() {
    std::shared_ptr<sound_thread> thread;
    {
        std::lock_guard hold(current_mutex);
        thread = current;
    }
    if (!thread)
        return;
    std::unique_lock hold(thread->mutex_);
    thread->removed_.wait(hold, [&] { return thread->removals_ == 0; });
}

void sound_thread::wake() {
    {
        std::lock_guard hold(mutex_);
        if (poked_)
            return;
        poked_ = true;
    }
    wake_.notify_one();
}

void sound_thread::run() {
    std::unique_lock hold(mutex_);
    for (;;) {
        commands_waiting_ = false;
        while (!commands_.empty()) {
            command c = std::move(commands_.front());
            commands_.pop_front();
            hold.unlock();
            carry_out(c);
            hold.lock();
            if (c.what == command::kind::remove && --removals_ == 0)
                removed_.notify_all();
        }
        if (quit_)
            return;
        poked_ = false;
        hold.unlock();
        const bool rendered = render_some();
        hold.lock();
        if (!rendered && commands_.empty() && !poked_ && !quit_)
            wake_.wait(hold, [this] { return !commands_.empty() || poked_ || quit_; });
    }
}

void sound_thread::carry_out(command& c) {
    switch (c.what) {
    case command::kind::add:
        slots_.emplace(c.id, std::move(c.added));
        return;
    case command::kind::remove:
        // The source goes here, on the thread that used it, and with it the slot's share
        // of the queue and the wake function.
        slots_.erase(c.id);
        return;
    case command::kind::start:
    case command::kind::go:
    case command::kind::halt:
        break;
    }
    auto it = slots_.find(c.id);
    if (it == slots_.end())
        return;
    slot& s = *it->second;
    if (c.what == command::kind::go) {
        if (s.started && s.generation == c.generation)
            s.playing = true;
        return;
    }
    if (s.started)
        s.source->halt();
    s.started = false;
    s.playing = false;
    s.first = false;
    if (c.what == command::kind::halt)
        return;
    s.source->start(c.ms);
    s.started = true;
    s.playing = true;
    s.first = true;
    s.generation = c.generation;
    s.start_ms = c.ms;
    s.length_ms = c.length_ms;
    s.frames = 0;
    s.end = c.end_frames;
    // The first slice goes before anything else, commands included.
    render_slice(s, static_cast<std::size_t>(frames_in(kFirstMs, s.rate)), false);
    s.first = false;
    // Held ready for a play: nothing more until go().
    if (!c.playing)
        s.playing = false;
}

bool sound_thread::render_some() {
    if (slots_.empty())
        return false;
    // One slice for the next source with room, in turn after the last one served.
    auto it = slots_.upper_bound(next_turn_);
    for (std::size_t tried = 0; tried < slots_.size(); ++tried, ++it) {
        if (it == slots_.end())
            it = slots_.begin();
        slot& s = *it->second;
        if (!s.playing)
            continue;
        const std::size_t room = s.queue->room(s.generation);
        if (room == 0)
            continue;
        next_turn_ = it->first;
        render_slice(s, std::min<std::size_t>(room, frames_in(kSliceMs, s.rate)), true);
        return true;
    }
    return false;
}

void sound_thread::render_slice(slot& s, std::size_t most, bool interruptible) {
    most = std::min<std::size_t>(most, s.queue->room(s.generation));
    if (most == 0)
        return;
    std::size_t n = 0;
    if (s.frames < s.end) {
        const auto wanted =
            static_cast<std::size_t>(std::min<std::uint64_t>(most, s.end - s.frames));
        const auto piece = std::max<std::size_t>(1, frames_in(kPieceMs, s.rate));
        const auto channels = static_cast<std::size_t>(s.queue->channels());
        while (n < wanted) {
            const std::size_t k = std::min(piece, wanted - n);
            s.source->render(s.buffer.data() + n * channels, static_cast<int>(k));
            n += k;
            if (interruptible && commands_waiting_.load(std::memory_order_relaxed))
                break;
        }
        if (const std::optional<std::uint64_t> sound = s.source->ended_early()) {
            // The file gave out before its length: the sound ends there, and so does the
            // length.
            if (*sound < s.end) {
                s.end = std::max(*sound, s.frames);
                const std::uint64_t ms =
                    s.start_ms + s.end * 1000 / static_cast<std::uint64_t>(s.rate);
                s.queue->shorten(s.generation, static_cast<std::uint32_t>(
                                                   std::min<std::uint64_t>(ms, s.length_ms)));
                n = static_cast<std::size_t>(s.end - s.frames);
            }
        }
    }
    if (n == 0) {
        // The sound's frames are all rendered; whatever still rings after them follows.
        if (s.source->tail_done(s.frames - s.end)) {
            s.queue->finish(s.generation);
            s.playing = false;
            s.wake();
            return;
        }
        n = static_cast<std::size_t>(
            std::min<std::uint64_t>(most, frames_in(kTailChunkMs, s.rate)));
        s.source->render(s.buffer.data(), static_cast<int>(n));
    }
    s.frames += n;
    if (s.queue->push(s.generation, s.buffer.data(), n))
        s.wake();
}

} // namespace mci
