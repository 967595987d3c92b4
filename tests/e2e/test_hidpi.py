#!/usr/bin/env python3
"""On a 192 dpi screen the main window keeps its design proportions at twice the pixels.

Qt on X11 takes its scale factor from Xft.dpi in the root window's resource database, so this
X server gets both -dpi 192 and Xft.dpi: 192; QT_SCALE_FACTOR stays unset.
"""

import harness as H


class HiDpiTest(H.SessionTestCase):
    WM = True
    DPI = 192

    def test_outer_size_is_twice_the_design(self):
        self.assertNotIn("QT_SCALE_FACTOR", self.x.env)
        app = self.start_app()
        left, top, width, height = self.x.outer_geometry(app.wid)
        w, h = (2 * v for v in H.MAIN_OUTER)
        self.assertAlmostEqual(width, w, delta=1, msg=f"outer width at 192 dpi")
        self.assertAlmostEqual(height, h, delta=1, msg=f"outer height at 192 dpi")
        self.assertAlmostEqual(left, (H.SCREEN_W - w) // 2, delta=1, msg="centred horizontally")
        self.assertAlmostEqual(top, (H.SCREEN_H - h) // 2, delta=1, msg="centred vertically")
        # The menu bar grows with the scale as well: text is drawn at twice the size.
        img = app.client_shot()
        self.assertGreaterEqual(app.menu_bar_height(img), 30, "menu bar scaled")
        titles = app.menu_titles()
        self.assertEqual(len(titles), 4)

    def test_picture_fills_the_scaled_client(self):
        # The viewport is set in device pixels: the model sits in the middle of the whole GL
        # area, and the clear colour reaches every corner of it.
        app = self.start_app()
        gl = app.gl_region(app.client_shot())
        inset = 3
        for x, y in [(inset, inset), (gl.width - 1 - inset, inset), (inset, gl.height - 1 - inset),
                     (gl.width - 1 - inset, gl.height - 1 - inset)]:
            with self.subTest(corner=(x, y)):
                self.assertTrue(H.is_clear(gl.pixel(x, y)), f"pixel {gl.pixel(x, y)} at {(x, y)}")
        xs, ys = [], []
        for y in range(gl.height):
            for x in range(gl.width):
                if not H.is_clear(gl.pixel(x, y)):
                    xs.append(x)
                    ys.append(y)
        self.assertGreater(len(xs), 1000, "a model in the picture")
        centre = ((min(xs) + max(xs)) / 2, (min(ys) + max(ys)) / 2)
        self.assertAlmostEqual(centre[0], gl.width / 2, delta=gl.width / 8, msg="model centred")
        self.assertAlmostEqual(centre[1], gl.height / 2, delta=gl.height / 8, msg="model centred")
        # Its size follows the height as at 96 dpi (a tetrahedron covers a few tenths of h^2).
        self.assertGreater(len(xs) / gl.height ** 2, 0.05)


if __name__ == "__main__":
    H.main()
