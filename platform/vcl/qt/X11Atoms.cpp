/*
 * Borrows the xcb connection Qt already holds and looks up atoms by name, so callers must not
 * close it.
 */
#include "platform/vcl/qt/X11Atoms.h"

#ifdef DC_HAVE_XCB
#include <QGuiApplication>

#include <cstdlib>
#include <cstring>

namespace vcl {

xcb_connection_t* X11Connection() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    auto* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    // xcb hands the reply over as malloc memory, owned here; on failure it is null, which free
    // accepts.
    std::free(reply);
    return atom;
}

} // namespace vcl
#endif
