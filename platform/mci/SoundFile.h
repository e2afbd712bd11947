#pragma once
// A sound file opened and read for a device, with the layer's error codes and
// messages: the file itself is a sys::regular_file, so a FIFO, a device node
// or a folder is refused without waiting on it.

#include "platform/mci/Mci.h"
#include "platform/system/RegularFile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mci {

// Opens path into file; on failure records and returns file_not_found, not_a_file or
// cannot_read, whose message names the file and the reason.
error_code open_sound_file(const std::string& path, sys::regular_file& file);
// Reads the whole open file (at most limit bytes, else bad_file naming what) into bytes.
error_code read_sound_file(sys::regular_file& file, std::vector<std::uint8_t>& bytes,
                           std::uint64_t limit, const char* what);

} // namespace mci
