"""Processes the harness starts, and the session's D-Bus bus: starting each in a session of its
own, stopping it with everything it started, waiting with a ceiling, and reading who is still
alive in a process session.

Every wait polls with a generous timeout: timing never decides pass or fail.
"""

import os
import signal
import subprocess
import time

WAIT = 20.0  # seconds; a generous ceiling for anything to appear or settle
POLL = 0.05


def wait_until(predicate, timeout=WAIT, what="condition", poll=POLL):
    """Polls `predicate` every `poll` seconds until it returns a truthy value, which is
    returned."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(poll)


def self_check(cond, message):
    if not cond:
        raise AssertionError(message)


def child_setup(cpus=None):
    """In each started process: its own session (so it is stopped with its children), a SIGTERM
    when this process dies, even if it is killed without running its cleanups, and the CPUs
    `cpus` when given."""
    os.setsid()
    try:
        import ctypes
        ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG
    except (OSError, AttributeError):
        pass
    if cpus:
        os.sched_setaffinity(0, cpus)


def stop_process(proc, grace=5.0):
    """Terminates a process (and its session) started by this harness; reaps it."""
    if proc is None:
        return
    if proc.poll() is None:
        try:
            os.killpg(proc.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        try:
            proc.wait(timeout=grace)
        except subprocess.TimeoutExpired:
            try:
                os.killpg(proc.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            proc.wait(timeout=grace)


def read_announcement(proc, read_fd, what, log=lambda: ""):
    """The first line a starting process writes to `read_fd` (a display number, a bus address),
    read without blocking so that the deadline holds; closes `read_fd`. `log` gives the process's
    output for the error message."""
    line = b""
    deadline = time.monotonic() + WAIT
    os.set_blocking(read_fd, False)
    try:
        while not line.endswith(b"\n"):
            if proc.poll() is not None:
                raise RuntimeError(f"{what} exited with {proc.returncode}: {log()}")
            if time.monotonic() > deadline:
                raise RuntimeError(f"{what} announced nothing in {WAIT:.0f} s: {log()}")
            try:
                chunk = os.read(read_fd, 256)
            except BlockingIOError:
                time.sleep(POLL)
                continue
            if not chunk:
                raise RuntimeError(f"{what} closed its announcement pipe: {log()}")
            line += chunk
    finally:
        os.close(read_fd)
    return line.decode(errors="replace").strip()


def session_members(sid):
    """Live (not zombie) processes whose session is `sid`: for a process started as a session
    leader, itself and everything it started that did not leave its session."""
    members = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat", "rb") as f:
                fields = f.read().rsplit(b")", 1)[1].split()
        except OSError:
            continue
        # After the command: state, ppid, pgrp, session.
        if int(fields[3]) == sid and fields[0] != b"Z":
            members.append(int(entry))
    return members


def is_running(pid):
    """True while the process `pid` exists and is not a zombie."""
    try:
        with open(f"/proc/{pid}/stat", "rb") as f:
            return f.read().rsplit(b")", 1)[1].split()[0] != b"Z"
    except OSError:
        return False


def command_line(pid):
    """The arguments of a process, or None once it is gone."""
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as f:
            return [a.decode(errors="replace") for a in f.read().split(b"\0")[:-1]]
    except OSError:
        return None


def command_of(pid):
    """The program name of a process (/proc/PID/comm), or None once it is gone."""
    try:
        with open(f"/proc/{pid}/comm", encoding="utf-8", errors="replace") as f:
            return f.read().strip()
    except OSError:
        return None


class SessionBus:
    """A private D-Bus session bus, as a desktop session has one; `session` is anything with an
    `env` (the bus's address is put there for the programs started after it) and a `run`.
    Services the bus starts on demand (the accessibility bus launcher) stay in its process group
    and stop with it."""

    def __init__(self, session, cpus=None):
        self.session = session
        read_fd, write_fd = os.pipe()
        try:
            self.proc = subprocess.Popen(
                ["dbus-daemon", "--session", "--nofork", "--nopidfile",
                 f"--print-address={write_fd}"],
                env=session.env, pass_fds=(write_fd,), stdin=subprocess.DEVNULL,
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                preexec_fn=lambda: child_setup(cpus))
        finally:
            os.close(write_fd)
        try:
            self.address = read_announcement(self.proc, read_fd, "dbus-daemon")
        except BaseException:
            stop_process(self.proc)
            raise
        session.env["DBUS_SESSION_BUS_ADDRESS"] = self.address

    def enable_accessibility(self):
        """What a screen reader does when it starts: the session's accessibility switch on."""
        self.session.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                          "/org/a11y/bus", "org.freedesktop.DBus.Properties.Set",
                          "string:org.a11y.Status", "string:IsEnabled", "variant:boolean:true"])

    def stop(self):
        if self.session.env.get("DBUS_SESSION_BUS_ADDRESS") == self.address:
            self.session.env.pop("DBUS_SESSION_BUS_ADDRESS")
        stop_process(self.proc)
