#pragma once

#include "platform/mci/Mci.h"
#include "platform/mci/SoundSource.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace mci {

// The sound output: a link to the sound server that carries one playback stream per open
// device, each at its sound's own rate and channel layout, so the server converts rates
// and downmixes.
//
// Two kinds: the desktop's sound server through libpulse's threaded main loop (PipeWire
// desktops serve it too), and a null output of our own that takes sound in real time and
// drops it, for tests that have no server ($DALVO_CLOCK_SOUND_OUTPUT=null).
//
// Threads. The output has a thread of its own, one for every stream of the process: it
// asks the streams' clients for sound and tells them of the end of a drain and of a
// failure, always with the output locked. Everything a device does with its stream
// happens with the output locked too. No call with the output locked renders or decodes:
// a client's fill only takes what the sound thread queued. No command lets go of the lock
// in its middle while its stream can call its client: a stream calls its client only
// once it is connected, and a start that waits for the server's answer goes on in the
// output's own thread when the answer comes, not inside the command.

// What a stream plays: interleaved 32-bit float frames, one sample for each speaker.
struct stream_format {
    int rate = 0;
    std::vector<speaker> speakers;
    std::string title; // what the desktop's mixer shows beside the program's name
};

// The device's side of a stream; called on the output's thread with the output locked.
class stream_client {
public:
    virtual ~stream_client() = default;
    // Writes at most frames frames into samples and returns how many it wrote; 0 when it
    // has nothing to give now.
    virtual std::size_t fill(float* samples, std::size_t frames) = 0;
    // Everything written before drain() has been heard.
    virtual void drained() = 0;
    // The stream stopped working for good (the sound server went away).
    virtual void failed() = 0;
    // Someone (the desktop's mixer) changed the stream's volume on the server.
    virtual void volume_changed() = 0;
    // The server asks the stream to hold (pause true: another stream, a call, takes the
    // sink for a while) or to go on (false), as its policy for media roles wants.
    virtual void asked_to_pause(bool pause) = 0;
};

// One playback stream. Every call needs the output locked.
class stream {
public:
    virtual ~stream() = default;
    // Begins a new stretch of sound: the client is asked for its first frames as soon as
    // the server has answered, and they sound within a few milliseconds of them, once the
    // queue behind them is filled as far as the client can in that time; heard_frames()
    // counts from here, and stays 0 until then.
    virtual void start() = 0;
    // Holds playback at once; what is queued stays for resume().
    virtual void pause() = 0;
    virtual void resume() = 0;
    // Ends playback at once and drops what is queued.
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

class output {
public:
    virtual ~output() = default;

    // The output in use, or a new one when there is none yet or the one in use failed;
    // records and returns no_sound_output with the reason when no output can be had. An
    // output lives while someone holds it.
    static error_code acquire(std::shared_ptr<output>& out);

    // The sound server's own rate, at which synthesis needs no conversion.
    virtual int rate() const = 0;
    virtual void lock() = 0;
    virtual void unlock() = 0;
    // True once the link to the sound server is lost; a new acquire() makes a new one.
    virtual bool failed() const = 0;
    // With the output locked: a new stream, corked and empty; no_sound_output on failure.
    // The stream must be destroyed with the output locked, before the output goes.
    virtual error_code open_stream(const stream_format& format, stream_client* client,
                                   std::unique_ptr<stream>& out) = 0;
};

// Holds an output's lock for a scope.
class output_lock {
public:
    explicit output_lock(output& output) : output_(output) { output_.lock(); }
    ~output_lock() { output_.unlock(); }
    output_lock(const output_lock&) = delete;
    output_lock& operator=(const output_lock&) = delete;

private:
    output& output_;
};

// The two kinds; Output::acquire() picks one.
error_code connect_pulse_output(std::shared_ptr<output>& out);
std::shared_ptr<output> make_null_output();

} // namespace mci
