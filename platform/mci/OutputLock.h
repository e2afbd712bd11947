#pragma once

#include "platform/mci/Output.h"

namespace mci {

// Holds an output's lock for a scope.
class output_lock {
public:
    explicit output_lock(output& output) : output_(output) { output_.lock(); }
    ~output_lock() { output_.unlock(); }
    output_lock(const output_lock&) = delete;
    output_lock& operator=(const output_lock&) = delete;

private:
    output& output_;
};

} // namespace mci
