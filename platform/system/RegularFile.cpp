#include "platform/system/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace sys {
namespace {

const char* kind_of(const struct stat& st) {
    if (S_ISDIR(st.st_mode))
        return "a folder";
    if (S_ISFIFO(st.st_mode))
        return "a pipe";
    if (S_ISSOCK(st.st_mode))
        return "a socket";
    return "a device";
}

} // namespace

regular_file::~regular_file() {
    close();
}

regular_file::regular_file(regular_file&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), size_(other.size_), path_(std::move(other.path_)),
      error_(other.error_), kind_(other.kind_) {}

regular_file& regular_file::operator=(regular_file&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
        size_ = other.size_;
        path_ = std::move(other.path_);
        error_ = other.error_;
        kind_ = other.kind_;
    }
    return *this;
}

void regular_file::close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

regular_file::failure regular_file::open(const std::string& path) {
    close();
    path_ = path;
    size_ = 0;
    error_ = 0;
    kind_ = "";
    const auto failed = [this](int err) {
        close();
        error_ = err;
        return err == ENOENT || err == ENOTDIR ? failure::not_found : failure::cannot_read;
    };
    const auto not_a_file = [this](const struct stat& st) {
        close();
        kind_ = kind_of(st);
        return failure::not_a_file;
    };
    if (path.empty())
        return failed(ENOENT);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return failed(errno);
    if (!S_ISREG(st.st_mode))
        return not_a_file(st);
    // O_NONBLOCK keeps the open itself from waiting for a writer when the
    // name has been replaced by a FIFO since the stat; fstat then refuses it.
    int fd = -1;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return failed(errno);
    fd_ = fd;
    if (::fstat(fd_, &st) != 0)
        return failed(errno);
    if (!S_ISREG(st.st_mode))
        return not_a_file(st);
    // Reads of a regular file do not heed O_NONBLOCK, but the libraries that
    // are handed the descriptor should see an ordinary one.
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
    size_ = static_cast<std::uint64_t>(st.st_size);
    return failure::none;
}

std::string regular_file::read(std::uint64_t limit) {
    std::string bytes;
    if (fd_ < 0)
        return bytes;
    // The buffer grows with what arrives, so a file that claims a large
    // size but holds little costs little.
    constexpr std::size_t kChunk = 16 * 1024;
    while (bytes.size() < limit) {
        const std::size_t want =
            static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, limit - bytes.size()));
        const std::size_t old = bytes.size();
        bytes.resize(old + want);
        const ssize_t got = ::pread(fd_, bytes.data() + old, want, static_cast<off_t>(old));
        if (got < 0 && errno == EINTR) {
            bytes.resize(old);
            continue;
        }
        if (got <= 0) {
            if (got < 0)
                error_ = errno;
            bytes.resize(old);
            break;
        }
        bytes.resize(old + static_cast<std::size_t>(got));
    }
    return bytes;
}

bool regular_file::read_all(std::vector<std::uint8_t>& bytes) {
    bytes.resize(static_cast<std::size_t>(size_));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::pread(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error_ = errno;
            bytes.clear();
            return false;
        }
        if (n == 0)
            break; // the file shrank since the open: what is there is the file
        done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
    return true;
}

} // namespace sys
