#!/usr/bin/env python3
"""The program in sessions that give it less than a desktop does: its answers written into a full
device, too few open files or threads allowed, an X server that refuses the connection, the C
locale, a home folder it cannot write or that is not there. Each ends in one line and status 1,
or the window maps and the model turns."""

import os
import pwd
import re
import signal
import struct
import shutil
import subprocess
import tempfile
import unittest

import harness as H

EXIT_WAIT = 15.0  # seconds; a hang detector, not a timing check
VERSION_LINE = re.compile(r"platonic \d+\.\d+\.\d+")
USAGE_LINE = "Usage: platonic [-h | --help | -V | --version]"
UNWRITTEN = ("platonic: the answer could not be written to standard output "
             "(No space left on device)")
FEW_FILES = ("platonic: the limit on open files (8) is below the 64 it needs: "
             "raise it (ulimit -n)")
NO_THREAD = ("platonic: an error nothing handled (the timer's thread could not be started: "
             "Resource temporarily unavailable); the program ends.")


def plain_env(home):
    env = H.clean_environment(home, home)
    env.pop("DISPLAY", None)
    return env


def lines_of(text):
    return [line for line in text.splitlines() if line.strip()]


class CommandLineTest(unittest.TestCase):
    """Answers before any window: no display needed."""

    CASES = [("-h", USAGE_LINE), ("--help", USAGE_LINE), ("-V", VERSION_LINE),
             ("--version", VERSION_LINE)]

    def setUp(self):
        self.home = tempfile.mkdtemp(prefix="platonic-e2e-")
        self.addCleanup(shutil.rmtree, self.home, ignore_errors=True)
        self.env = plain_env(self.home)

    def test_answers_and_their_short_forms(self):
        for arg, first in self.CASES:
            with self.subTest(arg=arg):
                r = subprocess.run([H.program(), arg], env=self.env, capture_output=True,
                                   timeout=EXIT_WAIT, cwd=self.home)
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertEqual(r.stderr, b"")
                out = r.stdout.decode().splitlines()
                if isinstance(first, str):
                    self.assertEqual(out[0], first)
                else:
                    self.assertRegex(out[0], first)
                    self.assertEqual(len(out), 1)

    def test_an_answer_into_a_full_device_is_an_error(self):
        for arg, _ in self.CASES:
            with self.subTest(arg=arg), open("/dev/full", "wb") as full:
                r = subprocess.run([H.program(), arg], env=self.env, stdout=full,
                                   stderr=subprocess.PIPE, timeout=EXIT_WAIT, cwd=self.home)
                self.assertEqual(r.returncode, 1)
                self.assertEqual(r.stderr.decode().splitlines(), [UNWRITTEN])


class LimitsTest(H.SessionTestCase):
    """Resource limits set on the program alone, through prlimit (and setpriv for a user the
    process limit applies to: the superuser is exempt from it)."""

    WM = False

    def ended(self, app):
        status = app.wait_exit(EXIT_WAIT)
        self.assertIsNotNone(status, "still running")
        return status, lines_of(app.log())

    def test_too_few_open_files_is_one_line(self):
        app = H.App(self.x, wrapper=["prlimit", "--nofile=8:8", "--"])
        self.addCleanup(app.stop)
        self.assertEqual(self.ended(app), (1, [FEW_FILES]))

    def test_a_low_soft_limit_on_open_files_is_raised(self):
        app = H.App(self.x, wrapper=["prlimit", "--nofile=8:4096", "--"])
        self.addCleanup(app.stop)
        app.wait_main_window()
        self.assertTrue(app.turns(), "the model does not turn")
        app.send_signal(signal.SIGTERM)
        self.assertEqual(app.wait_exit(EXIT_WAIT), 0, app.log())

    def test_a_refused_timer_thread_says_so(self):
        if os.geteuid() != 0:
            self.skipTest("needs to run the program as another user (setpriv)")
        nobody = pwd.getpwnam("nobody")
        # A home and runtime folder of that user's own, readable program and X socket.
        home = os.path.join(self.x.tmp, "nobody")
        os.mkdir(home, 0o700)
        os.chown(home, nobody.pw_uid, nobody.pw_gid)
        os.chmod(self.x.tmp, 0o755)
        app = H.App(self.x, env={"HOME": home, "XDG_RUNTIME_DIR": home,
                                 "XDG_CONFIG_HOME": None},
                    wrapper=["setpriv", f"--reuid={nobody.pw_uid}", f"--regid={nobody.pw_gid}",
                             "--clear-groups", "prlimit", "--nproc=3", "--"])
        self.addCleanup(app.stop)
        status, lines = self.ended(app)
        # Qt may first warn about a thread of its own; the line that ends it names the resource.
        self.assertEqual((status, lines[-1:]), (1, [NO_THREAD]), lines)


class LegacyTitleTest(H.SessionTestCase):
    """Started in the C locale, the program's legacy WM_NAME, which xdotool search --name reads,
    still names its windows: both are found by their Cyrillic titles, and xprop reads them as
    compound text."""

    WM = True

    def legacy_name(self, wid):
        return self.x.run(["xprop", "-id", wid, "WM_NAME"]).strip()

    def test_titles_in_the_c_locale(self):
        app = self.start_app({"LANG": "C"})  # finds the main window by its WM_NAME
        about = app.show_about()  # and About by its own
        for wid, title in ((app.wid, H.MAIN_TITLE), (about, H.ABOUT_TITLE)):
            with self.subTest(title=title):
                self.assertEqual(self.legacy_name(wid), f'WM_NAME(COMPOUND_TEXT) = "{title}"')
                found = self.x.run(["xdotool", "search", "--all", "--onlyvisible", "--pid",
                                    str(app.proc.pid), "--name", f"^{title}$"])
                self.assertEqual(found.split(), [wid])


def write_xauthority(path, cookie):
    """An authority file with one MIT-MAGIC-COOKIE-1 entry (family local, any display)."""
    def counted(data):
        return struct.pack(">H", len(data)) + data
    host = os.uname().nodename.encode()
    with open(path, "wb") as f:
        f.write(struct.pack(">H", 256) + counted(host) + counted(b"0")
                + counted(b"MIT-MAGIC-COOKIE-1") + counted(cookie))


class RefusedDisplayTest(unittest.TestCase):
    def test_a_server_refusing_the_connection_is_one_line(self):
        tmp = tempfile.mkdtemp(prefix="platonic-e2e-")
        self.addCleanup(shutil.rmtree, tmp, ignore_errors=True)
        cookies = os.path.join(tmp, "server.auth")
        write_xauthority(cookies, os.urandom(16))
        # The server asks for that cookie; the program is given none.
        x = H.XSession(wm=False, bus=False, server_args=["-auth", cookies]).start()
        self.addCleanup(x.stop)
        app = H.App(x, env={"XAUTHORITY": os.path.join(tmp, "none")})
        self.addCleanup(app.stop)
        self.assertEqual(app.wait_exit(EXIT_WAIT), 1, app.log())
        self.assertEqual(lines_of(app.log()), [
            f'platonic: no display could be opened (tried X11 at DISPLAY="{x.display}", which '
            'refused: Authorization required, but no authorization protocol specified): run it '
            'in a desktop session, or set DISPLAY to a running X server or WAYLAND_DISPLAY to a '
            'Wayland compositor'])


if __name__ == "__main__":
    H.main()
