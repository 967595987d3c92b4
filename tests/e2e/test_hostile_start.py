#!/usr/bin/env python3
"""Hostile starts, each on an X server of its own: standard descriptors closed by the launcher,
no usable Qt platform plugin, signals in every state (the first milliseconds, a stalled display, a
session bus or accessibility bus that never answers), the X server killed while the program
starts, and a DISPLAY naming a screen the server lacks. Each ends in its one line and status 1,
or the window maps and the model turns; a signal always ends it with status 0."""

import glob
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import time

import harness as H
from harness import texts as T

EXIT_WAIT = 20.0  # seconds; a hang detector, not a timing check
STARTS = int(os.environ.get("PLATONIC_START_KILLS", "20"))  # runs of the start-up race

LOST = T.LOST
NO_PLATFORM = re.compile(T.NO_PLATFORM)
STALLED = T.STALLED
SECOND = T.SECOND


def output_lines(app):
    """Everything the program wrote, line by line: library lines count too."""
    return app.log().splitlines()


def catches_sigterm(pid):
    """Whether the process has its own SIGTERM handler yet (SigCgt in /proc/PID/status); True
    once it has ended, so a wait for it ends too."""
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("SigCgt:"):
                    return bool(int(line.split()[1], 16) & (1 << (signal.SIGTERM - 1)))
    except OSError:
        pass
    return True


def waits_in_futex(pid):
    """Whether the process's main thread sleeps on a lock (as the GUI thread does while Mesa's
    swap waits for a reply from a stopped server), not in its event loop's poll."""
    try:
        with open(f"/proc/{pid}/task/{pid}/wchan") as f:
            return "futex" in f.read()
    except OSError:
        return False


def silent_socket(path):
    """A socket that accepts connections and never answers: a bus that has hung."""
    if os.path.exists(path):
        os.unlink(path)
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    s.bind(path)
    s.listen(16)
    return s


class HostileStartCase(H.SessionTestCase):
    WM = False
    SESSION_PER_TEST = True

    def run_once(self, env):
        """Runs the program to its end with `env`; (status, output lines, processes left)."""
        proc = subprocess.Popen([H.program()], env=env, stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                preexec_fn=H.child_setup, cwd=self.x.tmp)
        self.addCleanup(H.stop_process, proc)
        out, _ = proc.communicate(timeout=EXIT_WAIT)
        return proc.returncode, out.decode(errors="replace").splitlines(), H.session_members(proc.pid)

    def launch_app(self, env=None, wrapper=()):
        """Starts the program (behind `wrapper`, a command that then executes it) and returns at
        once; stopped when the test ends."""
        app = H.App(self.x, env, wrapper=wrapper)
        self.addCleanup(app.stop)
        return app

    def end_with(self, app, signum=signal.SIGTERM):
        app.send_signal(signum)
        self.assertEqual(app.wait_exit(EXIT_WAIT), 0, app.log())
        self.assertEqual(app.leftovers(), [])


class ClosedStreamsTest(HostileStartCase):
    """A launcher that closes standard descriptors: each closed one is /dev/null in the program,
    so the X connection never gets descriptor 2 and the window comes up."""

    def test_closed_standard_descriptors(self):
        for closed in [(2,), (1,), (0,), (0, 1, 2)]:
            with self.subTest(closed=closed):
                redirections = " ".join(f"{fd}>&-" for fd in closed)
                app = self.launch_app(wrapper=["sh", "-c", f'exec "$@" {redirections}', "sh"])
                app.wait_main_window()
                self.assertTrue(app.turns(), "the model does not turn")
                for fd in closed:
                    self.assertEqual(os.readlink(f"/proc/{app.proc.pid}/fd/{fd}"), "/dev/null")
                self.end_with(app)


class PlatformTest(HostileStartCase):
    """Qt platforms the program cannot show its windows on end in one line and status 1."""

    def cases(self):
        yield "garbage", {"QT_QPA_PLATFORM": "garbage"}
        yield "linuxfb", {"QT_QPA_PLATFORM": "linuxfb:fb=/dev/platonic-no-framebuffer"}
        yield "minimalegl", {"QT_QPA_PLATFORM": "minimalegl"}
        if not glob.glob("/dev/dri/card*"):  # with a GPU eglfs would take over the console
            yield "eglfs", {"QT_QPA_PLATFORM": "eglfs"}

    def test_unusable_platforms_end_in_one_line(self):
        for name, changes in self.cases():
            with self.subTest(platform=name):
                status, lines, left = self.run_once(dict(self.x.env, **changes))
                self.assertEqual(status, 1, lines)
                self.assertEqual(len(lines), 1, lines)
                line = NO_PLATFORM.fullmatch(lines[0])
                self.assertIsNotNone(line, lines[0])
                self.assertEqual(line["tried"], name)
                self.assertEqual(left, [])

    def copy_without_wayland_plugin(self):
        """A copy of the program whose Qt finds every plugin but the Wayland platforms, as on a
        system without qt6-wayland: its qt.conf names a plugin folder of links to the real ones."""
        real = os.path.dirname(glob.glob("/usr/lib/*/qt6/plugins/platforms/libqxcb.so")[0])
        root = os.path.join(self.x.tmp, "qt")
        plugins = os.path.join(root, "plugins")
        os.makedirs(os.path.join(plugins, "platforms"))
        for entry in os.listdir(os.path.dirname(real)):
            if entry != "platforms":
                os.symlink(os.path.join(os.path.dirname(real), entry), os.path.join(plugins, entry))
        for entry in os.listdir(real):
            if not entry.startswith("libqwayland"):
                os.symlink(os.path.join(real, entry), os.path.join(plugins, "platforms", entry))
        copy = os.path.join(root, "platonic")
        shutil.copy(H.program(), copy)
        with open(os.path.join(root, "qt.conf"), "w") as f:
            f.write(f"[Paths]\nPlugins = {plugins}\n")
        return copy

    def test_wayland_session_without_the_wayland_plugin(self):
        copy = self.copy_without_wayland_plugin()
        compositor = silent_socket(os.path.join(self.x.runtime, "wayland-hostile"))
        self.addCleanup(compositor.close)
        wayland = {"XDG_SESSION_TYPE": "wayland", "WAYLAND_DISPLAY": "wayland-hostile",
                   "QT_QPA_PLATFORM": None}
        # Without Xwayland: one line, status 1. The copy runs as the program; the path of the
        # program under test that follows it is an argument, which the program ignores.
        env = dict(self.x.env, XDG_SESSION_TYPE="wayland", WAYLAND_DISPLAY="wayland-hostile")
        for key in ("DISPLAY", "QT_QPA_PLATFORM"):
            env.pop(key)
        proc = subprocess.run([copy], env=env, stdin=subprocess.DEVNULL, capture_output=True,
                              timeout=EXIT_WAIT, cwd=self.x.tmp)
        lines = (proc.stdout + proc.stderr).decode(errors="replace").splitlines()
        self.assertEqual(proc.returncode, 1, lines)
        self.assertEqual(len(lines), 1, lines)
        self.assertIsNotNone(NO_PLATFORM.fullmatch(lines[0]), lines[0])
        # With Xwayland's display there too: the window comes up on X11.
        app = self.launch_app(env=wayland, wrapper=[copy])
        app.wait_main_window()
        self.assertTrue(app.turns(), "the model does not turn")
        self.end_with(app)


class MissingScreenTest(HostileStartCase):
    def test_display_naming_a_screen_the_server_lacks(self):
        for screen in ("1", "-1"):
            with self.subTest(screen=screen):
                display = f"{self.x.display}.{screen}"
                status, lines, left = self.run_once(dict(self.x.env, DISPLAY=display))
                self.assertEqual(status, 1, lines)
                tried = f'X11 at DISPLAY="{display}", which refused: it has no screen {screen}'
                self.assertEqual(lines, [T.no_display(tried)])
                self.assertEqual(left, [])


class SignalTest(HostileStartCase):
    def launch_caught(self, env=None):
        """Starts the program and returns once its own code handles SIGTERM (before that, the
        dynamic loader is still at work and the signal has its default action)."""
        app = self.launch_app(env)
        H.wait_until(lambda: catches_sigterm(app.proc.pid), what="the program's signal handler")
        return app

    def test_signal_before_the_program_runs(self):
        # The launcher blocks the signals and sends itself one before it executes the program:
        # pending at the program's first instruction, it is taken as soon as the program can.
        launcher = ("import os, signal, sys; "
                    "signal.pthread_sigmask(signal.SIG_BLOCK, "
                    "{signal.SIGTERM, signal.SIGINT, signal.SIGHUP}); "
                    "os.kill(os.getpid(), int(sys.argv[1])); os.execv(sys.argv[2], sys.argv[2:])")
        for signum in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            with self.subTest(signal=signum.name):
                app = self.launch_app(wrapper=[sys.executable, "-c", launcher, str(int(signum))])
                self.assertEqual(app.wait_exit(EXIT_WAIT), 0, app.log())
                self.assertEqual(app.leftovers(), [])
                self.assertIn(H.program_lines(app.log()), ([], [STALLED]))

    def test_signal_in_the_first_milliseconds(self):
        for signum, delay in [(signal.SIGTERM, 0.0), (signal.SIGINT, 0.0), (signal.SIGHUP, 0.0),
                              (signal.SIGTERM, 0.005), (signal.SIGTERM, 0.02),
                              (signal.SIGTERM, 0.05), (signal.SIGTERM, 0.1),
                              (signal.SIGTERM, 0.2)]:
            with self.subTest(signal=signum.name, delay=delay):
                app = self.launch_caught()
                time.sleep(delay)
                self.end_with(app, signum)
                # In order, or (on a starved machine) the short way: never anything else.
                self.assertIn(H.program_lines(app.log()), ([], [STALLED]))

    def stalled(self):
        """The program's window up, then its X server stopped until the test ends, and the GUI
        thread waiting on it."""
        app = self.launch_app()
        app.wait_main_window()
        self.x.xvfb.send_signal(signal.SIGSTOP)
        self.addCleanup(self.x.xvfb.send_signal, signal.SIGCONT)
        H.wait_until(lambda: waits_in_futex(app.proc.pid), what="the GUI thread to wait on X")
        return app

    def test_signal_while_the_display_is_stalled(self):
        app = self.stalled()
        sent = time.monotonic()
        app.send_signal(signal.SIGTERM)
        self.assertEqual(app.wait_exit(EXIT_WAIT), 0, app.log())
        took = time.monotonic() - sent
        self.assertEqual(output_lines(app), [STALLED])
        self.assertEqual(app.leftovers(), [])
        # The line's own promise: the end comes once the grace it names has passed, not before,
        # and not a longer grace later (the bound leaves a loaded machine 4 s to schedule it).
        self.assertGreaterEqual(took, T.CLOSE_GRACE)
        self.assertLess(took, T.CLOSE_GRACE + 4, "the end came long after the grace")

    def test_second_signal_while_the_display_is_stalled(self):
        app = self.stalled()
        app.send_signal(signal.SIGTERM)
        app.send_signal(signal.SIGINT)
        self.assertEqual(app.wait_exit(EXIT_WAIT), 0, app.log())
        self.assertEqual(output_lines(app), [SECOND])
        self.assertEqual(app.leftovers(), [])

    def test_stopped_session_bus(self):
        self.x.bus.proc.send_signal(signal.SIGSTOP)
        self.addCleanup(self.x.bus.proc.send_signal, signal.SIGCONT)
        line = T.silent_bus("session", self.x.bus.address)
        # A signal while start-up would wait on the bus: it ends at once, in order.
        app = self.launch_caught()
        self.end_with(app)
        self.assertEqual(output_lines(app), [])
        # Left alone, it starts without the bus.
        app = self.launch_app()
        app.wait_main_window()
        self.assertTrue(app.turns(), "the model does not turn")
        self.assertEqual(output_lines(app), [line])
        self.end_with(app)

    def test_accessibility_bus_that_never_answers(self):
        path = os.path.join(self.x.tmp, "a11y-bus")
        bus = silent_socket(path)
        self.addCleanup(bus.close)
        address = f"unix:path={path}"
        self.x.run(["xprop", "-root", "-format", "AT_SPI_BUS", "8s", "-set", "AT_SPI_BUS", address])
        app = self.launch_app()
        app.wait_main_window()
        self.assertTrue(app.turns(), "the model does not turn")
        self.assertEqual(output_lines(app), [T.silent_bus("accessibility", address)])
        self.end_with(app)


class StartupRaceTest(HostileStartCase):
    """The X server killed at moments spread over the program's first 300 ms: before it looks
    for a display, while Qt connects, while the GL context is made, while the window maps."""

    def test_server_killed_while_the_program_starts(self):
        for run in range(STARTS):
            delay = 0.3 * run / max(1, STARTS - 1)
            with self.subTest(delay_ms=round(delay * 1000)):
                self.new_session()
                no_display = T.no_display(f'X11 at DISPLAY="{self.x.display}"')
                app = self.launch_app()
                time.sleep(delay)
                self.x.kill_server()
                status = app.wait_exit(EXIT_WAIT)
                self.assertEqual(status, 1, app.log())
                self.assertIn(output_lines(app), ([LOST], [no_display]))
                self.assertEqual(app.leftovers(), [])


if __name__ == "__main__":
    H.main()
