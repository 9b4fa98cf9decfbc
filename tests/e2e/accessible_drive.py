#!/usr/bin/python3
"""Drives a running program's windows over AT-SPI, as a screen reader's user
does, where no input can be sent as keys or clicks (a native Wayland
session):
  accessible_drive.py PID press ROLE TITLE BUTTON
      presses the push button named BUTTON in the window
  accessible_drive.py PID type ROLE TITLE FIELD TEXT
      puts TEXT into the entry named FIELD in the window
  accessible_drive.py PID wait ROLE TITLE
      returns once the window is there
The window is the shown top-level window of the process PID with this AT-SPI
role ("frame" for a main window, "dialog", "alert" for a message box) and
this title. Waits up to 30 s for the window and its control to be there;
exits 1 when they are not.
"""
import sys
import time

from accessible_text import descendants, find_window


def find_control(window, role, name):
    for child in descendants(window):
        if child.getRoleName() == role and child.name == name:
            return child
    return None


def act(pid, command, role, title, rest):
    window = find_window(pid, role, title)
    if window is None:
        return False
    if command == "wait":
        return True
    if command == "press":
        button = find_control(window, "push button", rest[0])
        if button is None:
            return False
        action = button.queryAction()
        for i in range(action.nActions):
            if action.getName(i) in ("press", "Press", "click"):
                return action.doAction(i)
        return False
    entry = find_control(window, "text", rest[0])
    if entry is None:
        return False
    return entry.queryEditableText().setTextContents(rest[1])


def main():
    counts = {"press": 5, "type": 6, "wait": 4}
    if len(sys.argv) < 3 or counts.get(sys.argv[2]) != len(sys.argv) - 1:
        sys.exit(__doc__)
    pid, command, role, title, rest = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5:]
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        try:
            if act(pid, command, role, title, rest):
                return 0
        except Exception:  # a window that went while it was being read
            pass
        time.sleep(0.1)
    sys.exit(f"accessible_drive.py: could not {command} {rest[:1]} in the {role} '{title}' of process {pid}")


if __name__ == "__main__":
    sys.exit(main())
