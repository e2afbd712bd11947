#!/usr/bin/env python3
"""Reads the includes of the component library and the code above it, and
fails, naming the file and the include, on one that runs the wrong way.

The component library (platform/vcl/) stands in four rooms, lowest first:

  layout/      the layout language: text to a tree of objects, its values and
               the library's exceptions; no Qt
  components/  the components and their rules (TForm, TButton, TMediaPlayer
               ...), the one dispatch point, the class table and the layout
               loader; no Qt header and no Qt type
  qt/          the Qt back end: the widgets and adapters that show the
               components, what a screen reader reads of them, the files
               dropped on a window, the timers of the desktop, the sound
               layer's mailbox to the UI thread
  services/    the desktop's services: MPRIS, file URIs, the sound MIME
               types, the bus's address

A file includes only from its own room or a lower one. Every file of the
library stands in a room. forms/, player/ and clock/ include only the rooms
free of Qt (layout/ and components/). A room's internal headers (INTERNAL
below) are included only from inside that room (tests excepted). Of the
multimedia layer the library includes only its public header. No header of
the library reaches itself through the headers it includes: such a loop,
which #pragma once hides until an include's order changes, is named with
every header on it. (A source file may include any header of its room and
the rooms below: a control and its form know each other.)

KNOWN (rooms-known.txt) lists the includes and Qt names that still run the
wrong way, one a line with why, until the components reach the Qt back end
through their peers. The list only shrinks: an entry that no longer holds
fails too, so that it is taken off.

Usage: rooms.py SOURCE_ROOT [KNOWN_LIST]
"""

import os
import re
import sys

ROOMS = ["layout", "components", "qt", "services"]
QT_FREE_ROOMS = {"layout", "components"}
# Headers of a room that no file outside it includes.
INTERNAL = {
    "qt": {"X11Atoms.h", "PlacementTrace.h", "FixedSizeWindow.h", "WindowPlacement.h"},
}
# Folders above the library whose code never sees Qt.
QT_FREE_LAYERS = ["forms", "player", "clock"]
# Folders above the library that may include any room's public headers.
OTHER_LAYERS = ["app", "diagnostics", "resources"]
MCI_PUBLIC = {"platform/mci/Mci.h"}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
QT_NAME = re.compile(r"\b(Q[A-Z]\w*|Qt\w*|qApp|qobject_cast|q(Debug|Warning|Critical|Max|Min|Bound))\b")
COMMENT_OR_STRING = re.compile(r'//[^\n]*|/\*.*?\*/|"(\\.|[^"\\\n])*"|\'(\\.|[^\'\\\n])*\'', re.S)


def sources(root, folder):
    top = os.path.join(root, folder)
    for base, _, names in os.walk(top):
        for name in sorted(names):
            if name.endswith((".h", ".cpp")):
                path = os.path.join(base, name)
                yield os.path.relpath(path, root)


def room_of(rel):
    """The room of a path under platform/vcl/, or None when it stands in none."""
    parts = rel.split("/")
    if len(parts) >= 4 and parts[:2] == ["platform", "vcl"] and parts[2] in ROOMS:
        return parts[2]
    return None


def read_known(path):
    known = {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            text = line.split("#", 1)[0].strip()
            if not text:
                continue
            if "#" not in line:
                sys.exit(f"{path}:{number}: an entry says why after '#': {line.strip()}")
            fields = text.split(None, 1)
            if len(fields) != 2:
                sys.exit(f"{path}:{number}: an entry is a file and what it reaches: {line.strip()}")
            known[(fields[0], fields[1])] = number
    return known


def check(root):
    """The wrong-way includes and Qt names, as (file, what, message)."""
    found = []
    for rel in sources(root, "platform/vcl"):
        short = rel[len("platform/vcl/"):]
        room = room_of(rel)
        if room is None:
            found.append((short, "room", "stands in no room of platform/vcl/ (" + ", ".join(ROOMS) + ")"))
            continue
        with open(os.path.join(root, rel), encoding="utf-8") as f:
            text = f.read()
        for kind, target in INCLUDE.findall(text):
            if kind == "<":
                if room in QT_FREE_ROOMS and re.match(r"Q|Qt", target):
                    found.append((short, f"<{target}>", f"includes <{target}>: the {room} room names no Qt"))
                continue
            if target.startswith("platform/mci/") and target not in MCI_PUBLIC:
                found.append((short, target, f"includes {target}: of the multimedia layer only its public header"))
                continue
            target_room = room_of(target)
            if target.startswith("platform/vcl/") and target_room is None:
                found.append((short, target, f"includes {target}, which stands in no room"))
            if target_room is None:
                continue
            name = target.rsplit("/", 1)[1]
            if ROOMS.index(target_room) > ROOMS.index(room):
                found.append((short, target[len("platform/vcl/"):],
                               f"includes {target}: the {room} room is below the {target_room} room"))
            elif target_room != room and name in INTERNAL.get(target_room, set()):
                found.append((short, target[len("platform/vcl/"):],
                              f"includes {target}, internal to the {target_room} room"))
        if room in QT_FREE_ROOMS:
            names = sorted({m.group(1) for m in QT_NAME.finditer(COMMENT_OR_STRING.sub(" ", text))})
            if names:
                found.append((short, "Qt-names", f"names Qt ({', '.join(names)}): the {room} room names no Qt"))
    for layer in QT_FREE_LAYERS + OTHER_LAYERS:
        for rel in sources(root, layer):
            with open(os.path.join(root, rel), encoding="utf-8") as f:
                text = f.read()
            for kind, target in INCLUDE.findall(text):
                target_room = room_of(target) if kind == '"' else None
                if kind == '"' and target.startswith("platform/vcl/") and target_room is None:
                    found.append((rel, target, f"includes {target}, which stands in no room"))
                if target_room is None:
                    continue
                name = target.rsplit("/", 1)[1]
                if layer in QT_FREE_LAYERS and target_room not in QT_FREE_ROOMS:
                    found.append((rel, target, f"includes {target}: {layer}/ sees only the rooms free of Qt"))
                elif name in INTERNAL.get(target_room, set()):
                    found.append((rel, target, f"includes {target}, internal to the {target_room} room"))
    return found


def header_loops(root):
    """The loops among the library's headers, each as the list of its headers
    under platform/vcl/ in the order the includes run, from its least."""
    includes = {}
    for rel in sources(root, "platform/vcl"):
        if not rel.endswith(".h") or room_of(rel) is None:
            continue
        with open(os.path.join(root, rel), encoding="utf-8") as f:
            text = f.read()
        includes[rel] = sorted({t for k, t in INCLUDE.findall(text) if k == '"' and room_of(t) is not None})
    found = set()
    for start in sorted(includes):
        # The shortest way from start back to itself, if there is one.
        before = {start: None}
        queue = [start]
        back = None
        while queue and back is None:
            here = queue.pop(0)
            for target in includes.get(here, ()):
                if target == start:
                    back = here
                    break
                if target not in before:
                    before[target] = here
                    queue.append(target)
        if back is None:
            continue
        path = [back]
        while path[-1] != start:
            path.append(before[path[-1]])
        path.reverse()
        least = path.index(min(path))
        found.add(tuple(path[least:] + path[:least]))
    return [[p[len("platform/vcl/"):] for p in loop] for loop in sorted(found)]


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__.strip().splitlines()[-1])
    root = sys.argv[1]
    here = os.path.dirname(os.path.abspath(__file__))
    known_path = sys.argv[2] if len(sys.argv) == 3 else os.path.join(here, "rooms-known.txt")
    known = read_known(known_path)
    failed = False
    seen = set()
    for file, what, message in check(root):
        seen.add((file, what))
        if (file, what) in known:
            continue
        print(f"{file}: {message}")
        failed = True
    for (file, what), number in sorted(known.items(), key=lambda kv: kv[1]):
        if (file, what) not in seen:
            print(f"{known_path}:{number}: {file} no longer reaches {what}: take the line off")
            failed = True
    for loop in header_loops(root):
        print("include loop: " + " -> ".join(loop + [loop[0]]) + ": these headers include each other")
        failed = True
    if failed:
        sys.exit(1)
    print(f"rooms: every include runs one way ({len(known)} known ones still run back)")


if __name__ == "__main__":
    main()
