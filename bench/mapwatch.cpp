// dc-mapwatch: starts a program and measures how long it takes to put a
// window with a given title on the screen.
//
//   dc-mapwatch --title TITLE [--idle-ms N] [--timeout-ms N] [--cwd DIR] -- PROGRAM [ARG...]
//
// It prints one line
//   mapped_ms=12.345 painted_ms=20.456 vmhwm_kb=45678 vmrss_kb=45000 exit=0
// and exits 0, or names what went wrong on standard error and exits 1.
//
// mapped_ms runs from just before the fork that starts PROGRAM to the moment
// the window becomes viewable: the window and every ancestor up to the root
// mapped. Under a reparenting window manager the client is mapped inside a
// frame that is mapped last, so the watcher listens on the root for the
// frames' map events and on every frame for the clients' own.
//
// painted_ms runs to the first frame with content: a window is mapped black
// and its program draws into it afterwards, so from the map on the window
// is read back from the server at each of its damage events (XDamage) and
// every 2 ms besides, and the clock stops at the first image that holds a
// pixel other than black, the moment the user sees the window drawn.
//
// After the window is mapped the program is left alone for --idle-ms (1000
// by default, so it can paint and settle), then its peak and current resident
// sizes are read from /proc/PID/status, and it is asked to close as a window
// manager would (WM_DELETE_WINDOW). A program that has not ended 10 s later
// is killed and reported.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    std::string title;
    std::string cwd;
    int idleMs = 1000;
    int timeoutMs = 30000;
    std::vector<char*> command;
};

[[noreturn]] void Usage() {
    std::fprintf(stderr, "usage: dc-mapwatch --title TITLE [--idle-ms N] [--timeout-ms N] "
                         "[--cwd DIR] -- PROGRAM [ARG...]\n");
    std::exit(2);
}

Options ParseOptions(int argc, char** argv) {
    Options o;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--") {
            ++i;
            break;
        }
        if (i + 1 >= argc)
            Usage();
        if (a == "--title")
            o.title = argv[++i];
        else if (a == "--cwd")
            o.cwd = argv[++i];
        else if (a == "--idle-ms")
            o.idleMs = std::atoi(argv[++i]);
        else if (a == "--timeout-ms")
            o.timeoutMs = std::atoi(argv[++i]);
        else
            Usage();
    }
    for (; i < argc; ++i)
        o.command.push_back(argv[i]);
    if (o.title.empty() || o.command.empty() || o.idleMs < 0 || o.timeoutMs <= 0)
        Usage();
    o.command.push_back(nullptr);
    return o;
}

// An X error (a window destroyed between an event and our query of it) is
// normal here and must not end the watcher, as Xlib's default handler would.
int IgnoreXError(Display*, XErrorEvent*) {
    return 0;
}

std::string WindowTitle(Display* display, Window w) {
    static const Atom netWmName = XInternAtom(display, "_NET_WM_NAME", False);
    static const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(display, w, netWmName, 0, 1024, False, utf8, &type, &format, &items,
                           &after, &data) == Success &&
        data != nullptr && format == 8) {
        title.assign(reinterpret_cast<char*>(data), items);
    }
    if (data != nullptr)
        XFree(data);
    if (title.empty()) {
        char* name = nullptr;
        if (XFetchName(display, w, &name) != 0 && name != nullptr) {
            title = name;
            XFree(name);
        }
    }
    return title;
}

bool WindowIsViewable(Display* display, Window w) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, w, &attributes) != 0 && attributes.map_state == IsViewable;
}

// The window titled `title` at or below `w` (a frame holds the client one or
// two levels down), if it is viewable.
std::optional<Window> FindViewable(Display* display, Window w, const std::string& title,
                                   int depth) {
    if (WindowTitle(display, w) == title)
        return WindowIsViewable(display, w) ? std::optional<Window>(w) : std::nullopt;
    if (depth == 0)
        return std::nullopt;
    Window root = None, parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    std::optional<Window> found;
    if (XQueryTree(display, w, &root, &parent, &children, &count) != 0) {
        for (unsigned int i = 0; i < count && !found; ++i)
            found = FindViewable(display, children[i], title, depth - 1);
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

long StatusField(pid_t pid, const char* field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.compare(0, key.size(), key) == 0)
            return std::atol(line.c_str() + key.size());
    }
    return -1;
}

// Waits up to `ms` for the X connection to have something to read.
void WaitForX(Display* display, int ms) {
    if (XPending(display) > 0)
        return;
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    poll(&fd, 1, ms);
}

int RemainingMs(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// True when the window shows anything but black.
bool HasContent(Display* display, Window w) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, w, &attributes) == 0)
        return false;
    XImage* image =
        XGetImage(display, w, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (image == nullptr)
        return false;
    bool content = false;
    for (int y = 0; y < image->height && !content; ++y) {
        for (int x = 0; x < image->width && !content; ++x)
            content = (XGetPixel(image, x, y) & 0xFFFFFF) != 0;
    }
    XDestroyImage(image);
    return content;
}

void AskToClose(Display* display, Window w) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = w;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, w, False, NoEventMask, &event);
    XFlush(display);
}

} // namespace

int main(int argc, char** argv) {
    const Options options = ParseOptions(argc, argv);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "dc-mapwatch: cannot open display '%s'\n", XDisplayName(nullptr));
        return 1;
    }
    XSetErrorHandler(IgnoreXError);
    const Window root = DefaultRootWindow(display);
    // The selection must be in place before the program starts, or an early
    // map could pass unseen; XSync makes sure the server has it.
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("dc-mapwatch: fork");
        return 1;
    }
    if (pid == 0) {
        if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) {
            std::fprintf(stderr, "dc-mapwatch: cannot enter %s: %s\n", options.cwd.c_str(),
                         std::strerror(errno));
            _exit(127);
        }
        execvp(options.command[0], options.command.data());
        std::fprintf(stderr, "dc-mapwatch: cannot start %s: %s\n", options.command[0],
                     std::strerror(errno));
        _exit(127);
    }

    std::optional<Window> mapped;
    Clock::time_point mappedAt;
    const Clock::time_point deadline = start + std::chrono::milliseconds(options.timeoutMs);
    int childStatus = 0;
    bool childEnded = false;
    while (!mapped) {
        if (waitpid(pid, &childStatus, WNOHANG) == pid) {
            childEnded = true;
            break;
        }
        const int left = RemainingMs(deadline);
        if (left == 0)
            break;
        WaitForX(display, std::min(left, 20));
        while (!mapped && XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == CreateNotify && event.xcreatewindow.parent == root) {
                // A new top-level window: perhaps a frame, whose client's own
                // map event goes to the frame, not to the root.
                XSelectInput(display, event.xcreatewindow.window, SubstructureNotifyMask);
            } else if (event.type == MapNotify) {
                const Clock::time_point seen = Clock::now();
                if (auto w = FindViewable(display, event.xmap.window, options.title, 3)) {
                    mapped = w;
                    mappedAt = seen;
                }
            }
        }
    }

    if (!mapped) {
        if (childEnded)
            std::fprintf(stderr, "dc-mapwatch: %s ended before mapping '%s'\n", options.command[0],
                         options.title.c_str());
        else
            std::fprintf(stderr, "dc-mapwatch: no window '%s' was mapped within %d ms\n",
                         options.title.c_str(), options.timeoutMs);
        if (!childEnded) {
            kill(pid, SIGKILL);
            waitpid(pid, &childStatus, 0);
        }
        XCloseDisplay(display);
        return 1;
    }

    // The first frame with content.
    int damageEvent = 0, damageError = 0;
    const bool haveDamage = XDamageQueryExtension(display, &damageEvent, &damageError) != 0;
    const Damage damage = haveDamage ? XDamageCreate(display, *mapped, XDamageReportNonEmpty) : 0;
    XSync(display, False);
    std::optional<Clock::time_point> paintedAt;
    if (HasContent(display, *mapped))
        paintedAt = Clock::now();
    while (!paintedAt && RemainingMs(deadline) > 0) {
        WaitForX(display, 2);
        const Clock::time_point seen = Clock::now();
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (haveDamage && event.type == damageEvent + XDamageNotify)
                XDamageSubtract(display, damage, None, None);
        }
        if (HasContent(display, *mapped))
            paintedAt = seen;
    }
    if (haveDamage)
        XDamageDestroy(display, damage);

    // Let the program settle: paint, finish its start-up, go idle.
    const Clock::time_point idleEnd = Clock::now() + std::chrono::milliseconds(options.idleMs);
    while (RemainingMs(idleEnd) > 0) {
        WaitForX(display, RemainingMs(idleEnd));
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
        }
    }
    const long hwm = StatusField(pid, "VmHWM");
    const long rss = StatusField(pid, "VmRSS");

    AskToClose(display, *mapped);
    const Clock::time_point closeDeadline = Clock::now() + std::chrono::seconds(10);
    while (waitpid(pid, &childStatus, WNOHANG) == 0) {
        if (RemainingMs(closeDeadline) == 0) {
            std::fprintf(stderr, "dc-mapwatch: %s did not end within 10 s of the close request\n",
                         options.command[0]);
            kill(pid, SIGKILL);
            waitpid(pid, &childStatus, 0);
            XCloseDisplay(display);
            return 1;
        }
        // Nothing to wait on but the child; a short nap keeps the loop cheap.
        usleep(5000);
    }
    XCloseDisplay(display);

    const double ms = std::chrono::duration<double, std::milli>(mappedAt - start).count();
    const double paintedMs =
        paintedAt ? std::chrono::duration<double, std::milli>(*paintedAt - start).count() : -1;
    const int code =
        WIFEXITED(childStatus) ? WEXITSTATUS(childStatus) : 128 + WTERMSIG(childStatus);
    std::printf("mapped_ms=%.3f painted_ms=%.3f vmhwm_kb=%ld vmrss_kb=%ld exit=%d\n", ms, paintedMs,
                hwm, rss, code);
    return 0;
}
