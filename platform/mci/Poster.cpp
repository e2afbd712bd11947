#include "platform/mci/Poster.h"

#include <mutex>
#include <utility>

namespace mci {

namespace {

std::mutex mutex;
std::function<void(std::function<void()>)> installed;

} // namespace

void Poster::set(std::function<void(std::function<void()>)> poster) {
    std::lock_guard lock(mutex);
    installed = std::move(poster);
}

void Poster::post(Notify notify, NotifyResult result) {
    if (!notify) {
        return;
    }
    std::function<void(std::function<void()>)> poster;
    {
        std::lock_guard lock(mutex);
        poster = installed;
    }
    if (poster) {
        poster([notify = std::move(notify), result] { notify(result); });
    }
}

} // namespace mci
