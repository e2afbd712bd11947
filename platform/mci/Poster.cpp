/*
 * Keeps one process-wide function behind a mutex and hands it, for each notification, a closure
 * that calls the handler with its result; an empty handler is dropped.
 */
#include "platform/mci/Poster.h"

#include <mutex>
#include <utility>

namespace mci {

namespace {

std::mutex mutex;
std::function<void(std::function<void()>)> installed;

} // namespace

void poster::set(std::function<void(std::function<void()>)> poster) {
    std::lock_guard lock(mutex);
    installed = std::move(poster);
}

void poster::post(notify_handler notify, notify_result result) {
    if (!notify)
        return;
    // Copied so that the call runs without the mutex; a poster that itself calls set() or post()
    // would otherwise deadlock.
    std::function<void(std::function<void()>)> poster;
    {
        std::lock_guard lock(mutex);
        poster = installed;
    }
    if (poster)
        poster([notify = std::move(notify), result] { notify(result); });
}

} // namespace mci
