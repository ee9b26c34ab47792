#!/usr/bin/python3
"""Uses the real program on a Wayland compositor through the accessibility
bus (AT-SPI), since Weston's headless back-end takes no scripted keyboard or
mouse: types a melody into the notation field as an on-screen keyboard
would, waits for the note count and the key list, opens the about window
with its face and closes it with OK.

    weston_driver.py [SECONDS]

Exit status 0 when all holds; each step waits up to SECONDS (default 20).
"""
import sys
import time

import pyatspi

TIMEOUT = float(sys.argv[1]) if len(sys.argv) > 1 else 20.0
MELODY = "8c2 4#f1 16-"
NOTE_COUNT = "3"

# The controls used, by their accessible names.
NOTATION = "Musical notation"  # Memo1
KEY_LIST = "Order pressing buttons"  # Memo2
NOTE_COUNT_LABEL = "Notes"  # Label2, which tells the count as its value
ABOUT_FACE = "About"  # SpeedButton11
ABOUT_OK = "OK"  # SpeedButton1 of the about window


def fail(message):
    print("weston_driver: " + message, file=sys.stderr)
    sys.exit(1)


def wait_for(what, find):
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline:
        found = find()
        if found:
            return found
        time.sleep(0.1)
    fail("no " + what + " after %g seconds" % TIMEOUT)


def program():
    for application in pyatspi.Registry.getDesktop(0):
        if application is not None and application.name == "quillora":
            return application
    return None


def window(title):
    application = program()
    if application is None:
        return None
    for frame in application:
        if frame.name == title:
            return frame
    return None


def walk(accessible):
    yield accessible
    for child in accessible:
        yield from walk(child)


def control(frame, role, name):
    """The control of `role` named `name` in the window `frame`."""
    for accessible in walk(frame):
        if accessible.getRoleName() == role and accessible.name == name:
            return accessible
    fail("no %s named %r in %s" % (role, name, frame.name))


def value_of(accessible):
    """What a field holds, or what a label tells (its description)."""
    if accessible.getRoleName() == "label":
        return accessible.description
    return accessible.queryText().getText(0, -1)


def main():
    main_window = wait_for("main window",
                           lambda: window("Quillora (ZIDIZ Edition)"))
    notation = control(main_window, "text", NOTATION)
    key_list = control(main_window, "text", KEY_LIST)
    note_count = control(main_window, "label", NOTE_COUNT_LABEL)

    notation.queryEditableText().insertText(0, MELODY, len(MELODY))
    wait_for("note count of " + NOTE_COUNT,
             lambda: value_of(note_count) == NOTE_COUNT)
    keys = wait_for("key list", lambda: value_of(key_list).strip())
    print("typed %r: %s notes, keys %r" % (MELODY, NOTE_COUNT, keys))

    control(main_window, "push button", ABOUT_FACE).queryAction().doAction(0)
    about = wait_for("about window", lambda: window("About"))
    control(about, "push button", ABOUT_OK).queryAction().doAction(0)
    wait_for("about window closed", lambda: window("About") is None)
    print("the about window opened and closed")


if __name__ == "__main__":
    main()
