#!/usr/bin/env python3
"""The About window: shown from the menu bar, hidden when the main window is clicked."""

import subprocess

import harness as H

ABOUT_ITEM = 3  # "О программе..." is the fourth title of the menu bar


class AboutTest(H.SessionTestCase):
    WM = True

    def about_windows(self, app):
        return [w for w in self.x.find_windows(H.ABOUT_TITLE, pid=app.proc.pid)
                if self.x.is_viewable(w)]

    def open_about(self, app, titles):
        self.x.click(*titles[ABOUT_ITEM])
        about = H.wait_until(lambda: self.about_windows(app), what="the About window")
        self.assertEqual(len(about), 1)
        return about[0]

    def test_show_hide_show_and_escape(self):
        app = self.start_app()
        titles = app.menu_titles()
        self.assertEqual(len(titles), 4)
        self.assertEqual(self.about_windows(app), [], "About is hidden at start")

        about = self.open_about(app, titles)
        self.assertEqual(self.x.window_name(about), H.ABOUT_TITLE)
        app.wait_geometry_settled(about)
        left, top, width, height = self.x.outer_geometry(about)
        self.assertEqual((width, height), H.ABOUT_OUTER, "outer size of About")
        self.assertAlmostEqual(left, H.ABOUT_POS[0], delta=1)
        self.assertAlmostEqual(top, H.ABOUT_POS[1], delta=1)
        H.wait_until(lambda: self.x.active_window() == int(about), what="About to become active")

        # Clicking into the main window's picture hides About.
        cx, cy, cw, ch = self.x.client_geometry(app.wid)
        self.x.click(cx + cw - 20, cy + ch - 20)
        H.wait_until(lambda: not self.x.is_viewable(about), what="About to hide")
        self.assertTrue(app.alive())

        # The same command shows it again.
        again = self.open_about(app, titles)
        self.assertEqual(self.x.outer_geometry(again)[2:], H.ABOUT_OUTER)

        # Escape in About does nothing: it stays and the program runs on.
        H.wait_until(lambda: self.x.active_window() == int(again), what="About to become active")
        self.x.xdotool("windowfocus", "--sync", again)
        app.key_handled(again, "Escape")
        self.assertTrue(app.alive(), "Escape in About ended the program")
        self.assertTrue(self.x.is_viewable(again), "Escape in About hid it")
        self.assertEqual(self.about_windows(app), [again])

    def test_switching_to_another_application_leaves_about_shown(self):
        app = self.start_app()
        about = self.open_about(app, app.menu_titles())
        H.wait_until(lambda: self.x.active_window() == int(about), what="About to become active")

        other = subprocess.Popen(["xmessage", "-geometry", "+650+550", "another application"],
                                 env=self.x.env, stdin=subprocess.DEVNULL,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                 preexec_fn=H.child_setup)
        self.addCleanup(H.stop_process, other)
        def other_window():
            out = self.x.run(["xdotool", "search", "--onlyvisible", "--classname", "xmessage"],
                             check=False)
            return out.split()[0] if out.split() else None
        other_wid = H.wait_until(other_window, what="the other application's window")
        self.x.xdotool("windowactivate", "--sync", other_wid)
        H.wait_until(lambda: self.x.active_window() == int(other_wid),
                     what="the other application to become active")
        # Let the program's event loop run well past the focus change before looking.
        for _ in range(3):
            shot = app.model_region(app.client_shot())
            H.wait_until(lambda: H.diff_count(shot, app.model_region(app.client_shot())) > 0,
                         what="the next frame")
        self.assertTrue(self.x.is_viewable(about), "About hid when another application took over")

        # Coming back to About leaves it shown; the main window taking the focus hides it.
        self.x.xdotool("windowactivate", "--sync", about)
        H.wait_until(lambda: self.x.active_window() == int(about), what="About to be active again")
        self.assertTrue(self.x.is_viewable(about))
        cx, cy, cw, ch = self.x.client_geometry(app.wid)
        self.x.click(cx + cw - 20, cy + ch - 20)
        H.wait_until(lambda: not self.x.is_viewable(about), what="About to hide")


if __name__ == "__main__":
    H.main()
