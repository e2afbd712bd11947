#pragma once
// An opt-in record of how the program's windows are placed: what the program
// asked of the window manager and what the window manager answered, in the
// order the program saw it.
//
// When DALVO_CLOCK_TRACE_PLACEMENT names a file, each line is
// "MONOTONIC_MS WINDOW WHAT...": the X events the program receives for its
// own windows (ConfigureNotify, marked synthetic when the window manager
// sent it, ReparentNotify, MapNotify, UnmapNotify, the property changes of
// _NET_FRAME_EXTENTS and WM_NORMAL_HINTS) and the program's own steps (a
// frame placed, a move seen, a move taken as the user's). Without the
// variable nothing is written and a step costs one test of a flag.

#include <QString>

class QWidget;

namespace vcl {

class PlacementTrace {
public:
    static bool Enabled();
    // Watches the X events of the program's windows, once; nothing without
    // the variable or off X11.
    static void Start();
    // One step of the program's, for the window behind `w`.
    static void Note(const QWidget* w, const QString& what);
};

} // namespace vcl
