/*
 * Opens a path as a regular file and reads it whole into memory, turning failures into recorded
 * error messages. open() checks the kind of file by name, opens a descriptor, then checks that
 * descriptor again before keeping its size. readAll() relies on both, so it needs a successful
 * open() first. The object owns the descriptor, and reset() is the one place that closes it.
 */
#include "platform/mci/InputFile.h"

#include "platform/mci/ErrorLog.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace mci {

namespace {

std::string quoted(const std::string& path) {
    return "\"" + path + "\"";
}

// ENOTDIR means that something used as a folder on the path is not one, so the file cannot exist
// there and counts as not found.
ErrorCode failFromErrno(int err, const std::string& path) {
    if (err == ENOENT || err == ENOTDIR) {
        return ErrorLog::fail(error::FileNotFound, "The file " + quoted(path) + " does not exist");
    }
    return ErrorLog::fail(error::CannotRead,
                          "The file " + quoted(path) + " cannot be read: " + std::strerror(err));
}

ErrorCode failNotAFile(const struct stat& st, const std::string& path) {
    const char* what = S_ISDIR(st.st_mode)    ? "a folder"
                       : S_ISFIFO(st.st_mode) ? "a pipe"
                       : S_ISSOCK(st.st_mode) ? "a socket"
                                              : "a device";
    return ErrorLog::fail(error::NotAFile,
                          quoted(path) + " is " + what + ", not a sound file; choose a file");
}

} // namespace

InputFile::~InputFile() {
    reset();
}

// Leaves -1 in other, so that only one of the two objects closes the descriptor.
InputFile::InputFile(InputFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), size_(other.size_), path_(std::move(other.path_)) {}

InputFile& InputFile::operator=(InputFile&& other) noexcept {
    // Without this test a self-move would close the descriptor it is meant to keep.
    if (this != &other) {
        reset();
        fd_ = std::exchange(other.fd_, -1);
        size_ = other.size_;
        path_ = std::move(other.path_);
    }
    return *this;
}

void InputFile::reset() {
    if (fd_ >= 0) {
        ::close(fd_);
        // Marks the object closed, so a second reset() cannot close a number the system has since
        // given to another file.
        fd_ = -1;
    }
}

ErrorCode InputFile::open(const std::string& path) {
    reset();
    path_ = path;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        return failFromErrno(errno, path);
    }
    if (!S_ISREG(st.st_mode)) {
        return failNotAFile(st, path);
    }
    int fd = -1;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return failFromErrno(errno, path);
    }
    fd_ = fd;
    // The name may have been replaced by something else since the stat.
    if (::fstat(fd_, &st) != 0) {
        // Saved first, because the close in reset() may change errno.
        const int err = errno;
        reset();
        return failFromErrno(err, path);
    }
    if (!S_ISREG(st.st_mode)) {
        reset();
        return failNotAFile(st, path);
    }
    // Reads of a regular file are not affected by O_NONBLOCK, but the decoders should
    // see an ordinary descriptor.
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags >= 0) {
        ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
    }
    size_ = static_cast<std::uint64_t>(st.st_size);
    return 0;
}

ErrorCode InputFile::readAll(std::vector<std::uint8_t>& bytes, std::uint64_t limit,
                             const char* what) {
    // Checked before the buffer is sized, so an oversized file costs no memory.
    if (size_ > limit) {
        return ErrorLog::fail(error::BadFile, "The file " + quoted(path_) + " is too large for " +
                                                  what + " (" + std::to_string(size_) + " bytes)");
    }
    bytes.resize(static_cast<std::size_t>(size_));
    std::size_t done = 0;
    // A read may return less than was asked for: of 10 bytes, a first read of 4 leaves 6 to fetch
    // at offset 4.
    while (done < bytes.size()) {
        const ssize_t n =
            ::pread(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return failFromErrno(errno, path_);
        }
        if (n == 0) {
            break; // the file shrank since fstat: what is there is the file
        }
        done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
    return 0;
}

} // namespace mci
