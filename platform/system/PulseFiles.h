#pragma once
// What libpulse, the sound server's client library, would otherwise write
// into the user's folders, and what to give it instead. The program writes
// nothing there; libpulse 16 writes two things when it finds them missing:
//
// - The cookie. libpulse looks for it, in this order, in PULSE_COOKIE, in the
//   X root window (only in a session over ssh), in the file the application
//   names, in client.conf's cookie-file, in $XDG_CONFIG_HOME/pulse/cookie
//   (~/.config/pulse/cookie) and in ~/.pulse-cookie; when none gives one, it
//   makes $XDG_CONFIG_HOME/pulse/cookie, folder and all. A cookie only
//   matters to a server reached over the network: a local server knows the
//   user by the socket, and a new random cookie would not open a network
//   server either. So when libpulse would make one, the program names
//   /dev/zero as its cookie: 256 zero bytes, the very cookie libpulse sends
//   when it has none, read without writing. Named as the application's file,
//   it gives way to PULSE_COOKIE and to the X root window's cookie.
// - The runtime folder's link. Without XDG_RUNTIME_DIR and PULSE_RUNTIME_PATH,
//   libpulse keeps its per-user socket behind a link
//   <machine id>-runtime in ~/.pulse or $XDG_CONFIG_HOME/pulse, and makes
//   the link (and a folder in /tmp) when it is not there. A per-user server
//   makes it when it starts, so when it is missing no per-user server can be
//   reached there; the program then points PULSE_RUNTIME_PATH at a folder
//   that cannot be made, and libpulse goes on to the system-wide socket
//   without writing.
//
// Both read the environment and the file system as they are at the call.

#include <string>

namespace sys {

// The cookie file to give libpulse as the application's own
// (pa_context_load_cookie_from_file), or "" when libpulse finds a cookie of
// the user's where it looks or client.conf names one.
std::string pulse_stand_in_cookie();

// The PULSE_RUNTIME_PATH to set before libpulse is first used, or "" when the
// environment names a runtime folder or the runtime link is there.
std::string pulse_stand_in_runtime_path();

// Sets PULSE_RUNTIME_PATH as pulse_stand_in_runtime_path() says. Call at start-up,
// before any thread that could read the environment runs.
void keep_pulse_runtime_out_of_the_user_folders();

} // namespace sys
