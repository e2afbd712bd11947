#pragma once
// A file opened read-only that is known to be a regular file: the profile,
// a read-me file, a sound file.
//
// The name is looked at first (stat), so a FIFO, a device node or a folder
// is refused before it is opened; the open itself is non-blocking and the
// kind of file is checked again on the open descriptor (fstat), so one
// swapped in between is refused as well and nothing ever waits on it. The
// descriptor is an ordinary blocking one once the file is open, and it is
// closed when the object goes, on every path.

#include <cstdint>
#include <string>
#include <vector>

namespace sys {

class regular_file {
public:
    // Why an open failed.
    enum class failure {
        none,        // the file is open
        not_found,   // no such file, or a folder on the way is missing
        not_a_file,  // the name is a folder, a pipe, a socket or a device
        cannot_read, // it exists but cannot be opened (permissions, ...)
    };

    regular_file() = default;
    ~regular_file();
    regular_file(const regular_file&) = delete;
    regular_file& operator=(const regular_file&) = delete;
    regular_file(regular_file&& other) noexcept;
    regular_file& operator=(regular_file&& other) noexcept;

    // Opens path (closing what was open before); failure::none when it is
    // open, else why not, with error() and kind() telling more.
    failure open(const std::string& path);
    bool is_open() const { return fd_ >= 0; }

    // The system's reason (an errno value) for the last open or read that
    // failed with not_found or cannot_read; 0 otherwise.
    int error() const { return error_; }
    // What the name was after not_a_file ("a folder", "a pipe", "a socket",
    // "a device"); empty otherwise.
    const char* kind() const { return kind_; }

    int fd() const { return fd_; }
    // The length the file had when it was opened.
    std::uint64_t size() const { return size_; }
    // The path given to the last open.
    const std::string& path() const { return path_; }

    // Reads from the start up to `limit` bytes, stopping early at the end of
    // the file. A read that fails ends the reading: what came before it is
    // kept, so a first read that fails gives no bytes at all.
    std::string read(std::uint64_t limit);
    // Reads the file from the start: size() bytes, or fewer when it has
    // shrunk since the open. False, with error() set, when a read fails.
    bool read_all(std::vector<std::uint8_t>& bytes);

private:
    void close();

    int fd_ = -1;
    std::uint64_t size_ = 0;
    std::string path_;
    int error_ = 0;
    const char* kind_ = "";
};

} // namespace sys
