#pragma once
// The X server as the Qt back end reaches it past Qt: the program's connection
// and atoms by name. Only where the program is built with xcb.

#ifdef DC_HAVE_XCB
#include <xcb/xcb.h>

namespace vcl {

// Qt's own connection to the X server; null on any other platform.
xcb_connection_t* X11Connection();
// The atom of that name, interned (a round trip); XCB_ATOM_NONE on failure.
xcb_atom_t Atom(xcb_connection_t* c, const char* name);

} // namespace vcl
#endif
