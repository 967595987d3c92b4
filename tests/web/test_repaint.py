#!/usr/bin/env python3
"""Repaints a browser's own scheduling hides: a page shown again asks for its next frame; a
resize or a zoom repaints at once, outside any animation frame; a restored context repaints
with no tick of the clock to do it; and with a drawing buffer the browser keeps between frames,
the depth buffer is still cleared for every frame.

Chromium keeps a frame asked for while the page is hidden until it is shown again, runs a frame
soon after any resize, and clears both buffers after it composites the picture: each of those
would draw the picture for a page that forgot to. So these tests take the page's frames and
clock in hand (webcase: hold_frames, run_frames_when_hidden, freeze_clock) or ask the page for a
preserved drawing buffer."""

import time

import webcase as W
from harness.processes import wait_until


class RepaintTest(W.PageCase):
    ALLOWED_CONSOLE = ("context-lost",)

    def test_a_page_shown_again_asks_for_a_frame(self):
        # The frame asked for before the page hides runs while it is hidden (the clock stands
        # then, so that frame asks for no other): only the page's own request, when it is shown
        # again, starts the frames again.
        self.run_frames_when_hidden()
        self.b.js("window.visibilityLog = [];"
                  "document.addEventListener('visibilitychange', () => window.visibilityLog"
                  ".push(document.visibilityState));")
        with self.b.other_tab():
            self.b.wait_page_time(300)
        wait_until(lambda: self.b.js("return window.visibilityLog;")[-1:] == ["visible"], 10,
                   "the page shown again")
        self.assertGreater(self.b.js("return window.framesForTest.ranHidden;"), 0,
                           "no frame ran while the page was hidden")
        ticks, frames = self.b.hook()["ticks"], self.b.hook()["frames"]
        self.b.wait_hook(lambda h: h["ticks"] > ticks + 10 and h["frames"] > frames + 2,
                         "ticks and frames after the page was shown again", timeout=10)

    def test_a_resize_or_a_zoom_repaints_at_once(self):
        # (viewport in CSS pixels, device pixels per CSS pixel): wider, taller than wide, a zoom
        # of 320x280 to 200 % (half the CSS pixels, each of two device pixels), and back. Each
        # step changes the picture's size in device pixels, the zoom left out too, as it is
        # where the engine's driver cannot change a running page's density.
        steps = [((480, 300), 1), ((260, 400), 1), ((160, 140), 2), ((320, 280), 1)]
        steps = [(size, scale) for size, scale in steps if scale == 1 or self.b.engine.zooms]
        try:
            for size, scale in steps:
                with self.subTest(size=size, scale=scale):
                    self.hold_frames()
                    try:
                        frames = self.b.hook()["frames"]
                        self.b.set_viewport(size, scale)
                        c = wait_until(lambda: (lambda c: c if c["dpr"] == scale and (
                            c["backingWidth"], c["backingHeight"]) == (
                            round(c["width"] * scale), round(c["height"] * scale)) else None)(
                            self.b.canvas()), 10, f"the backing store at {size} x{scale}")
                        self.assertAlmostEqual(c["width"], size[0], delta=1)
                        # Drawn in the task that resized it, with no animation frame since.
                        h = self.b.hook()
                        self.assertTrue(self.b.js("return window.framesForTest.held;"))
                        self.assertGreater(h["frames"], frames, "no frame drawn for the new size")
                        self.assert_picture([], f"{size} x{scale} before the next animation "
                                            "frame")
                    finally:
                        self.release_frames()
                    self.b.wait_frames(2, since=h["frames"])
        finally:
            self.b.set_viewport(self.SIZE, self.SCALE)

    def test_a_restored_context_repaints_with_no_tick(self):
        chosen = [("Платон", "Икосаэдр"), ("Цвет", "Зеленый")]
        for menu, item in chosen:
            self.choose(menu, item)
        self.b.wait_hook(lambda h: h["colour"] == 3, "the choices made")
        self.freeze_clock()
        time.sleep(0.1)  # a tick due when the clock stopped has run by now
        ticks = self.b.hook()["ticks"]
        time.sleep(0.3)
        self.assertEqual(self.b.hook()["ticks"], ticks, "ticks while the clock stood")
        self.assertTrue(self.b.js(W.LOSE_CONTEXT % "loseContext"), "no WEBGL_lose_context")
        lost = self.b.wait_hook(lambda h: h["contextLost"], "the context lost")
        self.assertTrue(self.b.js(W.LOSE_CONTEXT % "restoreContext"))
        self.b.wait_hook(lambda h: not h["contextLost"] and h["frames"] > lost["frames"],
                         "a frame drawn on the restored context", timeout=10)
        self.assertEqual(self.b.hook()["ticks"], ticks, "a tick drew it")
        self.assert_picture(chosen, "on the restored context, no tick since")


class PreservedBufferTest(W.PageCase):
    """The page's test switch asks for a context whose drawing buffer the browser keeps, so
    what one frame leaves in it (colour and depth) is there for the next."""

    PAGE_SUFFIX = "#test-preserve-drawing-buffer"

    def test_depth_buffer_cleared_for_every_frame(self):
        self.assertTrue(self.b.js(
            "const gl = document.getElementById('picture').getContext('webgl');"
            "return !!gl && gl.getContextAttributes().preserveDrawingBuffer;"),
            "the switch gave no preserved drawing buffer")
        chosen = []
        for menu, item in [(None, None), ("Платон", "Додекаэдр"), ("Платон", "Гексаэдр")]:
            with self.subTest(solid=item or W.SOLIDS[0]):
                if menu:
                    self.choose(menu, item)
                    chosen.append((menu, item))
                # A solid that turns for a while leaves nearer depths behind each frame, where
                # the next frame's faces are farther: uncleared, they hide those faces.
                ticks = self.b.hook()["ticks"]
                self.b.wait_hook(lambda h, t=ticks: h["ticks"] >= t + 150, "150 ticks",
                                 timeout=60)
                self.assert_picture(chosen, f"{item or W.SOLIDS[0]} after turning")


if __name__ == "__main__":
    W.main()
