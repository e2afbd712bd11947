#include "platform/vcl/qt/FramePlacement.h"

#include "platform/vcl/qt/FixedSizeWindow.h"
#include "platform/vcl/qt/PlacementTrace.h"
#include "platform/vcl/qt/WindowPlacement.h"
#include "platform/vcl/qt/X11Atoms.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <vector>

#ifdef DC_HAVE_XCB
#include <QAbstractNativeEventFilter>
#include <QMetaObject>
#include <QObject>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#endif

namespace vcl {

namespace {

void Note(const QWidget* w, const QString& what) {
    if (PlacementTrace::Enabled())
        PlacementTrace::Note(w, what);
}

QString Text(QPoint p) {
    return QString("%1,%2").arg(p.x()).arg(p.y());
}

// Lets the window take any size for a moment, so that a new size is set in
// one request and no size limit resizes it on the way.
void FreeSize(QWidget* w) {
    w->setMinimumSize(1, 1);
    w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

#ifdef DC_HAVE_XCB
xcb_window_t Root(xcb_connection_t* c) {
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

// The 32-bit values of a property, empty when it is not set.
std::vector<uint32_t> Property(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property,
                               xcb_atom_t type) {
    std::vector<uint32_t> values;
    auto* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, type, 0, 1024), nullptr);
    if (reply && reply->format == 32 && reply->type == type) {
        const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply));
        values.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
}
#endif

} // namespace

#ifdef DC_HAVE_XCB

struct FramePlacement::X11 {
    X11(FramePlacement& owner, xcb_connection_t* c);
    ~X11();

    WindowManagerTraits ReadTraits() const;
    // Where the client is on the screen and the frame's extents, read from
    // the X server now.
    bool Query(ScreenPoint& client, FrameExtents& extents) const;
    xcb_window_t Window() const {
        return static_cast<xcb_window_t>(owner.window_->internalWinId());
    }
    // An event of the window manager's for the window: looked at once the
    // program has taken in the batch of events it came with, when Qt knows
    // the window's new geometry too.
    void Schedule();
    void Check();

    FramePlacement& owner;
    xcb_connection_t* connection;
    xcb_window_t root;
    xcb_atom_t extentsAtom;
    WindowPlacement logic;
    QObject context;
    bool scheduled = false;
};

namespace {

// Hands the X events of the windows placed here to their placements. Qt sees
// every event as well: nothing is taken from it.
class WindowManagerEvents : public QAbstractNativeEventFilter {
public:
    static WindowManagerEvents& Instance() {
        static auto* events = [] {
            auto* e = new WindowManagerEvents;
            qGuiApp->installNativeEventFilter(e);
            return e;
        }();
        return *events;
    }

    void Add(FramePlacement::X11* p) { placements_.push_back(p); }
    void Remove(FramePlacement::X11* p) {
        placements_.erase(std::remove(placements_.begin(), placements_.end(), p),
                          placements_.end());
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t" || placements_.empty())
            return false;
        auto* e = static_cast<xcb_generic_event_t*>(message);
        switch (e->response_type & 0x7f) {
        case XCB_REPARENT_NOTIFY: {
            auto* r = reinterpret_cast<xcb_reparent_notify_event_t*>(e);
            if (FramePlacement::X11* p = Find(r->window)) {
                p->logic.Reparented(r->parent != p->root);
                p->Schedule();
            }
            break;
        }
        case XCB_MAP_NOTIFY: {
            auto* m = reinterpret_cast<xcb_map_notify_event_t*>(e);
            if (FramePlacement::X11* p = Find(m->window)) {
                p->logic.Mapped();
                p->Schedule();
            }
            break;
        }
        case XCB_PROPERTY_NOTIFY: {
            auto* pn = reinterpret_cast<xcb_property_notify_event_t*>(e);
            FramePlacement::X11* p = Find(pn->window);
            if (p && pn->atom == p->extentsAtom && pn->state == XCB_PROPERTY_NEW_VALUE) {
                p->logic.ExtentsChanged();
                p->Schedule();
            }
            break;
        }
        case XCB_CONFIGURE_NOTIFY: {
            auto* c = reinterpret_cast<xcb_configure_notify_event_t*>(e);
            if (c->event == c->window)
                if (FramePlacement::X11* p = Find(c->window))
                    p->Schedule();
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    FramePlacement::X11* Find(xcb_window_t w) const {
        for (FramePlacement::X11* p : placements_)
            if (p->Window() == w)
                return p;
        return nullptr;
    }

    std::vector<FramePlacement::X11*> placements_;
};

} // namespace

FramePlacement::X11::X11(FramePlacement& o, xcb_connection_t* c)
    : owner(o), connection(c), root(Root(c)), extentsAtom(Atom(c, "_NET_FRAME_EXTENTS")) {
    PlacementTrace::Start();
    WindowManagerEvents::Instance().Add(this);
}

FramePlacement::X11::~X11() {
    WindowManagerEvents::Instance().Remove(this);
}

WindowManagerTraits FramePlacement::X11::ReadTraits() const {
    WindowManagerTraits wm;
    const xcb_atom_t check = Atom(connection, "_NET_SUPPORTING_WM_CHECK");
    wm.present = !Property(connection, root, check, XCB_ATOM_WINDOW).empty();
    const auto supported =
        Property(connection, root, Atom(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM);
    wm.reportsExtents =
        std::find(supported.begin(), supported.end(), extentsAtom) != supported.end();
    return wm;
}

bool FramePlacement::X11::Query(ScreenPoint& client, FrameExtents& extents) const {
    const xcb_window_t w = Window();
    auto* at = xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, w, root, 0, 0), nullptr);
    if (!at)
        return false;
    client = {at->dst_x, at->dst_y};
    std::free(at);
    const auto e = Property(connection, w, extentsAtom, XCB_ATOM_CARDINAL);
    extents =
        e.size() == 4 ? FrameExtents{int(e[0]), int(e[1]), int(e[2]), int(e[3])} : FrameExtents{};
    return true;
}

void FramePlacement::X11::Schedule() {
    if (scheduled)
        return;
    scheduled = true;
    QMetaObject::invokeMethod(
        &context, [this] { Check(); }, Qt::QueuedConnection);
}

void FramePlacement::X11::Check() {
    scheduled = false;
    QWidget* w = owner.window_;
    if (!w->isVisible() || !w->internalWinId())
        return;
    ScreenPoint client;
    FrameExtents extents;
    if (!Query(client, extents))
        return;
    const bool framing = logic.Framing();
    const WindowPlacement::Decision d = logic.Update(client, extents);
    const QPoint at(client.x, client.y);
    if (framing && !logic.Framing()) {
        Note(w, QString("framed: client %1 extents %2 %3 %4 %5")
                    .arg(Text(at))
                    .arg(extents.left)
                    .arg(extents.right)
                    .arg(extents.top)
                    .arg(extents.bottom));
        // What the program asked for while the window was being framed.
        if (d.kind == WindowPlacement::Decision::Request)
            owner.Apply(QPoint(d.at.x, d.at.y), at);
        else if (w->size() != owner.client_)
            owner.Apply(at, at);
    } else if (d.kind == WindowPlacement::Decision::UserMoved) {
        owner.frame_ = QPoint(d.at.x, d.at.y);
        Note(w, "user moved the frame to " + Text(owner.frame_));
        owner.userMoved_(owner.frame_);
    } else if (framing) {
        Note(w, "framing: client " + Text(at));
    }
}

#else

struct FramePlacement::X11 {};

#endif

FramePlacement::FramePlacement(QWidget* window, std::function<void(QPoint)> userMoved)
    : window_(window), userMoved_(std::move(userMoved)) {
#ifdef DC_HAVE_XCB
    if (xcb_connection_t* c = X11Connection())
        x11_ = std::make_unique<X11>(*this, c);
#endif
}

FramePlacement::~FramePlacement() = default;

void FramePlacement::SetGeometry(QPoint frame, QSize client, bool fixed) {
    frame_ = frame;
    client_ = client;
    fixed_ = fixed;
    if (!x11_) {
        // Qt places the frame: a frame position given to the native window
        // makes the platform put the frame there.
        applying_ = true;
        // Held at its size by FixedSizeWindow, which on Wayland lets a
        // window of fixed size answer a maximize.
        FixedSizeWindow::Hold(window_, fixed ? client : QSize());
        if (!fixed)
            window_->resize(client);
        if (QWindow* w = window_->windowHandle())
            w->setFramePosition(frame);
        else
            window_->move(frame);
        applying_ = false;
        return;
    }
#ifdef DC_HAVE_XCB
    x11_->logic.Want({frame.x(), frame.y()});
    if (!window_->isVisible()) {
        // Its frame's place is given when it is mapped.
        applying_ = true;
        FreeSize(window_);
        window_->setGeometry(QRect(frame, client));
        if (fixed)
            window_->setFixedSize(client);
        applying_ = false;
        return;
    }
    if (x11_->logic.Framing()) {
        Note(window_, "while it is framed, wanted " + Text(frame));
        return;
    }
    ScreenPoint now;
    FrameExtents extents;
    if (!x11_->Query(now, extents))
        return;
    const WindowPlacement::Decision d = x11_->logic.Place(now, extents);
    const QPoint at(now.x, now.y);
    if (d.kind == WindowPlacement::Decision::Request)
        Apply(QPoint(d.at.x, d.at.y), at);
    else if (window_->size() != client || (fixed && window_->minimumSize() != client))
        Apply(at, at);
#endif
}

void FramePlacement::Apply(QPoint clientTopLeft, QPoint now) {
    Note(window_, QString("request: client %1 %2x%3")
                      .arg(Text(clientTopLeft))
                      .arg(client_.width())
                      .arg(client_.height()));
    const QRect rect(clientTopLeft, client_);
    // Qt sends nothing for a geometry it believes the window has already.
    const bool qtHasIt = window_->windowHandle() && window_->windowHandle()->geometry() == rect;
    applying_ = true;
    FreeSize(window_);
    // One request, by the client's place: the window is framed, and the
    // frame's extents are known.
    window_->setGeometry(rect);
    if (fixed_)
        window_->setFixedSize(client_);
    applying_ = false;
#ifdef DC_HAVE_XCB
    if (qtHasIt && now != clientTopLeft && x11_) {
        const uint32_t xy[] = {uint32_t(clientTopLeft.x()), uint32_t(clientTopLeft.y())};
        xcb_configure_window(x11_->connection, x11_->Window(),
                             XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, xy);
        xcb_flush(x11_->connection);
    }
#else
    (void)now;
#endif
}

void FramePlacement::BeforeMap() {
    if (!x11_)
        return;
#ifdef DC_HAVE_XCB
    x11_->logic.SetWindowManager(x11_->ReadTraits());
    x11_->logic.Mapping();
    Note(window_, "map with the frame at " + Text(frame_));
    applying_ = true;
    FreeSize(window_);
    window_->setGeometry(QRect(frame_, client_));
    if (fixed_)
        window_->setFixedSize(client_);
    (void)window_->winId();
    // Unmapped, the window is the program's alone; the window manager takes
    // the frame position (and its gravity) as it maps it.
    if (QWindow* w = window_->windowHandle())
        w->setFramePosition(frame_);
    applying_ = false;
#endif
}

void FramePlacement::Hidden() {
#ifdef DC_HAVE_XCB
    if (x11_)
        x11_->logic.Hidden();
#endif
}

bool FramePlacement::MoveEventsAreTheUsers() const {
    return !x11_;
}

bool FramePlacement::MayBeTheUsers() const {
    if (applying_)
        return false;
#ifdef DC_HAVE_XCB
    if (x11_)
        return x11_->logic.Settled();
#endif
    return true;
}

void PlaceFrameBeforeMap(QWidget* window, QPoint frame) {
#ifdef DC_HAVE_XCB
    if (X11Connection()) {
        window->setGeometry(QRect(frame, window->size()));
        (void)window->winId();
        if (QWindow* w = window->windowHandle())
            w->setFramePosition(frame);
        return;
    }
#endif
    window->move(frame);
}

} // namespace vcl
