#!/usr/bin/env python3
"""At 120, 144 and 192 dpi (Wine's LogPixels) the Windows program's windows are their designed
pixels scaled by 1.25, 1.5 and 2, each length rounded to nearest: the main window centred, About
at its scaled place and size, its box and text scaled too."""

import wineapp as W
from wineapp import H


class Density:
    """The cases of one density: LOG_PIXELS, and the outer sizes and places it gives."""
    LOG_PIXELS = None
    MAIN = None  # the main window's outer size (designed 310 x 241)
    ABOUT = None  # About's outer place and size (designed 192, 133, 300 x 130)
    BOX = None  # About's text box (designed 289 x 100)

    def test_windows_at_the_scaled_pixels(self):
        scale = self.LOG_PIXELS / 96
        app = self.start_app()
        left, top, width, height = self.x.client_geometry(app.wid)
        self.assertEqual((width, height), self.MAIN, "main window's outer size")
        self.assertAlmostEqual(left, (H.SCREEN_W - self.MAIN[0]) // 2, delta=1)
        self.assertAlmostEqual(top, (H.SCREEN_H - self.MAIN[1]) // 2, delta=1)
        img = app.client_shot()
        self.assertGreaterEqual(app.menu_bar_height(img), int(15 * scale), "the menu bar scaled")
        self.assertEqual(len(app.menu_titles()), 4)

        self.x.click(*app.menu_titles()[3])
        about = H.wait_until(lambda: [w for w in self.x.find_windows(H.ABOUT_TITLE, pid=app.proc.pid)
                                      if self.x.is_viewable(w)], what="the About window")[0]
        self.assertEqual(tuple(self.x.client_geometry(about)), self.ABOUT)

        (bw, bh), rows = app.wait_about_lines(about, 7, "seven lines in the box")
        self.assertEqual((bw, bh), self.BOX, "the text box scaled")
        # The 11 px font scaled: its lines at least that far apart.
        pitch = (rows[-1][0] - rows[0][0]) / 6
        self.assertGreaterEqual(pitch, 11 * scale, rows)


class DpiAt120Test(Density, W.WineTestCase):
    LOG_PIXELS = 120
    MAIN = (388, 301)  # 387.5, 301.25
    ABOUT = (240, 166, 375, 163)  # 166.25, 162.5
    BOX = (361, 125)  # 361.25


class DpiAt144Test(Density, W.WineTestCase):
    LOG_PIXELS = 144
    MAIN = (465, 362)  # 361.5
    ABOUT = (288, 200, 450, 195)  # 199.5
    BOX = (434, 150)  # 433.5


class DpiAt192Test(Density, W.WineTestCase):
    LOG_PIXELS = 192
    MAIN = (620, 482)
    ABOUT = (384, 266, 600, 260)
    BOX = (578, 200)


if __name__ == "__main__":
    W.main()
