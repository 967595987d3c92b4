#!/usr/bin/env python3
"""The program in sessions that give it less than a desktop does: its answers written into a full
device, too few open files or threads allowed, an X server that refuses the connection, a
Wayland compositor that dies, the C locale, a home folder it cannot write or that is not there.
Each ends in one line and status 1, or the window maps and the model turns."""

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
from harness import texts as T

EXIT_WAIT = 15.0  # seconds; a hang detector, not a timing check
VERSION_LINE = re.compile(r"platonic \d+\.\d+\.\d+")
USAGE_LINE = "Usage: platonic [-h | --help | -V | --version]"
UNWRITTEN = T.answer_unwritten("No space left on device")
FEW_FILES = T.few_files(8)
NO_THREAD = T.nothing_handled(
    "the timer's thread could not be started: Resource temporarily unavailable")
NO_QT_THREAD = T.qt_stopped("a thread of its own could not be started: Resource temporarily "
                            "unavailable")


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
                    self.assertIsNotNone(first.fullmatch(out[0]), out)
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

    def test_a_refused_thread_says_so(self):
        if os.geteuid() != 0:
            self.skipTest("needs to run the program as another user (setpriv)")
        nobody = pwd.getpwnam("nobody")
        # A home and runtime folder of that user's own, readable program and X socket.
        home = os.path.join(self.x.tmp, "nobody")
        os.mkdir(home, 0o700)
        os.chown(home, nobody.pw_uid, nobody.pw_gid)
        os.chmod(self.x.tmp, 0o755)
        # A copy in the session's folder: the build tree may lie below a folder that user cannot
        # enter (a clone in /root or in mktemp -d). The path of the program under test follows
        # the copy as an argument, which the program ignores.
        copy = os.path.join(self.x.tmp, "platonic")
        shutil.copy(H.program(), copy)
        def ended_under(nproc):
            app = H.App(self.x, env={"HOME": home, "XDG_RUNTIME_DIR": home,
                                     "XDG_CONFIG_HOME": None},
                        wrapper=["setpriv", f"--reuid={nobody.pw_uid}",
                                 f"--regid={nobody.pw_gid}", "--clear-groups", "prlimit",
                                 f"--nproc={nproc}", "--", copy])
            self.addCleanup(app.stop)
            status, lines = self.ended(app)
            # Qt may first warn about a thread of its own; the line that ends it names the
            # resource.
            self.assertEqual(status, 1, lines)
            return lines[-1:]

        # Three threads: the GUI thread, the signal watcher's and Qt's X reader. The next one is
        # refused: Qt's D-Bus thread where Qt starts it for the first widget (Qt 6.8 and 6.11,
        # which then waits for it without end), else the timer's (Qt 6.4).
        first = ended_under(3)
        self.assertIn(first, ([NO_QT_THREAD], [NO_THREAD]))
        if first == [NO_QT_THREAD]:
            # One more, and Qt's thread starts: the timer's is the one refused.
            with self.subTest(nproc=4):
                self.assertEqual(ended_under(4), [NO_THREAD])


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


class WaylandCompositorDiesTest(unittest.TestCase):
    """A headless weston (as tests/e2e/test_wayland.py runs it) killed under the running program:
    the program's own line, status 1."""

    SOCKET = "platonic-hostile"

    def test_a_killed_compositor_is_one_line(self):
        tmp = tempfile.mkdtemp(prefix="platonic-wayland-")
        self.addCleanup(shutil.rmtree, tmp, ignore_errors=True)
        runtime = os.path.join(tmp, "runtime")
        os.mkdir(runtime, 0o700)
        env = plain_env(tmp)
        env.update(XDG_RUNTIME_DIR=runtime)
        weston = subprocess.Popen(
            ["weston", "--backend=headless-backend.so", "--use-pixman", "--debug", "--width=1024",
             "--height=768", f"--socket={self.SOCKET}"],
            env=env, cwd=tmp, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL, preexec_fn=H.child_setup)
        self.addCleanup(H.stop_process, weston)
        H.wait_until(lambda: os.path.exists(os.path.join(runtime, self.SOCKET)),
                     what="the compositor's socket")
        env.update(WAYLAND_DISPLAY=self.SOCKET, XDG_SESSION_TYPE="wayland")
        log_path = os.path.join(tmp, "platonic.log")
        with open(log_path, "wb") as log:
            app = subprocess.Popen([H.program()], env=env, cwd=tmp, stdin=subprocess.DEVNULL,
                                   stdout=log, stderr=subprocess.STDOUT, preexec_fn=H.child_setup)
        self.addCleanup(H.stop_process, app)

        def shown():
            H.self_check(app.poll() is None, f"program exited with {app.returncode}")
            for old in os.listdir(tmp):
                if old.startswith("wayland-screenshot"):
                    os.remove(os.path.join(tmp, old))
            subprocess.run(["weston-screenshooter"], env=env, cwd=tmp, stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=10,
                           check=False)
            shots = [f for f in os.listdir(tmp) if f.startswith("wayland-screenshot")]
            if not shots:
                return False
            ppm = subprocess.run(["convert", os.path.join(tmp, shots[0]), "ppm:-"],
                                 capture_output=True, check=True).stdout
            return sum(1 for p in H.parse_ppm(ppm).pixels() if H.is_clear(p, tol=6)) > 20000
        H.wait_until(shown, what="the window on the compositor")
        # What the libraries said while the window came up (Mesa 26's EGL warns of the render
        # node the root lacks) is theirs; from the compositor's death on the program's line is
        # all there is, Qt's own about the broken connection not among it.
        started = os.path.getsize(log_path)
        weston.kill()
        weston.wait(timeout=EXIT_WAIT)
        self.assertEqual(app.wait(timeout=EXIT_WAIT), 1)
        with open(log_path, "rb") as f:
            output = f.read()
        text = output.decode(errors="replace")
        self.assertEqual(H.program_lines(text), [T.LOST], text)
        self.assertEqual(lines_of(output[started:].decode(errors="replace")), [T.LOST], text)


class HomeTest(H.SessionTestCase):
    """Home folders a school lab may hand out: read-only (a tmpfs mounted read-only over HOME and
    over the account's home, where the GL driver keeps its shader cache), one that does not
    exist, none at all; and no runtime folder. The window maps and turns, nothing is written
    into the home, and the libraries' caches go to a private folder in TMPDIR, so that a later
    start finds them."""

    WM = False

    def test_read_only_missing_and_no_home(self):
        if os.geteuid() != 0:
            self.skipTest("mounts a read-only home in a mount namespace of its own (unshare)")
        with open("/proc/self/mountinfo", encoding="utf-8") as f:
            if not any(line.split()[4] == "/" for line in f):
                self.skipTest("/ is not a mount point (a plain chroot): unshare cannot make the "
                              "mounts of its namespace private")
        account = pwd.getpwuid(os.getuid()).pw_dir
        read_only = os.path.join(self.x.tmp, "home-ro")
        os.mkdir(read_only)
        mount = ('mount -t tmpfs -o ro tmpfs "$RO_HOME" && mount -t tmpfs -o ro tmpfs '
                 '"$ACCOUNT_HOME" && exec "$0"')
        missing = os.path.join(self.x.tmp, "nowhere")
        cases = [  # (name, HOME, home to check afterwards)
            ("read-only home", read_only, None),
            ("missing home", missing, missing),
            ("no HOME", None, None),
        ]
        for number, (name, home, absent) in enumerate(cases):
            with self.subTest(case=name):
                temporary = os.path.join(self.x.tmp, f"tmp-{number}")
                os.mkdir(temporary)
                env = {"HOME": home, "XDG_RUNTIME_DIR": None, "XDG_CONFIG_HOME": None,
                       "TMPDIR": temporary, "RO_HOME": read_only, "ACCOUNT_HOME": account}
                app = H.App(self.x, env=env, wrapper=["unshare", "-m", "sh", "-c", mount])
                self.addCleanup(app.stop)
                app.wait_main_window()
                self.assertTrue(app.turns(), "the model does not turn")
                app.send_signal(signal.SIGTERM)
                self.assertEqual(app.wait_exit(EXIT_WAIT), 0, app.log())
                self.assertEqual(os.listdir(read_only), [])
                if absent is not None:
                    self.assertFalse(os.path.exists(absent), "the missing home was made")
                cache = os.path.join(temporary, f"platonic-cache-{os.getuid()}")
                self.assertTrue(os.path.isdir(os.path.join(cache, "mesa_shader_cache")),
                                f"no shader cache in {cache}")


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
        self.assertEqual(lines_of(app.log()), [T.no_display(
            f'X11 at DISPLAY="{x.display}", which refused: Authorization required, but no '
            'authorization protocol specified')])


if __name__ == "__main__":
    H.main()
