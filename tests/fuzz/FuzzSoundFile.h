#pragma once
// The fuzz input as a sound file on disk, for the sound devices' target, which opens it as
// a user's file is opened (by path, as a sys::regular_file). One file per process,
// rewritten for every input, in memory-backed /dev/shm when there is one so
// the fuzzer does not wear the disk.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

class FuzzSoundFile {
public:
    explicit FuzzSoundFile(const char* extension) {
        const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        path_ = std::string(dir) + "/dc-fuzz-" + std::to_string(getpid()) + extension;
    }
    ~FuzzSoundFile() { std::remove(path_.c_str()); }
    FuzzSoundFile(const FuzzSoundFile&) = delete;
    FuzzSoundFile& operator=(const FuzzSoundFile&) = delete;

    // Replaces the file's contents with the bytes; aborts when the disk refuses,
    // since every later result would be meaningless.
    const std::string& Write(const std::uint8_t* data, std::size_t size) {
        std::FILE* f = std::fopen(path_.c_str(), "wb");
        if (f == nullptr || (size > 0 && std::fwrite(data, 1, size, f) != size) ||
            std::fclose(f) != 0) {
            std::abort();
        }
        return path_;
    }

private:
    std::string path_;
};
