#!/usr/bin/env python3
"""The picture's size on a screen of two device pixels per CSS pixel: the canvas's backing store
is twice its CSS size and the picture is Mesa's at that size; the backing store follows the
viewport, with the desktop's aspect rule, and a picture of no height does no harm.

The screen's density is Chromium's --force-device-scale-factor, as a HiDPI screen gives it.
DevTools' emulated deviceScaleFactor is not used: it scales the output but leaves the
device-pixel-content-box sizes the page reads at the real density."""

import webcase as W


class HiDpiTest(W.PageCase):
    ARGS = ("--force-device-scale-factor=2",)
    SCALE = 0  # the screen's own

    def metrics(self, width, height):
        self.b.set_viewport((width, height))

    def tearDown(self):
        self.metrics(*self.SIZE)
        super().tearDown()

    def assert_backing(self, scale):
        """Waits for the backing store to be the canvas's CSS size times `scale`; returns it."""
        def settled():
            c = self.b.canvas()
            want = (round(c["width"] * scale), round(c["height"] * scale))
            return c if (c["backingWidth"], c["backingHeight"]) == want else None
        try:
            return W.B.wait_until(settled, 10, f"a backing store at {scale}x")
        except AssertionError:
            raise AssertionError(f"canvas {self.b.canvas()} at device pixel ratio {scale}")

    def test_backing_store_at_twice_the_css_size(self):
        c = self.assert_backing(2)
        self.assertEqual(c["dpr"], 2)
        # The picture fills the viewport's width below the bar.
        self.assertAlmostEqual(c["width"], self.SIZE[0], delta=1)
        self.assertAlmostEqual(c["y"] + c["height"], self.SIZE[1], delta=1)
        self.assert_placed(c)
        self.assert_picture([], "at 2x")
        self.choose("Платон", "Гексаэдр")
        self.b.wait_hook(lambda h: h["solid"] == 1, "the cube chosen")
        self.assert_picture([("Платон", "Гексаэдр")], "cube at 2x")

    def test_backing_store_follows_the_viewport(self):
        for width, height in [(480, 300), (260, 400), (320, 280)]:
            with self.subTest(width=width, height=height):
                frames = self.b.hook()["frames"]
                self.metrics(width, height)
                c = self.assert_backing(2)
                self.assertAlmostEqual(c["width"], width, delta=1)
                self.assert_placed(c)
                self.b.wait_frames(2, since=frames)
                self.assert_picture([], f"{width}x{height} at 2x")

    def test_a_picture_of_no_height_does_no_harm(self):
        bar = self.b.canvas()["y"]
        frames = self.b.hook()["frames"]
        self.metrics(self.SIZE[0], max(1, int(bar)))
        self.b.wait_page_time(300)
        self.assertEqual(self.b.canvas()["backingHeight"], 0)
        self.metrics(*self.SIZE)
        self.assert_backing(2)
        self.b.wait_frames(2, since=frames)
        self.assert_picture([], "after a picture of no height")


if __name__ == "__main__":
    W.main()
