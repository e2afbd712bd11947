#include "app/SessionBus.h"

#include <cstdlib>
#include <string>
#include <sys/stat.h>

bool KeepToTheSessionBusThatIsThere() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address)
        return true;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        const std::string socket = std::string(runtime) + "/bus";
        struct stat st {};
        if (::stat(socket.c_str(), &st) == 0 && S_ISSOCK(st.st_mode))
            return true;
    }
    // libdbus knows no transport of this name and fails without trying
    // anything else; "autolaunch:" is what it would try when nothing is set.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    return false;
}
