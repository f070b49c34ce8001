#!/usr/bin/python3
"""Numbers handed to a running copy, with two real processes on one desktop.

Run inside a private D-Bus session and an X server (see CMakeLists.txt):
    dial_link.py TELVORA MAKE_CONTACT_FILE
The first copy runs on a fixture file; `telvora --dial "555 0100"` and `telvora tel:...`
started beside it hand their numbers over and end, and the first copy's manual dialing
shows them (read over AT-SPI). A hostile link (tel:555%0D%0AATZ) is refused with a
message, and the running copy opens nothing for it.
"""
import os
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import Atspi

from atspi_tree import walk, wait_for

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what, flush=True)


def apps():
    desktop = pyatspi.Registry.getDesktop(0)
    out = []
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name.lower() == "telvora":
            app.set_cache_mask(Atspi.Cache.NONE)
            out.append(app)
    return out


def app_of(pid):
    for app in apps():
        if app.get_process_id() == pid:
            return app
    return None


def manual_number(app):
    """What the manual dialing dialog's number box holds (a screen reader reads an editable
    box by its text), or None while the dialog is not open."""
    for n in walk(app):
        if n.getRole() == pyatspi.ROLE_DIALOG and n.name == "Manual Dial":
            for c in walk(n):
                if c.getRole() == pyatspi.ROLE_COMBO_BOX:
                    return c.name
    return None


def close_manual_dialog(app):
    for n in walk(app):
        if n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == "Cancel":
            n.queryAction().doAction(0)
            return


def main():
    telvora, make = sys.argv[1], sys.argv[2]
    work = tempfile.mkdtemp(prefix="telvora-dial-")
    env = dict(os.environ)
    env.update(TELVORA_SETTINGS_DIR=os.path.join(work, "settings"),
               TELVORA_HOME=os.path.join(work, "home"),
               XDG_RUNTIME_DIR=os.path.join(work, "run"),
               QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
    for d in ("settings", "home", "run"):
        os.makedirs(os.path.join(work, d), mode=0o700)
    data = os.path.join(work, "PEOPLE.DBF")
    subprocess.run([make, data, "Adams", "Baker"], check=True)
    first = subprocess.Popen([telvora, data], env=env, cwd=work)
    hostile = None
    try:
        app = wait_for(lambda: app_of(first.pid), "the first copy on the accessibility bus")
        wait_for(lambda: [n for n in walk(app) if n.getRole() == pyatspi.ROLE_LIST
                          and n.name == "Contacts" and n.childCount == 2], "its contact list")
        sockets = os.listdir(os.path.join(work, "run", "telvora"))
        check(any(s.startswith("dial-") for s in sockets), f"the dial socket in the runtime directory: {sockets}")
        check(oct(os.stat(os.path.join(work, "run", "telvora")).st_mode & 0o777) == "0o700",
              "the runtime directory is the user's alone")

        cases = [(["--dial", "555 0100"], "555 0100"),
                 (["tel:+1%20(555)%20010-2;"], "+1 (555) 010-2;")]
        for args, shown in cases:
            second = subprocess.run([telvora] + args, env=env, cwd=work, timeout=30)
            check(second.returncode == 0, f"{args}: the second copy handed the number over and ended")
            number = wait_for(lambda: manual_number(app), f"manual dialing for {args}", 15)
            check(number == shown, f"{args}: manual dialing shows {shown!r}, got {number!r}")
            close_manual_dialog(app)
            wait_for(lambda: manual_number(app) is None or None, "the dialog closed", 10)

        hostile = subprocess.Popen([telvora, "tel:555%0D%0AATZ"], env=env, cwd=work)
        box = wait_for(lambda: app_of(hostile.pid), "the refusing copy on the bus")
        texts = wait_for(lambda: [n.name for n in walk(box) if "refused" in n.name], "the refusal", 15)
        check(any("line break" in t for t in texts), f"the refusal names the reason: {texts}")
        time.sleep(1)
        check(manual_number(app) is None, "the running copy opened nothing for the hostile link")
        check(hostile.poll() is None, "the refusing copy waits on its message")
    finally:
        for p in (hostile, first):
            if p is not None and p.poll() is None:
                p.terminate()
                try:
                    p.wait(10)
                except subprocess.TimeoutExpired:
                    p.kill()
    if failures:
        sys.exit(1)
    print("ok")


if __name__ == "__main__":
    main()
