#pragma once

#include "platform/mci/SoundQueue.h"
#include "platform/mci/SoundSource.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace mci {

// The sound thread: one for the process, started with the first device and ended at the
// process's exit, the owner of every open device's source (decoder or synthesizer). It alone
// starts, halts, renders and destroys them, so a source is never touched by two threads; its
// commands come through a queue, and none of them waits for it: a start's seek or start point, a
// decoder's read and a synthesizer's block are its own time, never the caller's.
//
// Each playing source is rendered ahead of its stream into its device's queue, a slice at
// a time and one source after the other, the first slice of a play before anything else;
// between slices the thread takes the next commands, and a slice is rendered in short
// pieces and cut short once a command waits, so that no command waits for a whole slice. Once
// frames arrive for a stream that found its queue short, the device's wake function is called (on
// this thread, with no lock of the thread's own held) to have the output take them.
//
// Threads. Every call only queues and returns, and may be called from any thread, with the
// output locked or not; none waits for a slice in progress. A slot holds its share of the
// device's queue and its wake function, so what the thread still renders after a remove
// goes into a queue nobody reads, and the source is destroyed on the thread once it takes
// the remove. The thread outlives its last device, idle, so that letting go of it never
// waits for a slice either: only the process's exit joins it.
class sound_thread {
public:
    using slot_id = std::uint64_t;

    // The process's thread, started at the first call.
    static std::shared_ptr<sound_thread> acquire();
    sound_thread();
    ~sound_thread();
    sound_thread(const sound_thread&) = delete;
    sound_thread& operator=(const sound_thread&) = delete;

    // Takes the source over; its frames go into queue, and wake is called on this thread
    // when a stream that found the queue short may take them. The slot keeps both until
    // its remove is carried out.
    slot_id add(std::unique_ptr<sound_source> source, std::shared_ptr<sound_queue> queue,
                std::function<void()> wake);
    // A play from ms for generation: end_frames frames of the sound (which is length_ms
    // long), then whatever still rings after them, and then the queue's end. Not playing,
    // only the first slice is rendered, ready for a play, until go(); a start replaces
    // whatever the slot was given before and not yet carried out.
    void start(slot_id slot, std::uint64_t generation, std::uint32_t ms, std::uint64_t end_frames,
               std::uint32_t length_ms, bool playing);
    // The play of generation, started not playing, renders on.
    void go(slot_id slot, std::uint64_t generation);
    // Ends whatever the source sounds; nothing more is rendered until the next start.
    void halt(slot_id slot);
    // The source is destroyed on this thread once it takes the command, after the slice
    // it may be rendering; queue and wake are let go of with it.
    void remove(slot_id slot);
    // The output took frames: there may be room to fill.
    void wake();
    // Returns once the source of every slot removed before the call is destroyed (at once
    // when there is no thread): what the thread renders then is cut short at its next
    // piece, so this waits for a few milliseconds of rendering at most, and for the
    // sources' own destruction.
    static void wait_for_removals();

private:
    struct slot;
    struct command;

    // With mutex_ held: drops the slot's queued commands that a later start or remove
    // overtakes.
    void drop_queued(slot_id slot);
    void run();
    void carry_out(command& c);
    // Renders one slice for a playing source with room in its queue; false when none has.
    bool render_some();
    // Renders up to most frames; an interruptible slice ends early, at a piece's end, once
    // a command waits.
    void render_slice(slot& s, std::size_t most, bool interruptible);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable removed_;
    std::deque<command> commands_;
    // Removes queued and not yet carried out.
    std::uint64_t removals_ = 0;
    // Set while commands wait, so that a slice in progress ends at its next piece.
    std::atomic<bool> commands_waiting_ = false;
    bool poked_ = false;
    bool quit_ = false;
    slot_id last_slot_ = 0;
    // Only the thread itself touches these.
    std::map<slot_id, std::unique_ptr<slot>> slots_;
    slot_id next_turn_ = 0;
    std::thread thread_;
};

} // namespace mci
