#pragma once

#include "platform/mci/Mci.h"

#include <functional>

namespace mci {

// Hands completion notifications to the UI thread through the poster the UI installed.
class poster {
public:
    static void set(std::function<void(std::function<void()>)> poster);
    // Posts notify(result) to run later on the UI thread; drops it without a poster.
    // Callable from any thread.
    static void post(notify_handler notify, notify_result result);
};

} // namespace mci
