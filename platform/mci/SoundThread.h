#pragma once

#include "platform/mci/SoundQueue.h"
#include "platform/mci/SoundSource.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace mci {

// The sound thread: one for the process while any device is open, the owner of every open
// device's source (decoder or synthesizer). It alone starts, halts, renders and destroys
// them, so a source is never touched by two threads; its commands come through a queue,
// and none of them waits for it: a start's seek or start point, a decoder's read and a
// synthesizer's block are its own time, never the caller's.
//
// Each playing source is rendered ahead of its stream into its device's queue, a slice at
// a time and one source after the other, the first slice of a play before anything else;
// between slices the thread takes the next commands. Once frames arrive for a stream that
// found its queue short, the device's wake function is called (on this thread, with no
// lock of the thread's own held) to have the output take them.
//
// Threads. add(), start(), halt() and wake() only queue and return, and may be called
// from any thread, with the output locked or not. remove() waits for the thread to let go
// of the source, at most a slice, so it must not be called with the output locked: a
// device's wake function takes that lock.
class sound_thread {
public:
    using slot_id = std::uint64_t;

    // The thread in use, or a new one; it ends when its last holder lets go.
    static std::shared_ptr<sound_thread> acquire();
    sound_thread();
    ~sound_thread();
    sound_thread(const sound_thread&) = delete;
    sound_thread& operator=(const sound_thread&) = delete;

    // Takes the source over; its frames go into queue, which must outlive the slot.
    slot_id add(std::unique_ptr<sound_source> source, sound_queue& queue,
                std::function<void()> wake);
    // A play from ms for generation: end_frames frames of the sound (which is length_ms
    // long), then whatever still rings after them, and then the queue's end.
    void start(slot_id slot, std::uint64_t generation, std::uint32_t ms, std::uint64_t end_frames,
               std::uint32_t length_ms);
    // Ends whatever the source sounds; nothing more is rendered until the next start.
    void halt(slot_id slot);
    // Returns once the source is destroyed and the thread will not touch queue or wake
    // again.
    void remove(slot_id slot);
    // The output took frames: there may be room to fill.
    void wake();

private:
    struct slot;
    struct command;

    void run();
    void carry_out(command& c);
    // Renders one slice for a playing source with room in its queue; false when none has.
    bool render_some();
    void render_slice(slot& s, std::size_t most);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable removed_;
    std::deque<command> commands_;
    std::uint64_t removals_asked_ = 0;
    std::uint64_t removals_done_ = 0;
    bool poked_ = false;
    bool quit_ = false;
    slot_id last_slot_ = 0;
    // Only the thread itself touches these.
    std::map<slot_id, std::unique_ptr<slot>> slots_;
    slot_id next_turn_ = 0;
    std::thread thread_;
};

} // namespace mci
