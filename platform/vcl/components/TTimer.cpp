#include "platform/vcl/components/TTimer.h"

#include "platform/vcl/components/Dispatch.h"
#include "platform/vcl/components/TApplication.h"
#include "platform/vcl/components/TimerSource.h"
#include "platform/vcl/layout/Exceptions.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <utility>

namespace vcl {
namespace {

std::int64_t WallNs() {
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// With DALVO_CLOCK_TRACE_TICKS naming a file, each tick of a whole-second
// timer appends a line: the timer's name and the wall-clock times (ns) at
// which its handler began and ended, so a benchmark can tell which second
// a display was given.
std::FILE* TickTrace() {
    static std::FILE* file = [] {
        const char* path = std::getenv("DALVO_CLOCK_TRACE_TICKS");
        std::FILE* f = path != nullptr && path[0] != '\0' ? std::fopen(path, "ae") : nullptr;
        if (f != nullptr) {
            std::setvbuf(f, nullptr, _IOLBF, 0);
        }
        return f;
    }();
    return file;
}

} // namespace

TTimer::TTimer(TComponent* owner) : TComponent(owner) {
    RegisterBool("Enabled", [this](bool v) { SetEnabled(v); });
    RegisterInt("Interval", [this](int v) { SetInterval(v); });
    RegisterProperty("OnTimer", [this](const LayoutValue& v, const LoadContext& ctx) {
        const AnyHandler* h = ctx.findHandler ? ctx.findHandler(v.AsIdent()) : nullptr;
        if (!h)
            throw EReadError("unknown handler " + v.AsIdent());
        const auto* e = std::get_if<TNotifyEvent>(h);
        if (!e)
            throw EReadError("handler " + v.AsIdent() + " does not fit event OnTimer");
        SetOnTimer(*e);
    });
}

TTimer::~TTimer() {
    if (id_)
        CurrentTimerSource().Stop(id_);
}

void TTimer::SetEnabled(bool v) {
    if (v == enabled_)
        return;
    enabled_ = v;
    UpdateTimer();
}

void TTimer::SetInterval(int ms) {
    if (ms == interval_)
        return;
    interval_ = ms;
    UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent e) {
    OnTimer = std::move(e);
    UpdateTimer();
}

void TTimer::Sleep() {
    sleeping_ = true;
    if (id_) {
        CurrentTimerSource().Stop(id_);
        id_ = 0;
    }
}

void TTimer::SleepFor(int ms) {
    if (!id_ || sleeping_ || ms <= 0)
        return;
    Sleep();
    id_ = CurrentTimerSource().StartPrecise(ms, [this] {
        // Back to a tick every Interval first, then the tick waited for.
        Dispatch(this, EventSource::Program, [this] { UpdateTimer(); });
        Tick();
    });
    // Without a timer for the wait the ticks go on as before.
    if (id_ == 0)
        UpdateTimer();
}

void TTimer::Wake() {
    if (sleeping_)
        UpdateTimer();
}

void TTimer::UpdateTimer() {
    sleeping_ = false;
    if (id_) {
        CurrentTimerSource().Stop(id_);
        id_ = 0;
    }
    if (!enabled_ || interval_ <= 0 || !OnTimer)
        return;
    auto tick = [this] { Tick(); };
    // A timer of whole seconds is paced by the wall clock: it ticks just
    // after the turn of the second, so a clock it drives shows the true
    // second, and it follows a step of the system clock at once. Other
    // intervals (the progress gauge's 100 ms) are ordinary timers.
    id_ = interval_ % 1000 == 0
              ? CurrentTimerSource().StartOnSecond(interval_ / 1000, std::move(tick))
              : CurrentTimerSource().Start(interval_, std::move(tick));
    if (id_ == 0)
        throw EOutOfResources("Not enough timers available");
}

void TTimer::Tick() {
    std::FILE* trace = interval_ % 1000 == 0 ? TickTrace() : nullptr;
    const std::int64_t began = trace != nullptr ? WallNs() : 0;
    Dispatch(this, EventSource::Program, [this] {
        if (OnTimer)
            OnTimer(this);
    });
    if (trace != nullptr) {
        std::fprintf(trace, "%s %lld %lld\n", Name.empty() ? "-" : Name.c_str(),
                     static_cast<long long>(began), static_cast<long long>(WallNs()));
    }
}

} // namespace vcl
