#pragma once

#include <cstdint>

namespace mci {

// One playback stream. Every call needs the output locked.
class stream {
public:
    virtual ~stream() = default;
    // Begins a new stretch of sound and returns without waiting for the server: the
    // client is asked for its first frames at once on a stream that is connected and
    // fresh, else as soon as the server has answered, and they sound within a few
    // milliseconds of them, once the queue behind them is filled as far as the client can
    // in that time; heard_frames() counts from here, and stays 0 until then.
    virtual void start() = 0;
    // Holds playback at once; what is queued stays for resume().
    virtual void pause() = 0;
    virtual void resume() = 0;
    // Ends playback at once and drops what is queued; the next start() may play on a
    // stream of the server's made afresh.
    virtual void stop() = 0;
    // The client has no more: drained() follows once everything queued has been heard.
    virtual void drain() = 0;
    // The client has frames again after a fill that gave fewer than asked: they are
    // taken soon (a start that waits for its first frames begins with them).
    virtual void wake() = 0;
    // Frames of the stretch begun by start() that the listener has heard so far.
    virtual std::uint64_t heard_frames() = 0;
    virtual bool failed() const = 0;
    // The stream's volume as the mixer shows it: 1 is the full level, 0 silence, above 1
    // an amplification. A level set stays with the device's later stretches of sound.
    virtual double volume() const = 0;
    virtual void set_volume(double level) = 0;
};

} // namespace mci
