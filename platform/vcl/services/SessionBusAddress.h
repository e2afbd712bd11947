#pragma once
// Where the session bus is, for the program's two users of it: the media
// players on the bus and the one-program-a-session hand-over.

#include <QString>

namespace vcl {

// The session bus's address as libdbus would find it ($DBUS_SESSION_BUS_ADDRESS,
// else $XDG_RUNTIME_DIR/bus), empty when there is none. Asking never starts a
// bus: libdbus would otherwise launch one of its own for a program started
// outside a session.
QString SessionBusAddress();

} // namespace vcl
