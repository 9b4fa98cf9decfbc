#!/usr/bin/python3
"""Prints the accessibility tree of the shown top-level windows of a running
program, as a screen reader's client sees it over AT-SPI: one line per
object, indented by depth, with its role, its name in quotes, and then, where
it has them, its description (desc=) and its value (value=, of a bar: the
position, the minimum and the maximum). The windows are those whose title is
one of TITLE...; the program must have registered on the accessibility bus.

Usage: accessible_tree.py PID TITLE...
Waits up to 10 s for every window to be there (the bus may learn of it a
moment after the screen shows it); exits 1 when one is not.
"""
import sys
import time

import pyatspi


def describe(accessible):
    fields = [accessible.getRoleName(), '"%s"' % accessible.name]
    if accessible.description:
        fields.append('desc="%s"' % accessible.description)
    try:
        value = accessible.queryValue()
        fields.append("value=%g/%g..%g" % (value.currentValue, value.minimumValue, value.maximumValue))
    except NotImplementedError:
        pass
    return " ".join(fields)


def walk(accessible, depth, out):
    out.append("  " * depth + describe(accessible))
    for child in accessible:
        if child is not None:
            walk(child, depth + 1, out)


def windows(pid, titles):
    found = {}
    for app in pyatspi.Registry.getDesktop(0):
        if app is None or app.get_process_id() != pid:
            continue
        for window in app:
            if window is not None and window.name in titles and window.getState().contains(pyatspi.STATE_SHOWING):
                found[window.name] = window
    return found


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    pid, titles = int(sys.argv[1]), sys.argv[2:]
    deadline = time.monotonic() + 10
    found = {}
    while len(found) < len(titles) and time.monotonic() < deadline:
        try:
            found = windows(pid, titles)
        except Exception:  # a window that went while it was being read
            found = {}
        if len(found) < len(titles):
            time.sleep(0.1)
    missing = [title for title in titles if title not in found]
    if missing:
        sys.exit("accessible_tree.py: no shown window %s of process %d within 10 s" % (missing, pid))
    out = []
    for title in titles:
        walk(found[title], 0, out)
    print("\n".join(out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
