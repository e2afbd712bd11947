#pragma once
// Installs a clock as the current local clock for the lifetime of the object
// and restores the one installed before. The clock must outlive the object.

#include "platform/system/LocalClock.h"

namespace sys {

class local_clock_override {
public:
    explicit local_clock_override(const local_clock& clock);
    ~local_clock_override();
    local_clock_override(const local_clock_override&) = delete;
    local_clock_override& operator=(const local_clock_override&) = delete;

private:
    const local_clock* previous_;
};

} // namespace sys
