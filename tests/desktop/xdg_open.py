#!/usr/bin/python3
"""A tel: link opened with xdg-open dials through the running copy, as on a desktop.

    xdg_open.py BUILD_DIR MAKE_CONTACT_FILE
Installs the build into a private prefix (cmake --install), makes its telvora.desktop the
x-scheme-handler/tel handler with xdg-mime in a private XDG_DATA_HOME / XDG_CONFIG_HOME
(xdg-open's generic desktop reads mimeapps.list there and finds the entry on
XDG_DATA_DIRS), starts a first copy on a fixture file in a desktop session of the test's
own, runs `xdg-open tel:555-0123`, and reads over AT-SPI that the running copy opened
manual dialing with that number. Skipped (exit 77) when xdg-open is not installed.
"""
import os
import shutil
import subprocess
import sys

if shutil.which("xdg-open") is None or shutil.which("xdg-mime") is None:
    print("SKIP: xdg-open is not installed (Debian package xdg-utils)")
    sys.exit(77)

from desktop_session import (app_of, apps, check, end, failures, manual_number,  # noqa: E402
                             program_env, scratch_dir, start_session, wait_for, walk)

start_session()
import pyatspi  # noqa: E402 (after the session: the bus it finds is the test's own)


def main():
    build, make = sys.argv[1], sys.argv[2]
    work = scratch_dir("telvora-xdg-")
    prefix = os.path.join(work, "prefix")
    subprocess.run(["cmake", "--install", build, "--prefix", prefix], check=True,
                   stdout=subprocess.DEVNULL)
    env = program_env(work, "desk")
    env.update(XDG_DATA_HOME=os.path.join(work, "data"),
               XDG_CONFIG_HOME=os.path.join(work, "config"),
               XDG_DATA_DIRS=os.path.join(prefix, "share"),
               XDG_CURRENT_DESKTOP="X-Generic",
               PATH=os.path.join(prefix, "bin") + os.pathsep + env["PATH"])
    for key in ("XDG_DATA_HOME", "XDG_CONFIG_HOME"):
        os.makedirs(env[key], mode=0o700)
    subprocess.run(["xdg-mime", "default", "telvora.desktop", "x-scheme-handler/tel"],
                   env=env, check=True)
    handler = subprocess.run(["xdg-mime", "query", "default", "x-scheme-handler/tel"], env=env,
                             check=True, capture_output=True, text=True).stdout.strip()
    check(handler == "telvora.desktop", f"xdg-mime names telvora.desktop the tel: handler: {handler!r}")

    data = os.path.join(work, "PEOPLE.DBF")
    subprocess.run([make, data, "Adams", "Baker"], check=True)
    first = subprocess.Popen([os.path.join(prefix, "bin", "telvora"), data], env=env, cwd=work)
    try:
        app = wait_for(lambda: app_of(first.pid), "the installed copy on the accessibility bus",
                       process=first)
        wait_for(lambda: [n for n in walk(app) if n.getRole() == pyatspi.ROLE_LIST
                          and n.name == "Contacts" and n.childCount == 2], "its contact list")
        opened = subprocess.run(["xdg-open", "tel:555-0123"], env=env, cwd=work, timeout=300)
        check(opened.returncode == 0, f"xdg-open ends with success, got {opened.returncode}")
        number = wait_for(lambda: manual_number(app), "manual dialing in the running copy")
        check(number == "555-0123", f"manual dialing shows 555-0123, got {number!r}")
        check(len(apps()) == 1, "the link started no second copy")
    finally:
        end(first)
    if failures:
        sys.exit(1)
    print("ok")


if __name__ == "__main__":
    main()
