#!/usr/bin/python3
"""Reads the program's accessibility tree over AT-SPI, as a screen reader does.

    atspi.py tree APP            one line per object: role|name|states|value
    atspi.py parent APP ROLE NAME   role|name of the parent of the first object
                                 with ROLE and NAME (nothing when there is none)
    atspi.py name-changes APP ROLE SECONDS
                                 counts the name-changed events of objects
                                 with ROLE within SECONDS, then prints the count
    atspi.py state-change APP ROLE NAME READY SECONDS
                                 waits up to SECONDS for a state-changed event
                                 of the object with ROLE and NAME, writing the
                                 file READY once it listens; prints 1 or 0

APP is the application's name on the accessibility bus. Both wait up to 10 s
for the application to appear there; exit code 3 when it does not.
"""
import sys
import time

import pyatspi
from gi.repository import GLib


def find_app(name):
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == name:
                return app
        time.sleep(0.1)
    sys.exit(3)


def walk(acc, out):
    states = acc.getState().getStates()
    names = sorted(pyatspi.stateToString(s) for s in states)
    value = ""
    try:
        value = str(acc.queryValue().currentValue)
    except NotImplementedError:
        pass
    out.append("%s|%s|%s|%s" % (acc.getRoleName(), acc.name, ",".join(names), value))
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is not None:
            walk(child, out)


def find(acc, role, name):
    if acc.getRoleName() == role and acc.name == name:
        return acc
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        found = find(child, role, name) if child is not None else None
        if found is not None:
            return found
    return None


def main():
    if len(sys.argv) == 5 and sys.argv[1] == "parent":
        found = find(find_app(sys.argv[2]), sys.argv[3], sys.argv[4])
        if found is not None and found.parent is not None:
            print("%s|%s" % (found.parent.getRoleName(), found.parent.name))
        return
    if len(sys.argv) >= 3 and sys.argv[1] == "tree":
        out = []
        walk(find_app(sys.argv[2]), out)
        print("\n".join(out))
        return
    if len(sys.argv) == 5 and sys.argv[1] == "name-changes":
        find_app(sys.argv[2])
        role, seconds = sys.argv[3], float(sys.argv[4])
        count = [0]

        def on_event(event):
            try:
                if event.source is not None and event.source.getRoleName() == role:
                    count[0] += 1
            except GLib.GError:
                pass  # an object gone meanwhile

        pyatspi.Registry.registerEventListener(on_event, "object:property-change:accessible-name")
        GLib.timeout_add(int(seconds * 1000), lambda: pyatspi.Registry.stop() or False)
        pyatspi.Registry.start()
        print(count[0])
        return
    if len(sys.argv) == 7 and sys.argv[1] == "state-change":
        find_app(sys.argv[2])
        role, name, ready, seconds = sys.argv[3], sys.argv[4], sys.argv[5], float(sys.argv[6])
        seen = [0]

        def on_state(event):
            try:
                src = event.source
                match = src is not None and src.getRoleName() == role and src.name == name
            except GLib.GError:
                return  # an object gone meanwhile (the file dialog's)
            if match:
                seen[0] = 1
                pyatspi.Registry.stop()

        pyatspi.Registry.registerEventListener(on_state, "object:state-changed")
        GLib.timeout_add(int(seconds * 1000), lambda: pyatspi.Registry.stop() or False)
        GLib.idle_add(lambda: open(ready, "w").close() or False)
        pyatspi.Registry.start()
        print(seen[0])
        return
    print(__doc__, file=sys.stderr)
    sys.exit(2)


main()
