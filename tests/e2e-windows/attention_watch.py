#!/usr/bin/python3
"""Watches the X root window for the request a Windows program's
FlashWindowEx becomes under Wine: a _NET_WM_STATE client message that adds
_NET_WM_STATE_DEMANDS_ATTENTION, sent to the root for the window manager.

Usage: attention_watch.py READY_FILE OUT_FILE
Writes READY_FILE once it listens, then appends a line with the window's id
(in hex) to OUT_FILE for each request, until it is ended.
"""
import sys

from Xlib import X, display


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    screen = display.Display()
    root = screen.screen().root
    root.change_attributes(event_mask=X.SubstructureNotifyMask)
    state = screen.intern_atom("_NET_WM_STATE")
    attention = screen.intern_atom("_NET_WM_STATE_DEMANDS_ATTENTION")
    screen.sync()
    open(sys.argv[1], "w").close()
    while True:
        event = screen.next_event()
        if event.type != X.ClientMessage or event.client_type != state:
            continue
        action, first, second = event.data[1][:3]
        if action == 1 and attention in (first, second):
            with open(sys.argv[2], "a") as out:
                out.write("0x%x\n" % event.window.id)


if __name__ == "__main__":
    main()
