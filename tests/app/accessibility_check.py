#!/usr/bin/python3
"""Reads the real program's window as a screen reader does, through AT-SPI.

   accessibility_check.py CHECKER SKIN.png OUT_DIR

Finds every picture button by its name as a push button with a press
action, and the fields and the phone display by their names and roles;
writes a melody into Musical notation through its editable text and sees
the note count follow, and the reason of a faulty note told where the text
cursor is; presses Play through its action and has CHECKER
(follow_screen_check) see the note played highlighted on the screen, then
presses Stop the same way and has it see the highlight gone. Exit status 0
when all holds, 77 when this machine has no AT-SPI for Python.
"""
import subprocess
import sys
import time

try:
    import pyatspi
except ImportError:
    print("no pyatspi here (Debian: python3-pyatspi)", file=sys.stderr)
    sys.exit(77)

BUTTONS = ["Open", "Save", "Play", "Stop", "Start key entry", "Pause",
           "Stop key entry", "About", "Help", "Minimise", "Close"]
FIELDS = {
    "Musical notation": "text",
    "Order pressing buttons": "text",
    "Melody name": "text",
    "Tempo": "text",
    "Duration of viewing symbols": "text",
    "Enable sound": "check box",
    "Phone display": "label",
    "Time left": "label",
    "Clock": "label",
    "Notes": "label",
}
MELODY = "2c1 2d1 4#e2 2f1 2g1"
FAULT_AT = 9  # within "4#e2"
FAULT = "E has no sharp on the phone"


def application(name, seconds):
    """The application `name` once its window is in the tree."""
    desktop = pyatspi.Registry.getDesktop(0)
    deadline = time.time() + seconds
    while time.time() < deadline:
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == name and app.childCount > 0:
                return app
        time.sleep(0.2)
    return None


def descendants(node):
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is None:
            continue
        yield child
        yield from descendants(child)


def actions(node):
    try:
        action = node.queryAction()
    except NotImplementedError:
        return {}
    return {action.getName(i): i for i in range(action.nActions)}


def press(node):
    node.queryAction().doAction(actions(node)["Press"])


def main():
    checker, skin, out = sys.argv[1:4]
    app = application("quillora", 30)
    if app is None:
        print("the program never appeared on the accessibility bus",
              file=sys.stderr)
        return 1
    by_name = {}
    for node in descendants(app):
        by_name.setdefault(node.name, node)
    faults = []
    for name in BUTTONS:
        node = by_name.get(name)
        if node is None:
            faults.append(f"no control named {name!r}")
        elif node.getRoleName() != "push button":
            faults.append(f"{name!r} is a {node.getRoleName()}")
        elif "Press" not in actions(node):
            faults.append(f"{name!r} cannot be pressed")
    for name, role in FIELDS.items():
        node = by_name.get(name)
        if node is None or node.getRoleName() != role:
            faults.append(f"no {role} named {name!r}")
    print(f"{len(BUTTONS)} buttons and {len(FIELDS)} fields looked for, "
          f"{len(faults)} missing")
    if faults:
        print("\n".join(faults), file=sys.stderr)
        return 1

    # A melody written as a screen reader user's tools would write it.
    notation = by_name["Musical notation"]
    notation.queryEditableText().setTextContents(MELODY)
    deadline = time.time() + 10
    while by_name["Notes"].description != "5" and time.time() < deadline:
        time.sleep(0.1)
    if by_name["Notes"].description != "5":
        print(f"the note count reads {by_name['Notes'].description!r}",
              file=sys.stderr)
        return 1

    # The reason of the faulty note at the text cursor.
    notation.queryText().setCaretOffset(FAULT_AT)
    deadline = time.time() + 5
    while notation.description != FAULT and time.time() < deadline:
        time.sleep(0.1)
    if notation.description != FAULT:
        print(f"at the faulty note the field tells {notation.description!r}",
              file=sys.stderr)
        return 1

    press(by_name["Play"])
    shown = subprocess.run([checker, "shown", skin,
                            f"{out}/accessibility_play.png", "10"])
    press(by_name["Stop"])
    gone = subprocess.run([checker, "gone", skin,
                           f"{out}/accessibility_stopped.png", "5"])
    print("Play pressed through its action: the note played "
          f"{'showed' if shown.returncode == 0 else 'never showed'}; "
          f"Stop: {'gone' if gone.returncode == 0 else 'still shown'}")
    return 0 if shown.returncode == 0 and gone.returncode == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
