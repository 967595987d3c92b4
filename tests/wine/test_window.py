#!/usr/bin/env python3
"""The Windows program's main window under Wine: title, outer geometry centred on the screen,
the lit red model on the clear colour, the turning picture, resizing and minimising, and Escape
with any modifier."""

import wineapp as W
from wineapp import H


class WindowTest(W.WineTestCase):

    def test_title_and_centred_outer_geometry(self):
        app = self.start_app()
        self.assertEqual(self.x.window_name(app.wid), H.MAIN_TITLE)
        # Wine draws the frame itself: the X window is the whole Win32 window.
        left, top, width, height = self.x.client_geometry(app.wid)
        w, h = H.MAIN_OUTER
        self.assertEqual((width, height), (w, h), "outer size")
        self.assertAlmostEqual(left, (H.SCREEN_W - w) // 2, delta=1)
        self.assertAlmostEqual(top, (H.SCREEN_H - h) // 2, delta=1)

    def test_clear_colour_around_a_red_model(self):
        app = self.start_app()
        img = app.client_shot()
        bar = app.menu_bar_height(img)
        self.assertGreater(bar, 5, "a menu bar above the picture")
        self.assertLess(bar, img.height // 3)
        inset = 3
        for x, y in [(inset, bar + inset), (img.width - 1 - inset, bar + inset),
                     (inset, img.height - 1 - inset), (img.width - 1 - inset, img.height - 1 - inset)]:
            with self.subTest(corner=(x, y)):
                for got, want in zip(img.pixel(x, y), H.CLEAR_RGB):
                    self.assertAlmostEqual(got, want, delta=3, msg=f"{img.pixel(x, y)} at {(x, y)}")
        # The faces turned towards the light are red; the others are nearly black.
        lit = [p for p in H.model_pixels(app.model_region(img)) if max(p) > 60]
        self.assertGreater(len(lit), 500, "lit faces in the middle")
        red = sum(1 for p in lit if H.dominant(p, 0))
        self.assertGreater(red, len(lit) * 0.9, "the model is red")

    def test_model_turns(self):
        app = self.start_app()
        for _ in range(2):
            shot = app.model_region(app.client_shot())
            H.wait_until(lambda: H.diff_count(shot, app.model_region(app.client_shot())) > 300,
                         what="the model to turn")

    def model_centred_in_picture(self, app):
        """The model's bounding box is centred in the picture below the menu bar, with the
        clear colour in every corner (the viewport and the projection follow the client)."""
        gl = app.gl_region(app.client_shot())
        inset = 3
        for x, y in [(inset, inset), (gl.width - 1 - inset, inset), (inset, gl.height - 1 - inset),
                     (gl.width - 1 - inset, gl.height - 1 - inset)]:
            if not H.is_clear(gl.pixel(x, y)):
                return False
        xs, ys = [], []
        for y in range(0, gl.height, 2):
            for x in range(0, gl.width, 2):
                if not H.is_clear(gl.pixel(x, y)):
                    xs.append(x)
                    ys.append(y)
        if len(xs) < 100:
            return False
        cx, cy = (min(xs) + max(xs)) / 2, (min(ys) + max(ys)) / 2
        # The perspective scales the model with the height: its extent is a share of it.
        return (abs(cx - gl.width / 2) < gl.width / 8 and abs(cy - gl.height / 2) < gl.height / 8
                and (max(ys) - min(ys)) < 0.9 * gl.height)

    def test_resize_and_minimise(self):
        app = self.start_app()
        for width, height in [(520, 300), (260, 420)]:
            with self.subTest(size=(width, height)):
                self.x.xdotool("windowsize", "--sync", app.wid, width, height)
                H.wait_until(lambda: self.x.client_geometry(app.wid)[2:] == (width, height),
                             what="the new size")
                app.origin = None  # the client area is found again in the new picture
                H.wait_until(lambda: self.model_centred_in_picture(app) or app.forget_client(),
                             what="the model centred in the resized picture")
        # Minimised, the client has no height; restored, the picture comes back whole.
        self.x.xdotool("windowminimize", "--sync", app.wid)
        H.wait_until(lambda: not self.x.is_viewable(app.wid), what="the window minimised")
        self.x.xdotool("windowactivate", "--sync", app.wid)
        H.wait_until(lambda: self.x.is_viewable(app.wid), what="the window restored")
        app.origin = None
        H.wait_until(lambda: self.model_centred_in_picture(app) or app.forget_client(),
                     what="the model centred after the restore")
        self.assertTrue(app.alive(), app.log())

    def test_escape_with_any_modifier_ends_with_status_0(self):
        # alt+Escape is the window manager's own key (openbox lowers the window with it): it
        # never reaches the program.
        for keys in ["Escape", "shift+Escape", "ctrl+Escape", "ctrl+shift+Escape"]:
            with self.subTest(keys=keys):
                app = self.start_app()
                try:
                    app.activate()
                    # Other keys, arrows included, leave it running.
                    self.x.xdotool("key", "Left", "a", "Return")
                    self.assertIsNone(app.wait_exit(timeout=1), "another key ended the program")
                    self.x.xdotool("key", keys)
                    self.assertEqual(app.wait_exit(), 0, app.log())
                finally:
                    app.stop()

    def test_escape_leaves_the_menu_bar_before_the_program(self):
        # F10 or Alt selects the menu bar: Escape then leaves the bar, and only the next Escape
        # (back on the window) ends the program.
        for opening in ["F10", "alt"]:
            with self.subTest(opening=opening):
                app = self.start_app()
                try:
                    app.activate()
                    self.x.key(opening)
                    self.x.key("Escape")
                    app.next_frames()
                    self.assertTrue(app.alive(), "Escape on the selected bar ended the program")
                    self.x.key("Escape")
                    self.assertEqual(app.wait_exit(), 0, app.log())
                finally:
                    app.stop()

    def test_closing_the_window_ends_with_status_0(self):
        # Alt+F4: the window manager asks the window to close, as its close button would.
        app = self.start_app()
        app.activate()
        self.x.xdotool("key", "alt+F4")
        self.assertEqual(app.wait_exit(), 0, app.log())


if __name__ == "__main__":
    W.main()
