/*
 * Writes window placement events to a trace file as timed lines. Start() hooks a filter into Qt's
 * native event stream, and Note() adds the program's own steps; both write through Line(), so the
 * two kinds share one file and one clock. Everything hangs on TraceFile(), which is null when
 * tracing is off.
 */
#include "platform/vcl/qt/PlacementTrace.h"

#include "platform/vcl/qt/X11Atoms.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

#include <unistd.h>

#ifdef DC_HAVE_XCB
#include <xcb/xcb.h>

#include <cstring>
#endif

namespace vcl {

namespace {

// The variable is read once, at the first call, and the result is kept, a failed open included.
// The file is opened for appending, and the process line marks where each run begins.
std::FILE* TraceFile() {
    static std::FILE* file = [] {
        const char* path = std::getenv("DALVO_CLOCK_TRACE_PLACEMENT");
        std::FILE* f = path != nullptr && path[0] != '\0' ? std::fopen(path, "ae") : nullptr;
        if (f != nullptr) {
            // Line buffered, so each finished line reaches the file even if the process ends
            // abruptly.
            std::setvbuf(f, nullptr, _IOLBF, 0);
            std::fprintf(f, "0 0x0 process %ld\n", static_cast<long>(::getpid()));
        }
        return f;
    }();
    return file;
}

// Counts from its own first call, which is the first line written after the process line.
qint64 Ms() {
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

// Needs an open trace file: callers check Enabled() first.
void Line(unsigned long window, const QByteArray& what) {
    std::fprintf(TraceFile(), "%lld 0x%lx %s\n", static_cast<long long>(Ms()), window,
                 what.constData());
}

#ifdef DC_HAVE_XCB
class XEventTrace : public QAbstractNativeEventFilter {
public:
    explicit XEventTrace(xcb_connection_t* c)
        : extents_(Atom(c, "_NET_FRAME_EXTENTS")), normalHints_(XCB_ATOM_WM_NORMAL_HINTS) {}

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        auto* e = static_cast<xcb_generic_event_t*>(message);
        // The top bit of the type marks an event sent by another client, so it is masked off
        // before the switch: 0x96 is a sent ConfigureNotify (0x16).
        const bool sent = e->response_type & 0x80;
        switch (e->response_type & 0x7f) {
        case XCB_CONFIGURE_NOTIFY: {
            auto* c = reinterpret_cast<xcb_configure_notify_event_t*>(e);
            Line(c->window, QByteArray(sent ? "ConfigureNotify synthetic " : "ConfigureNotify ") +
                                QByteArray::number(c->x) + ',' + QByteArray::number(c->y) + ' ' +
                                QByteArray::number(c->width) + 'x' + QByteArray::number(c->height));
            break;
        }
        case XCB_REPARENT_NOTIFY: {
            auto* r = reinterpret_cast<xcb_reparent_notify_event_t*>(e);
            Line(r->window, "ReparentNotify parent 0x" + QByteArray::number(r->parent, 16) + ' ' +
                                QByteArray::number(r->x) + ',' + QByteArray::number(r->y));
            break;
        }
        case XCB_MAP_NOTIFY:
            Line(reinterpret_cast<xcb_map_notify_event_t*>(e)->window, "MapNotify");
            break;
        case XCB_UNMAP_NOTIFY:
            Line(reinterpret_cast<xcb_unmap_notify_event_t*>(e)->window,
                 sent ? "UnmapNotify synthetic" : "UnmapNotify");
            break;
        case XCB_PROPERTY_NOTIFY: {
            auto* p = reinterpret_cast<xcb_property_notify_event_t*>(e);
            const char* state = p->state == XCB_PROPERTY_DELETE ? " deleted" : "";
            if (p->atom == extents_)
                Line(p->window, QByteArray("_NET_FRAME_EXTENTS") + state);
            else if (p->atom == normalHints_)
                Line(p->window, QByteArray("WM_NORMAL_HINTS") + state);
            break;
        }
        default:
            break;
        }
        // The filter only looks on; returning true would keep the event from Qt.
        return false;
    }

private:
    xcb_atom_t extents_;
    xcb_atom_t normalHints_;
};
#endif

} // namespace

bool PlacementTrace::Enabled() {
    return TraceFile() != nullptr;
}

void PlacementTrace::Start() {
    static bool started = false;
    if (started || !Enabled())
        return;
    // Set before the connection is looked up, so the one attempt needs qApp to exist already.
    started = true;
#ifdef DC_HAVE_XCB
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 && x11->connection())
        qApp->installNativeEventFilter(new XEventTrace(x11->connection()));
#endif
}

void PlacementTrace::Note(const QWidget* w, const QString& what) {
    if (!Enabled())
        return;
    // internalWinId() does not create a native window as winId() would, so tracing leaves the
    // widget as it was; without one the line shows 0x0.
    const unsigned long id =
        w && w->internalWinId() ? static_cast<unsigned long>(w->internalWinId()) : 0;
    Line(id, what.toUtf8());
}

} // namespace vcl
