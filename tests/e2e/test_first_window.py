#!/usr/bin/env python3
"""The main window as it first appears: title, outer geometry, picture and animation."""

import harness as H

ICON_SIZES = [16, 22, 24, 32, 48, 64, 128]


class FirstWindowTest(H.SessionTestCase):
    WM = True

    def test_title_and_centred_outer_geometry(self):
        app = self.start_app()
        self.assertEqual(self.x.window_name(app.wid), H.MAIN_TITLE)
        left, top, width, height = self.x.outer_geometry(app.wid)
        w, h = H.MAIN_OUTER
        self.assertEqual((width, height), (w, h), "outer size (client + frame)")
        self.assertAlmostEqual(left, (H.SCREEN_W - w) // 2, delta=1)
        self.assertAlmostEqual(top, (H.SCREEN_H - h) // 2, delta=1)
        # The frame is the window manager's; the client must be smaller by exactly it.
        cx, cy, cw, ch = self.x.client_geometry(app.wid)
        l, r, t, b = self.x.frame_extents(app.wid)
        self.assertGreater(t, 0, "openbox draws a title bar")
        self.assertEqual((cw + l + r, ch + t + b), (w, h))

    def test_clear_colour_at_corners_and_red_model_in_middle(self):
        app = self.start_app()
        img = app.client_shot()
        bar = app.menu_bar_height(img)
        self.assertGreater(bar, 5, "a menu bar above the GL area")
        self.assertLess(bar, img.height // 3)
        inset = 3
        corners = [(inset, bar + inset), (img.width - 1 - inset, bar + inset),
                   (inset, img.height - 1 - inset), (img.width - 1 - inset, img.height - 1 - inset)]
        for x, y in corners:
            with self.subTest(corner=(x, y)):
                p = img.pixel(x, y)
                for got, want in zip(p, H.CLEAR_RGB):
                    self.assertAlmostEqual(got, want, delta=3, msg=f"pixel {p} at {(x, y)}")
        middle = app.model_region(img)
        pixels = list(middle.pixels())
        red = sum(1 for p in pixels if H.dominant(p, 0))
        model = len(H.model_pixels(middle))
        self.assertGreater(red, len(pixels) // 10, "red-dominant pixels in the middle")
        self.assertGreater(red, model * 0.8, "the model is red")

    def test_model_turns(self):
        app = self.start_app()
        first = app.model_region(app.client_shot())

        def moved():
            now = app.model_region(app.client_shot())
            return H.diff_count(first, now) > 300
        H.wait_until(moved, what="the model to turn")
        # And it keeps turning: the picture differs again from the one after the first change.
        second = app.model_region(app.client_shot())
        H.wait_until(lambda: H.diff_count(second, app.model_region(app.client_shot())) > 300,
                     what="the model to keep turning")

    def test_both_windows_carry_every_size_of_the_icon(self):
        # The sizes the icon is drawn in that the X11 icon property takes (up to 128).
        app = self.start_app()
        about = app.show_about()
        for name, wid in (("main window", app.wid), ("About", about)):
            with self.subTest(window=name):
                icons = self.x.window_icons(wid)
                self.assertEqual([(w, h) for w, h, _ in icons], [(s, s) for s in ICON_SIZES])
                for w, _, pixels in icons:
                    # The drawing covers about half of every size (alpha above one half).
                    covered = sum(1 for p in pixels if p >> 24 > 127) / len(pixels)
                    self.assertTrue(0.4 < covered < 0.7, f"the {w} pixel image covers {covered:.2f}")

    def test_loads_no_input_method_or_image_plugin(self):
        # As on a desktop whose session names IBus for Qt programs: the program takes no text,
        # so no input-method plugin; and it shows no image a plugin would decode.
        app = self.start_app(env={"QT_IM_MODULE": "ibus"})
        with open(f"/proc/{app.proc.pid}/maps") as f:
            mapped = {line.split()[-1] for line in f if "/qt6/plugins/" in line}
        self.assertTrue(any("/platforms/" in path for path in mapped), sorted(mapped))
        unused = sorted(p for p in mapped if "/platforminputcontexts/" in p or "/imageformats/" in p)
        self.assertEqual(unused, [])
        # Keys still reach the menus without an input method: in the open "Материал" menu the
        # mnemonic 4 picks the fourth material, which lights the red model brighter.
        before = H.mean(app.model_stats()[2])
        self.x.click(*app.menu_titles()[2])
        popup = app.wait_popup()
        self.assertEqual(len(app.popup_items(popup)), 7, "the materials menu is open")
        self.x.key("4")
        app.wait_no_popup()
        H.wait_until(lambda: H.mean(app.model_stats()[2])[1] - before[1] > 40,
                     what="the model to take material 4")


if __name__ == "__main__":
    H.main()
