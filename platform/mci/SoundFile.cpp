/*
 * Opens a sound file and reads it into memory, turning each failure into an error code recorded
 * through error_log. Callers open first and then read through the same regular_file, which keeps
 * the path and the errno value that the messages are built from.
 */
#include "platform/mci/SoundFile.h"

#include "platform/mci/ErrorLog.h"

#include <cerrno>
#include <cstring>

namespace mci {
namespace {

std::string quoted(const std::string& path) {
    return "\"" + path + "\"";
}

error_code fail_from_errno(int err, const std::string& path) {
    // ENOTDIR means that a folder in the middle of the path is really a file, as in
    // song.wav/a.wav, so nothing can exist at that path either.
    if (err == ENOENT || err == ENOTDIR)
        return error_log::fail(error::file_not_found,
                               "The file " + quoted(path) + " does not exist");
    return error_log::fail(error::cannot_read,
                           "The file " + quoted(path) + " cannot be read: " + std::strerror(err));
}

} // namespace

error_code open_sound_file(const std::string& path, sys::regular_file& file) {
    switch (file.open(path)) {
    case sys::regular_file::failure::none:
        return 0;
    case sys::regular_file::failure::not_a_file:
        return error_log::fail(error::not_a_file, quoted(path) + " is " + file.kind() +
                                                      ", not a sound file; choose a file");
    // Both share one way out: the errno value, not this enumerator, decides between file_not_found
    // and cannot_read.
    case sys::regular_file::failure::not_found:
    case sys::regular_file::failure::cannot_read:
        break;
    }
    return fail_from_errno(file.error(), path);
}

error_code read_sound_file(sys::regular_file& file, std::vector<std::uint8_t>& bytes,
                           std::uint64_t limit, const char* what) {
    // Checked before reading, so an oversized file costs no memory; a file of exactly limit bytes
    // passes.
    if (file.size() > limit) {
        return error_log::fail(error::bad_file, "The file " + quoted(file.path()) +
                                                    " is too large for " + what + " (" +
                                                    std::to_string(file.size()) + " bytes)");
    }
    if (!file.read_all(bytes))
        return fail_from_errno(file.error(), file.path());
    return 0;
}

} // namespace mci
