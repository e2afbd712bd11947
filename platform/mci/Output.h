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
// Threads. The output has a thread of its own that asks the streams' clients for sound
// and tells them of the end of a drain and of a failure, always with the output locked.
// Everything a device does with its stream happens with the output locked too, so a
// command never runs beside a fill.

// What a stream plays: interleaved 32-bit float frames, one sample for each speaker.
struct StreamFormat {
    int rate = 0;
    std::vector<Speaker> speakers;
    std::string title; // what the desktop's mixer shows beside the program's name
};

// The device's side of a stream; called on the output's thread with the output locked.
class StreamClient {
public:
    virtual ~StreamClient() = default;
    // Writes at most frames frames into samples and returns how many it wrote; 0 when it
    // has nothing to give now.
    virtual std::size_t fill(float* samples, std::size_t frames) = 0;
    // Everything written before drain() has been heard.
    virtual void drained() = 0;
    // The stream stopped working for good (the sound server went away).
    virtual void failed() = 0;
};

// One playback stream. Every call needs the output locked.
class Stream {
public:
    virtual ~Stream() = default;
    // Begins a new stretch of sound: the client is asked for its first frames at once and
    // they sound as soon as the server has them; heardFrames() counts from here.
    virtual void start() = 0;
    // Holds playback at once; what is queued stays for resume().
    virtual void pause() = 0;
    virtual void resume() = 0;
    // Ends playback at once and drops what is queued.
    virtual void stop() = 0;
    // The client has no more: drained() follows once everything queued has been heard.
    virtual void drain() = 0;
    // Frames of the stretch begun by start() that the listener has heard so far.
    virtual std::uint64_t heardFrames() = 0;
    virtual bool failed() const = 0;
};

class Output {
public:
    virtual ~Output() = default;

    // The output in use, or a new one when there is none yet or the one in use failed;
    // records and returns NoSoundOutput with the reason when no output can be had. An
    // output lives while someone holds it.
    static ErrorCode acquire(std::shared_ptr<Output>& out);

    // The sound server's own rate, at which synthesis needs no conversion.
    virtual int rate() const = 0;
    virtual void lock() = 0;
    virtual void unlock() = 0;
    // True once the link to the sound server is lost; a new acquire() makes a new one.
    virtual bool failed() const = 0;
    // With the output locked: a new stream, corked and empty; NoSoundOutput on failure.
    // The stream must be destroyed with the output locked, before the output goes.
    virtual ErrorCode openStream(const StreamFormat& format, StreamClient* client,
                                 std::unique_ptr<Stream>& out) = 0;
};

// Holds an output's lock for a scope.
class OutputLock {
public:
    explicit OutputLock(Output& output) : output_(output) { output_.lock(); }
    ~OutputLock() { output_.unlock(); }
    OutputLock(const OutputLock&) = delete;
    OutputLock& operator=(const OutputLock&) = delete;

private:
    Output& output_;
};

// The two kinds; Output::acquire() picks one.
ErrorCode connectPulseOutput(std::shared_ptr<Output>& out);
std::shared_ptr<Output> makeNullOutput();

} // namespace mci
