#!/usr/bin/env python3
"""Faults from outside, each on an X server of its own: the server dies under the running
program, the program is sent SIGTERM, SIGHUP or SIGINT, there is no display at all, no OpenGL
context can be made, and the program can make no eventfd.

PLATONIC_KILL_REPEATS sets how often the server is killed (8 by default): when the loss is
noticed depends on what the program is doing at that moment.
"""

import os
import random
import signal
import subprocess
import time

import harness as H
from harness import texts as T

KILL_REPEATS = int(os.environ.get("PLATONIC_KILL_REPEATS", "8"))
EXIT_WAIT = 15.0  # seconds; a hang detector, not a timing check

# The program's own lines, whole.
LOST = T.LOST
NO_GL = T.NO_GL
ESCAPED = T.escaped("glClear failed on purpose")

class FaultTestCase(H.SessionTestCase):
    """A fresh server for every test: some of them kill it."""

    WM = False
    SESSION_PER_TEST = True

    def launch(self, env=None):
        return self.launch_app(env)


class LostDisplayTest(FaultTestCase):
    def test_server_killed_under_the_running_program(self):
        rng = random.Random(10)
        for attempt in range(KILL_REPEATS):
            with self.subTest(attempt=attempt):
                self.new_session()
                app = self.launch()
                app.wait_main_window()
                time.sleep(rng.uniform(0.0, 0.25))  # a different phase of the 10 ms tick each time
                self.x.kill_server()
                status = app.wait_exit(EXIT_WAIT)
                log = app.log()
                self.assertIsNotNone(status, "still running after its display went away")
                self.assertGreater(status, 0, f"ended by signal {-status}, not by a status; log: {log}")
                self.assertEqual(H.program_lines(log), [LOST])
                self.assertNotIn("runtime error", log, "UBSan finding")
                self.assertEqual(app.leftovers(), [])

    # Which part sees the loss first depends on what the program is doing when it happens. The two
    # tests below each fix it, so each way out is checked in every run.

    def test_loss_seen_by_the_toolkit(self):
        # Without GL nothing reads the display through Xlib: Qt's own reader sees the loss and
        # Qt calls exit() (Qt 6.11 leaves the message loop instead), which the program turns into
        # its line.
        app = self.launch({"QT_XCB_GL_INTEGRATION": "none"})
        app.wait_mapped()
        H.wait_until(lambda: NO_GL in app.log(), what="the no-context line")
        self.x.kill_server()
        self.assertEqual(app.wait_exit(EXIT_WAIT), 1, app.log())
        self.assertEqual(H.program_lines(app.log()), [NO_GL, LOST])
        self.assertEqual(app.leftovers(), [])

    def test_loss_seen_by_xlib(self):
        # A preloaded library shuts the connection down and then waits on the server through
        # Xlib, whose I/O error handler must end the program with its line alone (Xlib's own
        # handler would write its lines and call exit()): at the 20th frame's swap
        # (PLATONIC_XLIB_SEES_LOSS), and while the window's GL surface is first made current,
        # after a line of the library's own that the program's line replaces
        # (PLATONIC_SURFACE_SEES_LOSS).
        for variable in ("PLATONIC_XLIB_SEES_LOSS", "PLATONIC_SURFACE_SEES_LOSS"):
            with self.subTest(variable):
                shim = os.environ.get(variable)
                if not shim:
                    self.skipTest(f"{variable} names no library (ctest sets it)")
                self.new_session()
                app = self.launch({"LD_PRELOAD": shim})
                self.assertEqual(app.wait_exit(EXIT_WAIT), 1, app.log())
                self.assertEqual(app.log().splitlines(), [LOST])
                self.assertEqual(app.leftovers(), [])

    def test_server_killed_while_the_window_is_being_mapped(self):
        app = self.launch()
        app.wait_mapped()
        self.x.kill_server()
        status = app.wait_exit(EXIT_WAIT)
        self.assertIsNotNone(status)
        self.assertGreater(status, 0, app.log())
        self.assertEqual(H.program_lines(app.log()), [LOST])


class EscapingErrorTest(FaultTestCase):
    """A paint handler that throws (glClear from a preloaded library, PLATONIC_THROWING_GL)."""

    def test_an_error_escaping_a_handler_ends_it_with_a_message(self):
        shim = os.environ.get("PLATONIC_THROWING_GL")
        if not shim:
            self.skipTest("PLATONIC_THROWING_GL names no library (ctest sets it)")
        app = self.launch({"LD_PRELOAD": shim})
        # It paints 19 frames, then the 20th throws.
        status = app.wait_exit(EXIT_WAIT)
        log = app.log()
        self.assertIsNotNone(status, "still running after the handler threw")
        self.assertEqual(status, 1, f"status {status}; log: {log}")
        self.assertEqual(H.program_lines(log), [ESCAPED])
        self.assertEqual(app.leftovers(), [])


class SignalTest(FaultTestCase):
    # (signal, expected status): each ends the program as closing its main window does.
    CASES = [(signal.SIGTERM, 0), (signal.SIGHUP, 0), (signal.SIGINT, 0)]

    def test_signals_end_it_like_closing_the_window(self):
        for signum, expected in self.CASES:
            with self.subTest(signal=signum.name):
                app = self.launch()
                app.wait_main_window()
                app.send_signal(signum)
                self.assertEqual(app.wait_exit(EXIT_WAIT), expected, app.log())
                self.assertEqual(app.leftovers(), [])
                self.assertEqual(self.x.find_windows(H.MAIN_TITLE, pid=app.proc.pid), [])

    def test_signal_with_about_shown(self):
        self.new_session(wm=True)
        app = self.launch()
        app.wait_main_window()
        self.x.click(*app.menu_titles()[3])
        H.wait_until(lambda: self.x.find_windows(H.ABOUT_TITLE, pid=app.proc.pid),
                     what="the About window")
        app.send_signal(signal.SIGTERM)
        self.assertEqual(app.wait_exit(EXIT_WAIT), 0, app.log())


class NoDisplayTest(FaultTestCase):
    def run_without(self, env_changes, tmp):
        env = H.clean_environment(tmp, tmp)
        env.update(env_changes)
        r = subprocess.run([H.PROGRAM], env=env, stdin=subprocess.DEVNULL, capture_output=True,
                           timeout=EXIT_WAIT, cwd=tmp)
        return r.returncode, (r.stdout + r.stderr).decode(errors="replace")

    def test_no_display_is_one_line_and_status_1(self):
        # The test's session only for its temporary folder; its display is not offered.
        unused = ":" + str(int(self.x.display[1:]) + 1000)
        # (case, environment, what the line says was tried)
        cases = [
            ("nothing set", {}, "X11 with DISPLAY unset"),
            ("DISPLAY at no server", {"DISPLAY": unused}, f'X11 at DISPLAY="{unused}"'),
            ("xcb asked for, no DISPLAY", {"QT_QPA_PLATFORM": "xcb"}, "X11 with DISPLAY unset"),
            ("Wayland session, no compositor",
             {"WAYLAND_DISPLAY": "platonic-none", "XDG_SESSION_TYPE": "wayland"},
             'X11 with DISPLAY unset; Wayland at "platonic-none"'),
            ("wayland asked for, no compositor", {"QT_QPA_PLATFORM": "wayland"},
             'Wayland at "wayland-0"'),
        ]
        for name, changes, tried in cases:
            with self.subTest(case=name):
                status, out = self.run_without(changes, self.x.tmp)
                self.assertEqual(status, 1, out)
                # All it writes is that one line.
                self.assertEqual(out, T.no_display(tried) + "\n")

    def test_a_platform_without_a_display_still_starts(self):
        # The offscreen platform needs no display and never ends by itself: SIGTERM ends it.
        env = dict(self.x.env, QT_QPA_PLATFORM="offscreen")
        env.pop("DISPLAY")
        proc = subprocess.Popen([H.PROGRAM], env=env, stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                preexec_fn=H.child_setup, cwd=self.x.tmp)
        self.addCleanup(H.stop_process, proc)
        time.sleep(1.0)
        if proc.poll() is not None:
            self.fail(f"ended with {proc.returncode}: {proc.stdout.read().decode(errors='replace')}")
        proc.send_signal(signal.SIGTERM)
        self.assertEqual(proc.wait(timeout=EXIT_WAIT), 0)
        out = proc.stdout.read().decode(errors="replace")
        proc.stdout.close()
        self.assertNotIn(T.NO_DISPLAY, out)


class NoOpenGLTest(FaultTestCase):
    WM = True

    def test_window_and_menus_work_and_the_client_is_purple(self):
        app = self.launch({"QT_XCB_GL_INTEGRATION": "none"})
        wid = app.wait_mapped()
        H.wait_until(lambda: self.x.frame_extents(wid), what="the window manager's frame")
        app.wait_geometry_settled(wid)

        H.wait_until(app.client_is_purple, what="the client area to show purple")

        # The menus open and their commands run; About shows.
        titles = app.menu_titles(bar=app.purple_bar_height(app.client_shot()))
        self.assertEqual(len(titles), 4)
        self.x.click(*titles[0])
        popup = app.wait_popup()
        self.x.click(*app.popup_items(popup)[2])
        H.wait_until(lambda: not app.popup_menus(), what="the menu to close")
        self.x.click(*titles[3])
        about = H.wait_until(lambda: self.x.find_windows(H.ABOUT_TITLE, pid=app.proc.pid),
                             what="the About window")[0]
        cx, cy, cw, ch = self.x.client_geometry(wid)
        self.x.click(cx + cw - 20, cy + ch - 20)
        H.wait_until(lambda: not self.x.is_viewable(about), what="About to hide")
        H.wait_until(app.client_is_purple, what="the client area to be purple again")

        # Resizing keeps it purple; Escape ends it.
        self.x.xdotool("windowsize", "--sync", wid, 500, 400)
        H.wait_until(app.client_is_purple, what="the enlarged client area to be purple")
        app.activate()
        self.x.key("Escape")
        self.assertEqual(app.wait_exit(EXIT_WAIT), 0, app.log())
        self.assertEqual(H.program_lines(app.log()), [NO_GL], app.log())


class NoEventFdTest(FaultTestCase):
    """The program gets no eventfd (PLATONIC_NO_EVENTFD preloads a library that refuses it, and
    only it): its repaint requests go by posted events instead, and the model keeps turning."""

    WM = True
    REFUSED = "test shim: eventfd refused to the program"

    def test_repaints_by_posted_events_keep_the_model_turning(self):
        shim = os.environ.get("PLATONIC_NO_EVENTFD")
        if not shim:
            self.skipTest("PLATONIC_NO_EVENTFD names no library (ctest sets it)")
        app = self.launch({"LD_PRELOAD": shim})
        app.wait_main_window()
        self.assertIn(self.REFUSED, app.log(), "the program asked for no eventfd")
        app.wait_model_drawn()
        # Turning twice over: every paint's request was followed by another paint.
        self.assertTrue(app.turns(), app.log())
        self.assertTrue(app.turns(), app.log())
        app.activate()
        self.x.key("Escape")
        self.assertEqual(app.wait_exit(EXIT_WAIT), 0, app.log())


if __name__ == "__main__":
    H.main()
