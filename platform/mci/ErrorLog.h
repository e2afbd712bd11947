#pragma once

#include <cstdint>
#include <string>

namespace mci {

// The texts of the layer's error codes, and the full message of each failure.
//
// A failure's message carries details only known when it happens (the file's name, the
// library's own reason). It travels with the call that failed: it is kept for the thread
// that made the call, as that thread's latest message of the code, and no other thread's
// failure can change it; a code that has not failed on the thread gives its generic
// text. A failure that no call reports (the sound server lost under a play, found on the
// output's thread) has nothing to add to its generic text. Messages never end with a full
// stop: the error box adds one.
class error_log {
public:
    // Records message as the calling thread's latest text of code and returns code, so
    // that a failure reads `return error_log::fail(code, "...")`.
    static std::uint32_t fail(std::uint32_t code, std::string message);
    // The calling thread's latest message of a known code, or its generic text; false for
    // an unknown code.
    static bool text(std::uint32_t code, std::string& out);
};

} // namespace mci
