#pragma once

#include <cstdint>
#include <string>

namespace mci {

// The texts of the layer's error codes, and the full message of the latest failure of
// each code.
//
// A failure's message carries details only known when it happens (the file's name, the
// library's own reason), so the layer keeps the most recent message for each code and
// the text of a code is that message; a code that has not failed yet gives its generic
// text. Messages never end with a full stop: the error box adds one. Safe to use from
// any thread.
class error_log {
public:
    // Records message as the latest text of code and returns code, so that a failure
    // reads `return error_log::fail(code, "...")`.
    static std::uint32_t fail(std::uint32_t code, std::string message);
    // The latest message of a known code, or its generic text; false for an unknown code.
    static bool text(std::uint32_t code, std::string& out);
};

} // namespace mci
