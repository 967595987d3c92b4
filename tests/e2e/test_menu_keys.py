#!/usr/bin/env python3
"""The menu bar from the keyboard, checked from screenshots: Alt shows the current title
highlighted, arrows move it, and every way of opening a menu from the keyboard opens it with
its first item current. Keys go as `xdotool key --clearmodifiers` to whatever window has the
focus: nothing moves the focus first, so a fresh start and a click into the picture are the
states a user leaves the window in."""

import harness as H
from harness.menus import ABOUT, COLOUR, PLATON, ROWS

ITEMS = {title: len(rows) for title, rows in ROWS.items()}

# (path, keys, title whose menu opens)
OPENING_PATHS = [
    ("F10", ["F10"], PLATON),
    ("Alt, Down", ["alt", "Down"], PLATON),
    ("Alt, Return", ["alt", "Return"], PLATON),
    ("Alt, Right, Down", ["alt", "Right", "Down"], COLOUR),
    ("F10, Right", ["F10", "Right"], COLOUR),
    ("Alt, Down, Right", ["alt", "Down", "Right"], COLOUR),
]

# (path, keys that leave the About title current)
ABOUT_PATHS = [
    ("F10, Right x3", ["F10", "Right", "Right", "Right"]),
    ("Alt, Right x3", ["alt", "Right", "Right", "Right"]),
    ("Alt, Down, Left", ["alt", "Down", "Left"]),
]


class MenuKeysTest(H.SessionTestCase):
    WM = True

    def wait_highlight(self, app, titles, index, after):
        H.wait_until(lambda: app.highlighted_title(titles) == index,
                     what=f"title {index} to be drawn highlighted after {after}")

    def check_open_menu(self, app, titles, title, after):
        popup = app.wait_popup()
        self.assertEqual(app.highlighted_title(titles), title,
                         f"the open menu's title is highlighted after {after}")
        H.wait_until(lambda: app.active_item(popup, ITEMS[title]) is not None,
                     what=f"a current item in the menu opened by {after}")
        self.assertEqual(app.active_item(popup, ITEMS[title]), 0,
                         f"the first item is current after {after}")

    def walk_alt_right_down(self, app, titles, when):
        self.assertIsNone(app.highlighted_title(titles), f"no title highlighted {when}")
        self.x.key("alt")
        self.wait_highlight(app, titles, PLATON, f"Alt {when}")
        self.assertEqual(app.popup_menus(), [], "Alt alone opens no menu")
        self.x.key("Right")
        self.wait_highlight(app, titles, COLOUR, f"Alt, Right {when}")
        self.x.key("Down")
        self.check_open_menu(app, titles, COLOUR, f"Alt, Right, Down {when}")

    def test_alt_right_down_from_fresh_starts(self):
        for run in range(4):
            with self.subTest(run=run):
                app = self.start_app()
                try:
                    self.walk_alt_right_down(app, app.menu_titles(), "after a fresh start")
                finally:
                    app.stop()

    def test_alt_right_down_after_clicks_into_the_picture(self):
        app = self.start_app()
        titles = app.menu_titles()
        cx, cy, cw, ch = self.x.client_geometry(app.wid)
        for run in range(3):
            with self.subTest(run=run):
                self.x.click(cx + cw // 2 + 40 * (run - 1), cy + ch - 20)
                self.walk_alt_right_down(app, titles, "after a click into the picture")
                # The picture took no focus (the program has handled the click by now): the X
                # focus is the main window's.
                self.assertEqual(self.x.focus_window(), int(app.wid),
                                 "the X focus after a click into the picture")
                # Escape closes the menu, the second one leaves the bar: nothing highlighted.
                self.x.key("Escape")
                app.wait_no_popup()
                self.x.key("Escape")
                H.wait_until(lambda: app.highlighted_title(titles) is None,
                             what="the bar to leave keyboard mode")
                self.assertTrue(app.alive())
        # The keys are the form's again: Escape ends the program.
        self.x.key("Escape")
        self.assertEqual(app.wait_exit(), 0)

    def test_a_key_the_idle_bar_hands_on_leaves_it_without_the_focus(self):
        # After a command chosen from F10's menu the bar holds the focus with nothing current,
        # and hands the next key to the form. It must let go of the focus then: a bar that kept
        # it would make a title under the pointer current, and take the next Escape for itself.
        app = self.start_app()
        titles = app.menu_titles()
        self.x.key("F10")
        app.wait_popup()
        self.x.key("Return")  # "Тетраэдр", the solid already shown
        app.wait_no_popup()
        self.x.key("a")
        self.x.move_mouse(*titles[COLOUR])
        self.x.key("Escape")
        self.assertEqual(app.wait_exit(), 0, "Escape with the pointer over the menu bar, after a "
                         "key the idle bar handed on")

    def on_each_path(self, paths, check):
        """For each (path, keys, *rest): a fresh start, the keys, then check(app, titles, path,
        *rest)."""
        for path, keys, *rest in paths:
            with self.subTest(path=path):
                app = self.start_app()
                try:
                    titles = app.menu_titles()
                    for k in keys:
                        self.x.key(k)
                    check(app, titles, path, *rest)
                finally:
                    app.stop()

    def test_every_keyboard_path_opens_a_menu_on_its_first_item(self):
        self.on_each_path(OPENING_PATHS, lambda app, titles, path, title:
                          self.check_open_menu(app, titles, title, path))

    def test_every_keyboard_path_reaches_the_title_without_a_menu(self):
        # "О программе..." has no menu: arrows reach it from an open menu or from the bare bar,
        # and Return there shows About.
        def return_shows_about(app, titles, path):
            H.wait_until(lambda: app.highlighted_title(titles) == ABOUT,
                         what=f"the About title highlighted after {path}")
            self.assertEqual(app.popup_menus(), [], f"no menu open after {path}")
            self.x.key("Return")
            H.wait_until(lambda: [w for w in self.x.find_windows(H.ABOUT_TITLE, pid=app.proc.pid)
                                  if self.x.is_viewable(w)],
                         what=f"About shown by Return after {path}")
        self.on_each_path(ABOUT_PATHS, return_shows_about)

if __name__ == "__main__":
    H.main()
