#!/usr/bin/env python3
"""Starting and quitting: many short runs ended by Escape, and the window manager's close button
with nothing else open, with a menu open and with About shown. Every run ends with status 0 and
leaves no process behind.

PLATONIC_CYCLES sets the number of start-and-Escape runs (50 by default).
"""

import os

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


if __name__ == "__main__":
    H.main()
