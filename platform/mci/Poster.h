#pragma once

#include "platform/mci/Mci.h"

#include <functional>

namespace mci {

// Hands completion notifications to the UI thread through the poster the UI installed.
class Poster {
public:
    static void set(std::function<void(std::function<void()>)> poster);
    // Posts notify(result) to run later on the UI thread; drops it without a poster.
    // Callable from any thread.
    static void post(Notify notify, NotifyResult result);
};

} // namespace mci
