/*
 * Uses the environment's address as it stands, else builds one from an existing socket path:
 * /run/user/1000 gives unix:path=/run/user/1000/bus.
 */
#include "platform/vcl/services/SessionBusAddress.h"

#include <QFileInfo>
#include <QtGlobal>

namespace vcl {

QString SessionBusAddress() {
    const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    if (!address.isEmpty())
        return address;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo::exists(runtime + "/bus"))
        return "unix:path=" + runtime + "/bus";
    return {};
}

} // namespace vcl
