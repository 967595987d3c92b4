#!/usr/bin/env python3
"""Starting and quitting: many short runs ended by Escape, and the window manager's close button
with nothing else open, with a menu open and with About shown. Every run ends with status 0 and
leaves no process behind. Without a session bus it leaves only the bus libdbus may start for the
display, which ends with the display.

PLATONIC_CYCLES sets the number of start-and-Escape runs (50 by default).
"""

import os
import shutil

import harness as H

CYCLES = int(os.environ.get("PLATONIC_CYCLES", "50"))
EXIT_WAIT = 15.0  # seconds; a hang detector, not a timing check


class LifecycleTest(H.SessionTestCase):
    WM = True

    def assert_ended_cleanly(self, app, how):
        status = app.wait_exit(EXIT_WAIT)
        self.assertEqual(status, 0, f"{how}: exit status {status}; log: {app.log()}")
        self.assertEqual(app.leftovers(), [], f"{how}: processes left behind")
        self.assertEqual(self.x.find_windows(H.MAIN_TITLE, pid=app.proc.pid), [],
                         f"{how}: the main window is still mapped")

    def test_start_and_escape_cycles(self):
        for cycle in range(CYCLES):
            with self.subTest(cycle=cycle):
                app = H.App(self.x)
                try:
                    wid = app.wait_mapped()
                    self.x.xdotool("windowactivate", "--sync", wid)
                    H.wait_until(lambda: self.x.active_window() == int(wid),
                                 what="the new window to become active")
                    self.x.key("Escape")
                    self.assert_ended_cleanly(app, f"Escape in run {cycle}")
                finally:
                    app.stop()

    def click_close(self, app):
        self.x.click(*self.x.close_button(app.wid))

    def test_close_button(self):
        app = self.start_app()
        self.click_close(app)
        self.assert_ended_cleanly(app, "the close button")

    def test_close_button_while_a_menu_is_open(self):
        app = self.start_app()
        self.x.click(*app.menu_titles()[1])  # "Цвет"
        app.wait_popup()
        # The open menu holds the pointer: the first click outside only closes it.
        self.click_close(app)
        app.wait_no_popup()
        self.assertTrue(app.alive(), "the click that closed the menu also ended the program")
        self.click_close(app)
        self.assert_ended_cleanly(app, "the close button after a menu")

    def test_close_button_while_about_is_shown(self):
        app = self.start_app()
        self.x.click(*app.menu_titles()[3])  # "О программе..."
        about = H.wait_until(lambda: self.x.find_windows(H.ABOUT_TITLE, pid=app.proc.pid),
                             what="the About window")[0]
        H.wait_until(lambda: self.x.active_window() == int(about), what="About to become active")
        self.click_close(app)
        self.assert_ended_cleanly(app, "the main window's close button with About shown")
        self.assertEqual(self.x.find_windows(H.ABOUT_TITLE, pid=app.proc.pid), [])

    def test_without_a_session_bus(self):
        # A display of its own: a bus started for it serves every later program on the display.
        x = H.XSession(wm=True, bus=False).start()
        app = H.App(x)
        # Cleanups run last first: the display (and the bus started for it) before the program,
        # whose process group holds that bus's keeper.
        self.addCleanup(app.stop)
        self.addCleanup(x.stop)
        self.assertNotIn("DBUS_SESSION_BUS_ADDRESS", x.env)
        wid = app.wait_main_window()
        x.xdotool("windowactivate", "--sync", wid)
        H.wait_until(lambda: x.active_window() == int(wid), what="the window to become active")
        x.key("Escape")
        self.assertEqual(app.wait_exit(EXIT_WAIT), 0, app.log())
        # With dbus-x11 libdbus starts a bus for the display (dbus-launch --autolaunch) at the
        # program's first D-Bus call, and leaves its keeper, which ends it with the display, in
        # the program's session. Nothing else stays.
        buses = x.autolaunched_buses()
        keepers = [p for p in app.leftovers()
                   if (H.command_line(p) or [""])[:2] == ["dbus-launch", "--autolaunch"]]
        self.assertEqual(app.leftovers(), keepers, "processes left behind besides a bus keeper")
        self.assertEqual(len(keepers), len(buses), f"keepers {keepers}, buses {buses}")
        if shutil.which("dbus-launch"):
            self.assertEqual(len(buses), 1, "libdbus started a bus for the display")
        x.kill_server()
        H.wait_until(lambda: not app.leftovers() and not any(map(H.is_running, buses)),
                     what="the display's bus and its keeper to end with the display")


if __name__ == "__main__":
    H.main()
