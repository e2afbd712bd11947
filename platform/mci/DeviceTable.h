#pragma once

#include "platform/mci/Mci.h"

#include <optional>
#include <string>
#include <vector>

namespace mci {

// Which device plays a file, by the extension of its name: one table, one lookup.
class device_table {
public:
    // The device for path's extension (compared without regard to letter case), or
    // nothing when no device plays it.
    static std::optional<device_type> lookup(const std::string& path);
    // The supported extensions, for messages: ".wav, .flac, ..., .kar".
    static std::string supported_extensions();
    // The same extensions in the table's order, lower case and without the
    // dot: "wav", "wave", ..., "kar".
    static std::vector<std::string> extensions();
};

} // namespace mci
