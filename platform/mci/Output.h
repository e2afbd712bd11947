#pragma once

#include "platform/mci/Mci.h"
#include "platform/mci/Stream.h"
#include "platform/mci/StreamClient.h"
#include "platform/mci/StreamFormat.h"

#include <cstdint>
#include <memory>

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
// a client's fill only takes what the sound thread queued. No command on a stream waits
// for the server, nor lets go of the lock in its middle: a stream is connected without
// waiting and calls its client only once it is, and a start on a stream still being
// connected, or one that needs the server's timing, goes on in the output's own thread
// when the answer comes. A stream that has played is replaced at the end of its stretch,
// so that the next start finds a fresh one connected. Only acquire() waits for the
// server (at the first open, or after the server was lost), so that an open can say at
// once that there is no sound output.

class output {
public:
    virtual ~output() = default;

    // The output in use, or a new one when there is none yet or the one in use failed;
    // records and returns no_sound_output with the reason when no output can be had. An
    // output lives while someone holds it.
    static error_code acquire(std::shared_ptr<output>& out);

    // The sound server's own rate, at which synthesis needs no conversion.
    virtual int rate() const = 0;
    // How much sound a stream holds queued ahead of the listener once it is full: what a
    // stream takes at its start before it plays.
    virtual std::uint32_t stream_buffer_ms() const = 0;
    virtual void lock() = 0;
    virtual void unlock() = 0;
    // True once the link to the sound server is lost; a new acquire() makes a new one.
    virtual bool failed() const = 0;
    // With the output locked: a new stream, corked and empty; no_sound_output on failure.
    // The stream must be destroyed with the output locked, before the output goes.
    virtual error_code open_stream(const stream_format& format, stream_client* client,
                                   std::unique_ptr<stream>& out) = 0;
};

// The two kinds; Output::acquire() picks one.
error_code connect_pulse_output(std::shared_ptr<output>& out);
std::shared_ptr<output> make_null_output();

} // namespace mci
