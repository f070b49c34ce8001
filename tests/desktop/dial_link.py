#!/usr/bin/python3
"""Numbers handed to a running copy, with real processes on one desktop.

Starts a desktop session of its own (X server, session and accessibility buses):
    dial_link.py TELVORA MAKE_CONTACT_FILE
The first copy runs on a fixture file; `telvora --dial "555 0100"` and `telvora tel:...`
started beside it hand their numbers over and end, and the first copy's manual dialing
shows them (read over AT-SPI). While manual dialing is open a further number is not taken,
and its sender says so and ends with 3. A hostile link (tel:555%0D%0AATZ) is refused with
a message, and the running copy opens nothing for it. A number sent while a copy is still
starting (a start-up question on the screen) waits for it, and no second copy starts; when
that copy ends instead, the sender says the number was not taken.
"""
import os
import subprocess
import sys

from desktop_session import (app_of, apps, check, end, failures, manual_number, press,
                             program_env, scratch_dir, start_session, texts, wait_for, walk)

start_session()
import pyatspi  # noqa: E402 (after the session: the bus it finds is the test's own)


def manual_dialog_gone(app):
    return manual_number(app) is None


def dial_socket_connections(run_dir):
    """How many connections the program's sockets under `run_dir` have accepted and hold open
    (the kernel's list of Unix sockets: state 03 is connected; an accepted socket is listed
    under the path its listener was bound to)."""
    prefix = os.path.join(run_dir, "telvora") + "/"
    count = 0
    with open("/proc/net/unix") as f:
        next(f)
        for line in f:
            fields = line.split()
            if len(fields) >= 8 and fields[7].startswith(prefix) and fields[5] == "03":
                count += 1
    return count


def handed_over(telvora, data_env, work):
    """Numbers handed to a running copy, a busy copy, and a hostile link."""
    env = program_env(work, "running")
    data = data_env
    first = subprocess.Popen([telvora, data], env=env, cwd=work)
    busy = hostile = None
    try:
        app = wait_for(lambda: app_of(first.pid), "the first copy on the accessibility bus",
                       process=first)
        wait_for(lambda: [n for n in walk(app) if n.getRole() == pyatspi.ROLE_LIST
                          and n.name == "Contacts" and n.childCount == 2], "its contact list")
        run = os.path.join(env["XDG_RUNTIME_DIR"], "telvora")
        sockets = os.listdir(run)
        check(any(s.startswith("dial-") for s in sockets), f"the dial socket in the runtime directory: {sockets}")
        check(oct(os.stat(run).st_mode & 0o777) == "0o700", "the runtime directory is the user's alone")

        cases = [(["--dial", "555 0100"], "555 0100"),
                 (["tel:+1%20(555)%20010-2;"], "+1 (555) 010-2;")]
        for args, shown in cases:
            second = subprocess.run([telvora] + args, env=env, cwd=work, timeout=300)
            check(second.returncode == 0, f"{args}: the second copy handed the number over and ended")
            number = wait_for(lambda: manual_number(app), f"manual dialing for {args}")
            check(number == shown, f"{args}: manual dialing shows {shown!r}, got {number!r}")
            if args[0] == "--dial":
                # Manual dialing holds the keyboard: the next number is not taken, and its
                # sender says so instead of ending as if it had been.
                busy = subprocess.Popen([telvora, "--dial", "555 0111"], env=env, cwd=work)
                box = wait_for(lambda: app_of(busy.pid), "the busy sender's message on the bus")
                said = wait_for(lambda: [t for t in texts(box) if "not taken" in t], "the not-taken message")
                check(any("busy with another window" in t for t in said), f"the message says why: {said}")
                wait_for(lambda: press(box, "OK"), "the message's OK button")
                check(busy.wait(300) == 3, f"the busy sender ends with 3, got {busy.returncode}")
                check(manual_number(app) == shown, "manual dialing still shows the first number")
            wait_for(lambda: press(app, "Cancel"), "manual dialing's Cancel button")
            wait_for(lambda: manual_dialog_gone(app), "manual dialing closed")

        hostile = subprocess.Popen([telvora, "tel:555%0D%0AATZ"], env=env, cwd=work)
        box = wait_for(lambda: app_of(hostile.pid), "the refusing copy on the bus")
        said = wait_for(lambda: [t for t in texts(box) if "refused" in t], "the refusal")
        check(any("line break" in t for t in said), f"the refusal names the reason: {said}")
        wait_for(lambda: press(box, "OK"), "the refusal's OK button")
        check(hostile.wait(300) == 2, f"the refusing copy ends with 2, got {hostile.returncode}")
        # The refusing copy checked the link before it spoke to the running copy, and it has
        # ended: had it sent anything, the dialog would be open by now.
        check(manual_number(app) is None, "the running copy opened nothing for the hostile link")
    finally:
        end(busy, hostile, first)


def send_while_asking(telvora, work, env, first, number):
    """Waits for the starting copy `first` to stop at the message about its missing file
    (it listens already), then starts a sender of `number` and waits for it to connect.
    Returns the starting copy's accessible application and the sender."""
    app = wait_for(lambda: app_of(first.pid), "the starting copy on the bus", process=first)
    wait_for(lambda: [t for t in texts(app) if "ERROR while attempting to open" in t],
             "the start-up message about the missing file")
    sender = subprocess.Popen([telvora, "--dial", number], env=env, cwd=work)
    try:
        wait_for(lambda: dial_socket_connections(env["XDG_RUNTIME_DIR"]) >= 1,
                 "the sender connected to the starting copy")
    except BaseException:
        end(sender)
        raise
    return app, sender


def sent_while_starting(telvora, work):
    """A number sent while the first copy starts waits for it; no second copy starts."""
    env = program_env(work, "starting")
    first = subprocess.Popen([telvora, os.path.join(work, "NEW.DBF")], env=env, cwd=work)
    sender = None
    try:
        app, sender = send_while_asking(telvora, work, env, first, "555 0199")
        check(sender.poll() is None, "the sender waits for the starting copy")
        check(app_of(sender.pid) is None, "the sender did not start a second copy")
        # Through the start-up questions: OK, then Yes to a new file, OK to what follows.
        def answer():
            if manual_number(app) is not None:
                return True
            for label in ("OK", "Yes"):
                if press(app, label):
                    break
            return False
        wait_for(answer, "manual dialing after the start-up questions")
        check(manual_number(app) == "555 0199", f"manual dialing shows the waiting number: {manual_number(app)!r}")
        check(sender.wait(300) == 0, f"the sender ends with success, got {sender.returncode}")
        check(len(apps()) == 1, "one copy runs")
    finally:
        end(sender, first)


def ended_while_starting(telvora, work):
    """A number waiting for a copy that then ends (its file is not created) is reported as
    not taken by its sender, which ends with 3."""
    env = program_env(work, "ending")
    first = subprocess.Popen([telvora, os.path.join(work, "NONE.DBF")], env=env, cwd=work)
    sender = None
    try:
        app, sender = send_while_asking(telvora, work, env, first, "555 0177")
        # OK to the message, No to a new file, OK to the last word: the copy ends.
        def answer():
            if first.poll() is not None:
                return True
            if [t for t in texts(app) if "create a new data file" in t]:
                press(app, "No")
            else:
                press(app, "OK")
            return False
        wait_for(answer, "the starting copy to end")
        box = wait_for(lambda: app_of(sender.pid), "the sender's message on the bus", process=sender)
        said = wait_for(lambda: [t for t in texts(box) if "not taken" in t], "the not-taken message")
        check(any("ended or did not answer" in t for t in said), f"the message says why: {said}")
        wait_for(lambda: press(box, "OK"), "the message's OK button")
        check(sender.wait(300) == 3, f"the sender ends with 3, got {sender.returncode}")
    finally:
        end(sender, first)


def main():
    telvora, make = sys.argv[1], sys.argv[2]
    work = scratch_dir("telvora-dial-")
    data = os.path.join(work, "PEOPLE.DBF")
    subprocess.run([make, data, "Adams", "Baker"], check=True)
    handed_over(telvora, data, work)
    sent_while_starting(telvora, work)
    ended_while_starting(telvora, work)
    if failures:
        sys.exit(1)
    print("ok")


if __name__ == "__main__":
    main()
