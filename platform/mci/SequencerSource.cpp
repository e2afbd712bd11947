#include "platform/mci/SequencerSource.h"

#include "platform/mci/ErrorLog.h"
#include "platform/mci/SoundBank.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <future>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

namespace mci {

namespace {

// No real MIDI file comes near this; anything larger is not worth reading into memory.
constexpr std::uint64_t kMaxFileBytes = 64ull << 20;
// The synthesizer computes its sound in blocks of this many frames; events are sent
// between them.
constexpr int kBlockFrames = 64;
// Events sent at most per block of frames: far more than any music asks for, few enough
// that a block never takes longer to make than to play.
constexpr int kEventsPerBlock = 16;
// A play from a point inside a file of at most this many bytes finds its start point at
// once; in a larger file on the preparing thread.
constexpr std::size_t kPreparedAtOnceBytes = 1u << 20;

std::string quoted(const std::string& path) {
    return "\"" + path + "\"";
}

// FluidSynth logs to stderr unless told otherwise; its messages are kept instead, so that
// the last error can go into our own message. FluidSynth logs on the thread that calls
// it, so each thread keeps its own: the one that sets a synthesizer up reads what its
// own calls said, whatever a render on the sound thread logs meanwhile.
thread_local std::string last_log_error;

void log_to_last_error(int level, const char* message, void*) {
    if (level <= FLUID_ERR && message != nullptr)
        last_log_error = message;
}

void install_log() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level)
            fluid_set_log_function(level, &log_to_last_error, nullptr);
    });
}

void clear_last_error() {
    last_log_error.clear();
}

std::string last_error() {
    return last_log_error.empty() ? std::string("no reason given") : last_log_error;
}

// Sends the sequencer's events to the synthesizer.
class synth_sink : public midi_sink {
public:
    explicit synth_sink(fluid_synth_t* synth) : synth_(synth) {}

    void channel_message(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) override {
        const int channel = status & 0x0F;
        switch (status & 0xF0) {
        case 0x80:
            fluid_synth_noteoff(synth_, channel, data1);
            break;
        case 0x90:
            if (data2 == 0)
                fluid_synth_noteoff(synth_, channel, data1);
            else
                fluid_synth_noteon(synth_, channel, data1, data2);
            break;
        case 0xA0:
            fluid_synth_key_pressure(synth_, channel, data1, data2);
            break;
        case 0xB0:
            fluid_synth_cc(synth_, channel, data1, data2);
            break;
        case 0xC0:
            fluid_synth_program_change(synth_, channel, data1);
            break;
        case 0xD0:
            fluid_synth_channel_pressure(synth_, channel, data1);
            break;
        case 0xE0:
            fluid_synth_pitch_bend(synth_, channel, data1 | (data2 << 7));
            break;
        default:
            break;
        }
    }

    void sys_ex(const std::uint8_t* data, std::size_t size) override {
        fluid_synth_sysex(synth_, reinterpret_cast<const char*>(data), static_cast<int>(size),
                          nullptr, nullptr, nullptr, 0);
    }

private:
    fluid_synth_t* synth_;
};

} // namespace

// A synthesizer with its settings and the sound bank it loaded.
struct synthesizer {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    std::string bank;
    int rate = 0;

    synthesizer() = default;
    synthesizer(const synthesizer&) = delete;
    synthesizer& operator=(const synthesizer&) = delete;
    ~synthesizer() {
        if (synth != nullptr)
            delete_fluid_synth(synth);
        if (settings != nullptr)
            delete_fluid_settings(settings);
    }

    void silence() {
        // The reset comes first: in FluidSynth 2.3 a reset after "all sounds off" lets
        // the notes ring on through their release, so it is the last word that silences
        // them. The reset also clears the reverb and chorus.
        fluid_synth_system_reset(synth);
        fluid_synth_all_sounds_off(synth, -1);
    }
};

namespace {

// The synthesizer of the last source destroyed, kept for the next one. Keeping one alive
// also keeps the synthesizer library's own set-up, which it would otherwise build anew
// (and partly leak) with every synthesizer.
std::mutex kept_mutex;
std::unique_ptr<synthesizer> kept;

std::unique_ptr<synthesizer> take_kept(const std::string& bank, int rate) {
    std::lock_guard lock(kept_mutex);
    if (kept && kept->bank == bank && kept->rate == rate)
        return std::move(kept);
    return nullptr;
}

void keep(std::unique_ptr<synthesizer> synth) {
    std::unique_ptr<synthesizer> old;
    {
        std::lock_guard lock(kept_mutex);
        old = std::move(kept);
        kept = std::move(synth);
    }
    // old is freed here, outside the lock, while the kept one still lives.
}

// A new synthesizer with the first of banks that loads, or the code and message of the
// failure (recorded by the caller, on its own thread).
struct made_synthesizer {
    error_code code = 0;
    std::string message;
    std::unique_ptr<synthesizer> synth;
};

made_synthesizer make_synthesizer(const std::vector<std::string>& banks, int rate) {
    made_synthesizer made;
    auto synth = std::make_unique<synthesizer>();
    clear_last_error();
    synth->settings = new_fluid_settings();
    if (synth->settings == nullptr) {
        made.code = error::synth_failed;
        made.message = "The MIDI synthesizer could not be started (" + last_error() + ")";
        return made;
    }
    fluid_settings_setnum(synth->settings, "synth.sample-rate", rate);
    // Locking the sound bank into memory fails for ordinary users and is not needed.
    fluid_settings_setint(synth->settings, "synth.lock-memory", 0);
    synth->synth = new_fluid_synth(synth->settings);
    if (synth->synth == nullptr) {
        made.code = error::synth_failed;
        made.message = "The MIDI synthesizer could not be started (" + last_error() + ")";
        return made;
    }
    std::string failed_bank;
    std::string failure;
    for (const std::string& bank : banks) {
        clear_last_error();
        if (fluid_synth_sfload(synth->synth, bank.c_str(), 1) != FLUID_FAILED) {
            synth->bank = bank;
            synth->rate = rate;
            made.synth = std::move(synth);
            return made;
        }
        if (failed_bank.empty()) {
            failed_bank = bank;
            failure = last_error();
        }
    }
    made.code = error::sound_bank_failed;
    made.message = "The sound bank " + quoted(failed_bank) +
                   " for MIDI playback could not be loaded (" + failure + "); " +
                   sound_bank::how_to_get_one();
    return made;
}

} // namespace

// Finds start points on a thread of its own: the latest one asked for, the one before it
// given up. The thread starts with the first request and ends with the source.
class midi_preparer {
public:
    explicit midi_preparer(std::shared_ptr<const midi_file> midi) : midi_(std::move(midi)) {}
    ~midi_preparer() {
        {
            std::lock_guard lock(mutex_);
            quit_ = true;
            cancel_ = true;
        }
        wake_.notify_one();
        if (thread_.joinable())
            thread_.join();
    }

    void request(std::uint64_t tick, std::uint64_t generation) {
        {
            std::lock_guard lock(mutex_);
            job_ = job{tick, generation};
            has_job_ = true;
            cancel_ = true;
            result_.reset();
            if (!thread_.joinable())
                thread_ = std::thread([this] { run(); });
        }
        wake_.notify_one();
    }

    void cancel() {
        std::lock_guard lock(mutex_);
        has_job_ = false;
        cancel_ = true;
        result_.reset();
    }

    // The start point for generation once it is found; never waits for the thread.
    std::unique_ptr<midi_start_point> take(std::uint64_t generation) {
        std::unique_lock lock(mutex_, std::try_to_lock);
        if (!lock.owns_lock() || !result_ || result_generation_ != generation)
            return nullptr;
        return std::move(result_);
    }

    bool has(std::uint64_t generation) const {
        std::lock_guard lock(mutex_);
        return result_ && result_generation_ == generation;
    }

private:
    struct job {
        std::uint64_t tick = 0;
        std::uint64_t generation = 0;
    };

    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return quit_ || has_job_; });
            if (quit_)
                return;
            const job job = job_;
            has_job_ = false;
            cancel_ = false;
            lock.unlock();
            std::unique_ptr<midi_start_point> start =
                midi_sequencer::prepare(*midi_, job.tick, &cancel_);
            lock.lock();
            if (start && !cancel_ && !has_job_) {
                result_ = std::move(start);
                result_generation_ = job.generation;
            }
        }
    }

    std::shared_ptr<const midi_file> midi_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::thread thread_;
    job job_;
    bool has_job_ = false;
    bool quit_ = false;
    std::atomic<bool> cancel_ = false;
    std::unique_ptr<midi_start_point> result_;
    std::uint64_t result_generation_ = 0;
};

error_code sequencer_source::open(sys::regular_file file, std::unique_ptr<sound_source>& out,
                                  int rate) {
    install_log();
    const std::string path = file.path();
    std::vector<std::uint8_t> bytes;
    if (error_code e = read_sound_file(file, bytes, kMaxFileBytes, "a MIDI file"))
        return e;
    const std::vector<std::string> banks = sound_bank::candidates();
    std::unique_ptr<synthesizer> synth = banks.empty() ? nullptr : take_kept(banks.front(), rate);
    // A synthesizer that has to be made loads its sound bank while the file is checked.
    std::future<made_synthesizer> making;
    if (!banks.empty() && !synth) {
        try {
            making = std::async(std::launch::async,
                                [&banks, rate] { return make_synthesizer(banks, rate); });
        } catch (const std::system_error&) {
            // No thread to be had: it is made after the check instead.
        }
    }
    std::string reason;
    std::optional<midi_file> midi = midi_file::parse(std::move(bytes), reason);
    made_synthesizer made;
    if (making.valid())
        made = making.get();
    if (!midi) {
        // The synthesizer is for the next file.
        if (synth)
            keep(std::move(synth));
        else if (made.synth)
            keep(std::move(made.synth));
        return error_log::fail(error::bad_file,
                               "The file " + quoted(path) +
                                   " is not a MIDI file, or it is damaged: " + reason);
    }
    if (banks.empty()) {
        std::string named;
        for (const std::string& bank : sound_bank::missing_named())
            named += (named.empty() ? " (" : ", ") + quoted(bank);
        if (!named.empty())
            named += " named for it does not exist)";
        return error_log::fail(error::no_sound_bank, "No sound bank for MIDI playback was found" +
                                                         named + "; " +
                                                         sound_bank::how_to_get_one());
    }
    if (!synth) {
        if (!made.synth && made.code == 0)
            made = make_synthesizer(banks, rate);
        if (made.code != 0)
            return error_log::fail(made.code, made.message);
        synth = std::move(made.synth);
    }
    std::unique_ptr<sequencer_source> source(
        new sequencer_source(std::make_shared<const midi_file>(std::move(*midi)), rate));
    source->synth_ = std::move(synth);
    source->sink_ = std::make_unique<synth_sink>(source->synth_->synth);
    source->synth_->silence();
    out = std::move(source);
    return 0;
}

sequencer_source::sequencer_source(std::shared_ptr<const midi_file> midi, int rate)
    : midi_(std::move(midi)), rate_(rate), sequencer_(midi_) {}

sequencer_source::~sequencer_source() {
    preparer_.reset();
    if (synth_) {
        synth_->silence();
        keep(std::move(synth_));
    }
}

void sequencer_source::start(std::uint32_t ms) {
    halt();
    ++generation_;
    playing_ = true;
    frames_ = 0;
    start_micros_ = ms * 1000.0;
    const std::uint32_t tick = ms == 0 ? 0 : midi_->tick_at(ms);
    if (tick == 0) {
        sequencer_.begin_at_start();
    } else if (midi_->smf_bytes().size() <= kPreparedAtOnceBytes) {
        sequencer_.begin(*midi_sequencer::prepare(*midi_, tick), *sink_);
    } else {
        if (!preparer_)
            preparer_ = std::make_unique<midi_preparer>(midi_);
        preparer_->request(tick, generation_);
        waiting_ = true;
    }
}

void sequencer_source::halt() {
    playing_ = false;
    waiting_ = false;
    if (preparer_)
        preparer_->cancel();
    synth_->silence();
}

bool sequencer_source::ready() const {
    return !waiting_ || (preparer_ && preparer_->has(generation_));
}

void sequencer_source::begin_prepared() {
    if (std::unique_ptr<midi_start_point> start = preparer_->take(generation_)) {
        sequencer_.begin(*start, *sink_);
        waiting_ = false;
    }
}

void sequencer_source::render(float* samples, int frames) {
    if (waiting_)
        begin_prepared();
    int done = 0;
    while (done < frames) {
        int count = frames - done;
        if (playing_ && !waiting_) {
            const double now = start_micros_ + static_cast<double>(frames_) * 1e6 / rate_;
            const double next = sequencer_.dispatch(now, *sink_, kEventsPerBlock);
            if (next <= now) {
                count = std::min(count, kBlockFrames); // more are due: after one block
            } else if (std::isfinite(next)) {
                const double until = std::ceil((next - now) * rate_ / 1e6 / kBlockFrames);
                count =
                    static_cast<int>(std::min<double>(count, std::max(1.0, until) * kBlockFrames));
            }
        }
        fluid_synth_write_float(synth_->synth, count, samples, 2 * done, 2, samples, 2 * done + 1,
                                2);
        done += count;
        frames_ += static_cast<std::uint64_t>(count);
    }
}

bool sequencer_source::tail_done(std::uint64_t frames_past_end) const {
    return frames_past_end >= static_cast<std::uint64_t>(rate_) ||
           fluid_synth_get_active_voice_count(synth_->synth) == 0;
}

} // namespace mci
