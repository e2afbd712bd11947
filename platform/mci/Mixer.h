#pragma once

#include "platform/mci/Mci.h"

#include <cstdint>

namespace mci {

// The one sound output of the process: an SDL audio device in callback mode that mixes
// every playing sound, 32-bit float stereo at the output's own rate.
//
// One output for all sounds, not one per sound: several SDL drivers (the dummy driver
// the tests use, and ALSA without a mixing plug-in) open only one device at a time, and
// two sounds must be able to play together.
//
// SDL's audio subsystem and the output are opened with the first open sound (acquire())
// and closed with the last one (release()). The output's thread calls mix() of each
// playing channel with the output locked; a command that takes lock() therefore never
// runs beside a mix. While no channel plays, the output is paused and mixes nothing.
class Mixer {
public:
    class Channel {
    public:
        virtual ~Channel() = default;
        virtual bool playing() const = 0;
        // Adds frames stereo frames of sound to out; runs on the output's thread.
        virtual void mix(float* out, int frames) = 0;
    };

    // Opens the output if it is not open yet; on failure records and returns
    // NoSoundOutput with SDL's reason.
    static ErrorCode acquire();
    // Gives up one acquire(); the last one closes the output, whose thread ends first.
    static void release();

    // A channel is mixed from add() until remove() returns; both take the lock.
    static void add(Channel* channel);
    static void remove(Channel* channel);

    // Opens the output again if rest() closed it; before a play, without the lock.
    static ErrorCode wake();
    // Closes the output once nothing has played for a while; the output is
    // opened again by wake(). Called from the commands that the progress ticks
    // send, without the lock.
    static void rest();

    static void lock();
    static void unlock();
    // With the lock held: runs the output while a channel plays, pauses it otherwise.
    static void update();

    // The output's frames a second (valid between acquire() and release()).
    static int rate();
    // Frames handed to the output that the listener may not have heard yet: the buffer
    // being played and the one queued behind it.
    static std::uint32_t latencyFrames();
    // True when the sound server went away under the open output.
    static bool lost();
};

} // namespace mci
