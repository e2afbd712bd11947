#pragma once
// Where a top-level window's frame should be, and what the window manager's
// answers mean for it: the rules of placing a window on a desktop whose
// window manager draws the frames, apart from the window system's calls.
//
// The program wants the frame's outer top-left at a place. When the window
// is mapped, the window manager frames it anew (reparents it into a frame,
// sets the frame's extents, maps it); until it has done all of that, the
// program asks nothing of the window's geometry, since a request made
// against the old frame would be read against the new one. Once the window
// is framed, the client's place on the screen less the frame's extents is
// where the frame is. If that is not the wanted place, the program asks for
// it once, by the client's place (the wanted frame place plus the extents),
// and waits for the window manager to put it there; moves seen meanwhile
// are the window manager's answers to the program, never the user's. Only a
// settled window's move is the user's, and it becomes the wanted place.

namespace vcl {

struct ScreenPoint {
    int x = 0, y = 0;
    friend bool operator==(ScreenPoint a, ScreenPoint b) { return a.x == b.x && a.y == b.y; }
    friend bool operator!=(ScreenPoint a, ScreenPoint b) { return !(a == b); }
};

// How far the frame reaches past the client area on each side
// (_NET_FRAME_EXTENTS); all 0 for a window without a frame.
struct FrameExtents {
    int left = 0, right = 0, top = 0, bottom = 0;
};

// What the window manager is known to do, read once from the root window.
struct WindowManagerTraits {
    bool present = true;        // a window manager manages the screen
    bool reportsExtents = true; // it sets _NET_FRAME_EXTENTS
};

class WindowPlacement {
public:
    struct Decision {
        enum Kind { Nothing, Request, UserMoved } kind = Nothing;
        // Request: the client's top-left to ask for; UserMoved: the frame's
        // new top-left, now the wanted place.
        ScreenPoint at;
    };

    explicit WindowPlacement(WindowManagerTraits wm = {}) : wm_(wm) {}
    void SetWindowManager(WindowManagerTraits wm) { wm_ = wm; }

    // The frame's outer top-left the program wants.
    void Want(ScreenPoint frame) { wanted_ = frame; }
    ScreenPoint Wanted() const { return wanted_; }

    // The window is about to be mapped: the window manager frames it anew.
    void Mapping();
    // The window has been hidden (withdrawn).
    void Hidden();

    // The window manager's steps in framing a mapped window.
    void Reparented(bool intoFrame);
    void Mapped();
    void ExtentsChanged();

    // While true the window's geometry is left alone: it is being framed.
    bool Framing() const { return shown_ && framing_; }
    // Framed, and no request of the program's waits for its answer.
    bool Settled() const { return shown_ && !framing_ && !awaiting_; }

    // After each of the window manager's events: where the client is now
    // and the frame's extents, and what follows from them.
    Decision Update(ScreenPoint client, FrameExtents extents);
    // After Want, for a shown window: the request that puts the frame at
    // the wanted place, if it is not there (none while it is being framed:
    // the framing's end asks for it).
    Decision Place(ScreenPoint client, FrameExtents extents);

private:
    bool Framed() const;
    Decision Request(ScreenPoint client, ScreenPoint target);

    WindowManagerTraits wm_;
    ScreenPoint wanted_;
    bool shown_ = false;
    bool framing_ = false;
    bool reparented_ = false;
    bool mapped_ = false;
    bool extentsSeen_ = false;
    bool awaiting_ = false;
};

} // namespace vcl
