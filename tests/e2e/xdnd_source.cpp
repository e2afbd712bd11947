// dc-xdnd-source X Y (--uri URI... | --text TEXT) [--before-drop CMD] [--drop]:
// drags data over the window under the root point X, Y as a file manager
// does, through the X drag-and-drop protocol (XDND, version 5), and prints
// what the target said.
//
//   --uri URI...       offers text/uri-list with these URIs (file:///...)
//   --text TEXT        offers text/plain only
//   --before-drop CMD  runs the shell command CMD once the target has
//                      accepted, before the drop (the file changes meanwhile)
//   --drop             drops when the target accepts; otherwise only hovers
//
// Output, one line: "accepted" or "refused" (the target's status: a refusal
// is what makes the source show its no-entry cursor), then " dropped" once a
// drop has been finished and taken by the target, or " not taken" when the
// target finished it without taking it. Exit code 0 when the target answered,
// 1 when no window with XDND support lies under the point or the target did
// not answer within 5 s, 2 when the display cannot be opened.
//
// The target asks for the data while the pointer is still over it (Qt reads
// the URIs to decide), so the program answers selection requests all the
// time it waits.

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr long kVersion = 5;

struct Atoms {
    Atom aware, selection, enter, position, status, leave, drop, finished, actionCopy, uriList,
        textPlain, typeList, stamp;
};

Atoms InternAtoms(Display* d) {
    auto a = [d](const char* name) { return XInternAtom(d, name, False); };
    return {a("XdndAware"),      a("XdndSelection"), a("XdndEnter"),  a("XdndPosition"),
            a("XdndStatus"),     a("XdndLeave"),     a("XdndDrop"),   a("XdndFinished"),
            a("XdndActionCopy"), a("text/uri-list"), a("text/plain"), a("XdndTypeList"),
            a("DC_XDND_STAMP")};
}

bool IsAware(Display* d, const Atoms& atoms, Window w) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const bool aware = XGetWindowProperty(d, w, atoms.aware, 0, 1, False, AnyPropertyType, &type,
                                          &format, &items, &after, &data) == Success &&
                       type != None && items > 0;
    if (data)
        XFree(data);
    return aware;
}

// The window with XDND support under the root point, walking down from the
// root through the window manager's frame to the program's own window.
Window FindTarget(Display* d, const Atoms& atoms, int x, int y) {
    const Window root = DefaultRootWindow(d);
    Window at = root;
    for (int depth = 0; depth < 16; ++depth) {
        int cx = 0, cy = 0;
        Window child = None;
        if (!XTranslateCoordinates(d, root, at, x, y, &cx, &cy, &child) || child == None)
            return None;
        if (IsAware(d, atoms, child))
            return child;
        at = child;
    }
    return None;
}

void Send(Display* d, Window target, Atom type, long l0, long l1, long l2, long l3, long l4) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.display = d;
    e.xclient.window = target;
    e.xclient.message_type = type;
    e.xclient.format = 32;
    e.xclient.data.l[0] = l0;
    e.xclient.data.l[1] = l1;
    e.xclient.data.l[2] = l2;
    e.xclient.data.l[3] = l3;
    e.xclient.data.l[4] = l4;
    XSendEvent(d, target, False, NoEventMask, &e);
    XFlush(d);
}

// A server timestamp: the time of a property change on our own window.
Time ServerTime(Display* d, const Atoms& atoms, Window w) {
    XChangeProperty(d, w, atoms.stamp, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XFlush(d);
    XEvent e;
    XWindowEvent(d, w, PropertyChangeMask, &e);
    return e.xproperty.time;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: dc-xdnd-source X Y (--uri URI... | --text TEXT) [--drop]\n");
        return 2;
    }
    const int x = std::atoi(argv[1]), y = std::atoi(argv[2]);
    std::vector<std::string> uris;
    std::string text, beforeDrop;
    bool drop = false, isText = false;
    for (int i = 3; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--drop")
            drop = true;
        else if (arg == "--before-drop" && i + 1 < argc)
            beforeDrop = argv[++i];
        else if (arg == "--text" && i + 1 < argc) {
            isText = true;
            text = argv[++i];
        } else if (arg != "--uri")
            uris.push_back(arg);
    }
    std::string payload = text;
    if (!isText)
        for (const std::string& u : uris)
            payload += u + "\r\n";

    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr) {
        std::fprintf(stderr, "dc-xdnd-source: cannot open display '%s'\n", XDisplayName(nullptr));
        return 2;
    }
    const Atoms atoms = InternAtoms(d);
    const Atom offered = isText ? atoms.textPlain : atoms.uriList;
    const Window source = XCreateSimpleWindow(d, DefaultRootWindow(d), -10, -10, 1, 1, 0, 0, 0);
    XSelectInput(d, source, PropertyChangeMask);
    const Time time = ServerTime(d, atoms, source);
    XSetSelectionOwner(d, atoms.selection, source, time);

    const Window target = FindTarget(d, atoms, x, y);
    if (target == None) {
        std::fprintf(stderr, "dc-xdnd-source: no window with XDND support at %d,%d\n", x, y);
        return 1;
    }

    // Answers a request for the data; true for any other event it was not.
    auto answer = [&](const XEvent& e) {
        if (e.type != SelectionRequest)
            return false;
        const XSelectionRequestEvent& r = e.xselectionrequest;
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.display = d;
        reply.xselection.requestor = r.requestor;
        reply.xselection.selection = r.selection;
        reply.xselection.target = r.target;
        reply.xselection.time = r.time;
        reply.xselection.property = None;
        if (r.target == offered) {
            XChangeProperty(d, r.requestor, r.property, offered, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(payload.data()),
                            int(payload.size()));
            reply.xselection.property = r.property;
        }
        XSendEvent(d, r.requestor, False, NoEventMask, &reply);
        XFlush(d);
        return true;
    };
    // Waits up to 5 s for a client message of `type`, answering data requests.
    auto await = [&](Atom type, XEvent& got) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        for (;;) {
            while (XPending(d) > 0) {
                XNextEvent(d, &got);
                if (answer(got))
                    continue;
                if (got.type == ClientMessage && got.xclient.message_type == type)
                    return true;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return false;
            pollfd fd{ConnectionNumber(d), POLLIN, 0};
            poll(&fd, 1, int(left.count()));
        }
    };

    Send(d, target, atoms.enter, long(source), kVersion << 24, long(offered), 0, 0);
    Send(d, target, atoms.position, long(source), 0, (long(x) << 16) | (y & 0xffff), long(time),
         long(atoms.actionCopy));
    XEvent e;
    if (!await(atoms.status, e)) {
        std::fprintf(stderr, "dc-xdnd-source: the target gave no status within 5 s\n");
        return 1;
    }
    const bool accepted = (e.xclient.data.l[1] & 1) != 0;
    std::printf("%s", accepted ? "accepted" : "refused");
    int rc = 0;
    if (drop && accepted) {
        if (!beforeDrop.empty() && std::system(beforeDrop.c_str()) != 0) {
            std::fprintf(stderr, "dc-xdnd-source: the command before the drop failed\n");
            rc = 1;
        }
        Send(d, target, atoms.drop, long(source), 0, long(time), 0, 0);
        if (await(atoms.finished, e))
            std::printf((e.xclient.data.l[1] & 1) != 0 ? " dropped" : " not taken");
        else {
            std::fprintf(stderr, "dc-xdnd-source: the drop was not finished within 5 s\n");
            rc = 1;
        }
    } else {
        Send(d, target, atoms.leave, long(source), 0, 0, 0, 0);
    }
    std::printf("\n");
    XDestroyWindow(d, source);
    XCloseDisplay(d);
    return rc;
}
