#pragma once
// Puts a top-level window's frame where the program wants it and tells the
// user's moves from the window manager's answers (WindowPlacement.h has the
// rules). On X11 it follows the window manager's own events for the window:
// its reparenting into a frame, the frame's extents (_NET_FRAME_EXTENTS),
// the map and the configures it sends. A window is mapped with its frame
// position (north-west gravity: the window manager puts the frame's corner
// there, whatever frame it draws); once framed, the window's geometry is
// asked for by the client's place (the frame's place plus its extents), so
// that every request means one thing whichever of them the window manager
// reads first.
//
// Elsewhere (Wayland, the offscreen platform of the tests) Qt places the
// frame itself and the window's own move events are the user's.

#include <QPoint>
#include <QSize>

#include <functional>
#include <memory>

class QWidget;

namespace vcl {

class FramePlacement {
public:
    // `userMoved` gets the frame's new top-left after the user moved it.
    FramePlacement(QWidget* window, std::function<void(QPoint)> userMoved);
    ~FramePlacement();
    FramePlacement(const FramePlacement&) = delete;
    FramePlacement& operator=(const FramePlacement&) = delete;

    // The frame's outer top-left and the client size the program wants;
    // `fixed`: the user cannot resize the window.
    void SetGeometry(QPoint frame, QSize client, bool fixed);
    // Just before the window is mapped, and once it has been hidden.
    void BeforeMap();
    void Hidden();

    // Whether the window's own move events are the user's moves (they are
    // not where the window manager's events are followed).
    bool MoveEventsAreTheUsers() const;
    // Whether the moves and resizes the window reports now may be the
    // user's: false while the window is being framed or a request of the
    // program's waits for its answer, and while the program itself sets the
    // window's geometry.
    bool MayBeTheUsers() const;

    struct X11;

private:
    // Asks for the client at `clientTopLeft` (it is at `now`) and the
    // wanted size, in one request.
    void Apply(QPoint clientTopLeft, QPoint now);

    QWidget* window_;
    std::function<void(QPoint)> userMoved_;
    QPoint frame_;
    QSize client_;
    bool fixed_ = false;
    bool applying_ = false;
    std::unique_ptr<X11> x11_;
};

// For a window the program does not place through a form (the open
// dialog): puts its frame's top-left at `frame` when it is next mapped.
// Called while it is hidden.
void PlaceFrameBeforeMap(QWidget* window, QPoint frame);

} // namespace vcl
