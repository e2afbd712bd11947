#pragma once

#include <cstddef>

namespace mci {

// The device's side of a stream; always called with the output locked: on the output's
// thread, and inside the stream's start() and wake() where the client's first frames are
// asked for at once.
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

} // namespace mci
