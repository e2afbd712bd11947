#pragma once

#include "platform/mci/Mci.h"
#include "platform/mci/Output.h"
#include "platform/mci/SoundQueue.h"
#include "platform/mci/SoundSource.h"
#include "platform/mci/SoundThread.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace mci {

// One open sound: a source (decoder or synthesizer) on the sound thread, its own stream on
// the sound output, the play state, the position and the pending notification. A stopped
// device has the sound thread render the start of its next play ahead, from where it
// stands, so that a play's first frames are queued before the click.
//
// Threads. The source belongs to the sound thread, which renders it ahead of the stream
// into the device's queue; the device only tells it to start, halt and go, and never
// waits for it: the queue is shared with the sound thread's slot, and the slot's wake
// reaches the device only until close(), so a close returns while a slice still renders
// and the source is destroyed on the sound thread after it. The state is shared with the output's
// thread and guarded by the output's lock: every command takes it, and the stream's calls into the
// device (fill, drained, failed) come under it; a fill only takes frames from the queue, so nothing
// that holds the output's lock renders or decodes. The position is the stream's heard
// frames, so it is what the listener hears. The device decides the end of a play itself:
// once the sound thread has queued the frames up to the length (and the source's tail)
// and the stream has taken them, the stream is drained, and the play is over when the
// listener has heard the last of them.
//
// The commands run on the caller's thread, not through the sound thread's queue: none of
// them waits for rendering or decoding (a start only queues the source's start, and the
// stream's start waits for no answer of the server), and so each can answer at once, with
// its own error: a play refused because the server is gone is its failure, recorded as
// the player's last error at once, and an open says at once why it cannot be had.
class sound_device : private stream_client {
public:
    // Joins output with source; on failure returns its code and out stays empty.
    static error_code create(std::unique_ptr<sound_source> source, std::shared_ptr<output> output,
                             std::string title, std::unique_ptr<sound_device>& out);
    ~sound_device() override;
    sound_device(const sound_device&) = delete;
    sound_device& operator=(const sound_device&) = delete;

    // Aborts a pending play and closes the stream; the sound thread frees the source once
    // done with it. Every command after it is refused.
    void close();

    error_code type(device_type& type);
    error_code length_ms(std::uint32_t& ms);
    error_code position_ms(std::uint32_t& ms);
    error_code mode(device_mode& mode);
    error_code seek(std::uint32_t ms);
    error_code play(notify_handler notify);
    error_code pause();
    error_code resume(notify_handler notify);
    error_code stop();
    // The stream's volume as the mixer shows it; a level set holds for every later play.
    error_code volume(double& level);
    error_code set_volume(double level);
    // changed is posted to the UI thread at each change of the volume in the mixer.
    error_code watch_volume(std::function<void()> changed);
    // asked is posted to the UI thread at each request of the server to pause or go on.
    error_code watch_pause_requests(std::function<void(bool pause)> asked);

private:
    enum class state { stopped, playing, paused };

    sound_device() = default;

    // stream_client: called by the output's thread with the output locked.
    std::size_t fill(float* samples, std::size_t frames) override;
    void drained() override;
    void failed() override;
    void volume_changed() override;
    void asked_to_pause(bool pause) override;

    // With the output locked.
    error_code play_locked(notify_handler notify);
    std::uint32_t heard_ms();
    void halt(notify_result result);
    void end_pending(notify_result result);
    // Without the output locked: a working stream for a play, made afresh when the one
    // there was lost with its sound server.
    error_code ensure_stream();
    void drop_stream();
    // With the output locked: the sound thread is told to stop rendering, and what it
    // queued is dropped.
    void halt_source();
    // With the output locked, stopped: the sound thread renders the start of a play from
    // where the device stands (a decoder as far as the queue holds, a synthesizer its first
    // slice), so that a play finds its first frames queued.
    void prime();
    // On the sound thread: the queue has frames for a stream that found it short.
    void wake_stream();

    // The answer of every command once the device is closed.
    static error_code refused();

    // Commands are carried out one at a time: each holds this for its whole course, so
    // a stream being replaced, or the device being closed, is out of another command's
    // view.
    std::mutex commands_;
    bool closed_ = false;
    std::shared_ptr<sound_thread> renderer_;
    sound_thread::slot_id slot_ = 0;
    std::shared_ptr<sound_queue> queue_;
    // What the sound thread's wake reaches: this device until it is closed, then nothing.
    struct waker {
        std::mutex mutex;
        sound_device* device = nullptr;
    };
    std::shared_ptr<waker> waker_;
    // Held while the output or the stream is replaced, so that the sound thread's wake
    // finds either the old ones or the new ones.
    std::mutex link_;
    std::shared_ptr<output> output_;
    std::unique_ptr<stream> stream_;
    stream_format format_;
    device_type type_ = device_type::wave_audio;
    std::uint32_t length_ms_ = 0;
    int rate_ = 1;

    state state_ = state::stopped;
    // Where a stopped device is; a play starts here.
    std::uint32_t stopped_at_ms_ = 0;
    // The play in progress (playing or paused) started at segment_start_ms_; each play is
    // a generation of the queue of its own.
    std::uint32_t segment_start_ms_ = 0;
    std::uint64_t generation_ = 0;
    // Where the current generation was rendered ahead from while the device is stopped,
    // before any play of it.
    std::optional<std::uint32_t> primed_ms_;
    bool draining_ = false;
    notify_handler pending_;
    // The level last set, which a stream made afresh takes too, and who hears of the
    // mixer's changes (read and written with the output locked).
    double volume_ = 1.0;
    bool volume_set_ = false;
    std::function<void()> volume_watch_;
    std::function<void(bool)> pause_watch_;
};

} // namespace mci
