"""What the desktop tests share: an X server of their own, bounded waits, reading the
accessibility tree, and the program's processes.

Each test calls start_session() before it imports pyatspi: a runtime directory, an X
server and a D-Bus session bus of its own, so the accessibility bus it reads (started by
that session bus, with its socket in that runtime directory) is its own too. Each picks a
display number of its own. So tests of this and other checkouts can run at
the same moment: nothing of the desktop is shared between them.
"""
import atexit
import ctypes
import os
import random
import shutil
import signal
import subprocess
import tempfile
import time

# Long enough for a machine busy with builds on every core; a wait ends as soon as the
# condition holds, so a quiet machine does not wait longer.
WAIT_SECONDS = 120

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what, flush=True)


def _read_line(fd):
    data = b""
    while not data.endswith(b"\n"):
        chunk = os.read(fd, 256)
        if not chunk:
            break
        data += chunk
    os.close(fd)
    return data.decode().strip()


def _end_with_parent():
    # The server ends with the test even when the test is killed.
    libc = ctypes.CDLL(None)
    libc.prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG


_servers = {}  # what -> process, for the failure report
_log_path = None


def servers_report():
    """Whether the test's servers still run, and the end of their log."""
    lines = [f"{what}: {'running' if p.poll() is None else f'ended with {p.returncode}'}"
             for what, p in _servers.items()]
    if _log_path and os.path.exists(_log_path):
        with open(_log_path) as f:
            lines += f.read().splitlines()[-15:]
    return "\n".join(lines)


def _start(command, what, log):
    """Starts `command` ("FD" in it stands for a pipe it writes one line to once it is
    ready) and returns that line, or None when it ended without writing one."""
    read_end, write_end = os.pipe()
    process = subprocess.Popen([a.replace("FD", str(write_end)) for a in command],
                               pass_fds=(write_end,), stdout=log, stderr=log,
                               preexec_fn=_end_with_parent)
    os.close(write_end)
    line = _read_line(read_end)
    if not line:
        process.wait()
        return None
    _servers[what] = process

    def stop():
        process.terminate()
        process.wait(30)
    atexit.register(stop)
    return line


def scratch_dir(prefix):
    """A private directory for this test, removed when the test ends, passed or failed."""
    path = tempfile.mkdtemp(prefix=prefix)
    atexit.register(shutil.rmtree, path, ignore_errors=True)
    return path


def start_session():
    """A runtime directory, an X server on a free display and a session bus of this test's
    own, in os.environ (XDG_RUNTIME_DIR, DISPLAY, DBUS_SESSION_BUS_ADDRESS); both servers
    end with the test."""
    runtime = scratch_dir("telvora-session-")
    os.environ["XDG_RUNTIME_DIR"] = runtime
    global _log_path
    _log_path = os.path.join(runtime, "servers.log")
    log = open(_log_path, "w")
    # A display number of its own: Xvfb takes the display's lock file first and ends when
    # another server holds it, without touching that server. (Letting Xvfb search for a
    # free number itself, -displayfd alone, probes the displays in use by opening their
    # sockets, and two servers starting at once then unlink each other's socket files.)
    rng = random.Random(os.getpid() ^ time.monotonic_ns())
    display = None
    for _ in range(50):
        number = rng.randrange(1000, 30000)
        if os.path.exists(f"/tmp/.X{number}-lock"):
            continue
        # -noreset: by default the server resets when its last client leaves (the check
        # below, the program between two tests' steps), and a client connecting during the
        # reset is refused.
        display = _start(["Xvfb", f":{number}", "-displayfd", "FD", "-screen", "0", "1024x768x24",
                          "-nolisten", "tcp", "-noreset"], "Xvfb", log)
        if display:
            break
    if not display:
        raise SystemExit(f"FAIL: no X server started (log: {_log_path})")
    os.environ["DISPLAY"] = ":" + display
    # The server answers a client before the program (and the accessibility bus, which
    # reads the display) start.
    xlib = ctypes.CDLL("libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    connection = wait_for(lambda: xlib.XOpenDisplay(os.environ["DISPLAY"].encode()),
                          f"the X server {os.environ['DISPLAY']} to accept a client (log: {log.name})")
    xlib.XCloseDisplay(connection)
    bus = _start(["dbus-daemon", "--session", "--nofork", "--print-address=FD"], "the session bus", log)
    if not bus:
        raise SystemExit(f"FAIL: the session bus did not start (log: {_log_path})")
    os.environ["DBUS_SESSION_BUS_ADDRESS"] = bus


def wait_for(find, what, seconds=WAIT_SECONDS, process=None):
    """Waits until find() answers something true and returns it; gives up after `seconds`,
    or at once when `process` (the program being watched) has ended."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if process is not None and process.poll() is not None:
            raise SystemExit(f"FAIL: the program ended with {process.returncode} while waiting "
                             f"for {what}\n{servers_report()}")
        try:
            found = find()
        except Exception:  # the tree changes under us while the program starts
            found = None
        if found:
            return found
        time.sleep(0.2)
    raise SystemExit(f"FAIL: timed out after {seconds} s waiting for {what}\n{servers_report()}")


def walk(node, depth=0):
    if node is None or depth > 40:
        return
    yield node
    for i in range(node.childCount):
        yield from walk(node.getChildAtIndex(i), depth + 1)


def apps():
    """The program's copies on the accessibility bus, read afresh each time."""
    import pyatspi
    from gi.repository import Atspi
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


def press(app, label):
    """Presses the first push button named `label` (as a screen reader user does); True when
    there was one."""
    import pyatspi
    for n in walk(app):
        if n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name.replace("&", "") == label:
            n.queryAction().doAction(0)
            return True
    return False


def manual_number(app):
    """What the manual dialing dialog's number box holds (a screen reader reads an editable
    box by its text), or None while the dialog is not open."""
    import pyatspi
    for n in walk(app):
        if n.getRole() == pyatspi.ROLE_DIALOG and n.name == "Manual Dial":
            for c in walk(n):
                if c.getRole() == pyatspi.ROLE_COMBO_BOX:
                    return c.name
    return None


def texts(app):
    """Every name and text of `app`'s tree (a message box reads as its label)."""
    return [n.name for n in walk(app) if n.name]


def program_env(work, name):
    """Settings, program and runtime directories of their own under `work` for one copy
    (and the copies that hand it numbers)."""
    env = dict(os.environ)
    base = os.path.join(work, name)
    env.update(TELVORA_SETTINGS_DIR=os.path.join(base, "settings"),
               TELVORA_HOME=os.path.join(base, "home"),
               XDG_RUNTIME_DIR=os.path.join(base, "run"),
               QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb",
               QT_ACCESSIBILITY="1")
    for d in ("settings", "home", "run"):
        os.makedirs(os.path.join(base, d), mode=0o700, exist_ok=True)
    return env


def end(*processes):
    for p in processes:
        if p is not None and p.poll() is None:
            p.terminate()
            try:
                p.wait(30)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()
