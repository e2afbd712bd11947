#pragma once
// The sound layer's answers (the end of a play, a failure) handed from its
// threads to the UI thread.
//
// Post() may be called from any thread at any time, the program's last
// moments included: it only queues the function under the mailbox's own
// lock and wakes the UI thread through an event counter, and it never calls
// into Qt, so it never meets an application object that is going away. The
// UI thread runs what is queued, one function at a time and in the order
// posted, from its event loop; a function that opens an event loop of its
// own (an error box) lets the rest run inside it, still in order. Once the
// application object is gone, what is posted is kept and never run.

#include <functional>

namespace vcl {

class SoundMailbox {
public:
    // The one mailbox; the first call, on the UI thread with the
    // application object made, sets up its wake-up there.
    static SoundMailbox& Instance();
    void Post(std::function<void()> f);

private:
    SoundMailbox();
    void RunPosted();
    struct Impl;
    Impl* impl_;
};

} // namespace vcl
