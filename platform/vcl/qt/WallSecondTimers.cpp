#include "platform/vcl/qt/WallSecondTimers.h"

#include <algorithm>

namespace vcl {

namespace {
constexpr std::int64_t kSecondNs = 1'000'000'000;
}

std::int64_t NextTurnOfSecond(std::int64_t nowNs, int seconds) {
    // Floor division, so a time before the epoch still rounds down.
    std::int64_t second = nowNs / kSecondNs;
    if (nowNs % kSecondNs < 0) {
        --second;
    }
    return (second + std::max(seconds, 1)) * kSecondNs;
}

WallSecondTimers::~WallSecondTimers() {
    for (auto& [id, timer] : timers_) {
        alarms_.Destroy(timer->handle);
    }
}

int WallSecondTimers::Start(int seconds, std::function<void()> tick) {
    const int id = ++lastId_;
    const int handle = alarms_.Create([this, id] { Wake(id); });
    if (handle == 0) {
        return 0;
    }
    auto timer = std::make_shared<Timer>();
    timer->handle = handle;
    timer->seconds = std::max(seconds, 1);
    timer->tick = std::move(tick);
    timers_[id] = timer;
    alarms_.Arm(handle, NextTurnOfSecond(alarms_.NowNs(), timer->seconds));
    return id;
}

void WallSecondTimers::Stop(int id) {
    auto it = timers_.find(id);
    if (it == timers_.end()) {
        return;
    }
    alarms_.Destroy(it->second->handle);
    timers_.erase(it);
}

void WallSecondTimers::Wake(int id) {
    auto it = timers_.find(id);
    if (it == timers_.end()) {
        return;
    }
    // Held: the tick may stop its own timer.
    const std::shared_ptr<Timer> timer = it->second;
    timer->tick();
    if (timers_.count(id) != 0) {
        // From the time read after the tick: a tick held up past the next
        // turn still leaves the one after it, never a turn in the past.
        alarms_.Arm(timer->handle, NextTurnOfSecond(alarms_.NowNs(), timer->seconds));
    }
}

} // namespace vcl
