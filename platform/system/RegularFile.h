#pragma once
// A file opened read-only that is known to be a regular file.
//
// The open is non-blocking and the kind of file is checked on the open
// descriptor (fstat), so a FIFO, a device node or a folder put where a text
// file is expected is refused without ever waiting on it. The descriptor is
// closed when the object goes, on every path.

#include <cstdint>
#include <string>

namespace sys {

class RegularFile {
public:
    RegularFile() = default;
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    // Opens path; false when it cannot be opened or is not a regular file.
    bool open(const std::string& path);
    bool isOpen() const { return fd_ >= 0; }
    // The length the file had when it was opened.
    std::uint64_t size() const { return size_; }
    // Reads from the start up to `limit` bytes, stopping early at the end of
    // the file. A read that fails ends the reading: what came before it is
    // kept, so a first read that fails gives no bytes at all.
    std::string read(std::uint64_t limit);

private:
    int fd_ = -1;
    std::uint64_t size_ = 0;
};

} // namespace sys
