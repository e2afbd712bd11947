#pragma once
// The session bus. Qt asks it at start-up whether a screen reader is on, and
// again when the first dialog opens. When no session bus exists, libdbus
// would launch one (dbus-launch --autolaunch, which leaves a bus daemon
// running after the program ends); a program started without a bus runs
// without one instead. Call before the application object is built.
//
// A bus counts as there when DBUS_SESSION_BUS_ADDRESS names one, or when the
// per-user bus socket $XDG_RUNTIME_DIR/bus exists, which libdbus finds by
// itself. Otherwise the address is set to one libdbus refuses at once, so
// every use of the bus fails quietly and nothing is started.

// Returns true when a session bus is there to use.
bool KeepToTheSessionBusThatIsThere();
