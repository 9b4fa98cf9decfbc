#!/usr/bin/python3
"""Sets a window's WM_STATE as a window manager does when it minimises or
restores the window: ICCCM's IconicState or NormalState, of type WM_STATE,
which the window's toolkit reads as its new state.

Usage: wm_state.py WINDOW iconic|normal
"""
import sys

from Xlib import X, display


def main():
    if len(sys.argv) != 3 or sys.argv[2] not in ("iconic", "normal"):
        sys.exit(__doc__)
    screen = display.Display()
    window = screen.create_resource_object("window", int(sys.argv[1], 0))
    wm_state = screen.intern_atom("WM_STATE")
    window.change_property(wm_state, wm_state, 32, [3 if sys.argv[2] == "iconic" else 1, X.NONE])
    screen.sync()


if __name__ == "__main__":
    main()
