#!/usr/bin/python3
"""What a screen reader reads of the main window, over the desktop's accessibility bus.

Starts a desktop session of its own (X server, session and accessibility buses):
    atspi_tree.py TELVORA MAKE_CONTACT_FILE
Starts the program on a fixture file of three contacts with Qt's accessibility on, then
reads the tree with pyatspi as Orca does: the top bar's buttons by name, the record list's
rows, the selected row after Down, and the record count of the status strip. Every wait is
bounded; a failure says what was missing.
"""
import os
import subprocess
import sys

from desktop_session import (WAIT_SECONDS as WAIT, apps, check, end, failures, program_env,
                             scratch_dir, start_session, wait_for, walk)

start_session()
import pyatspi  # noqa: E402 (after the session: the bus it finds is the test's own)

BUTTONS = ["Add", "Edit", "Find", "Delete", "Dial", "Note", "Manual", "Clip"]


def find_app():
    found = apps()
    return found[0] if found else None


def nodes(app, role):
    return [n for n in walk(app) if n.getRole() == role]


def main():
    TELVORA, MAKE = sys.argv[1], sys.argv[2]
    work = scratch_dir("telvora-atspi-")
    env = program_env(work, "one")
    data = os.path.join(work, "PEOPLE.DBF")
    subprocess.run([MAKE, data, "Adams", "Baker", "Clark"], check=True)
    program = subprocess.Popen([TELVORA, data], env=env, cwd=work)
    try:
        app = wait_for(find_app, "the program on the accessibility bus", process=program)

        def named_buttons():
            names = {b.name for b in nodes(app, pyatspi.ROLE_PUSH_BUTTON)}
            return names if set(BUTTONS) <= names else None
        names = wait_for(named_buttons, "the top bar's buttons by name")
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
        # One Down through the X server (xdotool's XTest key), as a keyboard gives it, once
        # the list has the keyboard and the X server's focus is on the window; then wait for
        # the selection to move (a second key would move it on to the third row).
        subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^Telvora",
                        "windowfocus", "--sync"], check=True, timeout=WAIT)
        lst.queryComponent().grabFocus()

        def has_keyboard():
            lst.clear_cache()
            return any(n.getState().contains(pyatspi.STATE_FOCUSED)
                       for n in [lst] + [lst.getChildAtIndex(i) for i in range(lst.childCount)])
        wait_for(has_keyboard, "the list's keyboard focus")
        subprocess.run(["xdotool", "key", "Down"], check=True, timeout=WAIT)

        def moved_on():
            now = selected()
            return now if now is not None and now != first + 1 else None
        moved = wait_for(moved_on, "the selection to move after Down") - 1
        check(moved == first + 1, f"Down moved the selection one row, to row {moved}")
        item = lst.getChildAtIndex(moved)
        check(item.name.startswith("Baker"), f"the selected row after Down is Baker: {item.name!r}")

        def status_texts():
            return [n.name for n in nodes(app, pyatspi.ROLE_STATIC) + nodes(app, pyatspi.ROLE_LABEL)]
        count = wait_for(lambda: "Total number of records. 3" in status_texts(), "the record count")
        check(count, f"the record count in the status strip: {status_texts()}")

        heads = [n.name for n in nodes(app, pyatspi.ROLE_TABLE_COLUMN_HEADER)]
        check(heads[:3] == ["Name", "Title", "Company"], f"the heading's captions: {heads}")
    finally:
        end(program)
    if failures:
        sys.exit(1)
    print("ok")


if __name__ == "__main__":
    main()
