#!/usr/bin/env python3
"""The About window under Wine: shown by the menu bar's last title at its designed place and
size, seven lines in its lime box, hidden when the main window is clicked, shown and hidden
again."""

import wineapp as W
from wineapp import H

ABOUT_ITEM = 3


class AboutTest(W.WineTestCase):

    def shown(self, app):
        app.check_alive()
        return [w for w in self.x.find_windows(H.ABOUT_TITLE, pid=app.proc.pid)
                if self.x.is_viewable(w)]

    def open_about(self, app):
        self.x.click(*app.menu_titles()[ABOUT_ITEM])
        about = H.wait_until(lambda: self.shown(app), what="the About window")
        self.assertEqual(len(about), 1)
        return about[0]

    def test_show_lines_hide_and_show_again(self):
        app = self.start_app()
        self.assertEqual(len(app.menu_titles()), 4)
        self.assertEqual(self.shown(app), [], "About is hidden at start")
        about = self.open_about(app)
        self.assertEqual(self.x.window_name(about), H.ABOUT_TITLE)
        self.assertEqual(tuple(self.x.client_geometry(about)),
                         (*H.ABOUT_POS, *H.ABOUT_OUTER), "About's outer place and size")
        (width, height), rows = app.wait_about_lines(about, 7, "seven lines of text in the box")
        self.assertEqual((width, height), (289, 100), "the text box's size")
        self.assertLess(rows[-1][1], height, "the last line inside the box")
        box = app.about_box(about)
        ink = [p for p in box.pixels() if p != H.LIME]
        blue = sum(1 for p in ink if H.dominant(p, 2))
        self.assertGreater(blue, 0.8 * len(ink), "the text is the box's blue")

        # A drag across the first line selects nothing: the box looks the same afterwards.
        ax, ay, _, _ = self.x.client_geometry(about)
        bx, by = app.box_origin
        line_y = ay + by + (rows[0][0] + rows[0][1]) // 2
        self.x.move_mouse(ax + bx + 3, line_y)
        self.x.xdotool("mousedown", 1)
        self.x.move_mouse(ax + bx + 200, line_y)
        self.x.xdotool("mouseup", 1)
        app.next_frames()
        self.assertEqual(H.diff_count(box, app.about_box(about), tol=0), 0,
                         "the drag changed the text box")
        self.assertTrue(self.x.is_viewable(about))

        app.click_picture()
        H.wait_until(lambda: not self.x.is_viewable(about), what="About to hide")
        self.assertTrue(app.alive())

        again = self.open_about(app)
        self.assertEqual(again, about, "the one About window, shown again")
        # Escape in About does nothing (a click on its caption first, so that the key goes to
        # it): it stays, and the program runs on.
        ax, ay, aw, _ = self.x.client_geometry(about)
        self.x.click(ax + aw // 2, ay + 8)
        self.x.key("Escape")
        app.next_frames()
        self.assertTrue(app.alive(), "Escape in About ended the program")
        self.assertTrue(self.x.is_viewable(about), "Escape in About hid it")
        app.click_picture()
        H.wait_until(lambda: not self.x.is_viewable(about), what="About to hide again")

    def test_shown_from_the_keyboard(self):
        # F10 or Alt selects the bar's first title; Right three times reaches "О программе...",
        # a command on the bar itself, and Return chooses it.
        for opening in ["F10", "alt"]:
            with self.subTest(opening=opening):
                app = self.start_app()
                try:
                    app.activate()
                    for key in [opening, "Right", "Right", "Right", "Return"]:
                        self.x.key(key)
                    about = H.wait_until(lambda: self.shown(app), what="the About window")
                    self.assertEqual(len(about), 1)
                finally:
                    app.stop()


if __name__ == "__main__":
    W.main()
