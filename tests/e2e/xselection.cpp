// dc-xselection [SELECTION]: prints the text of an X selection (CLIPBOARD
// unless another is named) as UTF-8 and exits 0; exits 1 when nobody owns the
// selection or the owner gives no text, 2 when the display cannot be opened.
//
// The end-to-end tests read a message box's text this way: Qt's message box
// copies its caption and text to the clipboard on Ctrl+C, and the box stays
// open, so its owner is alive to answer.

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <poll.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

// Waits for the owner's answer to our conversion request. Nothing else is
// selected on our window, so the only event that can come is SelectionNotify.
bool WaitForSelectionNotify(Display* display, XEvent& event, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        while (XPending(display) > 0) {
            XNextEvent(display, &event);
            if (event.type == SelectionNotify)
                return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, static_cast<int>(left.count()));
    }
}

} // namespace

int main(int argc, char** argv) {
    const char* name = argc > 1 ? argv[1] : "CLIPBOARD";
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "dc-xselection: cannot open display '%s'\n", XDisplayName(nullptr));
        return 2;
    }
    const Atom selection = XInternAtom(display, name, False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const Atom incr = XInternAtom(display, "INCR", False);
    const Atom target = XInternAtom(display, "DC_XSELECTION", False);
    if (XGetSelectionOwner(display, selection) == None) {
        std::fprintf(stderr, "dc-xselection: nobody owns %s\n", name);
        XCloseDisplay(display);
        return 1;
    }

    const Window window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XConvertSelection(display, selection, utf8, target, window, CurrentTime);
    XFlush(display);

    int status = 1;
    XEvent event;
    if (!WaitForSelectionNotify(display, event, std::chrono::seconds(5))) {
        std::fprintf(stderr, "dc-xselection: the owner of %s did not answer within 5 s\n", name);
    } else if (event.xselection.property == None) {
        std::fprintf(stderr, "dc-xselection: the owner of %s gives no UTF-8 text\n", name);
    } else {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        // A message box's text is far below the size at which an owner
        // switches to the incremental protocol, so one read takes it whole.
        if (XGetWindowProperty(display, window, target, 0, 1L << 24, True, AnyPropertyType, &type,
                               &format, &items, &after, &data) == Success) {
            if (type == incr) {
                std::fprintf(stderr, "dc-xselection: incremental transfers are not supported\n");
            } else if (format == 8) {
                std::fwrite(data, 1, items, stdout);
                status = 0;
            } else {
                std::fprintf(stderr, "dc-xselection: the owner answered with format %d\n", format);
            }
        }
        if (data != nullptr)
            XFree(data);
    }
    XDestroyWindow(display, window);
    XCloseDisplay(display);
    return status;
}
