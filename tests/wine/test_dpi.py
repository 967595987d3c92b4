#!/usr/bin/env python3
"""At 192 dpi (Wine's LogPixels) the Windows program's windows are twice their designed pixels:
the main window centred at 620 x 482, About at (384, 266) at 600 x 260 with its box and text
scaled too."""

import wineapp as W
from wineapp import H


class DpiTest(W.WineTestCase):
    LOG_PIXELS = 192

    def test_windows_at_twice_the_pixels(self):
        app = self.start_app()
        left, top, width, height = self.x.client_geometry(app.wid)
        w, h = (2 * v for v in H.MAIN_OUTER)
        self.assertEqual((width, height), (w, h), "main window's outer size at 192 dpi")
        self.assertAlmostEqual(left, (H.SCREEN_W - w) // 2, delta=1)
        self.assertAlmostEqual(top, (H.SCREEN_H - h) // 2, delta=1)
        img = app.client_shot()
        self.assertGreaterEqual(app.menu_bar_height(img), 30, "the menu bar scaled")
        self.assertEqual(len(app.menu_titles()), 4)

        self.x.click(*app.menu_titles()[3])
        about = H.wait_until(lambda: [w for w in self.x.find_windows(H.ABOUT_TITLE, pid=app.proc.pid)
                                      if self.x.is_viewable(w)], what="the About window")[0]
        self.assertEqual(tuple(self.x.client_geometry(about)),
                         tuple(2 * v for v in (*H.ABOUT_POS, *H.ABOUT_OUTER)))

        (bw, bh), rows = app.wait_about_lines(about, 7, "seven lines in the box")
        self.assertEqual((bw, bh), (578, 200), "the text box at twice its size")
        # The 11 px font at twice its size: lines at least 20 px apart.
        pitch = (rows[-1][0] - rows[0][0]) / 6
        self.assertGreater(pitch, 20, rows)


if __name__ == "__main__":
    W.main()
