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

    def window_list(self, wid, prop):
        where = ["-root"] if wid == "root" else ["-id", wid]
        out = self.x.run(["xprop", *where, prop], check=False)
        return [int(w, 16) for w in out.split("#", 1)[1].split(",")] if "#" in out else []

    def root_list(self, prop):
        return self.window_list("root", prop)

    def task_entries(self):
        """What a task bar lists of the window manager's clients: those that are neither
        transient for another client nor marked to skip the task bar."""
        clients = self.root_list("_NET_CLIENT_LIST")
        entries = []
        for c in clients:
            owner = self.window_list(str(c), "WM_TRANSIENT_FOR")
            state = self.x.run(["xprop", "-id", str(c), "_NET_WM_STATE"], check=False)
            if not (set(owner) & set(clients)) and "SKIP_TASKBAR" not in state:
                entries.append(c)
        return entries

    def test_about_is_a_dialog_of_the_main_window(self):
        app = self.start_app()
        main = int(app.wid)
        self.assertEqual(self.task_entries(), [main])
        about = self.open_about(app, app.menu_titles())
        app.wait_geometry_settled(about)
        # The window manager sees a dialog owned by the main window.
        self.assertEqual(self.window_list(about, "WM_TRANSIENT_FOR"), [main])
        types = self.x.run(["xprop", "-id", about, "_NET_WM_WINDOW_TYPE"])
        self.assertEqual(types.split("=", 1)[1].split(",")[0].strip(),
                         "_NET_WM_WINDOW_TYPE_DIALOG")
        # Managed (so in the client list) but not an entry of its own in a task bar.
        self.assertEqual(sorted(self.root_list("_NET_CLIENT_LIST")), sorted([main, int(about)]))
        self.assertEqual(self.task_entries(), [main], "one task entry while About is shown")
        # Close button only: the decorations asked for carry no minimise or maximise button.
        hints = self.x.run(["xprop", "-id", about, "_MOTIF_WM_HINTS"]).split("=", 1)[1]
        flags, _functions, decorations = (int(v, 16) for v in hints.split(",")[:3])
        self.assertTrue(flags & 2, "decorations are given")
        self.assertEqual(decorations & (0x20 | 0x40), 0, "no minimise or maximise button")
        # Kept above its owner: raising the main window (without activating it) leaves About
        # on top, shown.
        stacking = self.root_list("_NET_CLIENT_LIST_STACKING")
        self.assertLess(stacking.index(main), stacking.index(int(about)))
        self.x.xdotool("windowraise", app.wid)
        def raised():
            order = self.root_list("_NET_CLIENT_LIST_STACKING")
            return order[-1] == int(about) and order.index(main) == len(order) - 2
        H.wait_until(raised, what="the main window raised below About")
        self.assertTrue(self.x.is_viewable(about))
        # The designed place and size hold for the dialog too.
        left, top, width, height = self.x.outer_geometry(about)
        self.assertEqual((width, height), H.ABOUT_OUTER)
        self.assertAlmostEqual(left, H.ABOUT_POS[0], delta=1)
        self.assertAlmostEqual(top, H.ABOUT_POS[1], delta=1)

    def test_switching_to_another_application_leaves_about_shown(self):
        app = self.start_app()
        about = self.open_about(app, app.menu_titles())
        H.wait_until(lambda: self.x.active_window() == int(about), what="About to become active")

        other_wid = self.start_other_application()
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

    def start_other_application(self):
        other = subprocess.Popen(["xmessage", "-geometry", "+650+550", "another application"],
                                 env=self.x.env, stdin=subprocess.DEVNULL,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                 preexec_fn=H.child_setup)
        self.addCleanup(H.stop_process, other)
        def other_window():
            out = self.x.run(["xdotool", "search", "--onlyvisible", "--classname", "xmessage"],
                             check=False)
            return out.split()[0] if out.split() else None
        return H.wait_until(other_window, what="the other application's window")

    def test_main_window_active_again_hides_about(self):
        # Ways back to the main window while About is shown, with something other than About
        # active in between: the main window becoming active hides About all the same.
        def via_minimise(app, about):
            # Minimising the main window takes its dialog along; restoring it brings both.
            self.x.xdotool("windowminimize", "--sync", app.wid)
            H.wait_until(lambda: not self.x.is_viewable(app.wid), what="the main window minimised")
            H.wait_until(lambda: not self.x.is_viewable(about), what="About minimised with it")
            H.wait_until(lambda: self.x.active_window() != int(about), what="About to lose focus")
            app.activate()

        def via_other_application(app, about):
            other = self.start_other_application()
            self.x.xdotool("windowactivate", "--sync", other)
            H.wait_until(lambda: self.x.active_window() == int(other),
                         what="the other application to become active")
            self.assertTrue(self.x.is_viewable(about))
            cx, cy, cw, ch = self.x.client_geometry(app.wid)
            self.x.click(cx + cw - 20, cy + ch - 20)

        for name, way_back in [("minimised and restored", via_minimise),
                               ("from another application", via_other_application)]:
            with self.subTest(way=name):
                app = self.start_app()
                try:
                    about = self.open_about(app, app.menu_titles())
                    H.wait_until(lambda: self.x.active_window() == int(about),
                                 what="About to become active")
                    way_back(app, about)
                    H.wait_until(lambda: self.x.active_window() == int(app.wid),
                                 what="the main window to become active")
                    H.wait_until(lambda: not self.x.is_viewable(about),
                                 what=f"About to hide once the main window is active ({name})")
                    self.x.key("Escape")
                    self.assertEqual(app.wait_exit(), 0, "Escape on the main window afterwards")
                finally:
                    app.stop()


if __name__ == "__main__":
    H.main()
