#!/usr/bin/python3
"""What a screen reader reads of the main window, over the desktop's accessibility bus.

Run inside a private D-Bus session and an X server (see CMakeLists.txt):
    atspi_tree.py TELVORA MAKE_CONTACT_FILE
Starts the program on a fixture file of three contacts with Qt's accessibility on, then
reads the tree with pyatspi as Orca does: the top bar's buttons by name, the record list's
rows, the selected row after Down, and the record count of the status strip. Every wait is
bounded; a failure says what was missing.
"""
import os
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import Atspi

BUTTONS = ["Add", "Edit", "Find", "Delete", "Dial", "Note", "Manual", "Clip"]
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what, flush=True)


def wait_for(find, what, seconds=30):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        try:
            found = find()
        except Exception:  # the tree changes under us while the program starts
            found = None
        if found:
            return found
        time.sleep(0.2)
    raise SystemExit(f"FAIL: timed out waiting for {what}")


def walk(node, depth=0):
    if node is None or depth > 40:
        return
    yield node
    for i in range(node.childCount):
        yield from walk(node.getChildAtIndex(i), depth + 1)


def find_app():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name.lower() == "telvora":
            return app
    return None


def nodes(app, role):
    return [n for n in walk(app) if n.getRole() == role]


def main():
    global TELVORA, MAKE
    TELVORA, MAKE = sys.argv[1], sys.argv[2]
    work = tempfile.mkdtemp(prefix="telvora-atspi-")
    env = dict(os.environ)
    env.update(TELVORA_SETTINGS_DIR=os.path.join(work, "settings"),
               TELVORA_HOME=os.path.join(work, "home"),
               QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb",
               QT_ACCESSIBILITY="1")
    os.makedirs(env["TELVORA_SETTINGS_DIR"])
    os.makedirs(env["TELVORA_HOME"])
    data = os.path.join(work, "PEOPLE.DBF")
    subprocess.run([MAKE, data, "Adams", "Baker", "Clark"], check=True)
    program = subprocess.Popen([TELVORA, data], env=env, cwd=work)
    try:
        app = wait_for(find_app, "the program on the accessibility bus")
        app.set_cache_mask(Atspi.Cache.NONE)  # read what the program says now, every time

        def named_buttons():
            names = {b.name for b in nodes(app, pyatspi.ROLE_PUSH_BUTTON)}
            return names if set(BUTTONS) <= names else None
        names = wait_for(named_buttons, "the top bar's buttons by name", 15)
        check(set(BUTTONS) <= names, f"buttons named {BUTTONS}, got {sorted(names)}")

        def contact_list():
            lists = [n for n in nodes(app, pyatspi.ROLE_LIST) if n.name == "Contacts"]
            return lists[0] if lists and lists[0].childCount == 3 else None
        lst = wait_for(contact_list, "the record list with three rows")
        rows = [lst.getChildAtIndex(i).name for i in range(lst.childCount)]
        print("rows:", rows, flush=True)
        for i, last in enumerate(["Adams", "Baker", "Clark"]):
            check(rows[i].startswith(last) and f"{last} Ltd" in rows[i] and
                  f"555-01{12 + i}" in rows[i], f"row {i} reads {last}, its company and phone: {rows[i]!r}")

        def selected():
            lst.clear_cache()  # states as the program has them now
            for i in range(lst.childCount):
                if lst.getChildAtIndex(i).getState().contains(pyatspi.STATE_SELECTED):
                    return i + 1  # 0 would read as "not yet"
            return None
        first = wait_for(selected, "a selected row") - 1
        check(first == 0, f"the first row selected at the start, got row {first}")
        lst.queryComponent().grabFocus()  # the list has the keyboard, as at start-up

        def down_moves():
            # Down through the X server (xdotool's XTest key), as a keyboard gives it; again
            # if the server's focus had not reached the window yet.
            if selected() == first + 1:
                subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Telvora", "windowfocus", "--sync", "key", "Down"])
                time.sleep(0.5)
            now = selected()
            print("selected row:", None if now is None else now - 1, flush=True)
            return now if now == first + 2 else None
        moved = wait_for(down_moves, "the selection on the second row after Down", 15) - 1
        item = lst.getChildAtIndex(moved)
        check(item.name.startswith("Baker"), f"the selected row after Down is Baker: {item.name!r}")

        texts = [n.name for n in nodes(app, pyatspi.ROLE_STATIC) + nodes(app, pyatspi.ROLE_LABEL)]
        check("Total number of records. 3" in texts, f"the record count in the status strip: {texts}")

        heads = [n.name for n in nodes(app, pyatspi.ROLE_TABLE_COLUMN_HEADER)]
        check(heads[:3] == ["Name", "Title", "Company"], f"the heading's captions: {heads}")
    finally:
        program.terminate()
        try:
            program.wait(10)
        except subprocess.TimeoutExpired:
            program.kill()
    if failures:
        sys.exit(1)
    print("ok")


if __name__ == "__main__":
    main()
