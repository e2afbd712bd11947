// dc-clockwatch: watches a clock's time display on the X server and times
// each change of its pixels against the wall clock.
//
//   dc-clockwatch --window ID [--rect X,Y,W,H] --seconds N
//                 [--trace FILE --timer NAME] [--changes FILE]
//
// The rectangle (window coordinates; the whole window by default) is read
// back from the server whenever the window reports damage (XDamage), and
// every 10 ms besides, so a change is seen when the server has drawn it,
// which on a desktop without a compositor is when it is on the screen. A
// change's time is the moment its damage arrived (or the poll that saw it).
//
// With --trace, the clock's tick trace (DALVO_CLOCK_TRACE_TICKS: "NAME
// BEGAN_NS ENDED_NS" a tick) names which second each change shows: the
// second the last tick of timer NAME before the change read. Without it
// the shown second is taken to be the one the change falls in, as for a
// peer that has no trace.
//
// It prints one line:
//   changes=N lag_median_ms=M lag_max_ms=M wrong=N twice=N skipped=N held=N
// lag: from the turn of the shown second to the change; wrong: changes
// that show another second than the one they fall in; twice: changes that
// show the second shown before; skipped: seconds passed over between two
// changes; held: whole wall seconds in which the display did not change
// (the second before was shown for two); untraced: changes before the
// first tick; ambiguous: changes whose tick began and ended in different
// seconds, so the second shown is not certain. Exit 0, or 1 with a message.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include <poll.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr std::int64_t kSecond = 1'000'000'000;

std::int64_t WallNs() {
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * kSecond + ts.tv_nsec;
}

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "dc-clockwatch: %s\n", what.c_str());
    std::exit(1);
}

[[noreturn]] void Usage() {
    std::fprintf(stderr, "usage: dc-clockwatch --window ID [--rect X,Y,W,H] --seconds N "
                         "[--trace FILE --timer NAME] [--changes FILE]\n");
    std::exit(2);
}

struct Options {
    Window window = 0;
    std::optional<XRectangle> rect;
    int seconds = 60;
    std::string trace;
    std::string timer;
    std::string changes;
};

Options Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc)
            Usage();
        const char* v = argv[++i];
        if (a == "--window") {
            o.window = static_cast<Window>(std::strtoul(v, nullptr, 0));
        } else if (a == "--rect") {
            int x = 0, y = 0, w = 0, h = 0;
            if (std::sscanf(v, "%d,%d,%d,%d", &x, &y, &w, &h) != 4 || w <= 0 || h <= 0)
                Usage();
            o.rect = XRectangle{static_cast<short>(x), static_cast<short>(y),
                                static_cast<unsigned short>(w), static_cast<unsigned short>(h)};
        } else if (a == "--seconds") {
            o.seconds = std::atoi(v);
        } else if (a == "--trace") {
            o.trace = v;
        } else if (a == "--timer") {
            o.timer = v;
        } else if (a == "--changes") {
            o.changes = v;
        } else {
            Usage();
        }
    }
    if (o.window == 0 || o.seconds <= 0 || (!o.trace.empty() && o.timer.empty()))
        Usage();
    return o;
}

// A hash of the rectangle's pixels as the server holds them.
std::uint64_t Snapshot(Display* dpy, Window w, const XRectangle& r) {
    XImage* image = XGetImage(dpy, w, r.x, r.y, r.width, r.height, AllPlanes, ZPixmap);
    if (image == nullptr)
        Fail("the window cannot be read back (is it mapped and on the screen?)");
    std::uint64_t h = 1469598103934665603ULL;
    for (int y = 0; y < image->height; ++y) {
        for (int x = 0; x < image->width; ++x) {
            h = (h ^ XGetPixel(image, x, y)) * 1099511628211ULL;
        }
    }
    XDestroyImage(image);
    return h;
}

struct Tick {
    std::int64_t began;
    std::int64_t ended;
};

std::vector<Tick> ReadTicks(const std::string& path, const std::string& timer) {
    std::vector<Tick> ticks;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string name;
        long long began = 0, ended = 0;
        if (fields >> name >> began >> ended && name == timer)
            ticks.push_back({began, ended});
    }
    return ticks;
}

std::int64_t SecondOf(std::int64_t ns) {
    return ns / kSecond - (ns % kSecond < 0 ? 1 : 0);
}

} // namespace

int main(int argc, char** argv) {
    const Options o = Parse(argc, argv);
    static Window watched = o.window;
    XSetErrorHandler([](Display*, XErrorEvent* e) -> int {
        std::fprintf(stderr, "dc-clockwatch: X error %d (request %d) on window 0x%lx\n",
                     e->error_code, e->request_code, watched);
        std::exit(1);
    });
    Display* dpy = XOpenDisplay(nullptr);
    if (dpy == nullptr)
        Fail("no X display");
    int damageEvent = 0, damageError = 0;
    if (!XDamageQueryExtension(dpy, &damageEvent, &damageError))
        Fail("the X server has no DAMAGE extension");
    XWindowAttributes attrs{};
    if (!XGetWindowAttributes(dpy, o.window, &attrs))
        Fail("no such window");
    XRectangle rect = o.rect.value_or(XRectangle{0, 0, static_cast<unsigned short>(attrs.width),
                                                 static_cast<unsigned short>(attrs.height)});
    // A control may reach past its window's edge; only the window is drawn.
    rect.width = static_cast<unsigned short>(std::min<int>(rect.width, attrs.width - rect.x));
    rect.height = static_cast<unsigned short>(std::min<int>(rect.height, attrs.height - rect.y));
    if (rect.x < 0 || rect.y < 0 || rect.width == 0 || rect.height == 0)
        Fail("the rectangle lies outside the window");
    const Damage damage = XDamageCreate(dpy, o.window, XDamageReportNonEmpty);

    std::vector<std::int64_t> changes;
    std::uint64_t last = Snapshot(dpy, o.window, rect);
    const std::int64_t start = WallNs();
    const std::int64_t end = start + o.seconds * kSecond;
    std::int64_t nextPoll = start + 10'000'000;
    auto look = [&](std::int64_t at) {
        const std::uint64_t now = Snapshot(dpy, o.window, rect);
        if (now != last) {
            last = now;
            changes.push_back(at);
        }
    };
    for (;;) {
        while (XPending(dpy) > 0) {
            XEvent e;
            XNextEvent(dpy, &e);
            if (e.type == damageEvent + XDamageNotify) {
                const std::int64_t at = WallNs();
                XDamageSubtract(dpy, damage, None, None);
                look(at);
            }
        }
        std::int64_t now = WallNs();
        if (now >= end)
            break;
        if (now >= nextPoll) {
            look(now);
            nextPoll += 10'000'000;
            continue;
        }
        pollfd pfd{ConnectionNumber(dpy), POLLIN, 0};
        ::poll(&pfd, 1, static_cast<int>((nextPoll - now + 999'999) / 1'000'000));
    }
    XDamageDestroy(dpy, damage);
    XCloseDisplay(dpy);

    const std::vector<Tick> ticks =
        o.trace.empty() ? std::vector<Tick>{} : ReadTicks(o.trace, o.timer);
    std::vector<double> lags;
    int wrong = 0, twice = 0, skipped = 0, held = 0, untraced = 0, ambiguous = 0;
    std::optional<std::int64_t> previous;
    std::FILE* out = o.changes.empty() ? nullptr : std::fopen(o.changes.c_str(), "w");
    for (const std::int64_t at : changes) {
        std::int64_t shown = SecondOf(at);
        if (!o.trace.empty()) {
            const Tick* tick = nullptr;
            for (const Tick& t : ticks) {
                if (t.began <= at)
                    tick = &t;
            }
            if (tick == nullptr) {
                ++untraced;
                continue;
            }
            shown = SecondOf(tick->began);
            // The handler reads the clock between the two times; a tick
            // that spans a turn could have read either second.
            if (SecondOf(tick->ended) != shown)
                ++ambiguous;
        }
        const double lag = static_cast<double>(at - shown * kSecond) / 1e6;
        lags.push_back(lag);
        if (shown != SecondOf(at))
            ++wrong;
        if (previous) {
            if (shown == *previous)
                ++twice;
            else if (shown > *previous + 1)
                skipped += static_cast<int>(shown - *previous - 1);
        }
        previous = shown;
        if (out != nullptr)
            std::fprintf(out, "%lld %lld %.3f\n", static_cast<long long>(at),
                         static_cast<long long>(shown), lag);
    }
    if (out != nullptr)
        std::fclose(out);
    for (std::int64_t s = SecondOf(start) + 1; s < SecondOf(end); ++s) {
        if (std::none_of(changes.begin(), changes.end(),
                         [s](std::int64_t at) { return SecondOf(at) == s; }))
            ++held;
    }
    std::sort(lags.begin(), lags.end());
    const double median =
        lags.empty() ? 0
                     : (lags.size() % 2 ? lags[lags.size() / 2]
                                        : (lags[lags.size() / 2 - 1] + lags[lags.size() / 2]) / 2);
    std::printf(
        "changes=%zu lag_median_ms=%.1f lag_max_ms=%.1f wrong=%d twice=%d skipped=%d held=%d"
        " untraced=%d ambiguous=%d\n",
        lags.size(), median, lags.empty() ? 0.0 : lags.back(), wrong, twice, skipped, held,
        untraced, ambiguous);
    return 0;
}
