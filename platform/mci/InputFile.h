#pragma once

#include "platform/mci/Mci.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mci {

// A sound file opened for reading, refused unless it is a regular file.
//
// A FIFO, a device node or a folder is refused before it is opened (stat first), and the
// open itself is non-blocking and checked again with fstat, so neither a FIFO swapped in
// between nor anything else that does not answer can hold up the UI thread. The
// descriptor is closed when the object goes.
class InputFile {
public:
    InputFile() = default;
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    InputFile(InputFile&& other) noexcept;
    InputFile& operator=(InputFile&& other) noexcept;

    // Opens path; on failure records and returns FileNotFound, NotAFile or CannotRead.
    ErrorCode open(const std::string& path);
    // Reads the whole file (at most limit bytes, else BadFile naming what) into bytes.
    ErrorCode readAll(std::vector<std::uint8_t>& bytes, std::uint64_t limit, const char* what);

    int fd() const { return fd_; }
    std::uint64_t size() const { return size_; }
    const std::string& path() const { return path_; }

private:
    void reset();

    int fd_ = -1;
    std::uint64_t size_ = 0;
    std::string path_;
};

} // namespace mci
