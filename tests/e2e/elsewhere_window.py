#!/usr/bin/python3
"""A window of another program, titled "Elsewhere", for a test to make
active as a user does who goes to another program. It stays until ended.

Usage: elsewhere_window.py
"""
from Xlib import X, display


def main():
    screen = display.Display()
    root = screen.screen().root
    window = root.create_window(0, 0, 300, 200, 0, X.CopyFromParent, X.InputOutput, X.CopyFromParent,
                                background_pixel=screen.screen().white_pixel, event_mask=X.ExposureMask)
    window.set_wm_name("Elsewhere")
    window.map()
    screen.flush()
    while True:
        screen.next_event()


if __name__ == "__main__":
    main()
