#include "platform/system/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sys {

RegularFile::~RegularFile() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

bool RegularFile::open(const std::string& path) {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    size_ = 0;
    if (path.empty()) {
        return false;
    }
    // O_NONBLOCK keeps the open itself from waiting for a writer when the
    // name turns out to be a FIFO; fstat then refuses it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    size_ = static_cast<std::uint64_t>(st.st_size);
    return true;
}

std::string RegularFile::read(std::uint64_t limit) {
    std::string bytes;
    if (fd_ < 0) {
        return bytes;
    }
    // The buffer grows with what arrives, so a file that claims a large
    // size but holds little costs little.
    constexpr std::size_t chunk = 16 * 1024;
    while (bytes.size() < limit) {
        const std::size_t want =
            static_cast<std::size_t>(std::min<std::uint64_t>(chunk, limit - bytes.size()));
        const std::size_t old = bytes.size();
        bytes.resize(old + want);
        const ssize_t got = ::pread(fd_, bytes.data() + old, want, static_cast<off_t>(old));
        if (got < 0 && errno == EINTR) {
            bytes.resize(old);
            continue;
        }
        if (got <= 0) {
            bytes.resize(old);
            break;
        }
        bytes.resize(old + static_cast<std::size_t>(got));
    }
    return bytes;
}

} // namespace sys
